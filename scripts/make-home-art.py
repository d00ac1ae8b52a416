#!/usr/bin/env python3
"""Draws the pictures of the home screens into resources/<group>/<name>.png.

Run from anywhere: python3 scripts/make-home-art.py [NAME ...]
With names (such as bg_level3 or home_btn_job) only those pictures are drawn again.

The flat behind the lobby, one background per level band ("UI/Hall/2d"), laid out as
resources/house/HouseLayout.json says; the characters' collection, detail and grey busts
("npc"); the lobby's title badges, buttons and stat icons ("home"). At the end it names any
picture the home tables ask for that has no file and no drawing (the furniture, the jobs'
pictures and the chat heads have theirs elsewhere).

It draws with make-art.py's shapes, canvas, characters and PNG writer, so the home pictures
share the story pictures' look: flat shapes in the game's soft palette, several samples a
pixel averaged down, the same output on every run. The .png files it writes are the ones
committed; run it again only to change the pictures.
"""
import concurrent.futures
import csv
import importlib.util
import json
import math
import os
import sys
import time


def _load_art():
    here = os.path.dirname(os.path.abspath(__file__))
    spec = importlib.util.spec_from_file_location("make_art", os.path.join(here, "make-art.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


art = _load_art()

ROOT = art.ROOT
Shape, Rect, RRect, Ellipse, Polygon = art.Shape, art.Rect, art.RRect, art.Ellipse, art.Polygon
Union, Diff, Intersect, union = art.Union, art.Diff, art.Intersect, art.union
line, polyline, arc, oval, ring = art.line, art.polyline, art.arc, art.oval, art.ring
star = art.star
rgb, mix, VGrad, Glow, Canvas, Dice = art.rgb, art.mix, art.VGrad, art.Glow, art.Canvas, art.Dice
CAST = art.CAST
CORAL, CORAL_DEEP, TEXT, SECONDARY, WHITE = art.CORAL, art.CORAL_DEEP, art.TEXT, art.SECONDARY, art.WHITE
SKIN, SKIN_SHADE = art.SKIN, art.SKIN_SHADE
GOLD, GOLD_DEEP, LEAF, LEAF_DEEP, WOOD, WOOD_DEEP = art.GOLD, art.GOLD_DEEP, art.LEAF, art.LEAF_DEEP, art.WOOD, art.WOOD_DEEP


# ---------------------------------------------------------------------------------------------
# Placing a drawing: a shape moved and scaled, and a canvas that draws everything placed, so a
# make-art picture (a half body, a coin) can be drawn at another size inside a bigger one.

class Placed(Shape):
    def __init__(self, shape, k, ox, oy):
        self.shape, self.k, self.ox, self.oy = shape, k, ox, oy
        x0, y0, x1, y1 = shape.box
        self.box = (ox + k * x0, oy + k * y0, ox + k * x1, oy + k * y1)

    def spans(self, y):
        k, ox = self.k, self.ox
        return [(ox + k * a, ox + k * b) for a, b in self.shape.spans((y - self.oy) / k)]


class PlacedCanvas:
    def __init__(self, target, k, ox, oy):
        self.target, self.k, self.ox, self.oy = target, k, ox, oy

    def _colour(self, colour):
        k, ox, oy = self.k, self.ox, self.oy
        if isinstance(colour, VGrad):
            return VGrad(oy + k * colour.y0, oy + k * colour.y1, colour.top, colour.bottom)
        if isinstance(colour, Glow):
            return Glow(ox + k * colour.cx, oy + k * colour.cy, k * colour.r, colour.colour, colour.strength)
        return colour

    def draw(self, shape, colour, alpha=1.0):
        self.target.draw(Placed(shape, self.k, self.ox, self.oy), self._colour(colour), alpha)

    def clip(self, shape):
        return self.target.clip(Placed(shape, self.k, self.ox, self.oy))


def draw_art(target, k, ox, oy, make):
    """Runs one of make-art's picture functions with its canvas placed into target."""
    original = art.Canvas
    art.Canvas = lambda *args, **kwargs: PlacedCanvas(target, k, ox, oy)
    try:
        make()
    finally:
        art.Canvas = original


def recolour(cv, paint):
    """Runs every drawn sample's colour through paint(r, g, b) -> (r, g, b), keeping its alpha."""
    px = cv.px
    cache = {}
    for k in range(0, len(px), 4):
        if px[k + 3] == 0:
            continue
        key = bytes(px[k:k + 3])
        if key not in cache:
            cache[key] = bytes(paint(*key))
        px[k:k + 3] = cache[key]


# ---------------------------------------------------------------------------------------------
# The characters: their half-body picture placed larger, over a ground of their own colour.
# The busts share one framing so the grey copy lies exactly over the coloured one.

# Motifs scattered on each character's ground: the illustrator's paint dots, the programmer's
# night stars, the café owner's coffee beans.
MOTIFS = {
    "linxiaoyu": ("dot", ("#FF8A80", "#FFC94D", "#8EC5E8", "#7CC08A")),
    "guchen": ("star", ("#FFFFFF", "#FFE7A6", "#A9C6E8")),
    "suman": ("bean", ("#C98B5E", "#E3A86F", "#FFFFFF")),
}


def motif(cv, kind, x, y, r, colour):
    if kind == "dot":
        cv.draw(Ellipse(x, y, r), colour)
        cv.draw(Ellipse(x - r * 0.3, y - r * 0.3, r * 0.3), WHITE, 0.55)
    elif kind == "star":
        cv.draw(star(x, y, r * 1.3, r * 0.45, 4, -90), colour)
    else:
        cv.draw(oval(x, y, r * 1.2, r * 0.8, -35), colour)
        cv.draw(oval(x, y, r * 0.9, r * 0.14, -35), mix(colour, TEXT, 0.35))


def bust_ground(cv, who, w, h):
    c = CAST[who]
    cv.draw(Rect(0, 0, w, h), VGrad(0, h, mix(c["badge"], WHITE, 0.5), c["badge"]))
    cv.draw(Ellipse(w / 2, h * 0.4, w * 0.5), Glow(w / 2, h * 0.4, w * 0.5, WHITE, 0.75))
    kind, colours = MOTIFS[who]
    spots = ((0.1, 0.1, 0.03), (0.89, 0.08, 0.024), (0.08, 0.34, 0.02), (0.92, 0.3, 0.03),
             (0.06, 0.56, 0.024), (0.94, 0.52, 0.02))
    for i, (fx, fy, fr) in enumerate(spots):
        motif(cv, kind, fx * w, fy * h, fr * w, colours[i % len(colours)])


def place_bust(cv, who, w, h):
    """The half body (210 x 245, face centre at 96) scaled to the canvas width, the shoulders
    running off the bottom edge."""
    k = w / 210
    draw_art(cv, k, (w - 210 * k) / 2, h * 0.43 - 96 * k, lambda: art.half_body(who))


def npc_card(who):
    """The collection cell's picture: the bust on its ground."""
    w, h = 240, 300
    cv = Canvas(w, h)
    bust_ground(cv, who, w, h)
    place_bust(cv, who, w, h)
    return cv


def npc_detail(who):
    """The detail and unlock cards' picture: the bust on a soft disc, clear around it."""
    w, h = 360, 450
    cv = Canvas(w, h)
    c = CAST[who]
    disc = Ellipse(w / 2, h * 0.45, w * 0.48)
    cv.draw(disc, VGrad(h * 0.45 - w * 0.48, h, mix(c["badge"], WHITE, 0.45), c["badge"]))
    cv.draw(ring(w / 2, h * 0.45, w * 0.48, 5), mix(c["badge"], c["accent"], 0.35))
    place_bust(cv, who, w, h)
    return cv


GREY_DARK, GREY_LIGHT = rgb("#7F8CA4"), rgb("#C3CCDA")


def grey_blue(r, g, b):
    """Flattens a colour into the grey-blue of a part not yet revealed, keeping a little of its light."""
    t = (0.299 * r + 0.587 * g + 0.114 * b) / 255
    return mix(GREY_DARK, GREY_LIGHT, 0.15 + 0.7 * t)[:3]


def npc_detail_grey(who):
    cv = npc_detail(who)
    recolour(cv, grey_blue)
    return cv


# ---------------------------------------------------------------------------------------------
# The lobby's round buttons, 96 x 96: one family of discs, each with a white picture of what
# it opens. Their colour is a deep one at the bottom rising to a light one at the top.

BUTTON = 96


def button_disc(cv, light, deep):
    cx, cy, r = BUTTON / 2, BUTTON / 2 - 2, 42
    cv.draw(Ellipse(cx, cy + 4, r + 1), TEXT, 0.16)
    cv.draw(Ellipse(cx, cy, r + 1), WHITE)
    cv.draw(Ellipse(cx, cy, r - 4), VGrad(cy - r, cy + r, light, deep))
    cv.draw(arc(cx, cy, r - 10, 200, 250, 4), WHITE, 0.45)
    return cx, cy


def glyph_people(cv, cx, cy, deep):
    back = mix(deep, WHITE, 0.55)
    cv.draw(Ellipse(cx + 13, cy - 10, 8.5), back)
    cv.draw(RRect(cx + 1, cy + 2, cx + 27, cy + 22, (12, 12, 4, 4)), back)
    cv.draw(Ellipse(cx - 5, cy - 6, 11), WHITE)
    body = RRect(cx - 25, cy + 8, cx + 15, cy + 27, (17, 17, 5, 5))
    cv.draw(Diff(body, Ellipse(cx - 5, cy - 6, 14)), WHITE)


def glyph_armchair(cv, cx, cy, deep):
    cv.draw(RRect(cx - 20, cy - 20, cx + 20, cy + 8, 9), WHITE)
    cv.draw(RRect(cx - 27, cy - 4, cx - 15, cy + 18, 6), WHITE)
    cv.draw(RRect(cx + 15, cy - 4, cx + 27, cy + 18, 6), WHITE)
    cv.draw(RRect(cx - 16, cy + 4, cx + 16, cy + 16, 4), mix(deep, WHITE, 0.7))
    cv.draw(RRect(cx - 27, cy + 14, cx + 27, cy + 20, 3), WHITE)
    for side in (-1, 1):
        cv.draw(RRect(cx + side * 20 - 3, cy + 19, cx + side * 20 + 3, cy + 27, 2), WHITE)
    cv.draw(star(cx + 22, cy - 22, 9, 3.6, 4, -90), "#FFE7A6")


def glyph_plant(cv, cx, cy, deep):
    for dx, dy, rx, ry, a in ((-12, -6, 12, 6.5, -30), (12, -6, 12, 6.5, 30), (0, -16, 6.5, 13, 0)):
        cv.draw(oval(cx + dx, cy + dy, rx, ry, a), WHITE)
    cv.draw(line(cx, cy + 4, cx, cy - 12, 3), WHITE)
    cv.draw(RRect(cx - 18, cy + 1, cx + 18, cy + 9, 3), mix(deep, WHITE, 0.75))
    cv.draw(Polygon([(cx - 15, cy + 9), (cx + 15, cy + 9), (cx + 11, cy + 27), (cx - 11, cy + 27)]), WHITE)


def glyph_book(cv, cx, cy, deep):
    for side in (-1, 1):
        page = Polygon([(cx, cy - 14), (cx + side * 27, cy - 20), (cx + side * 27, cy + 16), (cx, cy + 22)])
        cv.draw(page, WHITE)
        for i in range(3):
            y = cy - 9 + i * 9
            cv.draw(line(cx + side * 6, y + 1, cx + side * 20, y - 2, 2.6), mix(deep, WHITE, 0.45))
    cv.draw(line(cx, cy - 14, cx, cy + 22, 2.4), mix(deep, WHITE, 0.3))
    cv.draw(Polygon([(cx + 12, cy - 17), (cx + 20, cy - 19), (cx + 20, cy - 4), (cx + 16, cy - 8), (cx + 12, cy - 4)]),
            CORAL_DEEP)


def rounded_polygon(points, r):
    """A convex polygon with its corners rounded by r (the points are the outer corners)."""
    mx = sum(x for x, _ in points) / len(points)
    my = sum(y for _, y in points) / len(points)
    inner = []
    for x, y in points:
        d = math.hypot(x - mx, y - my)
        inner.append((x + (mx - x) * 2 * r / d, y + (my - y) * 2 * r / d))
    return Union(Polygon(inner), polyline(inner + inner[:1], 2 * r))


def glyph_play(cv, cx, cy, deep):
    cv.draw(rounded_polygon([(cx - 14, cy - 24), (cx + 26, cy), (cx - 14, cy + 24)], 5), WHITE)


def glyph_gear(cv, cx, cy, deep):
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        ca, sa = math.cos(a), math.sin(a)
        teeth.append(Polygon([(cx + ca * 16 - sa * 7, cy + sa * 16 + ca * 7), (cx + ca * 27 - sa * 5, cy + sa * 27 + ca * 5),
                              (cx + ca * 27 + sa * 5, cy + sa * 27 - ca * 5), (cx + ca * 16 + sa * 7, cy + sa * 16 - ca * 7)]))
    cv.draw(Diff(union([Ellipse(cx, cy, 21)] + teeth), Ellipse(cx, cy, 8.5)), WHITE)


def glyph_briefcase(cv, cx, cy, deep):
    cv.draw(Diff(RRect(cx - 11, cy - 22, cx + 11, cy - 6, 5), RRect(cx - 6, cy - 17, cx + 6, cy - 6, 2)), WHITE)
    cv.draw(RRect(cx - 27, cy - 12, cx + 27, cy + 22, 7), WHITE)
    cv.draw(Rect(cx - 27, cy + 1, cx + 27, cy + 4), mix(deep, WHITE, 0.5))
    cv.draw(RRect(cx - 6, cy - 3, cx + 6, cy + 8, 2.5), mix(deep, WHITE, 0.2))


def glyph_clock_coins(cv, cx, cy, deep):
    cv.draw(Ellipse(cx - 5, cy - 4, 23), WHITE)
    cv.draw(ring(cx - 5, cy - 4, 23, 3.5), mix(deep, WHITE, 0.55))
    cv.draw(line(cx - 5, cy - 4, cx - 5, cy - 17, 4), deep)
    cv.draw(line(cx - 5, cy - 4, cx + 5, cy + 2, 4), deep)
    cv.draw(Ellipse(cx - 5, cy - 4, 3.5), deep)
    for i in range(3):
        x, y = cx + 16, cy + 22 - i * 7
        cv.draw(Ellipse(x, y + 2.5, 11, 5), GOLD_DEEP)
        cv.draw(Ellipse(x, y, 11, 5), GOLD if i < 2 else "#FFD873")
    cv.draw(ring(cx + 16, cy + 8, 6, 1.6), "#FFF3C4")


# (name, what it shows, light colour, deep colour)
BUTTONS = [
    ("home_btn_npc", glyph_people, "#FFB0A6", "#F2776B"),
    ("home_btn_special", glyph_armchair, "#FFCD7A", "#F29E4C"),
    ("home_btn_small", glyph_plant, "#A6DDB0", "#5FAE74"),
    ("home_btn_chapter", glyph_book, "#A9D4F2", "#5C9FD6"),
    ("home_btn_quick", glyph_play, "#FF9E8C", "#EE6A5B"),
    ("home_btn_setting", glyph_gear, "#B9C4DA", "#8493B3"),
    ("home_btn_job", glyph_briefcase, "#9FD8CC", "#4FAE9C"),
    ("home_btn_hang", glyph_clock_coins, "#C7B8F0", "#9480D9"),
]


def lobby_button(glyph, light, deep):
    def make():
        cv = Canvas(BUTTON, BUTTON)
        cx, cy = button_disc(cv, light, deep)
        glyph(cv, cx, cy, deep)
        return cv
    return make


# ---------------------------------------------------------------------------------------------
# The top bar's stat icons, 56 x 56: the story screens' coin, bulb and heart drawn small, and a
# little house of the same make.

STAT = 56


def stat_icon(make):
    def draw():
        cv = Canvas(STAT, STAT)
        draw_art(cv, STAT / 128, 0, 0, make)
        return cv
    return draw


def little_house():
    cv = Canvas(STAT, STAT)
    roof = rounded_polygon([(28, 4), (54, 27), (2, 27)], 3)
    cv.draw(RRect(9, 22, 47, 52, (2, 2, 6, 6)), "#E8896B")
    cv.draw(RRect(9, 20, 47, 50, (2, 2, 6, 6)), "#FFE7D6")
    cv.draw(RRect(38, 7, 45, 22, 2), CORAL_DEEP)
    cv.draw(Placed(roof, 1, 0, 2), "#E0584C")
    cv.draw(roof, CORAL)
    cv.draw(RRect(22, 33, 34, 50, (6, 6, 0, 0)), WOOD_DEEP)
    cv.draw(Ellipse(31, 42, 1.4), "#FFE7A6")
    cv.draw(line(14, 22, 27, 11, 2.5), "#FFC4BC")
    return cv


# ---------------------------------------------------------------------------------------------
# Job title badges, 180 x 56, eleven tiers. The lobby writes the title in white over the plate's
# middle, so the plate stays one calm deep colour (at least 4.5:1 under white) and the tiers
# climb at its ends: a rim, ribbon tails, sparkles, studs, striped tails, stars, gold, a crown,
# gems and at the top a scatter of sparkles round it.

BADGE_W, BADGE_H = 180, 56
PLATE = (24, 11, 156, 45)

# (plate colour, trim colour)
TIERS = [
    ("#7A6862", "#B3A39C"),
    ("#3F7D52", "#9ED3A7"),
    ("#287A76", "#8FD3C9"),
    ("#3A70AA", "#A9D4F2"),
    ("#5560BA", "#C3C8F2"),
    ("#7E52B2", "#D6C2F2"),
    ("#A8467F", "#FFC2DF"),
    ("#B8473C", GOLD),
    ("#A0561E", GOLD),
    ("#982C3A", GOLD),
    ("#5A3A9A", GOLD),
]


def ribbon_tail(cv, side, colour, stripe=None):
    """A folded ribbon end behind the plate, with a stripe along each edge when given one;
    side -1 is the left one."""
    cx = BADGE_W / 2
    inner, outer = cx + side * 58, cx + side * 88
    notch = cx + side * 80
    cv.draw(Polygon([(inner, 18), (outer, 18), (notch, 31), (outer, 44), (inner, 44)]), colour)
    if stripe is not None:
        for y in (21, 39.5):
            notch_depth = 8 * (1 - abs(y + 0.9 - 31) / 13)
            end = outer - side * (notch_depth + 2.5)
            cv.draw(Rect(min(inner, end), y, max(inner, end), y + 1.8), stripe)
    cv.draw(Polygon([(inner, 40), (cx + side * 66, 44), (cx + side * 66, 50), (inner, 45)]), mix(colour, TEXT, 0.35))


def crown(cv, cx, top, colour):
    body = Polygon([(cx - 13, top + 13), (cx - 15, top + 2), (cx - 7, top + 8), (cx, top - 1), (cx + 7, top + 8),
                    (cx + 15, top + 2), (cx + 13, top + 13)])
    cv.draw(Placed(body, 1, 0, 1.5), GOLD_DEEP)
    cv.draw(body, colour)
    for x, y in ((cx - 15, top + 2), (cx, top - 1), (cx + 15, top + 2)):
        cv.draw(Ellipse(x, y, 2.4), "#FFF3C4")
    cv.draw(Ellipse(cx, top + 9, 2.2), CORAL_DEEP)


def title_badge(tier):
    def make():
        cv = Canvas(BADGE_W, BADGE_H)
        plate, trim = TIERS[tier - 1]
        x0, y0, x1, y1 = PLATE
        cx = BADGE_W / 2
        if tier >= 3:
            tail = mix(plate, TEXT, 0.2)
            for side in (-1, 1):
                ribbon_tail(cv, side, tail, trim if tier >= 6 else None)
                if tier >= 5:
                    cv.draw(Ellipse(cx + side * 74, 31, 3.2 if tier >= 10 else 2), WHITE if tier >= 10 else trim)
                if tier >= 10:
                    cv.draw(Ellipse(cx + side * 74, 31, 2.2), "#8EC5E8" if tier == 10 else "#FF9E94")
        cv.draw(RRect(x0, y0 + 3, x1, y1 + 3, 17), TEXT, 0.18)
        cv.draw(RRect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, 19), trim)
        cv.draw(RRect(x0, y0, x1, y1, 17), VGrad(y0, y1, mix(plate, WHITE, 0.06), mix(plate, TEXT, 0.12)))
        cv.draw(arc(x0 + 17, y0 + 17, 12, 195, 245, 3), WHITE, 0.35)
        if tier >= 2:
            cv.draw(Diff(RRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 14), RRect(x0 + 4.2, y0 + 4.2, x1 - 4.2, y1 - 4.2, 12.8)),
                    trim, 0.5)
        if tier >= 4:
            for side in (-1, 1):
                if tier >= 7:
                    cv.draw(star(cx + side * 55, 28.5, 7, 3, 5, -90), trim)
                else:
                    cv.draw(star(cx + side * 55, 28, 6.5, 2.4, 4, -90), trim)
        if tier >= 9:
            crown(cv, cx, 2.5, GOLD)
        if tier >= 11:
            for x, y, r in ((12, 12, 4.5), (168, 14, 3.5), (150, 3.5, 3), (30, 4, 3)):
                cv.draw(star(x, y, r, r * 0.35, 4, -90), GOLD_DEEP)
        return cv
    return make


# ---------------------------------------------------------------------------------------------
# The flat's backgrounds are 2880 x 1280 and opaque, so their canvas blends see-through paint
# a whole stretch at a time (one byte table a channel) and lays soft lights as rings of such
# paint, instead of one sample at a time.

FLAT_SS = 3


class FlatCanvas(Canvas):
    def __init__(self, width, height, background, ss=FLAT_SS):
        super().__init__(width, height, ss, background)
        self.tables = {}

    def _table(self, c, a):
        key = (c[0], c[1], c[2], a)
        if key not in self.tables:
            k = a / 255
            self.tables[key] = [bytes(int(round(c[ch] * k + v * (1 - k))) for v in range(256)) for ch in range(3)]
        return self.tables[key]

    def draw(self, shape, colour, alpha=1.0):
        if isinstance(colour, str):
            colour = rgb(colour)
        if isinstance(colour, Glow):
            self._glow(shape, colour, alpha)
            return
        solid = isinstance(colour, tuple)
        if solid and colour[3] * alpha >= 254.5:
            super().draw(shape, colour, alpha)
            return
        for clip in self.clips:
            shape = Intersect(shape, clip)
        ss, W, px = self.ss, self.W, self.px
        j0, j1 = max(0, int(math.floor(shape.box[1] * ss))), min(self.H, int(math.ceil(shape.box[3] * ss)))
        for j in range(j0, j1):
            yc = (j + 0.5) / ss
            spans = shape.spans(yc)
            if not spans:
                continue
            c = colour if solid else colour.at(yc)
            a = int(round(c[3] * alpha))
            if a <= 0:
                continue
            tables = self._table(c, a)
            for xa, xb in _merge_spans(spans):
                i0 = max(0, int(math.ceil(xa * ss - 0.5)))
                i1 = min(W, int(math.ceil(xb * ss - 0.5)))
                if i1 <= i0:
                    continue
                lo, hi = (j * W + i0) * 4, (j * W + i1) * 4
                seg = px[lo:hi]
                for ch in range(3):
                    seg[ch::4] = seg[ch::4].translate(tables[ch])
                px[lo:hi] = seg

    def _glow(self, shape, glow, alpha):
        """A soft light as nested rings, the inner ones laid over the outer ones, so that
        together they give the light's fall-off (strength times the square of the nearness)."""
        steps = int(max(16, min(48, glow.r / 5)))
        strength = glow.strength * alpha * glow.colour[3] / 255

        def total(i):
            return min(1.0, strength * ((i + 0.5) / steps) ** 2) if i >= 0 else 0.0

        for i in range(steps):
            share = (total(i) - total(i - 1)) / (1 - total(i - 1))
            if share > 0:
                ring_shape = Intersect(shape, Ellipse(glow.cx, glow.cy, glow.r * (1 - i / steps)))
                self.draw(ring_shape, glow.colour[:3] + (255,), share)


_merge_spans = art._merge


# ---------------------------------------------------------------------------------------------
# The flat: four rooms side by side as resources/house/HouseLayout.json lays them out. The
# layout's world runs upwards from the bottom edge; these pictures run downwards from the top,
# so a world height y is the row (height - y). Nothing a slot shows is drawn here: the walls,
# floor, windows, lamps and wall things keep clear of the slots' canvases, or lie behind them.

LAYOUT = os.path.join(ROOT, "house", "HouseLayout.json")
CEILING = 150


class Flat:
    """The layout in picture rows: the floor line, the rooms and each slot's canvas box."""

    def __init__(self, path=LAYOUT):
        with open(path, encoding="utf-8") as text:
            layout = json.load(text)
        self.w, self.h = layout["world"]["width"], layout["world"]["height"]
        self.floor = self.h - layout["floorLine"]
        self.rooms = {room["name"]: (room["left"], room["right"]) for room in layout["rooms"]}
        self.slots = {}
        for slot in layout["slots"]:
            w, h = slot["canvas"]
            bottom = self.h - slot["bottom"]
            self.slots[slot["name"]] = (slot["x"] - w / 2, bottom - h, slot["x"] + w / 2, bottom)
        counter = layout["backgroundFeatures"]["kitchenCounter"]
        self.counter = (counter["left"], self.h - counter["top"], counter["right"], self.h - counter["bottom"])

    def centre(self, slot):
        x0, _, x1, _ = self.slots[slot]
        return (x0 + x1) / 2

    def top(self, slot):
        return self.slots[slot][1]

    def partitions(self):
        edges = sorted({edge for room in self.rooms.values() for edge in room})
        return [x for x in edges if 0 < x < self.w]


# Each level band's look. walls: the four rooms' paint (top, bottom); paper: the pattern over
# it; floor: (kind, light, dark); window: (size, view, frame, curtain); lamp: the ceiling
# lights' kind; tier: how much the rooms hold besides (0 a bare partitioned room, 10 a villa).
STYLES = {
    "bg_gdf": dict(
        tier=0, ceiling="#ECE5DA", walls=[("#F2ECE2", "#E8DFD1")] * 4, paper=None,
        partition="board", skirting="#C4B6A4", floor=("concrete", "#D9CDBE", "#C8BAA8"),
        window=("small", "wall", "#C9C2B8", None), lamp="bulb", accent="#B9AFA3"),
    "bg_level2": dict(
        tier=1, ceiling="#F3EEE6", walls=[("#F7F1E8", "#EEE5D8")] * 4, paper=None,
        partition="board", skirting="#D2C2AE", floor=("vinyl", "#DCCBB4", "#CDB9A0"),
        window=("small", "street", "#FFFFFF", "simple"), lamp="cone", accent="#E8896B"),
    "bg_level3": dict(
        tier=2, ceiling="#F7F1EA", walls=[("#FBF3E9", "#F2E6D6"), ("#F6F1E8", "#ECE3D4"),
                                           ("#FBF3E9", "#F2E6D6"), ("#F4F1EA", "#E8E3D8")], paper=None,
        partition="wall", skirting="#FFFFFF", floor=("planks", "#E2C29E", "#D2AE86"),
        window=("medium", "street", "#FFFFFF", "blind"), lamp="dome", accent="#FF8A80"),
    "bg_level4": dict(
        tier=3, ceiling="#FBF4EC", walls=[("#FFEDE4", "#FADCCF"), ("#EAF4EC", "#DCEBDF"),
                                           ("#FFF3E2", "#F9E3C8"), ("#E9F2F8", "#DAE7F1")], paper=None,
        partition="wall", skirting="#FFFFFF", floor=("planks", "#E6C7A2", "#D6B28A"),
        window=("medium", "park", "#FFFFFF", "simple"), lamp="dome", accent="#FF8A80"),
    "bg_level5": dict(
        tier=4, ceiling="#FCF5EE", walls=[("#FFE9E0", "#FBD8CA"), ("#E6F3EA", "#D6EADC"),
                                           ("#FFF0DC", "#F8DDBE"), ("#E6F0F8", "#D5E4F0")],
        paper=("stripes", 0.35), partition="wall", skirting="#FFFFFF", floor=("planks", "#E3BE94", "#D0A77A"),
        window=("large", "park", "#FFFFFF", "simple"), lamp="pendant", accent="#FF8A80"),
    "bg_level6": dict(
        tier=5, ceiling="#FFF7EF", walls=[("#FFE6DC", "#F8D2C4"), ("#E2F0E6", "#D0E5D6"),
                                           ("#FFEBD2", "#F6D6B2"), ("#E3EDF7", "#D0DFEE")],
        paper=("dots", 0.45), partition="wall", skirting="#FFFFFF", floor=("planks", "#DDB287", "#C99C6E"),
        window=("large", "city", "#FFFFFF", "drape"), lamp="pendant", accent="#FF8A80", wainscot="#FFFFFF"),
    "bg_level7": dict(
        tier=6, ceiling="#FFF8F0", walls=[("#F9E1DA", "#F0CFC4"), ("#DDEBE2", "#CCE0D2"),
                                           ("#FBE7CE", "#F0D3AE"), ("#DEE8F3", "#CBDAEA")],
        paper=("diamonds", 0.4), partition="column", skirting="#FFFDF8", floor=("parquet", "#E3BC92", "#CFA274"),
        window=("tall", "city", "#FFFDF8", "drape"), lamp="chandelier", accent="#E0B45A", wainscot="#FFFDF8"),
    "bg_level8": dict(
        tier=7, ceiling="#FBF6EE", walls=[("#F3E3D6", "#E8D2C0"), ("#E3E6DC", "#D3D8CA"),
                                           ("#F5E6D0", "#E9D3B4"), ("#E1E6EE", "#CFD6E2")],
        paper=("diamonds", 0.5), partition="column", skirting="#FFFDF8", floor=("marble", "#F2ECE4", "#E0D6CA"),
        window=("tall", "skyline", "#FFFDF8", "drape"), lamp="chandelier", accent="#E0B45A", wainscot="#FFFDF8"),
    "bg_level9": dict(
        tier=8, ceiling="#FBF6EE", walls=[("#F1DDD0", "#E5C9B6"), ("#DCE4DA", "#C9D4C6"),
                                           ("#F3E0C6", "#E6CBA6"), ("#DCE3EE", "#C8D2E2")],
        paper=("diamonds", 0.55), partition="column", skirting="#FFFDF8", floor=("marble", "#F4EEE6", "#E2D8CC"),
        window=("panorama", "skyline", "#F2E6D0", "drape"), lamp="chandelier", accent="#E0B45A", wainscot="#FFFDF8"),
    "bg_level10": dict(
        tier=9, ceiling="#FFFFFF", walls=[("#FFFDF8", "#F4EEE4"), ("#F4FAFB", "#E6F0F2"),
                                           ("#FFFDF8", "#F4EEE4"), ("#F4FAFB", "#E6F0F2")],
        paper=None, partition="arch", skirting="#E8F1F3", floor=("boards", "#F1E4D2", "#E2D0B8"),
        window=("panorama", "sea", "#FFFFFF", "sheer"), lamp="rattan", accent="#5FB4C9", wainscot="#FFFFFF"),
    "bg_level11": dict(
        tier=10, ceiling="#FFFFFF", walls=[("#FFF9F2", "#F6EADB"), ("#F7F7F5", "#ECEAE4"),
                                            ("#FFF9F2", "#F6EADB"), ("#F7F7F5", "#ECEAE4")],
        paper=None, partition="arch", skirting="#F3E3C4", floor=("marble", "#FBF6EF", "#EBDFCF"),
        window=("panorama", "sunset", "#F3E3C4", "drape"), lamp="chandelier", accent="#E0B45A", wainscot="#FFFFFF"),
}

ROOM_ORDER = ("bedroom", "study", "living", "kitchen")


def draw_walls(cv, flat, st):
    cv.draw(Rect(0, 0, flat.w, CEILING), VGrad(0, CEILING, mix(st["ceiling"], TEXT, 0.04), st["ceiling"]))
    for i, name in enumerate(ROOM_ORDER):
        left, right = flat.rooms[name]
        top, bottom = st["walls"][i]
        cv.draw(Rect(left, CEILING, right, flat.floor), VGrad(CEILING, flat.floor, top, bottom))
        if st["paper"] is not None:
            wallpaper(cv, left, right, CEILING + 14, wainscot_top(flat, st), bottom, *st["paper"], i)
    # The cornice under the ceiling and a soft shadow below it.
    cv.draw(Rect(0, CEILING, flat.w, CEILING + 22), TEXT, 0.05)
    cv.draw(Rect(0, CEILING - 4, flat.w, CEILING + 10), mix(st["ceiling"], WHITE, 0.5))
    if st["tier"] >= 5:
        cv.draw(Rect(0, CEILING + 10, flat.w, CEILING + 14), st["accent"], 0.5)


def wainscot_top(flat, st):
    return flat.floor - 190 if st.get("wainscot") else flat.floor


def wallpaper(cv, left, right, top, bottom, paint, kind, strength, room):
    colour = mix(paint, WHITE, 0.55)
    if kind == "stripes":
        if room % 2:
            return
        for x in range(int(left) + 14, int(right), 56):
            cv.draw(Rect(x, top, x + 22, bottom), colour, strength)
    elif kind == "dots":
        for row, y in enumerate(range(int(top) + 30, int(bottom) - 10, 52)):
            for x in range(int(left) + 26 + (row % 2) * 28, int(right) - 10, 56):
                cv.draw(Ellipse(x, y, 5), colour, strength + 0.2)
    else:
        for row, y in enumerate(range(int(top) + 34, int(bottom) - 14, 60)):
            for x in range(int(left) + 30 + (row % 2) * 36, int(right) - 14, 72):
                cv.draw(Polygon([(x, y - 11), (x + 8, y), (x, y + 11), (x - 8, y)]), colour, strength + 0.2)


def draw_wainscot(cv, flat, st):
    """A panelled lower wall with a rail on top."""
    paint = st["wainscot"]
    top = wainscot_top(flat, st)
    for i, name in enumerate(ROOM_ORDER):
        left, right = flat.rooms[name]
        cv.draw(Rect(left, top, right, flat.floor), mix(st["walls"][i][1], paint, 0.7))
        width = (right - left - 40) / 4
        for k in range(4):
            x0 = left + 20 + k * width + 10
            panel = RRect(x0, top + 30, x0 + width - 20, flat.floor - 32, 4)
            cv.draw(Diff(panel, RRect(x0 + 4, top + 34, x0 + width - 24, flat.floor - 36, 2)), TEXT, 0.07)
    cv.draw(Rect(0, top - 8, flat.w, top + 4), paint)
    cv.draw(Rect(0, top + 4, flat.w, top + 8), TEXT, 0.08)
    if st["tier"] >= 7:
        cv.draw(Rect(0, top - 3, flat.w, top - 1), st["accent"], 0.8)


def draw_floor(cv, flat, st):
    kind, light, dark = st["floor"]
    top, bottom = flat.floor, flat.h
    cv.draw(Rect(0, top, flat.w, bottom), VGrad(top, bottom, dark, light))
    dice = Dice(41)
    if kind == "concrete":
        for _ in range(260):
            x, y = dice.between(0, flat.w), dice.between(top + 10, bottom)
            cv.draw(Ellipse(x, y, dice.between(2, 6), dice.between(1, 2.5)), TEXT, 0.05)
        for x0, y0 in ((380, 880), (1210, 1010), (2050, 900), (2700, 1080)):
            cv.draw(polyline([(x0, y0), (x0 + 40, y0 + 14), (x0 + 62, y0 + 8), (x0 + 96, y0 + 26)], 2), TEXT, 0.1)
        return
    if kind in ("vinyl", "marble"):
        size = 120 if kind == "vinyl" else 240
        rows = [top + (bottom - top) * (k / 8) ** 1.15 for k in range(9)]
        for r in range(8):
            y0, y1 = rows[r], rows[r + 1]
            shift = (r % 2) * size / 2
            x = -shift
            while x < flat.w:
                tone = dice.between(-0.5, 0.5)
                cv.draw(Rect(x + 2, y0 + 2, x + size - 2, y1 - 2), mix(light, dark, 0.5 + tone * 0.6), 0.5)
                if kind == "marble" and dice.next() < 0.5:
                    vx = x + dice.between(20, size - 60)
                    cv.draw(polyline([(vx, y0 + 8), (vx + 30, y0 + (y1 - y0) * 0.5), (vx + 18, y1 - 8)], 1.6),
                            mix(dark, TEXT, 0.2), 0.3)
                x += size
            cv.draw(Rect(0, y1 - 2, flat.w, y1 + 1), mix(dark, TEXT, 0.15), 0.5)
        if kind == "marble":
            cv.draw(Rect(0, top + 40, flat.w, top + 90), WHITE, 0.22)
        return
    plank = {"planks": 34, "boards": 40, "parquet": 30}[kind]
    length = {"planks": 260, "boards": 420, "parquet": 90}[kind]
    y = top
    r = 0
    while y < bottom:
        h = plank * (1 + 0.5 * (y - top) / (bottom - top))
        x = -dice.between(0, length)
        while x < flat.w:
            seg = length * dice.between(0.7, 1.3) if kind != "parquet" else length
            tone = dice.between(0, 1) if kind != "parquet" else (0.15 if (r + int(x // length)) % 2 else 0.75)
            cv.draw(Rect(x + 1.5, y + 1.5, x + seg - 1.5, y + h - 1.5), mix(light, dark, tone), 0.55)
            x += seg
        cv.draw(Rect(0, y + h - 1.5, flat.w, y + h + 1), mix(dark, TEXT, 0.2), 0.45)
        y += h
        r += 1
    cv.draw(Rect(0, top + 30, flat.w, top + 70), WHITE, 0.12)


def draw_skirting(cv, flat, st):
    top = flat.floor - 18
    cv.draw(Rect(0, flat.floor, flat.w, flat.floor + 16), TEXT, 0.08)
    cv.draw(Rect(0, top, flat.w, flat.floor + 2), st["skirting"])
    cv.draw(Rect(0, top, flat.w, top + 3), mix(st["skirting"], TEXT, 0.1))


def draw_partitions(cv, flat, st):
    kind = st["partition"]
    for x in flat.partitions():
        if kind == "board":
            # A plywood board that stops short of the ceiling, screwed to two battens.
            top = CEILING + 46
            cv.draw(Rect(x - 9, top + 4, x + 13, flat.floor), TEXT, 0.08)
            cv.draw(Rect(x - 11, top, x + 11, flat.floor), "#DCC29C")
            cv.draw(Rect(x - 11, top, x - 7, flat.floor), "#C8AC84")
            for y in range(int(top) + 40, int(flat.floor) - 20, 150):
                cv.draw(Ellipse(x + 2, y, 2.4), "#A88C66")
            continue
        half = {"wall": 18, "column": 24, "arch": 22}[kind]
        paint = mix(st["walls"][0][1], TEXT, 0.06)
        cv.draw(Rect(x + half, CEILING, x + half + 14, flat.floor), TEXT, 0.05)
        cv.draw(Rect(x - half, CEILING, x + half, flat.floor), VGrad(CEILING, flat.floor, mix(paint, WHITE, 0.3), paint))
        cv.draw(Rect(x - half, CEILING, x - half + 4, flat.floor), WHITE, 0.6)
        if kind == "column":
            cv.draw(RRect(x - half - 8, CEILING + 10, x + half + 8, CEILING + 34, 3), st["skirting"])
            cv.draw(RRect(x - half - 8, flat.floor - 44, x + half + 8, flat.floor, 3), st["skirting"])
            cv.draw(Rect(x - half - 8, CEILING + 30, x + half + 8, CEILING + 33), st["accent"], 0.7)
        if kind == "arch":
            for side in (-1, 1):
                corner = Diff(Rect(min(x, x + side * 130), CEILING, max(x, x + side * 130), CEILING + 110),
                              Ellipse(x + side * 130, CEILING + 110, 130 - half, 96))
                cv.draw(corner, mix(paint, WHITE, 0.2))
            cv.draw(Rect(x - 150, CEILING, x + 150, CEILING + 8), WHITE, 0.8)


WINDOW_SIZES = {"small": (200, 360, 540), "medium": (250, 330, 570), "large": (300, 300, 620),
                "tall": (320, 270, 740), "panorama": (400, 240, 760)}


def window_rooms(st):
    """The partitioned rooms make do with one or two windows; a flat has one in every room."""
    return (("bedroom", "living"), ("bedroom", "living", "kitchen"))[st["tier"]] if st["tier"] < 2 else ROOM_ORDER


def window_span(flat, room):
    """The stretch of wall a room's window may take: clear of the partitions' curtains and of
    the tall pieces beside it."""
    left, right = flat.rooms[room]
    if room == "bedroom":
        return left + 80, flat.slots["Chest"][0] - 40
    if room == "study":
        return left + 80, flat.slots["WorkDesk"][0] - 20
    if room == "living":
        return left + 60, flat.slots["Tv"][0] - 20
    c0, _, c1, _ = flat.counter
    return c0 + 15, c1 - 15


def window_box(flat, st, room, size):
    width, top, bottom = WINDOW_SIZES[size]
    if size in ("small", "medium", "large"):
        bottom = min(bottom, wainscot_top(flat, st) - 40)
    lo, hi = window_span(flat, room)
    width = min(width, hi - lo)
    cx = (lo + hi) / 2
    if room == "living":
        # Below the air conditioner, as tall as it would have been.
        air_clear = flat.slots["AirCondition"][3] + 34
        if top < air_clear:
            bottom = min(flat.floor - 40, bottom + air_clear - top)
            top = air_clear
    elif room == "kitchen":
        bottom = min(bottom, flat.top("Microwave") - 22)
        top = min(top, bottom - 170)
    return (cx - width / 2, top, cx + width / 2, bottom)


def draw_view(cv, box, view, seed):
    x0, y0, x1, y1 = box
    dice = Dice(seed)
    horizon = 560
    if view in ("sea", "sunset"):
        sky = ("#FF9E8C", "#FFD79A") if view == "sunset" else ("#8FCBEF", "#DDF1FA")
        cv.draw(Rect(x0, y0, x1, horizon), VGrad(y0 - 60, horizon, *sky))
        sea = ("#F7A889", "#8B8FC4") if view == "sunset" else ("#6CC3DB", "#2F8DB8")
        cv.draw(Rect(x0, horizon, x1, y1), VGrad(horizon, y1 + 80, *sea))
        if view == "sunset":
            sun_x = 1000 + (seed % 3) * 0
            cv.draw(Ellipse(sun_x, horizon - 20, 120), Glow(sun_x, horizon - 20, 120, "#FFF1C9", 0.6))
            cv.draw(Diff(Ellipse(sun_x, horizon - 8, 40), Rect(sun_x - 50, horizon, sun_x + 50, horizon + 50)), "#FFE7A6")
        else:
            cv.draw(Ellipse(x1 - 70, y0 + 80, 28), "#FFF1C9")
        for _ in range(5):
            cx = dice.between(x0, x1)
            cy = dice.between(y0 + 40, horizon - 80)
            cloud = union([Ellipse(cx, cy, 26, 18), Ellipse(cx + 26, cy - 8, 30, 22), Ellipse(cx + 54, cy, 22, 15),
                           RRect(cx - 20, cy, cx + 74, cy + 16, 8)])
            cv.draw(cloud, WHITE, 0.85)
        # Light on the water, an island and a sail far out.
        for _ in range(18):
            wx, wy = dice.between(x0, x1), dice.between(horizon + 12, y1)
            glint = "#FFE7A6" if view == "sunset" else WHITE
            cv.draw(RRect(wx, wy, wx + dice.between(18, 46), wy + 3, 1.5), glint, 0.55)
        ix = x0 + (x1 - x0) * 0.3
        cv.draw(Diff(Ellipse(ix, horizon + 2, 70, 22), Rect(ix - 80, horizon + 1, ix + 80, horizon + 30)),
                "#7FAF9A" if view == "sea" else "#A4728C")
        bx = x0 + (x1 - x0) * 0.7
        cv.draw(Polygon([(bx, horizon - 46), (bx, horizon - 8), (bx + 26, horizon - 8)]), WHITE)
        cv.draw(Polygon([(bx - 4, horizon - 36), (bx - 4, horizon - 8), (bx - 20, horizon - 8)]), "#FFE3D3")
        cv.draw(RRect(bx - 22, horizon - 8, bx + 30, horizon, (0, 0, 8, 8)), CORAL_DEEP)
        return
    golden = view == "skyline"
    cv.draw(Rect(x0, y0, x1, y1), VGrad(220, 760, "#9CC9EC", "#FBE6D6") if golden else VGrad(y0, y1, "#A9D8F2", "#E6F4FB"))
    cv.draw(union([Ellipse(x0 + 60, y0 + 60, 24, 16), Ellipse(x0 + 86, y0 + 50, 28, 20),
                   RRect(x0 + 40, y0 + 58, x0 + 120, y0 + 74, 8)]), WHITE, 0.9)
    if view == "wall":
        # The next building, close enough to touch.
        cv.draw(Rect(x0, y0 + (y1 - y0) * 0.3, x1, y1), "#E2D6C6")
        for y in range(int(y0 + (y1 - y0) * 0.3) + 14, int(y1), 18):
            cv.draw(Rect(x0, y, x1, y + 2), "#CFC1AE", 0.6)
        cv.draw(RRect(x0 + (x1 - x0) * 0.55, y0 + (y1 - y0) * 0.45, x0 + (x1 - x0) * 0.85, y1 - 20, 3), "#9DB4C4")
        return
    # Two rows of buildings at the same heights in every window, so the rooms look out on one
    # town: (far tops, near tops, widths, colours).
    warm = ("#FFD6CC", "#FFE7B8", "#CFE3F2", "#E4F1E0", "#F3DCEB", "#D8DEF0")
    glass = ("#B9CCE4", "#A7BCD9", "#C8D5E8", "#D3CFE6", "#B3C7DF")
    rows = {"street": ((430, 470), (470, 540), (60, 110), warm),
            "park": ((450, 500), (520, 580), (60, 100), warm),
            "city": ((330, 420), (400, 500), (50, 90), warm),
            "skyline": ((300, 400), (360, 470), (40, 76), glass)}[view]
    far, near, (bw0, bw1), colours = rows
    for tops, fade in ((far, 0.5), (near, 0.0)):
        x = x0 - dice.between(0, 40)
        while x < x1:
            bw = dice.between(bw0, bw1)
            top = dice.between(*tops)
            colour = mix(colours[int(dice.next() * len(colours))], "#EAF3FA", fade)
            cv.draw(Rect(x, top, x + bw - 4, y1), colour)
            if golden:
                # Glass towers: bands of sky caught in the panes.
                for wy in range(int(top) + 10, int(y1), 26):
                    cv.draw(Rect(x + 5, wy, x + bw - 9, wy + 9), "#FFF6EC", 0.45 - fade * 0.3)
                cv.draw(Rect(x, top, x + 5, y1), WHITE, 0.25)
            else:
                for wy in range(int(top) + 12, int(y1) - 6, 22):
                    for wx in range(int(x) + 8, int(x + bw) - 16, 16):
                        cv.draw(Rect(wx, wy, wx + 8, wy + 10), WHITE, 0.55 - fade * 0.5)
            x += bw
    if view in ("street", "park"):
        for k in range(3 if view == "park" else 1):
            tx = x0 + (x1 - x0) * (0.2 + 0.35 * k)
            ty = max(y1 - 30, 560)
            crown_shape = union([Ellipse(tx, ty - 40, 40, 36), Ellipse(tx - 30, ty - 14, 30, 26), Ellipse(tx + 30, ty - 14, 30, 26)])
            cv.draw(crown_shape, LEAF)
            cv.draw(Ellipse(tx - 10, ty - 52, 14, 10), "#9ED3A7")
            cv.draw(Rect(tx - 5, ty, tx + 5, y1), WOOD_DEEP)


def draw_window(cv, flat, st, room):
    size, view, frame, curtain = st["window"]
    if st["tier"] >= 9 and room == "kitchen":
        size = "large"
    x0, y0, x1, y1 = window_box(flat, st, room, size)
    glass = Rect(x0, y0, x1, y1)
    cv.draw(RRect(x0 - 14, y0 - 14 + 6, x1 + 14, y1 + 14 + 6, 8), TEXT, 0.08)
    cv.draw(RRect(x0 - 14, y0 - 14, x1 + 14, y1 + 14, 8), frame)
    with cv.clip(glass):
        draw_view(cv, (x0, y0, x1, y1), view, int(x0))
        cv.draw(Polygon([(x0 + 30, y1), (x0 + 110, y0), (x0 + 150, y0), (x0 + 70, y1)]), WHITE, 0.18)
    bars = max(1, int(round((x1 - x0) / 150)))
    for k in range(1, bars + 1 if bars > 1 else 2):
        x = x0 + (x1 - x0) * k / (bars if bars > 1 else 2)
        if x < x1 - 1:
            cv.draw(Rect(x - 4, y0, x + 4, y1), frame)
    if size in ("small", "medium", "large"):
        cv.draw(Rect(x0, (y0 + y1) / 2 - 4, x1, (y0 + y1) / 2 + 4), frame)
    else:
        cv.draw(Rect(x0, y0 + 90, x1, y0 + 98), frame)
    if st["tier"] == 0:
        for k in range(1, 6):
            x = x0 + (x1 - x0) * k / 6
            cv.draw(Rect(x - 2, y0, x + 2, y1), "#A59C92")
    sill = mix(frame, TEXT, 0.06)
    cv.draw(RRect(x0 - 26, y1 + 10, x1 + 26, y1 + 24, 4), sill)
    cv.draw(Rect(x0 - 20, y1 + 24, x1 + 20, y1 + 30), TEXT, 0.07)
    draw_curtain(cv, flat, st, (x0, y0, x1, y1), curtain, room)
    return x0, y0, x1, y1


def curtain_reach(flat, room):
    """How far a room's curtains may spread: short of the partitions, and in the living room
    short of the wall lamp beside the television."""
    left, right = flat.rooms[room]
    if room == "living":
        right = flat.slots["Tv"][0] - 10
    return left + 30, right - 30


def draw_curtain(cv, flat, st, box, curtain, room):
    if curtain is None:
        return
    if room == "kitchen":
        # Over the counter a roller blind, not cloth hanging down to it.
        curtain = "blind"
    x0, y0, x1, y1 = box
    cloth = {"bedroom": "#FFB4A8", "study": "#A8D8B4", "living": "#FFD08A", "kitchen": "#A9D4F2"}[room]
    if st["tier"] >= 7:
        cloth = {"bedroom": "#E8897E", "study": "#7FB894", "living": "#D9A15A", "kitchen": "#7FB3D9"}[room]
    if curtain == "blind":
        cv.draw(Rect(x0, y0, x1, y0 + (y1 - y0) * 0.32), mix(cloth, WHITE, 0.55))
        for y in range(int(y0) + 10, int(y0 + (y1 - y0) * 0.32), 12):
            cv.draw(Rect(x0, y, x1, y + 2), mix(cloth, TEXT, 0.1), 0.4)
        cv.draw(RRect(x0 - 4, y0 + (y1 - y0) * 0.32 - 4, x1 + 4, y0 + (y1 - y0) * 0.32 + 4, 3), "#FFFFFF")
        return
    long_drop = curtain in ("drape", "sheer") and st["tier"] >= 5
    bottom = flat.floor - 24 if long_drop else y1 + 46
    rod_y = y0 - 34
    reach = curtain_reach(flat, room)
    r0, r1 = max(x0 - 70, reach[0] - 4), min(x1 + 70, reach[1] + 4)
    rod = st["accent"] if st["tier"] >= 6 else "#C9B7A5"
    cv.draw(RRect(r0, rod_y - 4, r1, rod_y + 4, 4), rod)
    for x in (r0, r1):
        cv.draw(Ellipse(x, rod_y, 8), rod)
    alpha = 0.6 if curtain == "sheer" else 1.0
    paint = WHITE if curtain == "sheer" else cloth
    for side in (-1, 1):
        outer = max(x0 - 60, reach[0]) if side < 0 else min(x1 + 60, reach[1])
        inner = x0 + 34 if side < 0 else x1 - 34
        waist = x0 - 18 if side < 0 else x1 + 18
        tie = y0 + (y1 - y0) * 0.62
        shape = Polygon([(outer, rod_y), (inner, rod_y), (inner, rod_y + 30), (waist, tie), (waist - side * 6, bottom),
                         (outer, bottom)]) if curtain != "simple" else \
            RRect(min(outer, inner), rod_y, max(outer, inner), bottom, (0, 0, 10, 10))
        cv.draw(shape, paint, alpha)
        fold = mix(paint, TEXT, 0.12)
        left, right = sorted((outer, inner))
        for k in range(1, 3):
            fx = left + (right - left) * k / 3
            cv.draw(Intersect(Rect(fx - 3, rod_y, fx + 3, bottom), shape), fold, alpha * 0.6)
        if curtain != "simple":
            cv.draw(RRect(waist - 22 if side < 0 else waist - 14, tie - 6, waist + 14 if side < 0 else waist + 22, tie + 6, 5),
                    st["accent"])
    if st["tier"] >= 7:
        valance = union([Rect(r0, rod_y - 8, r1, rod_y + 26)] +
                        [Ellipse(x, rod_y + 26, 28, 14) for x in range(int(r0 + 28), int(r1), 56)])
        cv.draw(Intersect(valance, Rect(r0, rod_y - 8, r1, rod_y + 44)), cloth)
        cv.draw(Rect(r0, rod_y + 20, r1, rod_y + 23), st["accent"], 0.8)


def lamp_places(flat, st):
    """Where ceiling lights hang: over the bedroom's and the study's windows, and in the living
    room and the kitchen only while their walls are bare (then wall lamps and the light under
    the cupboards take over)."""
    places = [sum(window_span(flat, room)) / 2 for room in ("bedroom", "study")]
    if st["tier"] < 2:
        places += [flat.rooms["living"][1] - 60, flat.centre("DiningTables")]
    return places


def draw_sconce(cv, st, x, y):
    cv.draw(Ellipse(x, y + 20, 120, 110), Glow(x, y + 20, 120, "#FFE39A", 0.35))
    cv.draw(RRect(x - 7, y + 24, x + 7, y + 52, 3), st["accent"])
    cv.draw(line(x, y + 34, x, y + 14, 4), st["accent"])
    cv.draw(Polygon([(x - 12, y - 12), (x + 12, y - 12), (x + 20, y + 14), (x - 20, y + 14)]), "#FFF1C9")
    cv.draw(Rect(x - 20, y + 11, x + 20, y + 14), st["accent"], 0.8)


def draw_lamp(cv, st, x):
    kind = st["lamp"]
    warm = "#FFE39A"
    drop = {"bulb": 290, "cone": 280, "dome": 262, "pendant": 300, "chandelier": 250, "rattan": 270}[kind]
    cv.draw(Ellipse(x, drop + 30, 240, 200), Glow(x, drop + 30, 240, warm, 0.3 if kind != "bulb" else 0.22))
    cord_end = drop + 28 if kind == "chandelier" else drop
    cv.draw(Rect(x - 1.5, CEILING, x + 1.5, cord_end), TEXT, 0.7)
    cv.draw(RRect(x - 14, CEILING, x + 14, CEILING + 8, 3), "#FFFFFF" if st["tier"] else "#D9D1C6")
    if kind == "bulb":
        cv.draw(RRect(x - 6, drop, x + 6, drop + 12, 2), "#A59C92")
        cv.draw(Ellipse(x, drop + 24, 13, 15), "#FFF1C9")
        cv.draw(Ellipse(x - 4, drop + 20, 4, 5), WHITE, 0.8)
    elif kind == "cone":
        cv.draw(Polygon([(x - 8, drop), (x + 8, drop), (x + 34, drop + 36), (x - 34, drop + 36)]), "#E8896B")
        cv.draw(Ellipse(x, drop + 38, 12, 6), "#FFF1C9")
    elif kind == "dome":
        cv.draw(Diff(Ellipse(x, drop + 34, 46, 34), Rect(x - 50, drop + 34, x + 50, drop + 80)), st["accent"])
        cv.draw(Rect(x - 46, drop + 30, x + 46, drop + 36), mix(st["accent"], TEXT, 0.15))
        cv.draw(Diff(Ellipse(x, drop + 35, 18, 10), Rect(x - 20, drop + 20, x + 20, drop + 35)), "#FFF1C9")
    elif kind == "pendant":
        shade = Polygon([(x - 14, drop), (x + 14, drop), (x + 24, drop + 16), (x + 46, drop + 48), (x - 46, drop + 48),
                         (x - 24, drop + 16)])
        cv.draw(shade, st["accent"])
        cv.draw(Rect(x - 46, drop + 44, x + 46, drop + 48), mix(st["accent"], TEXT, 0.2))
        cv.draw(Diff(Ellipse(x, drop + 48, 20, 11), Rect(x - 22, drop + 30, x + 22, drop + 48)), "#FFF1C9")
    elif kind == "rattan":
        cv.draw(Ellipse(x, drop + 38, 40, 38), "#E3C49A")
        with cv.clip(Ellipse(x, drop + 38, 40, 38)):
            for k in range(-4, 5):
                cv.draw(arc(x + k * 18, drop + 38, 30, 200, 340, 2.5, ry=60), "#C9A272", 0.8)
        cv.draw(Ellipse(x, drop + 70, 14, 6), "#FFF1C9")
    else:
        gold = st["accent"]
        cv.draw(Ellipse(x, drop + 36, 10), gold)
        for side in (-1, 1):
            cv.draw(arc(x + side * 34, drop + 36, 34, 0, 180, 5, ry=20), gold)
            for reach in (34, 68):
                cx = x + side * reach
                cv.draw(RRect(cx - 9, drop + 50, cx + 9, drop + 58, 3), gold)
                cv.draw(RRect(cx - 4, drop + 34, cx + 4, drop + 50, 2), WHITE)
                cv.draw(Ellipse(cx, drop + 28, 4, 6), "#FFD45C")
        cv.draw(arc(x, drop + 60, 68, 20, 160, 4, ry=14), gold)
        for k in range(-3, 4):
            cv.draw(Polygon([(x + k * 18, drop + 64), (x + k * 18 + 5, drop + 74), (x + k * 18, drop + 86),
                             (x + k * 18 - 5, drop + 74)]), "#DFF1FA")


def frame(cv, x0, y0, x1, y1, st, picture):
    edge = st["accent"] if st["tier"] >= 7 else ("#FFFFFF" if st["tier"] >= 3 else WOOD)
    cv.draw(RRect(x0 + 4, y0 + 6, x1 + 4, y1 + 6, 4), TEXT, 0.1)
    cv.draw(RRect(x0, y0, x1, y1, 4), edge)
    inner = (x0 + 8, y0 + 8, x1 - 8, y1 - 8)
    with cv.clip(Rect(*inner)):
        picture(cv, *inner)
    cv.draw(Diff(Rect(*inner), Rect(inner[0] + 2, inner[1] + 2, inner[2] - 2, inner[3] - 2)), TEXT, 0.12)


def picture_hills(cv, x0, y0, x1, y1):
    cv.draw(Rect(x0, y0, x1, y1), VGrad(y0, y1, "#BFE3F6", "#FFF3E2"))
    cv.draw(Ellipse(x1 - (x1 - x0) * 0.25, y0 + (y1 - y0) * 0.3, (x1 - x0) * 0.1), "#FFD45C")
    cv.draw(Ellipse(x0 + (x1 - x0) * 0.3, y1 + (y1 - y0) * 0.1, (x1 - x0) * 0.55, (y1 - y0) * 0.45), "#9ED3A7")
    cv.draw(Ellipse(x1, y1 + (y1 - y0) * 0.15, (x1 - x0) * 0.6, (y1 - y0) * 0.5), LEAF)


def picture_flower(cv, x0, y0, x1, y1):
    cv.draw(Rect(x0, y0, x1, y1), "#FFF1E6")
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2 - (y1 - y0) * 0.08, (x1 - x0) * 0.14
    cv.draw(line(cx, cy, cx, y1, 3), LEAF_DEEP)
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        cv.draw(Ellipse(cx + r * math.cos(a), cy + r * math.sin(a), r * 0.8), "#FF9E94")
    cv.draw(Ellipse(cx, cy, r * 0.6), GOLD)


def picture_abstract(cv, x0, y0, x1, y1):
    cv.draw(Rect(x0, y0, x1, y1), "#F6EFE6")
    w, h = x1 - x0, y1 - y0
    cv.draw(Ellipse(x0 + w * 0.35, y0 + h * 0.45, w * 0.28), "#FFB4A8")
    cv.draw(RRect(x0 + w * 0.45, y0 + h * 0.3, x0 + w * 0.85, y0 + h * 0.8, 6), "#A9D4F2", 0.85)
    cv.draw(Rect(x0, y0 + h * 0.78, x1, y1), "#E3C49A")


def picture_sea(cv, x0, y0, x1, y1):
    h = y1 - y0
    cv.draw(Rect(x0, y0, x1, y0 + h * 0.55), VGrad(y0, y0 + h * 0.55, "#BFE3F6", "#E9F6FC"))
    cv.draw(Rect(x0, y0 + h * 0.55, x1, y1), VGrad(y0 + h * 0.55, y1, "#6CC3DB", "#3C9AC2"))
    cv.draw(Ellipse(x0 + (x1 - x0) * 0.7, y0 + h * 0.3, (x1 - x0) * 0.1), "#FFE7A6")


def wall_shelf(cv, x0, x1, y, st, things):
    """A shelf on two brackets with books, pots and boxes standing on it."""
    board = WOOD if st["tier"] < 9 else "#FFFFFF"
    cv.draw(Rect(x0 + 4, y + 10, x1 + 4, y + 16), TEXT, 0.08)
    for x in (x0 + 20, x1 - 26):
        cv.draw(Polygon([(x, y + 10), (x + 6, y + 10), (x + 6, y + 34), (x, y + 20)]), mix(board, TEXT, 0.2))
    x = x0 + 14
    for kind in things:
        if kind == "books":
            for w, h, c in ((12, 46, CORAL), (10, 40, "#8EC5E8"), (14, 50, GOLD), (10, 38, LEAF)):
                cv.draw(RRect(x, y - h, x + w, y, 2), c)
                cv.draw(Rect(x + 2, y - h + 8, x + w - 2, y - h + 11), WHITE, 0.6)
                x += w + 2
            x += 14
        elif kind == "plant":
            art.plant(cv, x + 20, y, 30, "#FFFFFF")
            x += 48
        elif kind == "box":
            cv.draw(RRect(x, y - 26, x + 34, y, 3), "#FFD6CC")
            cv.draw(RRect(x + 11, y - 16, x + 23, y - 11, 2), "#FFFFFF")
            x += 44
        elif kind == "trophy":
            cv.draw(RRect(x + 6, y - 10, x + 26, y, 2), mix(st["accent"], TEXT, 0.2))
            cv.draw(Diff(Ellipse(x + 16, y - 30, 14, 16), Rect(x, y - 50, x + 32, y - 30)), st["accent"])
            cv.draw(Rect(x + 13, y - 16, x + 19, y - 10), st["accent"])
            x += 40
    cv.draw(RRect(x0, y, x1, y + 10, 3), board)


def wall_clock(cv, x, y, r, st):
    cv.draw(Ellipse(x + 3, y + 5, r), TEXT, 0.1)
    cv.draw(Ellipse(x, y, r), st["accent"] if st["tier"] >= 6 else "#FFFFFF")
    cv.draw(Ellipse(x, y, r - 5), "#FFFDF8")
    for k in range(12):
        a = math.radians(k * 30)
        cv.draw(Ellipse(x + (r - 11) * math.cos(a), y + (r - 11) * math.sin(a), 1.8), SECONDARY)
    cv.draw(line(x, y, x, y - r * 0.55, 3), TEXT)
    cv.draw(line(x, y, x + r * 0.42, y + r * 0.15, 3), TEXT)
    cv.draw(Ellipse(x, y, 3), CORAL_DEEP)


def floor_plant(cv, x, base, size, pot):
    """A tall leafy plant in a pot, standing against the wall."""
    cv.draw(Ellipse(x, base, size * 0.5, size * 0.08), TEXT, 0.1)
    cv.draw(RRect(x - size * 0.3, base - size * 0.5, x + size * 0.3, base, (4, 4, size * 0.1, size * 0.1)), pot)
    cv.draw(Rect(x - size * 0.33, base - size * 0.52, x + size * 0.33, base - size * 0.42), mix(pot, TEXT, 0.1))
    leaves = ((-0.34, -1.35, 0.18, 0.42, -30), (0.3, -1.3, 0.17, 0.4, 32), (0, -1.65, 0.17, 0.45, 4),
              (-0.22, -0.98, 0.16, 0.36, -55), (0.24, -0.94, 0.16, 0.34, 58), (-0.05, -1.2, 0.15, 0.4, -8))
    for i, (dx, dy, rx, ry, a) in enumerate(leaves):
        cv.draw(line(x, base - size * 0.5, x + dx * size * 0.8, base + dy * size * 0.85, 3), LEAF_DEEP)
        cv.draw(oval(x + dx * size, base + dy * size, rx * size, ry * size, a), LEAF if i % 2 else LEAF_DEEP)


def rug(cv, x0, y0, x1, y1, colour, st):
    cv.draw(RRect(x0, y0 + 4, x1, y1 + 4, (y1 - y0) / 2), TEXT, 0.08)
    cv.draw(RRect(x0, y0, x1, y1, (y1 - y0) / 2), colour)
    cv.draw(Diff(RRect(x0 + 12, y0 + 8, x1 - 12, y1 - 8, (y1 - y0) / 2 - 8),
                 RRect(x0 + 16, y0 + 11, x1 - 16, y1 - 11, (y1 - y0) / 2 - 11)), WHITE, 0.6)
    if st["tier"] >= 7:
        cv.draw(Diff(RRect(x0 + 26, y0 + 16, x1 - 26, y1 - 16, (y1 - y0) / 2 - 16),
                     RRect(x0 + 29, y0 + 18, x1 - 29, y1 - 18, (y1 - y0) / 2 - 18)), st["accent"], 0.7)


def taped_paper(cv, x0, y0, x1, y1, paint, lines):
    cv.draw(RRect(x0 + 3, y0 + 5, x1 + 3, y1 + 5, 2), TEXT, 0.08)
    cv.draw(Rect(x0, y0, x1, y1), paint)
    for k in range(lines):
        y = y0 + 22 + k * 16
        cv.draw(RRect(x0 + 12, y, x1 - 12 - (k % 2) * 18, y + 5, 2.5), SECONDARY, 0.4)
    for x in (x0, x1):
        cv.draw(oval(x, y0 + 2, 16, 6, -30 if x == x0 else 30), "#FFF3C4", 0.85)


def draw_bedroom(cv, flat, st):
    tier = st["tier"]
    chest = flat.slots["Chest"]
    fan = flat.slots["Fan"]
    mid = (chest[0] + chest[2]) / 2
    above = chest[1] - 30
    if tier <= 1:
        taped_paper(cv, mid - 52, above - 140, mid + 52, above - 10, "#FFFFFF", 4)
    elif tier < 4:
        frame(cv, mid - 60, above - 150, mid + 60, above - 20, st, picture_hills)
    elif tier < 7:
        frame(cv, mid - 80, above - 170, mid - 8, above - 70, st, picture_flower)
        frame(cv, mid + 4, above - 140, mid + 80, above - 30, st, picture_hills)
    else:
        frame(cv, mid - 78, above - 190, mid + 78, above - 30, st, picture_sea if tier >= 9 else picture_hills)
    if tier >= 3:
        wall_shelf(cv, fan[0] + 6, fan[2] + 10, fan[1] - 80, st, ("plant", "box") if tier < 6 else ("books", "plant"))



def draw_string_lights(cv, x0, x1, y):
    pts = [(x0 + (x1 - x0) * i / 40, y + 26 * math.sin(math.pi * ((i / 40 * 3) % 1))) for i in range(41)]
    cv.draw(polyline(pts, 2), "#C9B7A5")
    colours = ("#FFD98A", "#FF9E94", "#FFF1C9", "#A8DDB0")
    for i in range(2, 40, 4):
        x, yy = pts[i]
        cv.draw(Ellipse(x, yy + 8, 16), Glow(x, yy + 8, 16, colours[i % 4], 0.6))
        cv.draw(Ellipse(x, yy + 8, 5, 6), colours[i % 4])


def draw_study(cv, flat, st, has_window):
    tier = st["tier"]
    desk = flat.slots["WorkDesk"]
    pc = flat.slots["Pc"]
    dask = flat.slots["Dask"]
    if not has_window:
        # A pinboard of notes where a window would be.
        x0, x1 = dask[0] + 40, dask[2] - 40
        cv.draw(RRect(x0 + 4, 376, x1 + 4, 526, 6), TEXT, 0.08)
        cv.draw(RRect(x0, 370, x1, 520, 6), WOOD)
        cv.draw(RRect(x0 + 8, 378, x1 - 8, 512, 3), "#E8C9A0")
        for i, (fx, fy, c) in enumerate(((0.1, 0.12, "#FFF3C4"), (0.45, 0.2, "#FFD6CC"), (0.7, 0.1, "#CFE3F2"),
                                         (0.25, 0.55, "#E4F1E0"), (0.62, 0.52, "#FFF3C4"))):
            nx, ny = x0 + (x1 - x0) * fx, 370 + 150 * fy
            cv.draw(Rect(nx, ny, nx + 48, ny + 46), c)
            cv.draw(Ellipse(nx + 24, ny + 4, 4), CORAL_DEEP)
    if tier <= 1:
        taped_paper(cv, pc[0] + 40, pc[1] - 160, pc[2] - 40, pc[1] - 40, "#FFF8EC", 4)
    if tier >= 2:
        wall_clock(cv, desk[2] - 34, pc[1] + 40, 28, st)
    if tier >= 3:
        wall_shelf(cv, desk[0] + 20, desk[2] - 80, pc[1] - 90, st, ("books", "plant", "box") if tier < 7 else
                   ("books", "trophy", "plant"))
    if tier >= 6:
        wall_shelf(cv, desk[0] + 60, desk[2] - 120, pc[1] - 200, st, ("plant", "books"))


def draw_living(cv, flat, st):
    tier = st["tier"]
    tv = flat.slots["Tv"]
    mid = (tv[0] + tv[2]) / 2
    above = tv[1] - 40
    if tier >= 2:
        for x in (tv[0] - 6, tv[2] + 40):
            draw_sconce(cv, st, x, above - 60)
    if tier == 1:
        taped_paper(cv, mid - 60, above - 130, mid + 60, above - 20, "#FFE7D6", 3)
    elif 2 <= tier < 5:
        frame(cv, mid - 70, above - 140, mid + 70, above - 20, st, picture_abstract)
    elif tier >= 5:
        frame(cv, mid - 105, above - 150, mid - 25, above - 40, st, picture_flower)
        frame(cv, mid - 15, above - 170, mid + 65, above - 20, st, picture_sea if tier >= 9 else picture_abstract)
        frame(cv, mid + 75, above - 120, mid + 115, above - 60, st, picture_hills)


def draw_kitchen(cv, flat, st):
    tier = st["tier"]
    c0, top, c1, bottom = flat.counter
    washer, fridge = flat.slots["Washer"], flat.slots["Refrigerator"]
    # Tiles behind the counter.
    if tier >= 1:
        tile = ("#EAF4EE", "#E6F0F6", "#E8F4F7")[min(2, tier // 4)]
        cv.draw(Rect(c0, top - 96, c1, top), tile)
        for y in range(int(top) - 96, int(top), 24):
            cv.draw(Rect(c0, y, c1, y + 1.5), TEXT, 0.08)
            for x in range(int(c0) + (12 if (y // 24) % 2 else 0), int(c1), 24):
                cv.draw(Rect(x, y, x + 1.5, y + 24), TEXT, 0.06)
    # The counter the microwave stands on.
    body = "#E9DDCD" if tier == 0 else ("#FFFFFF" if tier >= 6 else "#FFE7D6")
    cv.draw(Rect(c0 + 6, top + 10, c1 - 6, bottom), body)
    cv.draw(Rect(c0 + 6, top + 10, c1 - 6, top + 22), TEXT, 0.08)
    doors = 2
    for k in range(doors):
        dx0 = c0 + 14 + k * (c1 - c0 - 28) / doors
        dx1 = dx0 + (c1 - c0 - 28) / doors - 8
        cv.draw(RRect(dx0, top + 30, dx1, bottom - 14, 4), mix(body, TEXT, 0.05))
        cv.draw(RRect(dx0 + 4, top + 34, dx1 - 4, bottom - 18, 3), body)
        hx = dx1 - 14 if k == 0 else dx0 + 14
        cv.draw(RRect(hx - 3, top + 50, hx + 3, top + 80, 3), st["accent"] if tier >= 6 else SECONDARY)
    worktop = "#D9C7B0" if tier < 7 else "#F4EEE6"
    cv.draw(RRect(c0 - 6, top, c1 + 6, top + 14, 3), worktop)
    cv.draw(Rect(c0 - 6, top + 11, c1 + 6, top + 14), TEXT, 0.1)
    cv.draw(Rect(c0 + 6, bottom - 10, c1 - 6, bottom), mix(body, TEXT, 0.15))
    if tier >= 2:
        x0, x1 = washer[0] - 5, fridge[2] + 5
        y1 = fridge[1] - 26
        cab = "#FFFFFF" if tier >= 6 else "#FFE7D6"
        cv.draw(Polygon([(x0 + 20, y1), (x1 - 20, y1), (x1 - 4, y1 + 110), (x0 + 4, y1 + 110)]), "#FFF1C9", 0.16)
        cv.draw(Rect(x0 + 4, y1, x1 + 4, y1 + 10), TEXT, 0.08)
        cv.draw(RRect(x0, 250, x1, y1, 4), cab)
        count = 4
        for k in range(count):
            dx0 = x0 + 8 + k * (x1 - x0 - 16) / count
            dx1 = dx0 + (x1 - x0 - 16) / count - 8
            cv.draw(RRect(dx0, 260, dx1, y1 - 10, 4), mix(cab, TEXT, 0.05))
            cv.draw(RRect(dx0 + 4, 264, dx1 - 4, y1 - 14, 3), cab)
            hx = dx1 - 14 if k % 2 == 0 else dx0 + 14
            cv.draw(RRect(hx - 3, y1 - 50, hx + 3, y1 - 24, 3), st["accent"] if tier >= 6 else SECONDARY)
        cv.draw(RRect(x0 + 16, y1 - 4, x1 - 16, y1 + 2, 3), "#FFF1C9")
    if tier >= 3:
        rail_y = washer[1] - 90
        cv.draw(RRect(washer[0] + 10, rail_y, washer[2] - 10, rail_y + 6, 3), "#B8C4D2")
        for k, kind in enumerate(("ladle", "pan", "spatula")):
            hx = washer[0] + 40 + k * ((washer[2] - washer[0] - 80) / 2)
            cv.draw(arc(hx, rail_y + 10, 5, 180, 360, 2.5), "#8FA0B4")
            if kind == "pan":
                cv.draw(RRect(hx - 3, rail_y + 14, hx + 3, rail_y + 44, 3), "#8A5A44")
                cv.draw(Ellipse(hx, rail_y + 62, 22, 20), "#4A5568")
                cv.draw(Ellipse(hx, rail_y + 62, 15, 13), "#5B6F8C")
            else:
                cv.draw(RRect(hx - 2.5, rail_y + 14, hx + 2.5, rail_y + 58, 2.5), "#B8C4D2")
                if kind == "ladle":
                    cv.draw(Ellipse(hx, rail_y + 64, 10, 8), "#B8C4D2")
                else:
                    cv.draw(RRect(hx - 8, rail_y + 54, hx + 8, rail_y + 74, 4), CORAL)
    if tier == 0:
        # The water pipe runs bare along the wall.
        y = fridge[1] + 40
        cv.draw(Rect(flat.rooms["kitchen"][0] + 20, y, c0, y + 10), "#C9C2B8")
        cv.draw(Rect(c0 - 12, y, c0 - 2, top), "#C9C2B8")
        for x in range(int(flat.rooms["kitchen"][0]) + 60, int(c0), 120):
            cv.draw(RRect(x - 5, y - 3, x + 5, y + 13, 2), "#B3AA9E")
    draw_entry(cv, flat, st)


def draw_entry(cv, flat, st):
    """Hooks by the front door at the far end: a bag at first, then a coat, then a hat too."""
    tier = st["tier"]
    x0, x1 = flat.counter[2] + 16, flat.w - 8
    y = 430
    hooks = (x0 + 14, x1 - 14)
    cv.draw(RRect(x0, y, x1, y + 12, 4), WOOD if tier < 9 else "#FFFFFF")
    for hx in hooks:
        cv.draw(Ellipse(hx, y + 18, 5), SECONDARY)
    if tier == 0:
        bx = hooks[0]
        cv.draw(arc(bx, y + 30, 10, 180, 360, 3), "#C9C2B8")
        cv.draw(RRect(bx - 16, y + 30, bx + 16, y + 74, (3, 3, 8, 8)), "#E9DDCD")
        return
    coat = "#8EC5E8" if tier < 6 else "#C0564B"
    cx = hooks[0] + 4
    cv.draw(Polygon([(cx - 10, y + 18), (cx + 10, y + 18), (cx + 24, y + 150), (cx - 24, y + 150)]), coat)
    cv.draw(Polygon([(cx - 10, y + 18), (cx, y + 46), (cx + 10, y + 18)]), mix(coat, WHITE, 0.5))
    cv.draw(Rect(cx - 0.8, y + 46, cx + 0.8, y + 140), mix(coat, TEXT, 0.2))
    if tier >= 3:
        hx = hooks[1]
        cv.draw(Diff(Ellipse(hx, y + 34, 16, 15), Rect(hx - 20, y + 34, hx + 20, y + 60)), "#F3D9A6")
        cv.draw(Ellipse(hx, y + 35, 22, 5), "#E6C487")
        cv.draw(Rect(hx - 15, y + 27, hx + 15, y + 31), CORAL)


def draw_floor_things(cv, flat, st):
    """Rugs under the front pieces and a plant by the front door."""
    tier = st["tier"]
    sea = tier >= 9
    if tier >= 3:
        dask, desk = flat.slots["Dask"], flat.slots["WorkDesk"]
        rug(cv, dask[0] - 10, flat.floor + 110, desk[2] - 20, flat.floor + 200, "#CFE3F2" if not sea else "#F3E3C4", st)
    if tier >= 4:
        bed, sofa, fan = flat.slots["Bed"], flat.slots["Sofa"], flat.slots["Fan"]
        rug(cv, bed[0] - 30, bed[3] - 50, bed[2] + 40, bed[3] + 36, "#FFC9BF" if not sea else "#CDE8EE", st)
        rug(cv, sofa[0] - 20, sofa[3] - 44, sofa[2] + 120, sofa[3] + 40, "#FFE3B0" if not sea else "#CDE8EE", st)
    if tier >= 5:
        floor_plant(cv, flat.counter[2] + 40, flat.floor + 14, 96 if not sea else 120, "#FFFFFF")


def draw_bare_touches(cv, flat):
    """The partitioned room's wear: a wire along the ceiling, damp marks, a mended patch."""
    places = lamp_places(flat, STYLES["bg_gdf"])
    cv.draw(Rect(places[0], CEILING + 18, places[-1], CEILING + 21), TEXT, 0.55)
    for x in places:
        cv.draw(Rect(x - 1.5, CEILING, x + 1.5, CEILING + 20), TEXT, 0.55)
    for x, y, rx, ry in ((470, 230, 60, 34), (1420, 640, 40, 60), (2060, 220, 70, 30)):
        cv.draw(Ellipse(x, y, rx, ry), "#C9BBA8", 0.22)
        cv.draw(Ellipse(x + 8, y + 4, rx * 0.6, ry * 0.6), "#C9BBA8", 0.18)
    cv.draw(Rect(1320, 650, 1380, 700), "#F6F2EC")
    cv.draw(Diff(Rect(1320, 650, 1380, 700), Rect(1322, 652, 1378, 698)), "#D9D1C6")


def flat_background(name):
    def make():
        st = STYLES[name]
        flat = Flat()
        cv = FlatCanvas(flat.w, flat.h, st["walls"][0][1])
        draw_walls(cv, flat, st)
        if st.get("wainscot"):
            draw_wainscot(cv, flat, st)
        rooms = window_rooms(st)
        if st["tier"] >= 5:
            x0, y0, x1, _ = window_box(flat, st, "bedroom", st["window"][0])
        for room in rooms:
            draw_window(cv, flat, st, room)
        if st["tier"] in (5, 6):
            draw_string_lights(cv, x0 - 60, x1 + 60, y0 - 20)
        draw_bedroom(cv, flat, st)
        draw_study(cv, flat, st, "study" in rooms)
        draw_living(cv, flat, st)
        draw_kitchen(cv, flat, st)
        draw_partitions(cv, flat, st)
        draw_floor(cv, flat, st)
        draw_skirting(cv, flat, st)
        draw_floor_things(cv, flat, st)
        if st["tier"] == 0:
            draw_bare_touches(cv, flat)
        for x in lamp_places(flat, st):
            draw_lamp(cv, st, x)
        return cv
    return make


# ---------------------------------------------------------------------------------------------
# (group, name, drawing): the group and name are the ones the screens and tables ask for.

NPC_PICTURES = (("linxiaoyu", "lxy"), ("guchen", "gc"), ("suman", "sm"))

PICTURES = (
    [("UI/Hall/2d", name, flat_background(name)) for name in STYLES]
    + [("npc", f"npc_{short}_1", (lambda who: lambda: npc_card(who))(who)) for who, short in NPC_PICTURES]
    + [("npc", f"npc_{short}_2", (lambda who: lambda: npc_detail(who))(who)) for who, short in NPC_PICTURES]
    + [("npc", f"npc_{short}_2_gray", (lambda who: lambda: npc_detail_grey(who))(who)) for who, short in NPC_PICTURES]
    + [("home", f"home_chenghao{tier}", title_badge(tier)) for tier in range(1, len(TIERS) + 1)]
    + [("home", name, lobby_button(glyph, light, deep)) for name, glyph, light, deep in BUTTONS]
    + [("home", "home_icon_gold", stat_icon(art.gold_coin)), ("home", "home_icon_iq", stat_icon(art.iq_bulb)),
       ("home", "home_icon_eq", stat_icon(art.eq_heart)), ("home", "home_icon_house", little_house)]
)


def read_table(name):
    with open(os.path.join(ROOT, "textasset", name + ".csv"), encoding="utf-8-sig", newline="") as text:
        return list(csv.DictReader(text))


def named(table, column, group, suffix="", prefix=""):
    return lambda: [(group, prefix + row.get(column, "").strip() + suffix,
                     f"{prefix and repr(prefix) + ' + '}{table}.{column}{suffix and ' + ' + repr(suffix)}")
                    for row in read_table(table) if row.get(column, "").strip()]


def title_badges():
    return [("home", f"home_chenghao{n}", "the lobby's job titles") for n in range(1, 12)]


# The pictures the home tables ask for: (group, name, where the name comes from).
TABLE_PICTURES = [
    named("HouseLv", "Sceneup", "UI/Hall/2d"),
    named("NpcConfig", "Icon1", "npc"),
    named("NpcConfig", "Icon2", "npc"),
    named("NpcConfig", "Icon2", "npc", "_gray"),
    named("job", "Job_Desc", "LobbyProfessionsIcon"),
    named("job", "Job_Desc", "ChatToSelfIcon"),
    title_badges,
    named("NormalFurniture", "Icon", "ptjj"),
    named("NormalFurniture", "MainIcon", "ptjj"),
    named("SpecialFurniture", "Icon", "jzjj"),
    named("SpecialFurniture", "MainIcon", "jzjj"),
    named("SmallFurniture", "Icon", "xiaowujian"),
    named("SmallFurniture", "MainIcon", "xiaowujian"),
]


def pictures_without_art(drawn=None, sources=TABLE_PICTURES):
    """Pictures the tables of sources ask for that neither exist nor are among drawn (by default
    the home tables and the pictures drawn here)."""
    if drawn is None:
        drawn = {(group, name) for group, name, _ in PICTURES}
    missing, seen = [], set()
    for source in sources:
        try:
            wanted = source()
        except OSError as error:
            missing.append(f"a table cannot be read: {error}")
            continue
        for group, name, where in wanted:
            if (group, name) in drawn or (group, name) in seen:
                continue
            seen.add((group, name))
            if not os.path.isfile(os.path.join(ROOT, group, name + ".png")):
                missing.append(f"{group}/{name} (from {where})")
    return missing


def render(index):
    group, name, make = PICTURES[index]
    started = time.monotonic()
    cv = make()
    path = os.path.join(ROOT, group, name + ".png")
    art.write_png(path, cv.w, cv.h, cv.pixels())
    return f"{group}/{name}.png  {cv.w}x{cv.h}  {os.path.getsize(path)} bytes  {time.monotonic() - started:.1f} s"


def main(wanted):
    known = {name for _, name, _ in PICTURES}
    unknown = [name for name in wanted if name not in known]
    if unknown:
        sys.exit("unknown picture: " + ", ".join(unknown) + " (known: " + ", ".join(sorted(known)) + ")")
    if any(group == "UI/Hall/2d" and (not wanted or name in wanted) for group, name, _ in PICTURES):
        try:
            Flat()
        except (OSError, KeyError, ValueError) as error:
            sys.exit(f"the flat's layout {LAYOUT} cannot be used: {error!r}")
    chosen = [i for i, (_, name, _) in enumerate(PICTURES) if not wanted or name in wanted]
    started = time.monotonic()
    # The pictures are drawn side by side, each in its own process: the big backgrounds take
    # a quarter of a minute each.
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for report in pool.map(render, chosen):
            print(report)
    print(f"{len(chosen)} pictures in {time.monotonic() - started:.0f} s")
    for entry in pictures_without_art():
        print("no picture for " + entry)


if __name__ == "__main__":
    main(sys.argv[1:])
