#!/usr/bin/env python3
"""Draws the pictures of the work screens and of the flat's visitors into resources/<group>/<name>.png.

Run from anywhere: python3 scripts/make-work-art.py [NAME ...]
With names (such as jobfigure_s4/idle2 or job_bg_3) only those pictures are drawn again.

The player as a little full figure for each career, in three poses the lobby's job button
cycles through ("jobfigure_s0" ... "jobfigure_s11", s0 before any job); for each of the eleven
careers its card picture ("jobbigicon"), its lobby head ("LobbyProfessionsIcon") and the
player's round chat head, also the lobby's top head ("ChatToSelfIcon"), all three from the same
figure so they match; the job events' button icons ("jobevt") and window scenes ("job_bg"); and
the visitors, carriers, hammering, smoke and rewards of the flat, one folder per figure with a
picture per clip ("amph_*"; walkers and carriers face left, the way they come in).

It draws with make-art.py's shapes, canvas and PNG writer and make-home-art.py's player, so
these pictures share the other pictures' look: flat shapes in the game's soft palette, light
from the top left, several samples a pixel averaged down, the same bytes on every run. The
.png files it writes are the ones committed; run it again only to change the pictures.
"""
import concurrent.futures
import importlib.util
import math
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def _load(name, file):
    spec = importlib.util.spec_from_file_location(name, os.path.join(HERE, file))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


home = _load("make_home_art", "make-home-art.py")
art = home.art

ROOT = art.ROOT
Rect, RRect, Ellipse, Polygon = art.Rect, art.RRect, art.Ellipse, art.Polygon
Union, Diff, Intersect, union = art.Union, art.Diff, art.Intersect, art.union
rgb, mix, VGrad, Glow, Canvas, Dice = art.rgb, art.mix, art.VGrad, art.Glow, art.Canvas, art.Dice
Placed, rounded_polygon = home.Placed, home.rounded_polygon
CORAL, CORAL_DEEP, TEXT, WHITE = art.CORAL, art.CORAL_DEEP, art.TEXT, art.WHITE
SKIN, SKIN_SHADE, BLUSH, MOUTH = art.SKIN, art.SKIN_SHADE, art.BLUSH, art.MOUTH
GOLD, GOLD_DEEP, LEAF, LEAF_DEEP, WOOD, WOOD_DEEP = art.GOLD, art.GOLD_DEEP, art.LEAF, art.LEAF_DEEP, art.WOOD, art.WOOD_DEEP
# The player's brown hair, as on the player's chat heads.
PLAYER_HAIR = "#5A4035"
GOLD_LIGHT = "#FFE59A"
RED, RED_DEEP = "#F0564A", "#D43F35"
SKY, SKY_DEEP = "#8EC5E8", "#6AA8D6"
DENIM, DENIM_DEEP = "#6F8FB8", "#5A7AA3"
CARD = "#DDAE7E"


def dark(colour, t=0.14):
    return mix(colour, TEXT, t)


def light(colour, t=0.3):
    return mix(colour, WHITE, t)


def shifted(shape, dx, dy):
    return Placed(shape, 1, dx, dy)


def lit(cv, shape, colour, depth=3.0):
    """Fills a shape and shades it as lit from the top left: a darker rim low on the right, a
    lighter one high on the left."""
    cv.draw(shape, colour)
    cv.draw(Diff(shape, shifted(shape, -depth, -depth)), dark(colour))
    cv.draw(Diff(shape, shifted(shape, depth * 0.55, depth * 0.55)), light(colour, 0.28))


def soft_outline(rows, w, colour, reach=2, strength=0.55):
    """Lays a thin soft edge of colour round everything drawn, under it, so a figure reads on
    a busy floor as well as on a plain card."""
    h = len(rows)
    alpha = [list(row[3::4]) for row in rows]
    grown = []
    for a in alpha:
        out = a
        for d in range(1, reach + 1):
            out = list(map(max, out, a[d:] + [0] * d, [0] * d + a[:-d]))
        grown.append(out)
    spread = []
    for y in range(h):
        out = grown[y]
        for d in range(1, reach + 1):
            if y - d >= 0:
                out = list(map(max, out, grown[y - d]))
            if y + d < h:
                out = list(map(max, out, grown[y + d]))
        spread.append(out)
    cr, cg, cb = rgb(colour)[:3]
    result = []
    for y, row in enumerate(rows):
        row = bytearray(row)
        for x, edge in enumerate(spread[y]):
            a = row[x * 4 + 3]
            if a == 255 or edge == 0:
                continue
            ea = edge * strength / 255
            sa = a / 255
            oa = sa + ea * (1 - sa)
            if oa <= 0:
                continue
            for ch, c in enumerate((cr, cg, cb)):
                row[x * 4 + ch] = int(round((row[x * 4 + ch] * sa + c * ea * (1 - sa)) / oa))
            row[x * 4 + 3] = int(round(oa * 255))
        result.append(bytes(row))
    return result


# ---------------------------------------------------------------------------------------------
# A pen draws shapes given in a figure's own units onto a canvas, scaled, moved and, for a
# tilted head or a swung prop, turned about a pivot; every shape it makes is in canvas units,
# so shapes from one pen combine with the canvas's own.

class Pen:
    def __init__(self, cv, k=1.0, ox=0.0, oy=0.0, parent=None, turn=0.0, pivot=(0.0, 0.0)):
        self.cv, self.k, self.ox, self.oy = cv, k, ox, oy
        self.parent, self.pivot = parent, pivot
        self.turn = math.radians(turn)
        self.angle = turn + (parent.angle if parent else 0.0)

    def turned(self, degrees, px, py):
        return Pen(self.cv, parent=self, turn=degrees, pivot=(px, py))

    def at(self, x, y):
        if self.turn:
            px, py = self.pivot
            c, s = math.cos(self.turn), math.sin(self.turn)
            x, y = px + (x - px) * c - (y - py) * s, py + (x - px) * s + (y - py) * c
        if self.parent:
            return self.parent.at(x, y)
        return self.ox + self.k * x, self.oy + self.k * y

    @property
    def scale(self):
        return self.parent.scale if self.parent else self.k

    def ell(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        x, y = self.at(cx, cy)
        k = self.scale
        if abs(self.angle) < 1e-9:
            return Ellipse(x, y, k * rx, k * ry)
        return art.oval(x, y, k * rx, k * ry, self.angle, steps=56)

    def rr(self, x0, y0, x1, y1, r):
        if abs(self.angle) < 1e-9:
            (a, b), (c, d) = self.at(x0, y0), self.at(x1, y1)
            k = self.scale
            radii = tuple(k * v for v in r) if isinstance(r, (tuple, list)) else k * r
            return RRect(a, b, c, d, radii)
        radii = r if isinstance(r, (tuple, list)) else (r, r, r, r)
        limit = min(x1 - x0, y1 - y0) / 2
        tl, tr, br, bl = (max(0.01, min(limit, v)) for v in radii)
        pts = []
        for (cx, cy, rad, a0) in ((x0 + tl, y0 + tl, tl, 180), (x1 - tr, y0 + tr, tr, 270),
                                  (x1 - br, y1 - br, br, 0), (x0 + bl, y1 - bl, bl, 90)):
            pts += art.arc_points(cx, cy, rad, rad, a0, a0 + 90, 8)
        return self.poly(pts)

    def poly(self, points):
        return Polygon([self.at(x, y) for x, y in points])

    def rpoly(self, points, r):
        return rounded_polygon([self.at(x, y) for x, y in points], self.scale * r)

    def ln(self, x0, y0, x1, y1, width):
        return art.line(*self.at(x0, y0), *self.at(x1, y1), self.scale * width)

    def pl(self, points, width):
        return art.polyline([self.at(x, y) for x, y in points], self.scale * width)

    def arc(self, cx, cy, r, a0, a1, width, ry=None):
        pts = art.arc_points(cx, cy, r, r if ry is None else ry, a0, a1)
        return self.pl(pts, width)

    def ring(self, cx, cy, r, width, ry=None):
        ry = r if ry is None else ry
        return Diff(self.ell(cx, cy, r, ry), self.ell(cx, cy, r - width, ry - width))

    def star(self, cx, cy, outer, inner, points=5):
        pts = []
        for i in range(points * 2):
            rad = outer if i % 2 == 0 else inner
            a = math.radians(-90 + 180 * i / points)
            pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
        return self.poly(pts)

    def fill(self, shape, colour, alpha=1.0):
        self.cv.draw(shape, colour, alpha)

    def lit(self, shape, colour, depth=3.0):
        lit(self.cv, shape, colour, depth * self.scale)


# ---------------------------------------------------------------------------------------------
# The little full figures: a big head over a small body, in a figure's own units with the feet
# on y = 0 and the body's middle on x = 0 (about 255 tall and 100 wide at the head). A look is
# what someone wears and holds; a pose says where the hands and feet are, how the head tilts,
# what the face does and which way it turns ("face": -1 left, 1 right, 0 to the front), so one
# drawing serves every career, visitor and clip.

HEAD_Y, HEAD_S = -188.0, 50.0
NECK_Y = -138.0
SHOULDER_X, SHOULDER_Y = 29.0, -129.0
HIP_Y = -72.0
HANDS_DOWN = {"l": (-41, -84), "r": (41, -84)}


def pose(**kwargs):
    base = {"l": HANDS_DOWN["l"], "r": HANDS_DOWN["r"], "feet": ((-14, 0), (14, 0)), "tilt": 0.0, "bob": 0.0,
            "eyes": "open", "mouth": "smile", "gaze": 0.0, "lg": None, "rg": None, "face": 0}
    base.update(kwargs)
    return base


def up(point, bob):
    return point[0], point[1] + bob


def draw_figure(pen, look, p, shadow=True):
    bob = p["bob"]
    if shadow:
        pen.fill(pen.ell(0, -3, 46, 7.5), TEXT, 0.13)
    if look.get("behind"):
        look["behind"](pen, p)
    draw_legs(pen, look, p)
    draw_torso(pen, look, p)
    head_pen = pen.turned(p["tilt"], 0, NECK_Y + bob)
    # A hand raised beside the head is drawn over it, a hand by the body under it.
    if p.get("arms_over"):
        draw_head(head_pen, look, p)
    draw_arms(pen, look, p)
    if look.get("held"):
        look["held"](pen, p)
    for side in ("l", "r"):
        draw_hand(pen, up(p[side], bob), p[side + "g"], -1 if side == "l" else 1, look)
    if not p.get("arms_over"):
        draw_head(head_pen, look, p)
    if look.get("over"):
        look["over"](pen, p)


def draw_legs(pen, look, p):
    bob = p["bob"]
    trousers = look.get("legs", DENIM)
    bare = look.get("skirt") or look.get("shorts")
    for side, (fx, fy) in zip((-1, 1), p["feet"]):
        hip = (side * 13, HIP_Y + 6 + bob)
        ankle = (fx, fy - 11)
        if bare:
            pen.lit(pen.ln(*hip, *ankle, 15), SKIN, 2)
            if look.get("socks"):
                mx, my = hip[0] + (ankle[0] - hip[0]) * 0.7, hip[1] + (ankle[1] - hip[1]) * 0.7
                pen.fill(pen.ln(mx, my, *ankle, 16), look["socks"])
            if look.get("shorts"):
                mx, my = hip[0] + (ankle[0] - hip[0]) * 0.42, hip[1] + (ankle[1] - hip[1]) * 0.42
                pen.lit(pen.ln(*hip, mx, my, 23), trousers, 2.5)
        else:
            pen.lit(pen.ln(*hip, *ankle, 21), trousers, 2.5)
        shoe = look.get("shoes", "#5C4A44")
        sx = fx + (p["face"] * 6 if p["face"] else side * 3)
        pen.lit(pen.rr(sx - 13, fy - 15, sx + 13, fy, (9, 9, 5, 5)), shoe, 2)
        pen.fill(pen.rr(sx - 13, fy - 4, sx + 13, fy, (0, 0, 4, 4)), light(shoe, 0.45))
    if not bare:
        pen.lit(pen.rr(-31, HIP_Y - 14 + bob, 31, HIP_Y + 14 + bob, (8, 8, 14, 14)), trousers, 2.5)


def draw_torso(pen, look, p):
    bob = p["bob"]
    pen.fill(pen.rr(-9, NECK_Y - 8 + bob, 9, NECK_Y + 8 + bob, 4), SKIN_SHADE)
    top = look.get("top", CORAL)
    if look.get("skirt"):
        skirt = look["skirt"]
        pen.lit(pen.rpoly([(-30, HIP_Y - 16 + bob), (30, HIP_Y - 16 + bob), (40, HIP_Y + 22 + bob),
                           (-40, HIP_Y + 22 + bob)], 6), skirt, 3)
    pen.lit(pen.rr(-34, NECK_Y - 4 + bob, 34, HIP_Y + 4 + bob, (24, 24, 12, 12)), top, 3.5)
    if look.get("outfit"):
        look["outfit"](pen, p)


def elbow(shoulder, hand, side, bend):
    mx, my = (shoulder[0] + hand[0]) / 2, (shoulder[1] + hand[1]) / 2
    dx, dy = hand[0] - shoulder[0], hand[1] - shoulder[1]
    length = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / length, dx / length
    # The elbow bends away from the body.
    if nx * side < 0:
        nx, ny = -nx, -ny
    return mx + nx * bend, my + ny * bend


def draw_arms(pen, look, p):
    bob = p["bob"]
    sleeve = look.get("sleeve", look.get("top", CORAL))
    short = look.get("short_sleeves", False)
    for side, key in ((-1, "l"), (1, "r")):
        shoulder = (side * SHOULDER_X, SHOULDER_Y + bob)
        hand = up(p[key], bob)
        reach = math.hypot(hand[0] - shoulder[0], hand[1] - shoulder[1])
        mid = elbow(shoulder, hand, side, max(0.0, (52 - reach) * 0.55))
        if short:
            cut = (shoulder[0] + (mid[0] - shoulder[0]) * 0.9, shoulder[1] + (mid[1] - shoulder[1]) * 0.9)
            pen.lit(pen.pl([mid, hand], 13), SKIN, 2)
            pen.lit(pen.pl([shoulder, cut], 18), dark(sleeve, 0.06), 2.5)
        else:
            pen.lit(pen.pl([shoulder, mid, hand], 16), dark(sleeve, 0.06), 2.5)
            if look.get("cuff"):
                dx, dy = hand[0] - mid[0], hand[1] - mid[1]
                length = math.hypot(dx, dy) or 1
                cx, cy = hand[0] - dx / length * 7, hand[1] - dy / length * 7
                pen.fill(pen.ln(cx - dx / length * 3, cy - dy / length * 3, cx, cy, 16.5), look["cuff"])


def draw_hand(pen, at, gesture, side, look):
    x, y = at
    glove = look.get("gloves", SKIN)
    if gesture == "peace":
        for dx in (-3.5, 3.5):
            pen.lit(pen.ln(x + dx * 0.6, y - 4, x + dx * 1.6, y - 19, 5.5), glove, 1.2)
    elif gesture == "point":
        pen.lit(pen.ln(x, y - 3, x + side * 4, y - 19, 5.5), glove, 1.2)
    elif gesture == "thumb":
        pen.lit(pen.ln(x - side * 2, y - 4, x - side * 3, y - 17, 6), glove, 1.2)
    elif gesture == "open":
        for i in range(4):
            a = math.radians(-130 + i * 27)
            pen.fill(pen.ln(x, y, x + 13 * math.cos(a), y + 13 * math.sin(a), 5), glove)
    pen.lit(pen.ell(x, y, 9.5, 9), glove, 1.8)


# ---------------------------------------------------------------------------------------------
# The head: face, hair of several cuts, hats and glasses, all through a pen so it can tilt.

def draw_head(pen, look, p):
    cx, cy, s = 0.0, HEAD_Y + p["bob"], HEAD_S
    hair = look.get("hair", PLAYER_HAIR)
    cut = look.get("cut", "player")
    turn = p["face"]
    hair_back(pen, cut, hair, cx, cy, s)
    # A face turned aside shows only the ear it turns away from, a little nearer the middle.
    for side in (-1, 1):
        if side == turn:
            continue
        pen.fill(pen.ell(cx + side * (0.98 - 0.1 * abs(turn)) * s, cy + 0.14 * s, 0.17 * s, 0.21 * s), SKIN_SHADE)
    face = pen.ell(cx, cy, s, 0.98 * s)
    pen.fill(face, SKIN)
    pen.fill(Diff(face, shifted(face, -0.07 * s * pen.scale, -0.05 * s * pen.scale)), SKIN_SHADE)
    if turn:
        with pen.cv.clip(face):
            face_features(pen, look, p, cx + turn * 0.26 * s, cy, s)
    else:
        face_features(pen, look, p, cx, cy, s)
    hair_front(pen, cut, hair, cx, cy, s, turn)
    if look.get("hat"):
        HATS[look["hat"]](pen, look, cx, cy, s, turn)
    if look.get("glasses"):
        glasses(pen, look["glasses"], cx + turn * 0.26 * s, cy, s)


def face_features(pen, look, p, cx, cy, s):
    eyes, gaze = p["eyes"], p["gaze"]
    for side in (-1, 1):
        ex, ey = cx + side * 0.37 * s, cy + 0.12 * s
        shut = eyes == "happy" or eyes == "closed" or (eyes == "wink" and side == 1)
        if shut:
            a0, a1 = (200, 340) if eyes != "closed" else (20, 160)
            pen.fill(pen.arc(ex, ey + (0.04 * s if eyes != "closed" else -0.06 * s), 0.11 * s, a0, a1, 0.055 * s), TEXT)
        else:
            pen.fill(pen.ell(ex + gaze * 0.04 * s, ey, 0.105 * s, 0.13 * s), TEXT)
            pen.fill(pen.ell(ex + gaze * 0.04 * s + 0.035 * s, ey - 0.045 * s, 0.04 * s), WHITE)
        pen.fill(pen.ell(cx + side * 0.62 * s, cy + 0.38 * s, 0.17 * s, 0.095 * s), BLUSH)
    if look.get("brows"):
        for side in (-1, 1):
            pen.fill(pen.ln(cx + side * 0.22 * s, cy - 0.1 * s, cx + side * 0.5 * s, cy - 0.16 * s, 0.06 * s),
                     look["brows"])
    mouth = p["mouth"]
    if mouth == "open":
        m = Diff(pen.ell(cx, cy + 0.3 * s, 0.15 * s, 0.13 * s), pen.rr(cx - s, cy - s, cx + s, cy + 0.3 * s, 0))
        pen.fill(m, MOUTH)
        pen.fill(Intersect(m, pen.ell(cx, cy + 0.45 * s, 0.1 * s, 0.07 * s)), "#F28C82")
    elif mouth == "o":
        pen.fill(pen.ell(cx, cy + 0.33 * s, 0.07 * s, 0.085 * s), MOUTH)
    elif mouth == "flat":
        pen.fill(pen.ln(cx - 0.09 * s, cy + 0.32 * s, cx + 0.09 * s, cy + 0.32 * s, 0.055 * s), MOUTH)
    else:
        pen.fill(pen.arc(cx, cy + 0.27 * s, 0.14 * s, 25, 155, 0.06 * s), MOUTH)
    if look.get("moustache"):
        for side in (-1, 1):
            pen.fill(pen.ell(cx + side * 0.11 * s, cy + 0.25 * s, 0.13 * s, 0.06 * s), look["moustache"])


def player_tufts(cx, cy, s):
    """The corners of the five tufts standing up round the player's crown, the outer ones leaning out."""
    tufts = []
    for i in range(5):
        a = math.radians(212 + i * 29)
        bx, by = cx + 0.92 * s * math.cos(a), cy - 0.34 * s + 0.7 * s * math.sin(a)
        tx, ty = cx + 1.3 * s * math.cos(a - 0.12), cy - 0.34 * s + 1.08 * s * math.sin(a - 0.12)
        nx, ny = -math.sin(a) * 0.3 * s, math.cos(a) * 0.3 * s
        tufts.append([(bx - nx, by - ny), (tx, ty), (bx + nx, by + ny)])
    return tufts


def hair_back(pen, cut, hair, cx, cy, s):
    if cut == "bob":
        pen.fill(pen.rr(cx - 1.18 * s, cy - 1.16 * s, cx + 1.18 * s, cy + 0.9 * s, (1.1 * s, 1.1 * s, 0.35 * s, 0.35 * s)), hair)
    elif cut == "long":
        pen.fill(union([pen.ell(cx, cy - 0.2 * s, 1.22 * s, 1.1 * s),
                        pen.rr(cx - 1.22 * s, cy - 0.2 * s, cx + 1.22 * s, cy + 1.55 * s, (0, 0, 0.5 * s, 0.5 * s))]), hair)
    elif cut == "ponytail":
        tail = pen.pl([(cx + 0.7 * s, cy - 0.75 * s), (cx + 1.25 * s, cy - 0.55 * s), (cx + 1.38 * s, cy + 0.1 * s),
                       (cx + 1.22 * s, cy + 0.75 * s)], 0.42 * s)
        pen.lit(tail, hair, 3)
        pen.fill(pen.ell(cx + 0.82 * s, cy - 0.78 * s, 0.14 * s), CORAL)
    elif cut == "bun":
        pen.lit(pen.ell(cx, cy - 1.08 * s, 0.42 * s, 0.38 * s), hair, 3)
        pen.fill(pen.rr(cx - 1.12 * s, cy - 1.0 * s, cx + 1.12 * s, cy + 0.5 * s, (1.0 * s, 1.0 * s, 0.3 * s, 0.3 * s)), hair)


def hair_front(pen, cut, hair, cx, cy, s, turn=0):
    shine = light(hair, 0.16)
    # A turned face shows more hair on the side it turns from.
    fx = cx + turn * 0.22 * s
    if cut == "player":
        cap = pen.ell(cx, cy - 0.34 * s, 1.1 * s, 0.84 * s)
        fringe = Diff(cap, pen.ell(fx + 0.16 * s, cy + 0.52 * s, 1.22 * s, 0.8 * s))
        tufts = [pen.rpoly(points, 0.07 * s) for points in player_tufts(cx, cy, s)]
        pen.lit(union([fringe] + tufts), hair, 2.5)
        pen.fill(pen.arc(cx - 0.15 * s, cy - 0.3 * s, 0.7 * s, 215, 260, 0.08 * s), shine)
    elif cut == "neat":
        cap = pen.ell(cx, cy - 0.32 * s, 1.1 * s, 0.9 * s)
        fringe = Diff(cap, pen.ell(fx + 0.3 * s, cy + 0.5 * s, 1.05 * s, 0.84 * s))
        swoop = pen.ell(cx - 0.25 * s, cy - 0.95 * s, 0.75 * s, 0.32 * s)
        pen.lit(Union(fringe, swoop), hair, 2.5)
        pen.fill(pen.arc(cx - 0.35 * s, cy - 0.3 * s, 0.62 * s, 235, 290, 0.06 * s), shine)
    elif cut == "grey":
        for side in (-1, 1):
            pen.lit(pen.ell(cx + side * 0.9 * s, cy - 0.2 * s, 0.26 * s, 0.4 * s), hair, 2)
        pen.fill(pen.arc(cx - 0.2 * s, cy - 0.45 * s, 0.6 * s, 220, 260, 0.07 * s), WHITE, 0.8)
    elif cut == "buzz":
        cap = pen.ell(cx, cy - 0.4 * s, 1.04 * s, 0.72 * s)
        pen.lit(Diff(cap, pen.ell(fx, cy + 0.36 * s, 1.3 * s, 0.82 * s)), hair, 2)
    else:
        # The girls' cuts share a side-swept fringe.
        cap = pen.ell(cx, cy - 0.32 * s, 1.14 * s, 0.9 * s)
        fringe = Diff(cap, pen.ell(fx + 0.38 * s * (1 - abs(turn)), cy + 0.52 * s, 1.28 * s, 0.92 * s))
        pen.lit(fringe, hair, 2.5)
        pen.fill(pen.arc(cx - 0.2 * s, cy - 0.2 * s, 0.75 * s, 205, 250, 0.07 * s), shine)
        if cut == "long":
            for side in (-1, 1):
                lock = pen.rr(cx + side * 1.08 * s - 0.17 * s, cy - 0.1 * s, cx + side * 1.08 * s + 0.17 * s,
                              cy + 1.45 * s, 0.17 * s)
                pen.lit(lock, hair, 2)


def glasses(pen, kind, cx, cy, s):
    if kind == "round":
        for side in (-1, 1):
            pen.fill(pen.ring(cx + side * 0.37 * s, cy + 0.12 * s, 0.26 * s, 0.07 * s), TEXT)
        pen.fill(pen.arc(cx, cy + 0.14 * s, 0.12 * s, 200, 340, 0.07 * s), TEXT)
    else:
        for side in (-1, 1):
            lens = pen.rr(cx + side * 0.37 * s - 0.3 * s, cy - 0.05 * s, cx + side * 0.37 * s + 0.3 * s, cy + 0.32 * s,
                          (0.08 * s, 0.08 * s, 0.18 * s, 0.18 * s))
            pen.fill(lens, "#2F2A33")
            pen.fill(pen.ln(cx + side * 0.37 * s - 0.16 * s, cy + 0.02 * s, cx + side * 0.37 * s - 0.02 * s, cy + 0.02 * s,
                            0.06 * s), WHITE, 0.7)
        pen.fill(pen.ln(cx - 0.1 * s, cy + 0.02 * s, cx + 0.1 * s, cy + 0.02 * s, 0.07 * s), "#2F2A33")


def hat_helmet(pen, look, cx, cy, s, turn=0):
    colour = look.get("hat_colour", GOLD)
    dome = Diff(pen.ell(cx, cy - 0.42 * s, 1.08 * s, 0.88 * s), pen.rr(cx - 2 * s, cy - 0.3 * s, cx + 2 * s, cy + s, 0))
    pen.lit(dome, colour, 3)
    pen.lit(pen.rr(cx - 1.28 * s, cy - 0.42 * s, cx + 1.28 * s, cy - 0.24 * s, 0.09 * s), dark(colour, 0.08), 2)
    pen.fill(pen.rr(cx - 0.12 * s, cy - 1.28 * s, cx + 0.12 * s, cy - 0.44 * s, 0.1 * s), light(colour, 0.3))


def hat_cap(pen, look, cx, cy, s, turn=0):
    colour = look.get("hat_colour", CORAL)
    dome = Diff(pen.ell(cx, cy - 0.45 * s, 1.06 * s, 0.78 * s), pen.rr(cx - 2 * s, cy - 0.4 * s, cx + 2 * s, cy + s, 0))
    pen.lit(dome, colour, 3)
    # The peak points the way the face turns.
    peak = 0.3 if not turn else 0.5 * turn
    pen.lit(pen.ell(cx + peak * s, cy - 0.38 * s, 0.95 * s, 0.16 * s), dark(colour, 0.1), 2)
    pen.fill(pen.ell(cx, cy - 1.2 * s, 0.1 * s), dark(colour, 0.1))
    if look.get("badge"):
        pen.fill(pen.ell(cx - 0.1 * s, cy - 0.78 * s, 0.2 * s), look["badge"])


def hat_beanie(pen, look, cx, cy, s, turn=0):
    colour = look.get("hat_colour", "#7CC08A")
    dome = Diff(pen.ell(cx, cy - 0.42 * s, 1.1 * s, 0.95 * s), pen.rr(cx - 2 * s, cy - 0.35 * s, cx + 2 * s, cy + s, 0))
    pen.lit(dome, colour, 3)
    pen.lit(pen.rr(cx - 1.14 * s, cy - 0.58 * s, cx + 1.14 * s, cy - 0.22 * s, 0.16 * s), dark(colour, 0.1), 2)
    for i in range(-4, 5):
        pen.fill(pen.ln(cx + i * 0.24 * s, cy - 0.52 * s, cx + i * 0.24 * s, cy - 0.28 * s, 0.05 * s), dark(colour, 0.2))
    pen.lit(pen.ell(cx, cy - 1.38 * s, 0.24 * s), WHITE, 2)


def hat_headband(pen, look, cx, cy, s, turn=0):
    colour = look.get("hat_colour", CORAL)
    band = Intersect(pen.ell(cx, cy, s * 1.02, 0.99 * s), pen.rr(cx - 2 * s, cy - 0.62 * s, cx + 2 * s, cy - 0.42 * s, 0))
    pen.fill(band, colour)
    pen.fill(pen.ell(cx + 1.0 * s, cy - 0.48 * s, 0.12 * s, 0.2 * s), colour)


def hat_scooter(pen, look, cx, cy, s, turn=0):
    """The delivery rider's round helmet with its visor up."""
    colour = look.get("hat_colour", GOLD)
    shell = Diff(pen.ell(cx, cy - 0.25 * s, 1.22 * s, 1.08 * s), pen.ell(cx, cy + 0.32 * s, 0.98 * s, 0.86 * s))
    pen.lit(shell, colour, 3)
    pen.fill(pen.rr(cx - 0.92 * s, cy - 0.72 * s, cx + 0.92 * s, cy - 0.5 * s, 0.1 * s), "#8FC9EE")
    pen.fill(pen.ell(cx - 0.55 * s, cy - 0.95 * s, 0.2 * s, 0.1 * s), WHITE, 0.7)


def hat_bow(pen, look, cx, cy, s, turn=0):
    colour = look.get("hat_colour", CORAL)
    bx, by = cx + 0.62 * s, cy - 0.82 * s
    for side in (-1, 1):
        pen.lit(pen.rpoly([(bx, by), (bx + side * 0.42 * s, by - 0.26 * s), (bx + side * 0.42 * s, by + 0.26 * s)],
                          0.06 * s), colour, 2)
    pen.lit(pen.ell(bx, by, 0.11 * s), dark(colour, 0.1), 1.5)


HATS = {"helmet": hat_helmet, "cap": hat_cap, "beanie": hat_beanie, "headband": hat_headband,
        "scooter": hat_scooter, "bow": hat_bow}


# ---------------------------------------------------------------------------------------------
# Small things the figures hold or that float about them.

def note(pen, x, y, size, colour):
    pen.fill(pen.ell(x, y, size * 0.42, size * 0.32), colour)
    pen.fill(pen.ln(x + size * 0.36, y, x + size * 0.36, y - size * 1.2, size * 0.16), colour)
    pen.fill(pen.poly([(x + size * 0.28, y - size * 1.2), (x + size * 0.95, y - size * 0.9),
                       (x + size * 0.95, y - size * 0.62), (x + size * 0.28, y - size * 0.9)]), colour)


def sparkle(pen, x, y, size, colour=GOLD):
    pen.fill(pen.star(x, y, size, size * 0.3, 4), colour)
    pen.fill(pen.ell(x, y, size * 0.18), WHITE)


def heart(pen, x, y, size, colour=CORAL_DEEP):
    pen.fill(art.heart(*pen.at(x, y), size * pen.scale), colour)


def cardboard(pen, x0, y0, x1, y1):
    """A parcel seen from the front with its taped top edge."""
    w, h = x1 - x0, y1 - y0
    pen.lit(pen.rr(x0, y0, x1, y1, 3), CARD, 3)
    pen.fill(pen.rr(x0, y0, x1, y0 + h * 0.22, (3, 3, 0, 0)), "#CC9868")
    mid = (x0 + x1) / 2
    pen.fill(pen.rr(mid - w * 0.09, y0, mid + w * 0.09, y0 + h * 0.5, 0), "#EED2AE")
    pen.fill(pen.rr(x0 + w * 0.1, y1 - h * 0.32, x0 + w * 0.42, y1 - h * 0.12, 2), "#FFF7EE")
    pen.fill(pen.ln(x0 + w * 0.15, y1 - h * 0.22, x0 + w * 0.36, y1 - h * 0.22, 1.6), "#C9B6A6")


def laptop_open(pen, cx, cy, w, screen="#D3DCE6", glyph=True):
    """A laptop held open towards the viewer: the lid standing above the base."""
    h = w * 0.62
    pen.lit(pen.rr(cx - w / 2, cy - h, cx + w / 2, cy, 4), "#AEB9C7", 2.5)
    pen.fill(pen.rr(cx - w / 2 + 4, cy - h + 4, cx + w / 2 - 4, cy - 4, 2.5), screen)
    if glyph:
        pen.fill(pen.ell(cx, cy - h / 2, w * 0.09), CORAL)
    pen.lit(pen.rr(cx - w / 2 - 6, cy - 2, cx + w / 2 + 6, cy + 5, 3), "#9AA6B5", 2)


def folder(pen, x, y, angle=0.0, w=34, h=42):
    fp = pen.turned(angle, x, y)
    fp.fill(fp.rr(x - w / 2 + 2, y - h / 2 + 3, x + w / 2 + 2, y + h / 2 + 3, 3), WOOD)
    fp.lit(fp.rr(x - w / 2, y - h / 2, x + w / 2, y + h / 2, 3), "#FFD873", 2)
    for i in range(3):
        yy = y - h / 2 + 12 + i * 8
        fp.fill(fp.ln(x - w / 2 + 7, yy, x + w / 2 - 8, yy, 2.2), GOLD_DEEP)


def phone(pen, x, y, angle=0.0, w=22, h=38, live=True):
    fp = pen.turned(angle, x, y)
    fp.lit(fp.rr(x - w / 2, y - h / 2, x + w / 2, y + h / 2, 5), "#3A3F4B", 2)
    fp.fill(fp.rr(x - w / 2 + 2.5, y - h / 2 + 3, x + w / 2 - 2.5, y + h / 2 - 3, 3), "#8FC9EE")
    fp.fill(fp.ell(x - w * 0.05, y + h * 0.08, w * 0.2), "#FFE3D3")
    if live:
        fp.fill(fp.rr(x - w / 2 + 4, y - h / 2 + 5, x - w / 2 + 15, y - h / 2 + 11, 2), RED)


def guitar(pen, x, y, angle, wood="#E3A86F", deep="#B9825A"):
    """An acoustic guitar, body centred on (x, y), its neck running up and to the right by angle."""
    gp = pen.turned(angle, x, y)
    gp.lit(gp.rr(x + 22, y - 8, x + 94, y + 8, 3), "#8A5A44", 2)
    for i in range(1, 5):
        gp.fill(gp.ln(x + 30 + i * 13, y - 7, x + 30 + i * 13, y + 7, 1.6), "#D9C2A8")
    gp.lit(gp.rr(x + 92, y - 11, x + 112, y + 11, 4), deep, 2)
    body = Union(gp.ell(x - 10, y, 30, 28), gp.ell(x + 18, y, 22, 21))
    gp.lit(body, wood, 4)
    gp.fill(gp.ell(x + 10, y, 9.5), "#5C3A2E")
    gp.fill(gp.rr(x - 28, y - 9, x - 21, y + 9, 2), deep)
    for i in (-4, 0, 4):
        gp.fill(gp.ln(x - 24, y + i, x + 100, y + i, 0.9), "#F6EFE6")


def mic(pen, x, y, angle=0.0):
    mp = pen.turned(angle, x, y)
    mp.lit(mp.rr(x - 4.5, y - 4, x + 4.5, y + 26, 3), "#3A3F4B", 1.5)
    mp.lit(mp.ell(x, y - 8, 9.5), "#C6CDD6", 2)
    for d in (-4, 0, 4):
        mp.fill(mp.ln(x + d, y - 15, x + d, y - 1, 1.1), "#98A3B0")
    mp.fill(mp.rr(x - 6, y - 1, x + 6, y + 3, 1.5), GOLD)


def wrench(pen, x, y, angle):
    wp = pen.turned(angle, x, y)
    wp.lit(wp.rr(x - 4.5, y - 44, x + 4.5, y + 12, 4), "#A9B4BF", 1.5)
    jaw = Diff(wp.ell(x, y - 48, 12), Union(wp.rr(x - 4.5, y - 66, x + 4.5, y - 46, 1), wp.ell(x, y - 45, 4)))
    wp.lit(jaw, "#A9B4BF", 2)
    wp.fill(wp.rr(x - 5.5, y - 6, x + 5.5, y + 14, 4), RED)


def briefcase(pen, x, y):
    """Hangs from a hand at (x, y)."""
    pen.fill(pen.arc(x, y + 8, 9, 180, 360, 4), "#3A3037")
    pen.lit(pen.rr(x - 24, y + 8, x + 24, y + 42, 5), "#6B4A3E", 3)
    pen.fill(pen.rr(x - 24, y + 18, x + 24, y + 21, 0), "#57392F")
    pen.fill(pen.rr(x - 4, y + 15, x + 4, y + 24, 1.5), GOLD)


def coffee(pen, x, y):
    pen.lit(pen.rpoly([(x - 10, y - 20), (x + 10, y - 20), (x + 8, y + 8), (x - 8, y + 8)], 2), WHITE, 2)
    pen.fill(pen.rr(x - 10.5, y - 12, x + 10.5, y - 2, 0), "#C98B5E")
    pen.lit(pen.rr(x - 12, y - 25, x + 12, y - 19, 2.5), "#8A5A44", 1.5)


def ring_light(pen, x, y, tx, ty, size=24):
    """A selfie ring light centred on (tx, ty), the phone in the middle, its stick in the hand at (x, y)."""
    cx, cy = tx, ty
    pen.fill(pen.ln(x, y + 6, cx, cy + size, 5), "#5C4A44")
    pen.fill(pen.ell(cx, cy, size + 10), "#FFF4D6", 0.55)
    pen.lit(pen.ring(cx, cy, size, 9), "#FFFCF3", 2)
    pen.fill(pen.ring(cx, cy, size - 2.5, 2.5), "#FFE08A")
    phone(pen, cx, cy, 0, 15, 26, live=False)


def selfie_stick(pen, x, y, tx, ty):
    pen.fill(pen.ln(x, y, tx, ty, 4.5), "#5C4A44")
    pen.fill(pen.ell(tx, ty, 4), "#3A3F4B")
    phone(pen, tx, ty - 14, math.degrees(math.atan2(ty - y, tx - x)) + 90)


def question(pen, x, y, size):
    pen.fill(pen.ell(x, y, size), WHITE)
    pen.fill(pen.ell(x - size * 0.05, y + size * 0.05, size * 0.86), "#FFF6EE")
    pen.fill(pen.arc(x, y - size * 0.22, size * 0.32, 190, 420, size * 0.16), CORAL_DEEP)
    pen.fill(pen.ln(x + size * 0.02, y + size * 0.08, x + size * 0.02, y + size * 0.22, size * 0.16), CORAL_DEEP)
    pen.fill(pen.ell(x + size * 0.02, y + size * 0.5, size * 0.1), CORAL_DEEP)


# ---------------------------------------------------------------------------------------------
# What the careers wear over the plain top.

def collar(pen, p, colour=SKIN_SHADE):
    pen.fill(pen.ell(0, NECK_Y + 2 + p["bob"], 11, 6), colour)


def tee(pen, p):
    collar(pen, p)


def headphones(pen, p):
    b = p["bob"]
    collar(pen, p)
    pen.fill(pen.arc(0, NECK_Y - 2 + b, 22, 20, 160, 5, ry=14), "#4FAE9C")
    for side in (-1, 1):
        pen.lit(pen.rr(side * 21 - 6, NECK_Y - 4 + b, side * 21 + 6, NECK_Y + 14 + b, 5), "#4FAE9C", 1.5)


def bag_strap(pen, p):
    b = p["bob"]
    headphones(pen, p)
    pen.fill(pen.ln(-24, NECK_Y + 4 + b, 26, HIP_Y - 4 + b, 7), "#A8734D")


def stripes(pen, p):
    b = p["bob"]
    body = pen.rr(-34, NECK_Y - 4 + b, 34, HIP_Y + 4 + b, (24, 24, 12, 12))
    for i in range(4):
        y = NECK_Y + 14 + i * 15 + b
        pen.fill(Intersect(body, pen.rr(-40, y, 40, y + 6, 0)), "#FFF6EA")
    collar(pen, p)
    pen.fill(pen.ln(-22, NECK_Y + 2 + b, 18, HIP_Y - 6 + b, 5), "#8A5A44")


def courier_vest(pen, p):
    b = p["bob"]
    collar(pen, p, WHITE)
    body = pen.rr(-34, NECK_Y - 4 + b, 34, HIP_Y + 4 + b, (24, 24, 12, 12))
    pen.fill(Intersect(body, pen.rr(-40, HIP_Y - 24 + b, 40, HIP_Y - 16 + b, 0)), "#FFF3C4")
    pen.fill(pen.ln(0, NECK_Y + 6 + b, 0, HIP_Y + 2 + b, 2), dark("#F29E4C", 0.2))


def singer_vest(pen, p):
    b = p["bob"]
    pen.fill(pen.poly([(-14, NECK_Y - 2 + b), (14, NECK_Y - 2 + b), (0, NECK_Y + 30 + b)]), WHITE)
    for side in (-1, 1):
        pen.fill(pen.poly([(side * 14, NECK_Y - 2 + b), (side * 3, NECK_Y + 24 + b), (side * 16, NECK_Y + 14 + b)]),
                 "#5B3F86")
    for side in (-1, 1):
        pen.fill(pen.rpoly([(0, NECK_Y + 8 + b), (side * 11, NECK_Y + 2 + b), (side * 11, NECK_Y + 14 + b)], 1.5),
                 RED_DEEP)
    pen.fill(pen.ell(0, NECK_Y + 8 + b, 3.5), RED)
    dice = Dice(7)
    for _ in range(9):
        x, y = dice.between(-28, 28), dice.between(NECK_Y + 20, HIP_Y - 4) + b
        if abs(x) > 8:
            pen.fill(pen.star(x, y, 3.2, 1.1, 4), "#FFE7A6")


def overalls(pen, p):
    b = p["bob"]
    blue = "#4F7FB8"
    collar(pen, p)
    pen.lit(pen.rr(-24, NECK_Y + 16 + b, 24, HIP_Y + 6 + b, (6, 6, 10, 10)), blue, 2.5)
    for side in (-1, 1):
        pen.fill(pen.ln(side * 21, NECK_Y + 18 + b, side * 24, NECK_Y - 2 + b, 7), blue)
        pen.fill(pen.ell(side * 17, NECK_Y + 20 + b, 3.2), GOLD)
    pen.fill(pen.rr(-11, NECK_Y + 28 + b, 11, NECK_Y + 42 + b, 3), dark(blue, 0.12))


def hoodie(pen, p, string="#FFFFFF"):
    b = p["bob"]
    top_dark = (0, 0, 0)
    pen.fill(pen.ell(0, NECK_Y + 1 + b, 20, 10), dark(p.get("_top", "#B9A7E8"), 0.12))
    pen.fill(pen.ell(0, NECK_Y + 1 + b, 11, 5.5), SKIN_SHADE)
    for side in (-1, 1):
        pen.fill(pen.ln(side * 6, NECK_Y + 8 + b, side * 7, NECK_Y + 26 + b, 2.4), string)
    del top_dark
    pen.fill(pen.rr(-20, HIP_Y - 24 + b, 20, HIP_Y - 4 + b, 7), dark(p.get("_top", "#B9A7E8"), 0.08))


def streamer_hoodie(pen, p):
    hoodie(pen, dict(p, _top="#B9A7E8"))
    heart(pen, -14, NECK_Y + 30 + p["bob"], 10, "#FF8A80")


def it_hoodie(pen, p):
    b = p["bob"]
    hoodie(pen, dict(p, _top="#3F4A5A"), "#AEB9C7")
    pen.fill(pen.pl([(-10, NECK_Y + 2 + b), (-4, NECK_Y + 18 + b), (4, NECK_Y + 18 + b), (10, NECK_Y + 2 + b)], 2.4), CORAL)
    pen.lit(pen.rr(-8, NECK_Y + 18 + b, 8, NECK_Y + 30 + b, 2), WHITE, 1)
    pen.fill(pen.rr(-5, NECK_Y + 22 + b, 5, NECK_Y + 25 + b, 0), SKY)


def jacket(pen, p, suit, shirt, tie):
    b = p["bob"]
    pen.fill(pen.poly([(-15, NECK_Y - 3 + b), (15, NECK_Y - 3 + b), (0, NECK_Y + 34 + b)]), shirt)
    collar(pen, p)
    for side in (-1, 1):
        pen.fill(pen.poly([(side * 15, NECK_Y - 3 + b), (side * 4, NECK_Y + 28 + b), (side * 17, NECK_Y + 18 + b)]),
                 dark(suit, 0.1))
    pen.fill(pen.poly([(-4, NECK_Y + 6 + b), (4, NECK_Y + 6 + b), (5.5, NECK_Y + 28 + b), (0, NECK_Y + 34 + b),
                       (-5.5, NECK_Y + 28 + b)]), tie)
    pen.fill(pen.poly([(-4.5, NECK_Y - 1 + b), (4.5, NECK_Y - 1 + b), (3.2, NECK_Y + 7 + b), (-3.2, NECK_Y + 7 + b)]),
             dark(tie, 0.12))
    for i in range(2):
        pen.fill(pen.ell(5, NECK_Y + 44 + i * 12 + b, 2.3), dark(suit, 0.25))


def clerk_jacket(pen, p):
    jacket(pen, p, "#6C7BB8", "#F6F8FC", CORAL_DEEP)


def ceo_suit(pen, p):
    b = p["bob"]
    jacket(pen, p, "#2F3A55", WHITE, RED_DEEP)
    pen.fill(pen.poly([(-27, NECK_Y + 22 + b), (-15, NECK_Y + 20 + b), (-17, NECK_Y + 27 + b)]), WHITE)
    pen.fill(pen.ell(22, NECK_Y + 22 + b, 2.6), GOLD)


def star_jacket(pen, p):
    b = p["bob"]
    pen.fill(pen.poly([(-14, NECK_Y - 3 + b), (14, NECK_Y - 3 + b), (0, NECK_Y + 36 + b)]), "#2F2A33")
    for side in (-1, 1):
        pen.fill(pen.poly([(side * 14, NECK_Y - 3 + b), (side * 3, NECK_Y + 32 + b), (side * 19, NECK_Y + 20 + b)]),
                 GOLD)
    pen.fill(pen.ln(0, NECK_Y + 5 + b, 0, NECK_Y + 16 + b, 1.5), GOLD_LIGHT)
    sparkle(pen, 0, NECK_Y + 20 + p["bob"], 6, GOLD_LIGHT)
    dice = Dice(11)
    for _ in range(8):
        x, y = dice.between(-28, 28), dice.between(NECK_Y + 24, HIP_Y - 2) + b
        if abs(x) > 9:
            pen.fill(pen.ell(x, y, 1.8), "#FFD6E6")


def influencer_top(pen, p):
    b = p["bob"]
    pen.fill(pen.arc(0, NECK_Y + 2 + b, 14, 0, 180, 5, ry=8), WHITE)
    collar(pen, p)
    heart(pen, 0, NECK_Y + 34 + b, 16, "#FF8A80")
    heart(pen, 0, NECK_Y + 33 + b, 9, WHITE)


def worker_gloves(pen, p):
    overalls(pen, p)


# ---------------------------------------------------------------------------------------------
# The careers, in the order of their figure folders (jobfigure_s0 ... s11). Each has a look and
# three poses that differ at a glance: the lobby's job button steps through them.

def held_bag(pen, p):
    b = p["bob"]
    x, y = 34 + p.get("bag_dx", 0), HIP_Y - 4 + b
    pen.lit(pen.rr(x - 20, y - 20, x + 20, y + 14, 6), "#C9925E", 3)
    pen.fill(pen.rr(x - 20, y - 20, x + 20, y - 4, (6, 6, 2, 2)), "#B27B4E")
    pen.fill(pen.rr(x - 4, y - 8, x + 4, y - 1, 1.5), GOLD)
    if p.get("cup"):
        coffee(pen, *up(p["l"], b))


def held_guitar(pen, p):
    b = p["bob"]
    guitar(pen, -14, -96 + b + p.get("guitar_dy", 0), -28)
    if p.get("notes"):
        note(pen, 66, -206 + b, 16, CORAL_DEEP)
        note(pen, -78, -170 + b, 12, SKY_DEEP)


def held_parcel(pen, p):
    b = p["bob"]
    lx, ly = up(p["l"], b)
    rx, ry = up(p["r"], b)
    if p.get("box_under"):
        cardboard(pen, lx - 34, ly - 40, lx + 22, ly + 6)
    else:
        cardboard(pen, lx - 4, min(ly, ry) - 34, rx + 4, min(ly, ry) + 24)


def held_mic(pen, p):
    b = p["bob"]
    hx, hy = up(p["r"], b)
    mic(pen, hx - 2, hy - 16, p.get("mic_turn", -12))
    if p.get("notes"):
        note(pen, -70, -226 + b, 15, "#9C7BD1")
        note(pen, 78, -150 + b, 12, CORAL_DEEP)


def held_wrench(pen, p):
    b = p["bob"]
    hx, hy = up(p["r"], b)
    wrench(pen, hx, hy, p.get("wrench_turn", 0))


def held_on_stick(draw, side_key, to_key):
    """Something held up on a stick: the hand named by the pose's side_key, the far end at to_key
    (a ring light as large as the pose's ring_size)."""
    def held(pen, p):
        b = p["bob"]
        hx, hy = up(p[p.get(side_key, "r")], b)
        tx, ty = p[to_key]
        if "ring_size" in p:
            draw(pen, hx, hy, tx, ty + b, p["ring_size"])
        else:
            draw(pen, hx, hy, tx, ty + b)
    return held


def held_folder(pen, p):
    b = p["bob"]
    if p.get("hug"):
        folder(pen, 4, -104 + b, -8, 40, 48)
    else:
        hx, hy = up(p["r"], b)
        folder(pen, hx + 6, hy + 4, 8)


def held_laptop(pen, p):
    b = p["bob"]
    kind = p.get("laptop", "open")
    if kind == "open":
        laptop_open(pen, 0, -86 + b, 66)
    elif kind == "under":
        lx, ly = up(p["l"], b)
        lp = pen.turned(-14, lx, ly)
        lp.lit(lp.rr(lx - 26, ly - 40, lx + 20, ly + 2, 4), "#AEB9C7", 2.5)
        lp.fill(lp.ell(lx - 3, ly - 19, 5), CORAL)
    else:
        lx, ly = up(p["l"], b)
        laptop_open(pen, lx + 14, ly - 2, 56, "#2F3A4A", glyph=False)
        for i, (w, c) in enumerate(((20, LEAF), (28, GOLD), (16, CORAL))):
            pen.fill(pen.ln(lx - 4, ly - 30 + i * 7, lx - 4 + w, ly - 30 + i * 7, 2.6), c)


def held_case(pen, p):
    b = p["bob"]
    if p.get("case", True):
        briefcase(pen, *up(p["l"], b))


def held_star(pen, p):
    b = p["bob"]
    for x, y, size in p.get("sparkles", ()):
        sparkle(pen, x, y + b, size)
    if p.get("kiss"):
        heart(pen, -80, -214 + b, 18)
        heart(pen, -62, -244 + b, 11, CORAL)


def over_question(pen, p):
    if p.get("ask"):
        question(pen, 66, -250 + p["bob"], 17)


PLAIN_LOOK = {"top": "#E8D8CA", "legs": "#8F9DB0", "short_sleeves": True, "outfit": tee, "over": over_question}

CAREERS = [
    (0, "未就业", PLAIN_LOOK, [
        pose(),
        pose(r=(58, -218), tilt=-9, eyes="open", mouth="o", gaze=-1, arms_over=True, ask=True),
        pose(r=(74, -168), rg="open", tilt=6, eyes="happy", mouth="open", arms_over=True, bob=-2)]),
    (1, "自由职业", {"top": "#FF8A80", "legs": DENIM, "short_sleeves": True, "outfit": bag_strap, "held": held_bag}, [
        pose(r=(20, -110)),
        pose(r=(74, -170), rg="open", tilt=7, eyes="happy", mouth="open", arms_over=True),
        pose(l=(-44, -128), r=(20, -110), tilt=-7, eyes="wink", cup=True, bag_dx=4)]),
    (2, "街头艺人", {"top": "#4A5C77", "legs": "#9A7458", "hat": "beanie", "hat_colour": "#7CC08A", "outfit": stripes,
                 "held": held_guitar, "shoes": "#6B4A3E"}, [
        pose(l=(-4, -98), r=(44, -126)),
        pose(l=(-14, -112), r=(44, -130), tilt=7, eyes="happy", mouth="open", notes=True, bob=-3),
        pose(l=(2, -86), r=(44, -122), tilt=-7, eyes="closed", mouth="o", guitar_dy=4, feet=((-22, 0), (20, 0)))]),
    (3, "街头跑腿", {"top": "#F29E4C", "legs": "#4A5568", "hat": "cap", "hat_colour": "#5B8FD6", "badge": "#FFC94D",
                 "outfit": courier_vest, "held": held_parcel, "shoes": "#FFFFFF"}, [
        pose(l=(-34, -96), r=(34, -96)),
        pose(l=(-34, -112), r=(34, -112), eyes="happy", mouth="open", bob=-7, feet=((-18, -6), (18, -6))),
        pose(l=(-36, -108), r=(56, -150), rg="thumb", tilt=8, eyes="wink", box_under=True, arms_over=True)]),
    (4, "酒吧驻场", {"top": "#7B5BA8", "legs": "#2F2A33", "outfit": singer_vest, "held": held_mic, "shoes": "#2F2A33"}, [
        pose(r=(24, -142), eyes="closed", mouth="open", arms_over=True),
        pose(l=(-78, -146), lg="open", r=(24, -142), tilt=-6, eyes="happy", mouth="open", arms_over=True, notes=True),
        pose(r=(64, -138), tilt=-8, eyes="wink", mic_turn=20, arms_over=True, feet=((-22, 0), (20, 0)))]),
    (5, "工厂工人", {"top": "#F2A65A", "legs": "#4F7FB8", "short_sleeves": True, "hat": "helmet", "outfit": overalls,
                 "held": held_wrench, "shoes": "#6B4A3E", "gloves": "#F6EFE6"}, [
        pose(r=(42, -82), wrench_turn=180),
        pose(l=(-52, -146), lg="thumb", r=(46, -126), wrench_turn=40, tilt=-6, eyes="happy", arms_over=True),
        pose(r=(62, -190), wrench_turn=12, tilt=7, eyes="happy", mouth="open", arms_over=True, bob=-3)]),
    (6, "直播艺人", {"top": "#B9A7E8", "legs": "#F6F0FA", "outfit": streamer_hoodie, "held": held_on_stick(selfie_stick, "stick", "stick_to"),
                 "shoes": "#FF8A80"}, [
        pose(l=(-48, -152), lg="peace", r=(46, -120), stick_to=(88, -214), arms_over=True),
        pose(l=(-46, -120), r=(66, -160), rg="open", stick="l", stick_to=(-88, -214), tilt=-8, eyes="happy",
             mouth="open", arms_over=True),
        pose(l=(-20, -112), lg="point", r=(48, -104), stick_to=(92, -168), tilt=8, eyes="wink")]),
    (7, "职场文员", {"top": "#6C7BB8", "legs": "#4A5568", "outfit": clerk_jacket, "held": held_folder,
                 "cuff": "#F6F8FC"}, [
        pose(r=(42, -90)),
        pose(l=(-14, -100), r=(20, -94), hug=True, tilt=6, eyes="happy"),
        pose(l=(-56, -196), lg="point", r=(42, -90), tilt=-6, mouth="open", arms_over=True, gaze=-1)]),
    (8, "IT精英", {"top": "#3F4A5A", "legs": "#5B6F8C", "glasses": "round", "outfit": it_hoodie, "held": held_laptop,
                 "shoes": "#F6F8FC"}, [
        pose(l=(-32, -88), r=(32, -88)),
        pose(l=(-40, -94), r=(74, -168), rg="open", laptop="under", tilt=7, eyes="happy", mouth="open", arms_over=True),
        pose(l=(-40, -108), r=(6, -116), rg="point", laptop="side", tilt=-7, gaze=-1)]),
    (9, "霸道总裁", {"top": "#2F3A55", "legs": "#2F3A55", "cut": "neat", "hair": "#2F2A33", "brows": "#2F2A33",
                 "outfit": ceo_suit, "held": held_case, "cuff": WHITE, "shoes": "#2F2A33"}, [
        pose(l=(-42, -84), r=(34, -80), mouth="flat"),
        pose(l=(-42, -84), r=(-4, -132), tilt=-5, mouth="smile", gaze=1),
        pose(l=(-42, -84), r=(76, -140), rg="point", tilt=6, eyes="wink", mouth="smile", feet=((-22, 0), (20, 0)))]),
    (10, "当红巨星", {"top": "#FF6F9F", "legs": WHITE, "glasses": "sun", "outfit": star_jacket, "held": held_star,
                  "shoes": GOLD}, [
        pose(r=(58, -172), rg="peace", arms_over=True, sparkles=((-74, -222, 11), (82, -110, 8))),
        pose(r=(62, -238), rg="point", tilt=-8, mouth="open", arms_over=True, bob=-3,
             sparkles=((88, -250, 13), (-70, -236, 9), (96, -196, 7)), feet=((-24, 0), (20, 0))),
        pose(l=(-60, -168), tilt=7, mouth="o", arms_over=True, kiss=True, r=(36, -80))]),
    (11, "网络红人", {"top": "#9FD8CC", "legs": "#FFD6CC", "hat": "bow", "hat_colour": "#FF8A80",
                  "outfit": influencer_top, "held": held_on_stick(ring_light, "ring", "ring_at"), "shoes": WHITE}, [
        pose(r=(56, -128), ring_at=(82, -226), l=(-46, -150), lg="peace", arms_over=True),
        pose(r=(60, -118), ring_at=(84, -200), tilt=-9, eyes="happy", mouth="open", l=(-30, -112), lg="peace"),
        pose(l=(-56, -128), ring="l", ring_at=(-82, -226), r=(70, -166), rg="open", tilt=-7, eyes="wink",
             arms_over=True)]),
]

FIGURE_W, FIGURE_H = 240, 280
POSE_NAMES = ("idle", "idle2", "idle3")


def career_figure(look, p):
    def make():
        cv = Canvas(FIGURE_W, FIGURE_H)
        draw_figure(Pen(cv, 1.0, FIGURE_W / 2, FIGURE_H - 6), look, p)
        return cv
    return make


# ---------------------------------------------------------------------------------------------
# The careers' card pictures and lobby heads: the career's figure in its first pose, larger and
# cut off at the waist, over a ground of the career's colour and a hint of where it works.

# (ground colour, backdrop) by career number.
GROUNDS = {
    1: ("#E4F1E0", "home"), 2: ("#FFE7C7", "city"), 3: ("#FFF0C9", "city"), 4: ("#E6DDF5", "stage"),
    5: ("#DDE8F3", "factory"), 6: ("#EDE4FA", "screen"), 7: ("#E6E4F7", "office"), 8: ("#DDEFF7", "office"),
    9: ("#DCE3EF", "office"), 10: ("#FFE0EC", "stage"), 11: ("#DDF3EE", "screen"),
}


def backdrop(cv, kind, w, h, ground):
    deep = dark(ground, 0.1)
    if kind == "city":
        dice = Dice(23)
        x = -4.0
        while x < w:
            bw, bh = dice.between(0.12, 0.2) * w, dice.between(0.25, 0.5) * h
            cv.draw(RRect(x, h * 0.78 - bh, x + bw, h, (4, 4, 0, 0)), light(deep, 0.25))
            for j in range(int(bh / (h * 0.08))):
                cv.draw(Rect(x + bw * 0.3, h * 0.78 - bh + h * 0.04 + j * h * 0.08, x + bw * 0.7,
                             h * 0.78 - bh + h * 0.07 + j * h * 0.08), WHITE, 0.7)
            x += bw + w * 0.02
        cv.draw(Ellipse(w * 0.82, h * 0.18, w * 0.08), "#FFF6D6")
    elif kind == "stage":
        for fx, tilt in ((0.12, 0.5), (0.88, -0.5)):
            cv.draw(Polygon([(w * fx - w * 0.03, 0), (w * fx + w * 0.03, 0),
                             (w * (0.5 - tilt * 0.1) + w * 0.2, h), (w * (0.5 - tilt * 0.1) - w * 0.2, h)]), WHITE, 0.35)
        for i in range(7):
            cv.draw(Ellipse(w * (0.08 + i * 0.14), h * 0.06, w * 0.03), GOLD_LIGHT)
        cv.draw(Rect(0, h * 0.86, w, h), deep)
    elif kind == "factory":
        for gx, gy, r in ((0.16, 0.22, 0.13), (0.86, 0.34, 0.1), (0.8, 0.12, 0.06)):
            teeth = union([RRect(w * gx - r * w * 0.22, h * gy - r * w * 1.25, w * gx + r * w * 0.22, h * gy + r * w * 1.25, 2),
                           RRect(w * gx - r * w * 1.25, h * gy - r * w * 0.22, w * gx + r * w * 1.25, h * gy + r * w * 0.22, 2),
                           art.oval(w * gx, h * gy, r * w * 1.25, r * w * 0.22, 45, 24),
                           art.oval(w * gx, h * gy, r * w * 1.25, r * w * 0.22, -45, 24),
                           Ellipse(w * gx, h * gy, r * w)])
            cv.draw(Diff(teeth, Ellipse(w * gx, h * gy, r * w * 0.45)), light(deep, 0.2))
    elif kind == "office":
        art.office_window_city(cv, w * 0.1, h * 0.1, w * 0.9, h * 0.6)
    elif kind == "screen":
        for i, (fx, fy, r) in enumerate(((0.12, 0.34, 0.05), (0.88, 0.26, 0.05), (0.1, 0.58, 0.04), (0.9, 0.62, 0.05))):
            pen = Pen(cv)
            heart(pen, w * fx, h * fy, r * w * 2, (CORAL, "#FFB4A8", "#F7A8C8", CORAL)[i])
        # The live badge sits clear of the round corner.
        cv.draw(RRect(w * 0.08, h * 0.1, w * 0.3, h * 0.19, h * 0.045), RED)
        cv.draw(Ellipse(w * 0.125, h * 0.145, w * 0.018), WHITE)
        cv.draw(RRect(w * 0.16, h * 0.135, w * 0.26, h * 0.155, h * 0.01), WHITE, 0.85)
    else:
        cv.draw(RRect(w * 0.06, h * 0.1, w * 0.4, h * 0.5, 6), WHITE)
        cv.draw(RRect(w * 0.09, h * 0.14, w * 0.37, h * 0.46, 4), "#CFE8F7")
        art.plant(cv, w * 0.84, h * 0.62, w * 0.12)


# The pose a career shows on its card and heads where its first pose would reach past the
# picture's edge: the selfie stick and the ring light held nearer.
TILE_POSES = {
    6: pose(l=(-48, -152), lg="peace", r=(42, -124), stick_to=(56, -190), arms_over=True),
    11: pose(r=(46, -112), ring_at=(62, -150), ring_size=17, l=(-46, -150), lg="peace", arms_over=True),
}


# How much lower (in figure units) a career sits on its card and lobby head, for a hat that
# stands taller than the hair.
TILE_DROP = {2: 12}


def tile_pose(n, poses):
    return TILE_POSES.get(n, poses[0])


def career_tile(n, look, p, size, k, head_y, radius):
    ground, kind = GROUNDS[n]
    head_y += k * TILE_DROP.get(n, 0)

    def make():
        cv = Canvas(size, size)
        tile = RRect(3, 3, size - 3, size - 3, radius)
        cv.draw(tile, VGrad(3, size, light(ground, 0.45), ground))
        with cv.clip(tile):
            backdrop(cv, kind, size, size, ground)
            draw_figure(Pen(cv, k, size / 2, head_y - k * HEAD_Y), look, p, shadow=False)
        return cv
    return make


CHAT = 160


def chat_head(n, look, p):
    """The player's round chat head: the career's figure from the chest up on a disc of the
    career's ground, as the other characters' chat heads sit on theirs."""
    ground = GROUNDS[n][0]

    def make():
        cv = Canvas(CHAT, CHAT)
        disc = Ellipse(CHAT / 2, CHAT / 2, CHAT / 2 - 2)
        cv.draw(disc, VGrad(0, CHAT, light(ground, 0.4), ground))
        with cv.clip(disc):
            cv.draw(Ellipse(CHAT / 2, CHAT * 0.42, CHAT * 0.4), Glow(CHAT / 2, CHAT * 0.42, CHAT * 0.4, WHITE, 0.5))
            k = 0.8
            draw_figure(Pen(cv, k, CHAT / 2, 78 - k * HEAD_Y), look, p, shadow=False)
        return cv
    return make


# ---------------------------------------------------------------------------------------------
# The flat's visitors, carriers and workers: figures of the same make at 180 x 240, standing on
# the floor line at the bottom centre, one folder per figure and a picture per clip.

AMPH_W, AMPH_H = 180, 240
AMPH_K = 0.86


def amph_figure(look, p, dx=0.0, extra=None):
    def make():
        cv = Canvas(AMPH_W, AMPH_H)
        pen = Pen(cv, AMPH_K, AMPH_W / 2 + dx * AMPH_K, AMPH_H - 5)
        if extra:
            extra(cv, pen, p)
        draw_figure(pen, look, p)
        return cv
    return make


def held_box(pen, p):
    b = p["bob"]
    lx, ly = up(p["l"], b)
    rx, ry = up(p["r"], b)
    top = min(ly, ry)
    cardboard(pen, lx - 6, top - 42, rx + 6, top + 12)


def speech(pen, p):
    if p.get("talk"):
        x, y = 58, -252 + p["bob"]
        pen.fill(pen.rr(x - 30, y - 18, x + 30, y + 18, 16), WHITE)
        pen.fill(pen.poly([(x - 16, y + 12), (x - 4, y + 14), (x - 24, y + 30)]), WHITE)
        for i in (-1, 0, 1):
            pen.fill(pen.ell(x + i * 14, y, 4.5), (CORAL, GOLD_DEEP, SKY_DEEP)[i + 1])


def fruit_bag(pen, p):
    b = p["bob"]
    hx, hy = up(p["l"], b)
    for i, (fx, c) in enumerate(((-12, "#F0564A"), (0, GOLD), (11, "#7CC08A"))):
        pen.lit(pen.ell(hx + fx, hy + 12 - (i % 2) * 5, 9), c, 2)
    pen.lit(pen.rpoly([(hx - 22, hy + 14), (hx + 22, hy + 14), (hx + 18, hy + 46), (hx - 18, hy + 46)], 4), "#FFF6EA", 2)
    pen.fill(pen.arc(hx, hy + 14, 14, 180, 360, 3), "#E8D8CA")
    speech(pen, p)


def food_box(pen, p):
    b = p["bob"]
    x, y = up(p["r"], b)
    pen.lit(pen.rr(x - 4, y - 40, x + 46, y + 8, 6), GOLD, 3)
    pen.fill(pen.rr(x + 2, y - 34, x + 40, y - 22, 3), WHITE)
    pen.fill(pen.ell(x + 21, y - 4, 8), "#F29E4C")
    pen.fill(pen.rr(x + 17, y - 9, x + 25, y + 1, 1), WHITE)


def hammer(pen, p):
    b = p["bob"]
    hx, hy = up(p["r"], b)
    hp = pen.turned(p["swing"], hx, hy)
    hp.lit(hp.rr(hx - 4, hy - 46, hx + 4, hy + 12, 3), WOOD, 1.5)
    hp.lit(hp.rr(hx - 20, hy - 58, hx + 16, hy - 42, 3), "#8C97A6", 2)
    if p.get("bang"):
        for a in (-40, -10, 20):
            r = math.radians(a)
            pen.fill(pen.ln(86 + 10 * math.cos(r), -40 + 10 * math.sin(r), 86 + 22 * math.cos(r), -40 + 22 * math.sin(r), 3.5),
                     GOLD_DEEP)
    # The board being nailed, on the floor beside the worker.
    pen.lit(pen.rr(44, -28, 100, -6, 3), WOOD, 2)
    pen.fill(pen.ln(58, -17, 90, -17, 1.5), WOOD_DEEP)
    pen.lit(pen.rr(70, -36 if not p.get("bang") else -30, 74, -22, 1), "#8C97A6", 1)


def dog(cv, pen, p):
    """The old man's little dog beside him, on its lead."""
    walking = p.get("walking")
    x, y = 62, 0
    body = "#E3B27E"
    pen.fill(pen.ell(x, y - 3, 30, 5), TEXT, 0.12)
    legs = ((-16, -4), (-8, 4), (8, -4), (16, 4)) if walking else ((-14, 0), (-8, 0), (10, 0), (16, 0))
    for lx, swing in legs:
        pen.lit(pen.ln(x + lx, y - 22, x + lx + swing, y - 5, 7), dark(body, 0.1), 1.5)
    tail_up = -36 if walking else -28
    pen.fill(pen.pl([(x - 20, y - 28), (x - 30, y + tail_up + 4), (x - 26, y + tail_up)], 6), body)
    pen.lit(pen.ell(x, y - 28, 24, 13), body, 2.5)
    hy = -44 if walking else -48
    pen.lit(pen.ell(x + 22, y + hy, 15, 14), body, 2.5)
    for side in (-1, 1):
        pen.lit(pen.ell(x + 22 + side * 11, y + hy - 4, 6, 10), dark(body, 0.2), 1.5)
    pen.fill(pen.ell(x + 22, y + hy + 6, 7, 5), "#FFF1E0")
    pen.fill(pen.ell(x + 22, y + hy + 3, 2.6, 2), TEXT)
    for side in (-1, 1):
        pen.fill(pen.ell(x + 22 + side * 5.5, y + hy - 2, 2.2, 2.6), TEXT)
    pen.fill(pen.rr(x + 12, y + hy + 10, x + 32, y + hy + 14, 2), RED)
    # The lead from the collar up to the old man's hand.
    hx, hy2 = up(p["r"], p["bob"])
    pen.fill(pen.pl([(hx, hy2), ((hx + x + 22) / 2, (hy2 + y + hy + 12) / 2 + 12), (x + 22, y + hy + 12)], 2.2), RED_DEEP)


def lucky_cat(paw_up):
    """The beckoning cat ornament, its raised paw up or down."""
    def make():
        cv = Canvas(AMPH_W, AMPH_H)
        pen = Pen(cv, 1.0, AMPH_W / 2, AMPH_H - 6)
        white, red = "#FFFDF8", "#F0564A"
        pen.fill(pen.ell(0, -3, 56, 8), TEXT, 0.13)
        pen.lit(pen.rr(-58, -36, 58, 0, 8), red, 3)
        pen.fill(pen.rr(-58, -36, 58, -30, (8, 8, 0, 0)), GOLD)
        pen.lit(pen.ell(0, -80, 50, 52), white, 4)
        pen.lit(pen.ell(-30, -44, 18, 12), white, 2)
        pen.lit(pen.ell(30, -44, 18, 12), white, 2)
        coin = pen.rr(-24, -96, 24, -58, 10)
        pen.lit(coin, GOLD, 3)
        pen.fill(pen.rr(-17, -89, 17, -65, 7), GOLD_LIGHT)
        pen.fill(pen.rr(-3, -86, 3, -68, 1.5), GOLD_DEEP)
        pen.lit(pen.ell(-40, -98, 14), white, 2)
        for side in (-1, 1):
            pen.lit(pen.poly([(side * 50, -208), (side * 42, -178), (side * 18, -194)]), white, 2)
            pen.fill(pen.poly([(side * 44, -198), (side * 40, -184), (side * 26, -192)]), "#FFC4B6")
        pen.lit(pen.ell(0, -160, 52, 44), white, 4)
        pen.fill(pen.rr(-34, -124, 34, -114, 5), red)
        pen.lit(pen.ell(0, -110, 9), GOLD, 2)
        for side in (-1, 1):
            pen.fill(pen.arc(side * 20, -162, 9, 200, 340, 3.5), TEXT)
            pen.fill(pen.ell(side * 32, -146, 8, 4.5), BLUSH)
            for dy in (-4, 4):
                pen.fill(pen.ln(side * 40, -150 + dy, side * 60, -152 + dy * 2, 1.6), "#C9B6A6")
        pen.fill(pen.ell(0, -150, 3.5, 2.6), "#F28C82")
        pen.fill(pen.arc(-5, -146, 5, 20, 160, 2), TEXT)
        pen.fill(pen.arc(5, -146, 5, 20, 160, 2), TEXT)
        pen.fill(pen.ell(-24, -186, 9, 5), GOLD)
        pen.fill(pen.ell(16, -192, 6, 4), "#8A5A44")
        # The beckoning paw, over the cheek when raised.
        if paw_up:
            pen.lit(pen.rr(34, -206, 64, -132, 15), white, 3)
            pen.fill(pen.ell(49, -198, 9, 7), "#FFC4B6")
        else:
            pen.lit(pen.rr(34, -128, 64, -84, 15), white, 3)
            pen.fill(pen.ell(49, -92, 9, 6), "#FFC4B6")
        return cv
    return make


def smoke(step):
    """A white puff of dust that grows through the three clips."""
    def make():
        cv = Canvas(AMPH_W, AMPH_H)
        pen = Pen(cv, 1.0, AMPH_W / 2, AMPH_H - 8)
        grow = (0.5, 0.78, 1.0)[step]
        puffs = ((0, -40, 40), (-42, -26, 28), (44, -28, 30), (-22, -74, 30), (26, -78, 32), (0, -108, 26),
                 (-56, -56, 18), (60, -60, 20))
        count = (4, 6, 8)[step]
        shape = union([pen.ell(x * grow, y * grow, r * grow) for x, y, r in puffs[:count]])
        pen.fill(shifted(shape, 3, 4), "#D9D2CC", 0.5)
        lit(cv, shape, "#FFFFFF", 5 * grow)
        pen.fill(Diff(shape, shifted(shape, -6 * grow, -6 * grow)), "#EDE7E2")
        if step == 2:
            for x, y, r in ((-76, -110, 7), (78, -122, 6), (-60, -150, 5), (66, -160, 4)):
                pen.fill(pen.ell(x, y, r), WHITE, 0.8)
        return cv
    return make


def coins_burst():
    def make():
        cv = Canvas(AMPH_W, AMPH_W)
        c = AMPH_W / 2
        pen = Pen(cv, 1.0, c, c)
        pen.fill(pen.ell(0, 0, 80), Glow(c, c, 80, GOLD_LIGHT, 0.8))
        for i in range(8):
            a = math.radians(-90 + i * 45)
            pen.fill(pen.ln(28 * math.cos(a), 28 * math.sin(a), 76 * math.cos(a), 76 * math.sin(a), 5), GOLD_LIGHT)
        for x, y, r in ((0, 0, 30), (-46, -30, 18), (48, -26, 20), (-40, 40, 16), (44, 44, 17), (2, -60, 14)):
            pen.fill(pen.ell(x + 1.5, y + 3, r), GOLD_DEEP)
            pen.fill(pen.ell(x, y, r), GOLD)
            pen.fill(pen.ell(x, y, r * 0.74), "#FFD873")
            pen.fill(pen.star(x, y + r * 0.04, r * 0.46, r * 0.2), GOLD_DEEP)
            pen.fill(pen.arc(x, y, r * 0.86, 200, 250, r * 0.12), "#FFF3C4")
        return cv
    return make


def shine():
    def make():
        cv = Canvas(AMPH_W, AMPH_W)
        c = AMPH_W / 2
        pen = Pen(cv, 1.0, c, c)
        pen.fill(pen.ell(0, 0, 86), Glow(c, c, 86, "#FFF2B8", 1.0))
        for i in range(12):
            a0 = math.radians(i * 30 - 4)
            a1 = math.radians(i * 30 + 4)
            pen.fill(pen.poly([(0, 0), (84 * math.cos(a0), 84 * math.sin(a0)), (84 * math.cos(a1), 84 * math.sin(a1))]),
                     GOLD_LIGHT, 0.55)
        sparkle(pen, 0, 0, 40, GOLD)
        sparkle(pen, 0, 0, 22, "#FFF3C4")
        for x, y, r in ((-54, -44, 12), (56, -50, 9), (50, 52, 11), (-50, 50, 8)):
            sparkle(pen, x, y, r, GOLD)
        return cv
    return make


COURIERS = (("amph_1a", "#F29E4C", "#5B8FD6"), ("amph_1b", "#5FAE74", "#FFFFFF"), ("amph_1c", "#E0584C", GOLD))


def courier_look(jacket, cap):
    return {"top": jacket, "legs": "#4A5568", "hat": "cap", "hat_colour": cap, "badge": CORAL if cap == WHITE else WHITE,
            "outfit": courier_vest, "held": held_parcel, "shoes": WHITE, "hair": "#3A2E2A"}


DANCER = {"cut": "ponytail", "hair": "#3A2E2A", "top": "#FF8A80", "legs": "#4A5568", "shorts": True, "socks": WHITE,
          "short_sleeves": True, "outfit": tee, "shoes": "#FFFFFF", "hat": "headband", "hat_colour": GOLD}
NEIGHBOUR = {"cut": "bob", "hair": "#6B4A3E", "top": "#E3A86F", "legs": "#8F9DB0", "outfit": tee, "held": fruit_bag,
             "shoes": "#8A5A44"}
OLD_MAN = {"cut": "grey", "hair": "#E6E1DC", "top": "#A7896F", "legs": "#6B5B52", "moustache": "#E6E1DC",
           "outfit": tee, "shoes": "#5C4A44"}
RIDER = {"cut": "bob", "hair": "#3A2E2A", "top": GOLD, "legs": "#4A5568", "hat": "scooter", "hat_colour": "#FFB74D",
         "outfit": courier_vest, "held": food_box, "shoes": WHITE}
GUITAR_TEEN = {"cut": "player", "hair": "#2F2A33", "top": "#5FAE74", "legs": DENIM, "outfit": it_hoodie,
               "held": held_guitar, "shoes": WHITE}
JOGGER = {"cut": "buzz", "hair": "#3A2E2A", "top": "#8EC5E8", "legs": "#4A5568", "shorts": True, "short_sleeves": True,
          "hat": "headband", "hat_colour": CORAL, "outfit": tee, "shoes": CORAL, "socks": WHITE}
WALKER = {"cut": "long", "hair": "#8A5A44", "top": "#FFB4A8", "skirt": "#8EC5E8", "outfit": tee, "shoes": "#8A5A44"}
MOVERS = (("amph_move1", "#4F7FB8", GOLD), ("amph_move2", "#5FAE74", "#FFFFFF"))
HAMMERER = {"top": "#F2A65A", "legs": "#4F7FB8", "short_sleeves": True, "hat": "helmet", "outfit": overalls,
            "held": hammer, "shoes": "#6B4A3E", "hair": "#3A2E2A", "gloves": "#F6EFE6"}

# Walkers and carriers come in from the right, so they are drawn facing left (the stage mirrors
# them to walk out): the front foot and the swinging hand lead on the left, a box is held out
# in front.
WALK = (pose(feet=((-28, 0), (22, -4)), l=(-52, -96), r=(30, -80), face=-1, gaze=-1, tilt=-3),
        pose(feet=((-8, 0), (10, -14)), l=(-30, -80), r=(44, -96), face=-1, gaze=-1, bob=-4, tilt=-1))
CARRY = (pose(feet=((-28, 0), (22, -4)), l=(-56, -100), r=(16, -100), face=-1, gaze=-1, tilt=-3),
         pose(feet=((-8, 0), (10, -14)), l=(-56, -104), r=(16, -104), face=-1, gaze=-1, bob=-4, tilt=2))


def mover_look(overall, cap):
    return {"top": "#F6EFE6", "legs": overall, "short_sleeves": True, "hat": "cap", "hat_colour": cap,
            "outfit": overalls, "held": held_box, "shoes": "#6B4A3E", "hair": "#3A2E2A", "gloves": "#F6EFE6"}


AMPH = (
    [(group, "idle", amph_figure(courier_look(jacket, cap), pose(l=(-34, -96), r=(34, -96))))
     for group, jacket, cap in COURIERS]
    + [(group, "act", amph_figure(courier_look(jacket, cap),
                                   pose(l=(-36, -112), r=(62, -160), rg="open", eyes="happy", mouth="open",
                                        box_under=True, arms_over=True, tilt=6)))
       for group, jacket, cap in COURIERS]
    + [("amph_2", "idle", lucky_cat(False)), ("amph_2", "act", lucky_cat(True))]
    + [("amph_3", "idle", amph_figure(DANCER, pose(l=(-34, -96), r=(44, -150), rg="peace", arms_over=True, tilt=5))),
       ("amph_3", "act", amph_figure(DANCER, pose(l=(-64, -196), r=(66, -196), lg="open", rg="open", feet=((-30, 0), (34, -26)),
                                                  eyes="happy", mouth="open", arms_over=True, tilt=-8, bob=-6)))]
    + [("amph_4", "idle", amph_figure(NEIGHBOUR, pose(l=(-40, -92)))),
       ("amph_4", "chat", amph_figure(NEIGHBOUR, pose(l=(-40, -92), r=(62, -172), rg="open", eyes="happy", mouth="open",
                                                     arms_over=True, tilt=6, talk=True), dx=-14))]
    + [("amph_5", "idle", amph_figure(OLD_MAN, pose(r=(40, -92), eyes="happy"), dx=-34, extra=dog)),
       ("amph_5", "act", amph_figure(OLD_MAN, pose(r=(44, -98), l=(-46, -92), feet=((-22, 0), (18, 0)), walking=True,
                                                  tilt=4), dx=-34, extra=dog))]
    + [("amph_6", "idle", amph_figure(RIDER, pose(r=(34, -100)), dx=-16)),
       ("amph_6", "act", amph_figure(RIDER, pose(r=(34, -100), l=(-62, -170), lg="open", eyes="wink", mouth="open",
                                                arms_over=True, tilt=-6), dx=-10))]
    + [("amph_7", "idle", amph_figure(GUITAR_TEEN, pose(l=(-4, -98), r=(44, -126)))),
       ("amph_7", "act", amph_figure(GUITAR_TEEN, pose(l=(-14, -114), r=(44, -130), eyes="closed", mouth="open", tilt=7,
                                                       notes=True, bob=-3)))]
    + [("amph_8", "idle", amph_figure(JOGGER, pose(l=(-40, -100), r=(40, -100)))),
       ("amph_8", "act", amph_figure(JOGGER, pose(l=(-52, -120), r=(42, -92), feet=((-28, -4), (26, -22)), bob=-6,
                                                 eyes="happy", mouth="open", tilt=-5)))]
    + [("amph_walk", name, amph_figure(WALKER, p)) for name, p in zip(("walk1", "walk2"), WALK)]
    + [(group, name, amph_figure(mover_look(overall, cap), p))
       for group, overall, cap in MOVERS for name, p in zip(("walk1", "walk2"), CARRY)]
    # The worker stands left of the piece, turned to the board beside it: the hammer up, then
    # down on the nail.
    + [("amph_hammer", "hit1", amph_figure(HAMMERER, pose(r=(60, -160), swing=32, mouth="flat", face=1, gaze=1,
                                                         arms_over=True, tilt=4), dx=-24)),
       ("amph_hammer", "hit2", amph_figure(HAMMERER, pose(r=(50, -84), swing=160, bang=True, eyes="closed", mouth="open",
                                                         face=1, gaze=1, tilt=8, bob=2), dx=-24))]
    + [("amph_smoke", f"puff{i + 1}", smoke(i)) for i in range(3)]
    + [("amph_reward", "coins", coins_burst()), ("amph_reward", "shine", shine())]
)


# ---------------------------------------------------------------------------------------------
# The job events: each event's thing drawn in a 128 box through a pen, so the same drawing is
# the button's icon and, larger, the middle of the event window's scene.

ICON = 128


def evt_overtime(pen):
    pen.lit(pen.ell(60, 66, 44), WHITE, 4)
    pen.fill(pen.ring(60, 66, 44, 7), "#6C7BB8")
    for i in range(12):
        a = math.radians(i * 30)
        pen.fill(pen.ln(60 + 30 * math.cos(a), 66 + 30 * math.sin(a), 60 + 34 * math.cos(a), 66 + 34 * math.sin(a), 3),
                 "#C3CCDA")
    pen.fill(pen.ln(60, 66, 60, 42, 6), TEXT)
    pen.fill(pen.ln(60, 66, 78, 74, 6), CORAL_DEEP)
    pen.fill(pen.ell(60, 66, 5), TEXT)
    moon = Diff(pen.ell(100, 30, 20), pen.ell(110, 22, 17))
    pen.lit(moon, GOLD, 2)
    sparkle(pen, 106, 58, 6, GOLD_LIGHT)


def evt_gift(pen):
    pen.lit(pen.rr(24, 56, 104, 112, 6), "#FF8A80", 4)
    pen.lit(pen.rr(18, 42, 110, 62, 6), "#FF7064", 3)
    pen.fill(pen.rr(56, 42, 72, 112, 0), GOLD)
    for side in (-1, 1):
        pen.lit(pen.rpoly([(64, 42), (64 + side * 34, 20), (64 + side * 30, 44)], 5), GOLD, 2)
    pen.lit(pen.ell(64, 40, 8), GOLD_DEEP, 2)


def evt_redpacket(pen):
    pen.lit(pen.rr(28, 16, 100, 114, 10), RED, 4)
    pen.fill(pen.rr(28, 16, 100, 56, (10, 10, 0, 0)), RED_DEEP)
    pen.fill(pen.arc(64, 32, 38, 25, 155, 4, ry=26), "#C23A31")
    pen.lit(pen.ell(64, 60, 16), GOLD, 2)
    pen.fill(pen.rr(60, 52, 68, 68, 2), GOLD_DEEP)
    for x, y in ((40, 92), (88, 96), (64, 100)):
        sparkle(pen, x, y, 6, GOLD_LIGHT)


def evt_parcel(pen):
    cardboard(pen, 20, 36, 108, 112)
    pen.fill(pen.rpoly([(84, 10), (118, 10), (118, 30), (96, 30), (88, 38), (88, 30), (84, 30)], 4), WHITE)
    pen.fill(pen.ell(101, 20, 4), CORAL_DEEP)


def evt_client(pen):
    pen.lit(pen.rr(10, 24, 84, 76, 14), WHITE, 3)
    pen.fill(pen.poly([(24, 70), (42, 74), (20, 92)]), WHITE)
    pen.fill(pen.star(47, 50, 16, 7), GOLD)
    pen.lit(pen.rr(70, 92, 118, 122, (20, 20, 4, 4)), "#6C7BB8", 3)
    pen.lit(pen.ell(94, 72, 17), SKIN, 2)
    pen.fill(Diff(pen.ell(94, 66, 18, 14), pen.ell(98, 80, 20, 12)), "#3A2E2A")
    pen.fill(pen.poly([(90, 92), (98, 92), (94, 110)]), CORAL_DEEP)


def evt_training(pen):
    for i, c in enumerate(("#8EC5E8", "#7CC08A", "#FF8A80")):
        y = 96 - i * 16
        pen.lit(pen.rr(22 + i * 3, y, 106 - i * 3, y + 16, 3), c, 2.5)
        pen.fill(pen.rr(28 + i * 3, y + 4, 98 - i * 3, y + 11, 2), WHITE)
    pen.lit(pen.poly([(64, 20), (112, 38), (64, 56), (16, 38)]), "#3F4A5A", 3)
    pen.fill(pen.rr(46, 44, 82, 62, (0, 0, 8, 8)), "#3F4A5A")
    pen.fill(pen.ln(100, 42, 100, 66, 3), GOLD)
    pen.fill(pen.ell(100, 68, 5), GOLD)


def evt_award(pen):
    pen.lit(pen.rr(40, 98, 88, 116, 3), "#8A5A44", 2.5)
    pen.fill(pen.rr(50, 82, 78, 100, 0), GOLD_DEEP)
    for side in (-1, 1):
        pen.fill(pen.arc(64 + side * 30, 44, 14, 90 - side * 90 - 60, 90 - side * 90 + 90, 7), GOLD_DEEP)
    cup = Diff(pen.ell(64, 40, 34, 46), pen.rr(0, -20, 128, 22, 0))
    pen.lit(Union(cup, pen.rr(30, 22, 98, 40, 0)), GOLD, 4)
    pen.fill(pen.star(64, 48, 14, 6), "#FFF0B8")
    pen.fill(pen.rr(56, 80, 72, 88, 0), GOLD)


def evt_lunch(pen):
    pen.fill(pen.ln(86, 16, 112, 58, 5), WOOD_DEEP)
    pen.fill(pen.ln(96, 12, 118, 54, 5), WOOD_DEEP)
    bowl = Diff(pen.ell(60, 70, 46, 42), pen.rr(0, 0, 128, 70, 0))
    rice = Intersect(pen.ell(60, 70, 42, 24), pen.rr(0, 0, 128, 70, 0))
    pen.lit(Union(rice, pen.ell(60, 60, 30, 14)), WHITE, 3)
    pen.fill(pen.ell(46, 58, 10, 7), "#F29E4C")
    pen.fill(pen.ell(70, 56, 9, 6), LEAF)
    pen.fill(pen.ell(62, 48, 7, 5), RED)
    pen.lit(bowl, CORAL, 4)
    pen.fill(pen.rr(14, 78, 106, 84, 0), WHITE, 0.5)
    pen.lit(pen.rr(42, 108, 78, 116, 3), CORAL_DEEP, 2)


EVENTS = (("evt_icon_overtime", evt_overtime), ("evt_icon_gift", evt_gift), ("evt_icon_redpacket", evt_redpacket),
          ("evt_icon_parcel", evt_parcel), ("evt_icon_client", evt_client), ("evt_icon_training", evt_training),
          ("evt_icon_award", evt_award), ("evt_icon_lunch", evt_lunch))


def event_icon(draw):
    def make():
        cv = Canvas(ICON, ICON)
        art.shadow(cv, 64, 118, 42)
        draw(Pen(cv))
        return cv
    return make


# The event window's scenes, 560 x 300 with round corners: (wall top, wall bottom, floor, night).
SCENE_W, SCENE_H = 560, 300
SCENES = (("#3E4A6E", "#6C7BB8", "#C9A98C", True), ("#FFF1EA", "#FFE0D6", "#EBC7A8", False),
          ("#FFF0E6", "#FFD9CF", "#E8C2A2", False), ("#F3F0E8", "#E6E0D2", "#D9B995", False),
          ("#EAF1FA", "#D6E5F3", "#C9B6A6", False), ("#EFF6EA", "#DDEDD4", "#D8BE9C", False),
          ("#5A3F86", "#8E6BC2", "#B9825A", True), ("#FFF6E0", "#FFE7B8", "#E3BE94", False))


def event_scene(index, draw):
    wall_top, wall_bottom, floor, night = SCENES[index]

    def make():
        cv = Canvas(SCENE_W, SCENE_H)
        floor_y = 214
        cv.draw(Rect(0, 0, SCENE_W, floor_y), VGrad(0, floor_y, wall_top, wall_bottom))
        cv.draw(Rect(0, floor_y, SCENE_W, SCENE_H), VGrad(floor_y, SCENE_H, light(floor, 0.2), floor))
        cv.draw(Rect(0, floor_y - 6, SCENE_W, floor_y), WHITE, 0.5)
        dice = Dice(31 + index)
        if night:
            for _ in range(16):
                sparkle(Pen(cv), dice.between(16, 540), dice.between(12, 120), dice.between(3, 6), GOLD_LIGHT)
        else:
            art.office_window_city(cv, 36, 34, 196, 160)
            art.plant(cv, 526, floor_y + 10, 40)
        cv.draw(Ellipse(300, 250, 190, 30), TEXT, 0.08)
        cv.draw(Ellipse(300, 140, 150), Glow(300, 140, 150, WHITE, 0.55))
        draw(Pen(cv, 1.5, 300 - 64 * 1.5, 258 - 120 * 1.5))
        look = CAREERS[1][2]
        happy = pose(r=(74, -170), rg="open", eyes="happy", mouth="open", arms_over=True, tilt=6)
        draw_figure(Pen(cv, 0.78, 440 if not night else 110, 276), dict(look, held=None), happy)
        cv.keep_only(RRect(0, 0, SCENE_W, SCENE_H, 28))
        return cv
    return make


# ---------------------------------------------------------------------------------------------
# (group, name, drawing, edged): the group and name are the ones the screens and tables ask
# for; an edged picture gets the soft outline that lets a figure stand on anything.

EDGE = "#6D5A53"

PICTURES = (
    [(f"jobfigure_s{n}", name, career_figure(look, p), True)
     for n, _, look, poses in CAREERS for name, p in zip(POSE_NAMES, poses)]
    + [("jobbigicon", "工作图标" + job, career_tile(n, look, tile_pose(n, poses), 200, 0.95, 76, 36), False)
       for n, job, look, poses in CAREERS if n]
    + [("LobbyProfessionsIcon", job, career_tile(n, look, tile_pose(n, poses), 120, 0.7, 55, 28), False)
       for n, job, look, poses in CAREERS if n]
    + [("ChatToSelfIcon", job, chat_head(n, look, tile_pose(n, poses)), False) for n, job, look, poses in CAREERS if n]
    + [(group, name, make, group not in ("amph_smoke", "amph_reward")) for group, name, make in AMPH]
    + [("jobevt", name, event_icon(draw), False) for name, draw in EVENTS]
    + [("job_bg", f"job_bg_{i + 1}", event_scene(i, draw), False) for i, (_, draw) in enumerate(EVENTS)]
)


# The pictures the job tables ask for: (group, name, where the name comes from).
TABLE_PICTURES = [
    home.named("job", "Job_Desc", "jobbigicon", prefix="工作图标"),
    home.named("job", "Job_Desc", "LobbyProfessionsIcon"),
    home.named("job", "Job_Desc", "ChatToSelfIcon"),
    home.named("event", "Event_Icon", "jobevt"),
    home.named("event", "Bg_Icon", "job_bg"),
]


def pictures_without_art():
    return home.pictures_without_art({(group, name) for group, name, _, _ in PICTURES}, TABLE_PICTURES)


def render(index):
    group, name, make, edged = PICTURES[index]
    started = time.monotonic()
    cv = make()
    rows = cv.pixels()
    if edged:
        rows = soft_outline(rows, cv.w, EDGE)
    path = os.path.join(ROOT, group, name + ".png")
    art.write_png(path, cv.w, cv.h, rows)
    return f"{group}/{name}.png  {cv.w}x{cv.h}  {os.path.getsize(path)} bytes  {time.monotonic() - started:.1f} s"


def main(wanted):
    known = {f"{group}/{name}" for group, name, _, _ in PICTURES} | {name for _, name, _, _ in PICTURES}
    unknown = [name for name in wanted if name not in known]
    if unknown:
        sys.exit("unknown picture: " + ", ".join(unknown) + " (known: " + ", ".join(sorted(known)) + ")")
    chosen = [i for i, (group, name, _, _) in enumerate(PICTURES)
              if not wanted or name in wanted or f"{group}/{name}" in wanted]
    started = time.monotonic()
    # Each picture is drawn in a process of its own: a figure takes about half a second.
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(5, os.cpu_count() or 1)) as pool:
        for report in pool.map(render, chosen):
            print(report)
    print(f"{len(chosen)} pictures in {time.monotonic() - started:.1f} s")
    for entry in pictures_without_art():
        print("no picture for " + entry)


if __name__ == "__main__":
    main(sys.argv[1:])
