#!/usr/bin/env python3
"""Draws the furniture of the flat into resources/<group>/<name>.png.

Run from anywhere: python3 scripts/make-furniture-art.py [NAME ...]
With names (picture names such as ptjj_sofa_3_big, or slot names such as Sofa) only those
pictures are drawn again.

For every record of the normal furniture table its cell picture (`Icon`, group "ptjj",
120 x 120) and the piece as it stands in the flat (`MainIcon`, group "ptjj"); for every record
of the special furniture table the same in group "jzjj" (cell picture 160 x 160); for every
decoration its picture as it sits on its furniture (`MainIcon`, group "xiaowujian", 96 x 96,
the same drawing as its `Icon`). A piece in the flat is drawn on its slot's canvas from
resources/house/HouseLayout.json, standing on the canvas's bottom edge, the surfaces the
decorations and the pieces on top stand on at the heights the layout gives. Each slot's
records are a visible climb, from a worn first piece to a luxurious last one.

The shapes, the canvas and the PNG writer are those of make-art.py beside this file. At the end
it names any picture a furniture table asks for that has no file and no drawing here.
"""
import csv
import importlib.util
import json
import math
import os
import sys
from concurrent.futures import ProcessPoolExecutor


def _load_art():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-art.py")
    spec = importlib.util.spec_from_file_location("make_art", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


art = _load_art()
Rect, RRect, Ellipse, Polygon = art.Rect, art.RRect, art.Ellipse, art.Polygon
Union, Diff = art.Union, art.Diff
line, polyline, arc, ring, mix = art.line, art.polyline, art.arc, art.ring, art.mix
VGrad, Glow = art.VGrad, art.Glow
ROOT = art.ROOT

INK = "#4A3B36"
WHITE = "#FFFFFF"
GOLD, GOLD_DEEP, GOLD_LIGHT = "#FFC94D", "#E9A93F", "#FFE59A"
CHROME, CHROME_DEEP = "#D5DCE3", "#A9B4BF"
CORAL, CORAL_DEEP = art.CORAL, art.CORAL_DEEP
# The edge of white pieces.
RIM = "#D5CBC1"


def dark(colour, t=0.2):
    return mix(colour, INK, t)


def light(colour, t=0.3):
    return mix(colour, WHITE, t)


# ---------------------------------------------------------------------------------------------
# A view draws shapes given in a piece's own units (its slot canvas, y down) onto a canvas,
# scaled and moved, so one drawing serves the cell picture and the piece in the flat.

class Placed(art.Shape):
    def __init__(self, shape, scale, dx, dy):
        self.shape, self.s, self.dx, self.dy = shape, scale, dx, dy
        x0, y0, x1, y1 = shape.box
        self.box = (dx + x0 * scale, dy + y0 * scale, dx + x1 * scale, dy + y1 * scale)

    def spans(self, y):
        s, dx = self.s, self.dx
        return [(dx + a * s, dx + b * s) for a, b in self.shape.spans((y - self.dy) / s)]


class View:
    """`cell` is true for a cell picture, where a piece's shadow falls round its feet instead of
    stopping at the canvas's bottom edge."""

    def __init__(self, cv, scale=1.0, dx=0.0, dy=0.0, cell=False):
        self.cv, self.s, self.dx, self.dy, self.cell = cv, scale, dx, dy, cell
        # An edge drawn this wide stays at least about a pixel wide when the view is small.
        self.edge = max(1.5, 1.1 / scale)

    def _colour(self, colour):
        if isinstance(colour, VGrad):
            return VGrad(self.dy + colour.y0 * self.s, self.dy + colour.y1 * self.s, colour.top, colour.bottom)
        if isinstance(colour, Glow):
            return Glow(self.dx + colour.cx * self.s, self.dy + colour.cy * self.s, colour.r * self.s,
                        colour.colour, colour.strength)
        return colour

    def draw(self, shape, colour, alpha=1.0):
        self.cv.draw(Placed(shape, self.s, self.dx, self.dy), self._colour(colour), alpha)

    def clip(self, shape):
        return self.cv.clip(Placed(shape, self.s, self.dx, self.dy))


def edge(v, x0, y0, x1, y1, r, colour):
    """A thin edge round a box, so a white piece keeps its outline on a cream wall or a white cell."""
    e = v.edge
    radii = tuple(c + e for c in r) if isinstance(r, tuple) else r + e
    v.draw(RRect(x0 - e, y0 - e, x1 + e, y1 + e, radii), colour)


def block(v, x0, y0, x1, y1, r, face, depth=4.0, shade=None, rim=None):
    """A flat box with a darker underside showing below its face, the house style of depth,
    edged in `rim` when given."""
    if rim:
        edge(v, x0, y0, x1, y1, r, rim)
    v.draw(RRect(x0, y0 + depth, x1, y1, r), shade or dark(face, 0.16))
    v.draw(RRect(x0, y0, x1, y1 - depth, r), face)


def gloss(v, x0, y0, x1, y1, r, alpha=0.35):
    v.draw(RRect(x0, y0, x1, y1, r), WHITE, alpha)


def floor_shadow(v, cx, y, rx):
    """A soft shadow round a piece's feet: two layers, the inner one darker."""
    ry = rx * 0.11 if v.cell else 8.0
    v.draw(Ellipse(cx, y, rx, ry), INK, 0.08)
    v.draw(Ellipse(cx, y, rx * 0.86, ry * 0.62), INK, 0.07)


def stitches(v, x0, y0, x1, y1, colour, dash=6.0, gap=5.0, width=1.6):
    length = math.hypot(x1 - x0, y1 - y0)
    steps = max(1, int(length // (dash + gap)))
    for i in range(steps):
        t0, t1 = i * (dash + gap) / length, (i * (dash + gap) + dash) / length
        v.draw(line(x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0, x0 + (x1 - x0) * t1, y0 + (y1 - y0) * t1, width),
               colour)


# ---------------------------------------------------------------------------------------------
# The flat's geometry: each slot's canvas and where things stand on it, in the picture's own
# units with y down (the layout file measures up from the canvas's bottom edge).

LAYOUT = os.path.join(ROOT, "house", "HouseLayout.json")


class Slot:
    """`rest` is the height things stand on: the top of a table the layout puts a piece on, else
    where the slot's decoration sits (a seat, a mattress, a cabinet's top)."""

    def __init__(self, entry):
        self.name = str(entry["name"])
        self.w, self.h = (int(round(float(n))) for n in entry["canvas"])
        if not (self.w > 0 and self.h > 0):
            raise ValueError(f"slot {self.name} has an empty canvas")
        self.floor = self.h
        rest = entry.get("surface", (entry.get("decoration") or (0, self.h * 0.6))[1])
        self.rest = self.h - float(rest)


def load_slots():
    with open(LAYOUT, encoding="utf-8") as text:
        layout = json.load(text)
    return {entry["name"]: Slot(entry) for entry in layout["slots"]}


def legs(v, xs, top, floor, width, colour, taper=0.0, splay=0.0):
    """Legs from the underside of a piece to the floor; taper narrows them, splay leans the
    outer ones outwards."""
    mid = sum(xs) / len(xs)
    for x in xs:
        lean = splay if x > mid else -splay if x < mid else 0.0
        half, foot = width / 2, max(1.0, width / 2 - taper)
        v.draw(Polygon([(x - half, top), (x + half, top), (x + lean + foot, floor), (x + lean - foot, floor)]),
               colour)


# ---------------------------------------------------------------------------------------------
# Sofa: every record's seat is at the decoration's height, so the pillow sits on each of them.

def sofa_parts(v, x0, x1, seat, floor, fabric, leg_h, back_top, arm_w, arm_top, cushions, r, arm_r=None,
               right_arm=True):
    """The frame of a sofa between x0 and x1 and its cushions; gives the back and seat cushion
    boxes and the underside of the frame."""
    base = floor - leg_h
    shade = dark(fabric, 0.14)
    v.draw(RRect(x0 + arm_w * 0.4, back_top, x1 - arm_w * 0.4, seat + 20, (r * 1.2, r * 1.2, 4, 4)), shade)
    inner0, inner1 = x0 + arm_w, x1 - (arm_w if right_arm else 0)
    width = (inner1 - inner0) / cushions
    backs, seats = [], []
    for i in range(cushions):
        a, b = inner0 + i * width + 2, inner0 + (i + 1) * width - 2
        backs.append((a, back_top + 10, b, seat + 6))
        seats.append((a - 1, seat, b + 1, seat + 30))
    for a, t, b, bt in backs:
        block(v, a, t, b, bt, r, fabric, 5)
        v.draw(RRect(a + 8, t + 4, b - 8, t + 9, 2.5), light(fabric, 0.2))
    block(v, inner0 - 6, seat + 22, inner1 + (6 if right_arm else 0), base, 6, shade, 4)
    for a, t, b, bt in seats:
        block(v, a, t, b, bt, min(r, 10), light(fabric, 0.08), 6)
    for ax in (x0, x1 - arm_w) if right_arm else (x0,):
        block(v, ax, arm_top, ax + arm_w, base, arm_r if arm_r is not None else r, fabric, 5)
        v.draw(RRect(ax + 6, arm_top + 4, ax + arm_w - 6, arm_top + 9, 2.5), light(fabric, 0.2))
    return backs, seats, base


def sofa_worn(v, slot):
    """旧布艺沙发: faded khaki fabric, one cushion sagging, a patch sewn on and stubby legs."""
    fabric = "#B5A78C"
    x0, x1, seat, floor = 44, 318, slot.rest, slot.floor
    floor_shadow(v, (x0 + x1) / 2, floor, (x1 - x0) / 2)
    legs(v, (x0 + 18, x1 - 18), floor - 14, floor, 14, "#7E6650")
    backs, seats, _ = sofa_parts(v, x0, x1, seat, floor, fabric, 12, 66, 36, 102, 2, 14)
    # The right seat cushion has given way in the middle.
    a, t, b, _ = seats[1]
    v.draw(Ellipse((a + b) / 2, t, (b - a) / 2 - 10, 7) - Rect(a, t - 8, b, t), dark(fabric, 0.1))
    v.draw(Ellipse((a + b) / 2, t + 1, (b - a) / 2 - 16, 4) - Rect(a, t - 8, b, t + 1), dark(fabric, 0.2))
    # A square patch on the right back cushion, sewn on by hand.
    a, t, b, _ = backs[1]
    px, py = b - 58, t + 18
    v.draw(RRect(px, py, px + 38, py + 34, 3), "#D9C19A")
    for (xa, ya, xb, yb) in ((px + 3, py + 3, px + 35, py + 3), (px + 35, py + 3, px + 35, py + 31),
                             (px + 35, py + 31, px + 3, py + 31), (px + 3, py + 31, px + 3, py + 3)):
        stitches(v, xa, ya, xb, yb, "#8E7A5E", 4, 3.5, 1.8)
    # A worn spot on the left arm with the stuffing showing.
    v.draw(Ellipse(x0 + 18, 128, 7, 5), "#F4EDE2")
    v.draw(line(x0 + 12, 123, x0 + 24, 133, 1.6), dark(fabric, 0.35))


def sofa_simple(v, slot):
    """简约双人沙发: a clean blue-grey two-seater on slim wooden legs."""
    fabric = "#A3B6CB"
    x0, x1, seat, floor = 30, 350, slot.rest, slot.floor
    floor_shadow(v, (x0 + x1) / 2, floor, (x1 - x0) / 2)
    legs(v, (x0 + 22, x1 - 22), floor - 20, floor, 9, "#C9946B", 2.5)
    sofa_parts(v, x0, x1, seat, floor, fabric, 18, 60, 34, 98, 2, 10)
    for x in (x0 + 6, x1 - 28):
        gloss(v, x, 104, x + 22, 110, 3, 0.3)


def sofa_nordic(v, slot):
    """北欧布艺沙发: soft sage fabric, round arms, splayed oak legs, a knit throw and cushions."""
    fabric = "#93C2A2"
    x0, x1, seat, floor = 18, 362, slot.rest, slot.floor
    floor_shadow(v, (x0 + x1) / 2, floor, (x1 - x0) / 2)
    legs(v, (x0 + 30, x1 - 30), floor - 24, floor, 10, "#D9A77E", 3, 7)
    backs, _, _ = sofa_parts(v, x0, x1, seat, floor, fabric, 22, 54, 40, 92, 3, 16, arm_r=20)
    for ax in (x0, x1 - 40):
        v.draw(RRect(ax + 6, 97, ax + 34, 101, 2), light(fabric, 0.35))
    # A mustard cushion and a coral one against the right of the back.
    b = backs[2][2]
    v.draw(RRect(b - 96, seat - 46, b - 34, seat + 4, 14), "#E8B454")
    v.draw(RRect(b - 92, seat - 44, b - 38, seat - 2, 12), "#F6C766")
    v.draw(RRect(b - 56, seat - 38, b + 2, seat + 6, 14), CORAL_DEEP)
    v.draw(RRect(b - 52, seat - 36, b - 2, seat, 12), CORAL)
    # A cream knit throw over the right arm.
    tx = x1 - 44
    v.draw(RRect(tx, 88, tx + 48, 170, (14, 14, 6, 6)), "#EFE3D0")
    for i in range(4):
        v.draw(Rect(tx + 6 + i * 11, 96, tx + 10 + i * 11, 168), "#E0D0B6")
    for i in range(5):
        v.draw(Ellipse(tx + 5 + i * 9.5, 172, 3.2, 4), "#E0D0B6")


def sofa_leather(v, slot):
    """真皮转角沙发: caramel leather, stitched seams and chrome feet, its chaise on the right
    reaching towards the room, so it stands lower than the sofa behind it."""
    leather = "#C98B5B"
    x0, x1, seat, floor = 8, 372, slot.rest, slot.floor
    back_floor, split = floor - 12, 250
    floor_shadow(v, (x0 + x1) / 2, floor - 6, (x1 - x0) / 2)
    legs(v, (x0 + 20, 150), back_floor - 10, back_floor, 16, CHROME_DEEP)
    backs, _, _ = sofa_parts(v, x0, x1 - 30, seat - 12, back_floor, leather, 10, 46, 38, 86, 3, 14,
                                    right_arm=False)
    seam = dark(leather, 0.3)
    for a, t, b, bt in backs:
        gloss(v, a + 8, t + 12, a + 18, bt - 18, 5, 0.28)
        stitches(v, a + 6, bt - 8, b - 6, bt - 8, seam, 5, 4, 1.4)
    # The chaise: its long top seen from above, then its front, on its own chrome feet.
    legs(v, (split + 16, x1 - 16), floor - 12, floor, 16, CHROME_DEEP)
    v.draw(RRect(split, seat - 10, x1, seat + 14, 12), light(leather, 0.12))
    v.draw(RRect(split + 10, seat - 6, x1 - 10, seat - 1, 2.5), light(leather, 0.3))
    block(v, split, seat + 10, x1, floor - 10, 10, leather, 5)
    v.draw(RRect(x1 - 28, seat - 30, x1 - 4, seat + 2, 10), dark(leather, 0.08))
    v.draw(RRect(x1 - 25, seat - 28, x1 - 7, seat - 4, 8), leather)
    stitches(v, split + 6, seat + 18, x1 - 6, seat + 18, seam, 5, 4, 1.4)
    stitches(v, split + 6, seat + 4, x1 - 34, seat + 4, seam, 5, 4, 1.4)


def sofa_italian(v, slot):
    """意式真皮沙发: button-tufted oxblood leather, rolled arms, nailhead trim, gold feet."""
    leather = "#A8453D"
    x0, x1, seat, floor = 4, 376, slot.rest, slot.floor
    floor_shadow(v, (x0 + x1) / 2, floor, (x1 - x0) / 2)
    for x in (x0 + 26, x1 - 26, 140, 240):
        v.draw(RRect(x - 7, floor - 18, x + 7, floor, (2, 2, 5, 5)), GOLD_DEEP)
        v.draw(RRect(x - 5, floor - 18, x + 3, floor - 3, (2, 2, 4, 4)), GOLD)
    base = floor - 16
    shade = dark(leather, 0.16)
    # The tufted back, a single sweep of leather from arm to arm, its buttons in a diamond lattice.
    v.draw(RRect(x0 + 20, 44, x1 - 20, seat + 26, (30, 30, 6, 6)), shade)
    v.draw(RRect(x0 + 24, 46, x1 - 24, seat + 24, (28, 28, 6, 6)), leather)
    crease, button = dark(leather, 0.22), dark(leather, 0.35)
    rows = [[(62 + i * 32 + (16 if row % 2 else 0), 66 + row * 21) for i in range(9)] for row in range(4)]
    rows = [[(x, y) for x, y in row if x < x1 - 58] for row in rows]
    for upper, lower in zip(rows, rows[1:]):
        for x, y in upper:
            for lx, ly in lower:
                if abs(lx - x) == 16:
                    v.draw(line(x, y, lx, ly, 1.5), crease)
    for row in rows[:3]:
        for x, y in row:
            v.draw(Ellipse(x, y, 3), button)
            v.draw(Ellipse(x - 0.8, y - 0.8, 1.2), light(leather, 0.4))
    gloss(v, x0 + 44, 51, x1 - 44, 56, 2.5, 0.22)
    # Seat: three plump cushions piped in gold on a deep front rail.
    block(v, x0 + 34, seat + 20, x1 - 34, base, 6, shade, 4)
    v.draw(Rect(x0 + 34, seat + 30, x1 - 34, seat + 33), GOLD)
    width = (x1 - x0 - 96) / 3
    for i in range(3):
        a = x0 + 48 + i * width
        block(v, a, seat, a + width - 2, seat + 28, 10, light(leather, 0.1), 5)
        v.draw(Rect(a + 8, seat + 1, a + width - 10, seat + 3), GOLD_LIGHT)
    # Rolled arms curling outwards, a row of brass nails down each front.
    for ax, side in ((x0, 1), (x1 - 46, -1)):
        block(v, ax, 108, ax + 46, base, 10, leather, 5)
        roll_x = ax + 23 - side * 4
        v.draw(RRect(roll_x - 27, 90, roll_x + 27, 122, 16), shade)
        v.draw(RRect(roll_x - 27, 88, roll_x + 27, 118, 15), leather)
        v.draw(RRect(roll_x - 16, 92, roll_x + 14, 97, 2.5), light(leather, 0.22))
        curl_x = roll_x - side * 13
        v.draw(ring(curl_x, 104, 10, 3), dark(leather, 0.18))
        v.draw(Ellipse(curl_x, 104, 3), dark(leather, 0.18))
        for k in range(7):
            v.draw(Ellipse(ax + 23, 128 + k * 10.5, 2.4), GOLD)
    # A gold velvet cushion and a cream one piped in gold, on the right.
    for cx, face, edge in ((278, "#F4C860", GOLD_DEEP), (318, "#FBF3E4", GOLD)):
        v.draw(RRect(cx - 24, seat - 42, cx + 24, seat + 6, 14), edge)
        v.draw(RRect(cx - 21, seat - 39, cx + 21, seat + 1, 12), face)
        v.draw(Ellipse(cx - 8, seat - 30, 7, 3.5), WHITE, 0.45)



def knob(v, x, y, r, colour):
    v.draw(Ellipse(x, y + r * 0.3, r), dark(colour, 0.25))
    v.draw(Ellipse(x, y, r), colour)
    v.draw(Ellipse(x - r * 0.3, y - r * 0.3, r * 0.35), light(colour, 0.5))


def bar_handle(v, cx, y, width, colour, height=4.0):
    v.draw(RRect(cx - width / 2, y, cx + width / 2, y + height, height / 2), dark(colour, 0.2))
    v.draw(RRect(cx - width / 2, y - 1, cx + width / 2, y + height - 1.5, height / 2), colour)


def drawer(v, x0, y0, x1, y1, face, handle, r=3.0, handle_w=None):
    block(v, x0, y0, x1, y1, r, face, 3)
    bar_handle(v, (x0 + x1) / 2, (y0 + y1) / 2 - 2.5, handle_w or min(34.0, (x1 - x0) * 0.32), handle)


def grain(v, x0, y0, x1, y1, colour, rows=3, dice_seed=5):
    """A few long thin streaks of wood grain across a board."""
    dice = art.Dice(dice_seed)
    for i in range(rows):
        y = y0 + (y1 - y0) * (i + 0.5) / rows + dice.between(-2, 2)
        a = x0 + dice.between(4, (x1 - x0) * 0.3)
        b = x1 - dice.between(4, (x1 - x0) * 0.3)
        v.draw(line(a, y, b, y + dice.between(-1.5, 1.5), 1.4), colour)


def marble(v, x0, y0, x1, y1, r, base="#F7F4F0", vein="#D6CEC7", seed=9):
    """White marble: a few long soft veins running slantwise across it."""
    v.draw(RRect(x0, y0, x1, y1, r), base)
    dice = art.Dice(seed)
    with v.clip(RRect(x0, y0, x1, y1, r)):
        for _ in range(max(2, int((x1 - x0) / 70))):
            x, y = dice.between(x0 - 20, x1), y0 - 2
            pts = [(x, y)]
            while y < y1 + 2:
                x += dice.between(6, 18)
                y += dice.between(2, 5)
                pts.append((x, y))
            v.draw(polyline(pts, 1.1), vein)
            v.draw(polyline([(px + 3, py) for px, py in pts[::2]], 0.7), light(vein, 0.4))


# ---------------------------------------------------------------------------------------------
# TV stand: every record's top is at the layout's surface and runs the whole width, so the TV
# stands on its left and the plant on its right end.

def tvdask_second_hand(v, slot):
    """二手电视柜: a faded laminate cabinet, a chipped corner and a door that hangs crooked."""
    top, floor, x0, x1 = slot.rest, slot.floor, 4, 296
    face = "#CDBFAC"
    floor_shadow(v, 150, floor, 150)
    legs(v, (x0 + 12, x1 - 12), floor - 10, floor, 12, "#8E7A66")
    block(v, x0, top, x1, floor - 8, 4, face, 5)
    v.draw(RRect(x0, top, x1, top + 8, 3), dark(face, 0.08))
    # The chipped corner shows the pale board underneath.
    v.draw(Polygon([(x1 - 22, top), (x1, top), (x1, top + 14)]), "#EADFCB")
    half = (x0 + x1) / 2
    v.draw(RRect(x0 + 10, top + 16, half - 4, floor - 20, 3), light(face, 0.12))
    v.draw(Polygon([(half + 4, top + 18), (x1 - 10, top + 15), (x1 - 11, floor - 21), (half + 5, floor - 18)]),
           light(face, 0.12))
    v.draw(RRect(half - 16, top + 44, half - 10, top + 64, 3), "#9E8C78")
    v.draw(Polygon([(half + 12, top + 46), (half + 18, top + 46), (half + 18, top + 66), (half + 12, top + 66)]),
           "#9E8C78")
    # A torn sticker and a scuff on the left door.
    v.draw(RRect(x0 + 30, top + 28, x0 + 56, top + 46, 2), "#F1E6D3")
    v.draw(Polygon([(x0 + 48, top + 28), (x0 + 56, top + 28), (x0 + 56, top + 38)]), light(face, 0.12))
    v.draw(line(x0 + 70, top + 70, x0 + 96, top + 66, 2), dark(face, 0.12))


def tvdask_log(v, slot):
    """原木电视柜: solid oak, three drawers with round knobs, a thick top and stout legs."""
    top, floor, x0, x1 = slot.rest, slot.floor, 2, 298
    wood = "#DDAA7C"
    floor_shadow(v, 150, floor, 150)
    legs(v, (x0 + 16, x1 - 16), floor - 16, floor, 14, art.WOOD_DEEP, 2)
    block(v, x0 + 6, top + 10, x1 - 6, floor - 14, 4, art.WOOD_DEEP, 4)
    block(v, x0, top, x1, top + 14, 4, wood, 4)
    grain(v, x0 + 10, top + 3, x1 - 10, top + 9, light(wood, 0.25), 1)
    width = (x1 - x0 - 24) / 3
    for i in range(3):
        a = x0 + 12 + i * width
        block(v, a + 2, top + 20, a + width - 2, floor - 22, 3, "#E8BE92", 3)
        grain(v, a + 8, top + 26, a + width - 8, floor - 30, "#DDAE82", 3, 7 + i)
        knob(v, a + width / 2, top + 36, 5, art.WOOD_DEEP)


def tvdask_floating(v, slot):
    """悬浮电视柜: a long white cabinet fixed to the wall, an oak front strip and a warm light
    glowing on the wall beneath it."""
    top, floor, x0, x1 = slot.rest, slot.floor, 0, 300
    bottom = top + 66
    v.draw(Rect(x0 + 20, bottom, x1 - 20, bottom + 26), Glow(150, bottom, 150, "#FFE6A8", 0.7))
    v.draw(Ellipse(150, bottom + 4, 150, 16), Glow(150, bottom + 4, 150, "#FFE39A", 0.55))
    floor_shadow(v, 150, floor, 120)
    block(v, x0, top, x1, bottom, 5, "#FBF8F4", 6, "#DCD5CE", RIM)
    v.draw(Rect(x0 + 8, bottom - 7, x1 - 8, bottom - 5), "#FFE08A")
    v.draw(RRect(x0 + 12, top + 12, 190, bottom - 14, 3), "#E4BC92")
    grain(v, x0 + 18, top + 18, 184, bottom - 20, "#D8AD82", 3, 11)
    for x in (196, 248):
        v.draw(RRect(x, top + 12, x + 46, bottom - 14, 3), "#F1ECE6")
        v.draw(RRect(x + 14, top + 14, x + 32, top + 17, 1.5), "#D2CAC2")


def tvdask_marble(v, slot):
    """大理石电视柜: a veined white marble top on fluted walnut, brass handles and feet."""
    top, floor, x0, x1 = slot.rest, slot.floor, 0, 300
    walnut = "#8A5E48"
    floor_shadow(v, 150, floor, 150)
    for x in (x0 + 18, x1 - 18, 150):
        v.draw(RRect(x - 6, floor - 14, x + 6, floor, (1, 1, 4, 4)), GOLD_DEEP)
        v.draw(RRect(x - 4, floor - 14, x + 2, floor - 3, (1, 1, 3, 3)), GOLD)
    block(v, x0 + 6, top + 10, x1 - 6, floor - 12, 4, walnut, 5)
    for i in range(3):
        a = x0 + 14 + i * 91
        v.draw(RRect(a, top + 18, a + 87, floor - 20, 3), light(walnut, 0.08))
        for k in range(8):
            x = a + 6 + k * 10.5
            v.draw(RRect(x, top + 22, x + 5, floor - 24, 2.5), dark(walnut, 0.14))
        bar_handle(v, a + 43.5, top + 30, 26, GOLD, 4)
    v.draw(RRect(x0, top + 8, x1, top + 16, 3), "#DCD4CC")
    marble(v, x0, top, x1, top + 12, 4)
    v.draw(Rect(x0 + 6, top + 15, x1 - 6, top + 17), GOLD)


# ---------------------------------------------------------------------------------------------
# Desk: every record's top is at the decoration's height and reaches far enough left for the
# lamp.

def dask_folding(v, slot):
    """折叠小书桌: a thin pale board on folding metal legs, a corner of it worn through."""
    top, floor, x0, x1 = slot.rest, slot.floor, 18, 226
    floor_shadow(v, 122, floor, 106)
    metal = "#9AA3AD"
    for a, b in ((x0 + 18, x0 + 84), (x1 - 84, x1 - 18)):
        v.draw(line(a, top + 8, b, floor - 2, 5), metal)
        v.draw(line(b, top + 8, a, floor - 2, 5), dark(metal, 0.1))
        v.draw(Ellipse((a + b) / 2, (top + floor) / 2 + 3, 4), dark(metal, 0.25))
    block(v, x0, top, x1, top + 12, 3, "#E8DCCB", 4)
    v.draw(Ellipse(x1 - 30, top + 3, 16, 2.2), "#D6C7B2")
    v.draw(RRect(x0 + 60, top + 2, x0 + 70, top + 5, 1.5), "#D6C7B2")


def dask_wood(v, slot):
    """实木书桌: a warm wooden desk with a drawer across and square legs."""
    top, floor, x0, x1 = slot.rest, slot.floor, 14, 240
    wood = art.WOOD
    floor_shadow(v, 127, floor, 113)
    for x in (x0 + 10, x1 - 22):
        v.draw(Rect(x, top + 10, x + 12, floor), art.WOOD_DEEP)
    block(v, x0 + 8, top + 10, x1 - 8, top + 46, 3, "#E4B893", 4)
    drawer(v, x0 + 70, top + 16, x1 - 70, top + 40, "#EDC7A5", art.WOOD_DEEP, 3, 24)
    block(v, x0, top, x1, top + 14, 4, wood, 4)
    grain(v, x0 + 10, top + 3, x1 - 10, top + 9, light(wood, 0.22), 1)


def dask_lift(v, slot):
    """升降书桌: a white top on grey lifting columns, its keypad glowing on the front edge."""
    top, floor, x0, x1 = slot.rest, slot.floor, 10, 250
    floor_shadow(v, 130, floor, 120)
    grey = "#8D97A3"
    for x in (x0 + 40, x1 - 40):
        v.draw(RRect(x - 9, top + 12, x + 9, floor - 60, 3), light(grey, 0.2))
        v.draw(RRect(x - 7, floor - 62, x + 7, floor - 8, 2), grey)
        v.draw(RRect(x - 32, floor - 9, x + 32, floor, 4), dark(grey, 0.15))
    v.draw(Rect(x0 + 40, top + 20, x1 - 40, top + 26), dark(grey, 0.1))
    block(v, x0, top, x1, top + 12, 4, "#F8F6F3", 4, "#D8D3CE", RIM)
    v.draw(RRect(x1 - 70, top + 11, x1 - 30, top + 20, 3), "#4A5568")
    v.draw(RRect(x1 - 66, top + 13, x1 - 52, top + 17, 1.5), "#7FD3F2")
    for x in (x1 - 46, x1 - 38):
        v.draw(Ellipse(x, top + 15.5, 2), "#C9D3DD")


def dask_walnut(v, slot):
    """胡桃木书桌: dark walnut with a pedestal of three drawers on the right, brass pulls."""
    top, floor, x0, x1 = slot.rest, slot.floor, 8, 252
    walnut = "#94644B"
    floor_shadow(v, 130, floor, 122)
    v.draw(RRect(x0 + 8, top + 10, x0 + 22, floor, (0, 0, 3, 3)), dark(walnut, 0.12))
    block(v, x1 - 96, top + 10, x1 - 6, floor, 3, dark(walnut, 0.05), 4)
    for k in range(3):
        y0 = top + 18 + k * 50
        drawer(v, x1 - 88, y0, x1 - 14, y0 + 44, light(walnut, 0.08), GOLD, 3, 26)
    block(v, x0 + 22, top + 10, x1 - 96, top + 36, 2, light(walnut, 0.05), 3)
    bar_handle(v, (x0 + x1 - 74) / 2, top + 20, 26, GOLD, 4)
    block(v, x0, top, x1, top + 14, 4, walnut, 4)
    grain(v, x0 + 12, top + 3, x1 - 12, top + 9, light(walnut, 0.18), 1)
    v.draw(Rect(x0 + 4, top + 12, x1 - 4, top + 14), GOLD_DEEP)


def dask_bespoke(v, slot):
    """定制书房桌: a cherry wood writing desk, pedestals either side with brass pulls, a green
    leather inlay on the top and a carved panel between."""
    top, floor, x0, x1 = slot.rest, slot.floor, 2, 258
    cherry = "#A8553F"
    floor_shadow(v, 130, floor, 128)
    for px in (x0 + 4, x1 - 80):
        block(v, px, top + 10, px + 76, floor - 8, 3, dark(cherry, 0.06), 4)
        for k in range(3):
            y0 = top + 18 + k * 46
            drawer(v, px + 8, y0, px + 68, y0 + 40, light(cherry, 0.1), GOLD, 3, 22)
        for fx in (px + 8, px + 68):
            v.draw(RRect(fx - 6, floor - 10, fx + 6, floor, (2, 2, 5, 5)), GOLD_DEEP)
    v.draw(RRect(x0 + 80, top + 10, x1 - 80, top + 70, 4), dark(cherry, 0.18))
    v.draw(RRect(x0 + 90, top + 18, x1 - 90, top + 62, 6), light(cherry, 0.05))
    v.draw(ring(130, top + 40, 14, 2.5), GOLD)
    v.draw(Ellipse(130, top + 40, 4), GOLD)
    block(v, x0 - 2, top, x1 + 2, top + 15, 4, cherry, 5)
    v.draw(RRect(x0 + 56, top + 1, x1 - 56, top + 6, 2), "#5E8C6A")
    v.draw(Rect(x0 + 2, top + 12, x1 - 2, top + 14), GOLD)


# ---------------------------------------------------------------------------------------------
# TV: stands on the TV stand's top, which is this canvas's bottom edge.

def screen_picture(v, x0, y0, x1, y1, r, vivid):
    """A sunny landscape on the screen: vivid from 0 (washed out) to 1 (rich)."""
    sky = mix("#C9D6D2", "#8FD0F5", vivid), mix("#E2E6DE", "#E4F5FC", vivid)
    hill, hill2 = mix("#A9B59E", "#6FC27F", vivid), mix("#BFC8B2", "#A3DDA9", vivid)
    sun = mix("#E6DEBF", "#FFD45C", vivid)
    with v.clip(RRect(x0, y0, x1, y1, r)):
        v.draw(Rect(x0, y0, x1, y1), VGrad(y0, y1, sky[0], sky[1]))
        w, h = x1 - x0, y1 - y0
        v.draw(Ellipse(x0 + w * 0.74, y0 + h * 0.3, h * 0.14), sun)
        v.draw(Ellipse(x0 + w * 0.28, y1 + h * 0.2, w * 0.48, h * 0.55), hill2)
        v.draw(Ellipse(x0 + w * 0.8, y1 + h * 0.3, w * 0.5, h * 0.58), hill)
        v.draw(Ellipse(x0 + w * 0.3, y0 + h * 0.28, w * 0.08, h * 0.06), WHITE, 0.8 * vivid + 0.2)


def tv_crt(v, slot):
    """旧款小电视: a beige box television with a bulging screen, two dials and bent rabbit ears."""
    floor, cx = slot.floor, 100
    floor_shadow(v, cx, floor, 62)
    v.draw(line(cx - 4, floor - 112, cx - 40, floor - 160, 3), "#8E8A86")
    v.draw(line(cx + 4, floor - 112, cx + 30, floor - 166, 3), "#8E8A86")
    v.draw(line(cx + 30, floor - 166, cx + 40, floor - 160, 3), "#8E8A86")
    v.draw(Ellipse(cx, floor - 112, 12, 6), "#7E7A76")
    block(v, cx - 62, floor - 112, cx + 62, floor - 4, 12, "#D9CFBF", 6)
    v.draw(RRect(cx - 52, floor - 102, cx + 24, floor - 20, 18), "#5B5753")
    screen_picture(v, cx - 48, floor - 98, cx + 20, floor - 24, 16, 0.05)
    for k in range(7):
        v.draw(Rect(cx - 48, floor - 94 + k * 10, cx + 20, floor - 93 + k * 10), WHITE, 0.25)
    knob(v, cx + 43, floor - 88, 7, "#9E9488")
    knob(v, cx + 43, floor - 64, 7, "#9E9488")
    for k in range(4):
        v.draw(RRect(cx + 33, floor - 44 + k * 6, cx + 53, floor - 42 + k * 6, 1), "#B4A998")
    v.draw(RRect(cx - 50, floor - 4, cx - 34, floor, 1), "#7E7A76")
    v.draw(RRect(cx + 34, floor - 4, cx + 50, floor, 1), "#7E7A76")


def tv_lcd(v, slot):
    """液晶电视: a flat screen with a slim black frame on a small foot."""
    floor, cx = slot.floor, 110
    floor_shadow(v, cx, floor, 50)
    v.draw(RRect(cx - 40, floor - 6, cx + 40, floor, 3), "#3B4250")
    v.draw(Rect(cx - 8, floor - 26, cx + 8, floor - 5), "#3B4250")
    v.draw(RRect(cx - 94, floor - 140, cx + 94, floor - 24, 6), "#2F3542")
    screen_picture(v, cx - 88, floor - 134, cx + 88, floor - 32, 3, 0.7)
    v.draw(Ellipse(cx, floor - 27.5, 1.6), "#FF8A80")


def tv_curved(v, slot):
    """曲面电视: a wide curved screen, its top and bottom edges bowed, on a silver stand."""
    floor, cx = slot.floor, 110
    floor_shadow(v, cx, floor, 64)
    v.draw(Polygon([(cx - 56, floor), (cx + 56, floor), (cx + 30, floor - 8), (cx - 30, floor - 8)]), CHROME_DEEP)
    v.draw(RRect(cx - 7, floor - 30, cx + 7, floor - 6, 2), CHROME)

    def bowed(x0, y0, x1, y1, sag):
        """The screen's outline: its ends come nearer, so its middle looks a little shorter."""
        rx = (x1 - x0) / 2
        top = [(cx + rx * math.cos(math.radians(a)), y0 + sag * math.sin(math.radians(a))) for a in range(180, -1, -10)]
        bottom = [(cx + rx * math.cos(math.radians(a)), y1 - sag * math.sin(math.radians(a))) for a in range(0, 181, 10)]
        return Polygon(top + bottom)

    v.draw(bowed(cx - 108, floor - 158, cx + 108, floor - 28, 7), "#9AA6B4")
    v.draw(bowed(cx - 106, floor - 160, cx + 106, floor - 31, 7), "#2F3542")
    with v.clip(bowed(cx - 100, floor - 154, cx + 100, floor - 37, 6)):
        screen_picture(v, cx - 100, floor - 158, cx + 100, floor - 36, 0, 0.95)


def tv_laser(v, slot):
    """巨幕激光电视: a huge frameless screen and the laser projector in front of it, casting up."""
    floor, cx = slot.floor, 110
    v.draw(RRect(cx - 110, floor - 168, cx + 110, floor - 40, 4), "#C8CED6")
    v.draw(RRect(cx - 108, floor - 167, cx + 108, floor - 42, 3), "#262B36")
    screen_picture(v, cx - 106, floor - 165, cx + 106, floor - 44, 2, 1.0)
    v.draw(Polygon([(cx - 30, floor - 24), (cx + 30, floor - 24), (cx + 96, floor - 46), (cx - 96, floor - 46)]),
           "#FFFFFF", 0.18)
    for x in (cx - 100, cx + 100):
        v.draw(Rect(x - 2, floor - 42, x + 2, floor - 26), "#9AA6B4")
    floor_shadow(v, cx, floor, 52)
    block(v, cx - 52, floor - 26, cx + 52, floor, 6, "#F2F4F7", 4, "#C9D0D8")
    v.draw(RRect(cx - 40, floor - 22, cx + 40, floor - 18, 2), "#3B4250")
    v.draw(RRect(cx - 30, floor - 21, cx + 30, floor - 19, 1), "#9FE3FF")
    for k in range(6):
        v.draw(Ellipse(cx - 35 + k * 14, floor - 10, 2), "#C9D0D8")


# ---------------------------------------------------------------------------------------------
# Fan: a tall narrow canvas, so the little desk fan stands on a cardboard box.

def fan_head(v, cx, cy, r, cage, blade, hub, spokes=10):
    v.draw(Ellipse(cx, cy, r), light(cage, 0.55))
    for i in range(3):
        a = math.radians(-90 + i * 120 + 18)
        v.draw(art.oval(cx + r * 0.42 * math.cos(a), cy + r * 0.42 * math.sin(a), r * 0.46, r * 0.24,
                        math.degrees(a)), blade)
    for i in range(spokes):
        a = math.radians(i * 360 / spokes)
        v.draw(line(cx + r * 0.25 * math.cos(a), cy + r * 0.25 * math.sin(a),
                    cx + r * 0.96 * math.cos(a), cy + r * 0.96 * math.sin(a), max(1.2, r * 0.035)), cage)
    v.draw(ring(cx, cy, r, max(2.0, r * 0.08)), cage)
    v.draw(ring(cx, cy, r * 0.62, max(1.2, r * 0.04)), cage)
    knob(v, cx, cy, r * 0.2, hub)


def fan_desk(v, slot):
    """台式小风扇: a little plastic desk fan on an upturned cardboard box."""
    floor, cx = slot.floor, 65
    floor_shadow(v, cx, floor, 52)
    v.draw(RRect(cx - 50, floor - 96, cx + 50, floor, 3), "#DDAE7E")
    v.draw(RRect(cx - 50, floor - 96, cx + 50, floor - 80, 3), "#CC9868")
    v.draw(Rect(cx - 7, floor - 96, cx + 7, floor - 50), "#EED2AE")
    v.draw(RRect(cx - 40, floor - 34, cx - 14, floor - 18, 2), "#FFF7EE")
    blue = "#9CC7E4"
    v.draw(RRect(cx - 26, floor - 106, cx + 26, floor - 96, 5), dark(blue, 0.1))
    v.draw(RRect(cx - 5, floor - 138, cx + 5, floor - 104, 3), blue)
    fan_head(v, cx, floor - 154, 30, "#F4F7FA", "#CFE3F2", blue, 8)


def fan_retro(v, slot):
    """复古落地扇: a mint retro floor fan, its chrome cage on a tall stem."""
    floor, cx = slot.floor, 65
    floor_shadow(v, cx, floor, 48)
    mint = "#8FCFC0"
    v.draw(Ellipse(cx, floor - 8, 44, 10), dark(mint, 0.15))
    v.draw(Ellipse(cx, floor - 11, 42, 9), mint)
    v.draw(RRect(cx - 5, floor - 184, cx + 5, floor - 14, 3), CHROME_DEEP)
    v.draw(RRect(cx - 3, floor - 184, cx, floor - 16, 1.5), CHROME)
    v.draw(RRect(cx - 9, floor - 120, cx + 9, floor - 108, 3), mint)
    v.draw(RRect(cx - 14, floor - 196, cx + 14, floor - 180, 6), mint)
    fan_head(v, cx, floor - 212, 50, CHROME_DEEP, mint, mint, 16)
    v.draw(arc(cx, floor - 212, 44, 200, 250, 3), WHITE)


def fan_bladeless(v, slot):
    """静音无叶风扇: a tall oval ring on a round tower, champagne and white, with a breath of air."""
    floor, cx = slot.floor, 65
    floor_shadow(v, cx, floor, 44)
    body, trim = "#FBF7F1", "#E8C88E"
    v.draw(Ellipse(cx, floor - 186, 64, 90), Glow(cx, floor - 186, 70, "#CFEAF7", 0.7))
    edge(v, cx - 30, floor - 112, cx + 30, floor, (14, 14, 8, 8), RIM)
    v.draw(RRect(cx - 30, floor - 112, cx + 30, floor, (14, 14, 8, 8)), dark(body, 0.12))
    v.draw(RRect(cx - 30, floor - 112, cx + 30, floor - 4, (14, 14, 8, 8)), body)
    v.draw(Rect(cx - 30, floor - 20, cx + 30, floor - 14), trim)
    for k in range(6):
        v.draw(RRect(cx - 20, floor - 98 + k * 9, cx + 20, floor - 95 + k * 9, 1.5), dark(body, 0.1))
    v.draw(Ellipse(cx, floor - 32, 3.5), "#7FD3F2")
    loop = Diff(Ellipse(cx, floor - 186, 46, 76), Ellipse(cx, floor - 186, 34, 64))
    v.draw(Placed(loop, 1.0, 0, 3), dark(trim, 0.12))
    v.draw(loop, trim)
    v.draw(arc(cx, floor - 186, 40, 200, 245, 3, ry=70), WHITE, 0.8)
    v.draw(RRect(cx - 14, floor - 116, cx + 14, floor - 108, 3), trim)
    for k in range(3):
        v.draw(arc(cx, floor - 186, 14 + k * 9, 150, 210, 2.5, ry=(14 + k * 9) * 1.6), "#9FD0F2", 0.8 - k * 0.2)


# ---------------------------------------------------------------------------------------------
# Storage: the first record's top is at the decoration's height, for the candle.

def chest_plastic(v, slot):
    """塑料收纳箱: a tower of clouded plastic drawers on castors, one drawer pulled crooked."""
    top, floor, x0, x1 = slot.rest, slot.floor, 48, 180
    floor_shadow(v, (x0 + x1) / 2, floor, 70)
    for x in (x0 + 14, x1 - 14):
        v.draw(Ellipse(x, floor - 6, 6), "#6F7A84")
    frame = "#E9EEF1"
    block(v, x0, top, x1, floor - 10, 6, frame, 5, "#C8D1D8", "#B8C4CE")
    things = ("#FFB4A8", "#A8DDB0", "#FFE08A", "#9ACDEE")
    height = (floor - 22 - top - 8) / 4
    for k in range(4):
        y0 = top + 8 + k * height
        shift = 5 if k == 1 else 0
        with v.clip(RRect(x0 + 6 + shift, y0, x1 - 6 + shift, y0 + height - 5, 4)):
            v.draw(Rect(x0, y0, x1 + 10, y0 + height), "#CFDDE6")
            v.draw(RRect(x0 + 16 + shift, y0 + height * 0.45, x0 + 70 + shift, y0 + height, 6),
                   mix(things[k], "#CFDDE6", 0.45))
            v.draw(Rect(x0, y0, x1 + 10, y0 + 6), "#DCE7EE")
        v.draw(RRect((x0 + x1) / 2 - 16 + shift, y0 + 9, (x0 + x1) / 2 + 16 + shift, y0 + 15, 3), "#B8C7D2")
    v.draw(Rect(x0 + 8, top + 2, x1 - 8, top + 5), WHITE)


def chest_simple(v, slot):
    """简易储物柜: a plain white cabinet, two doors over two drawers, on thin legs."""
    top, floor, x0, x1 = slot.rest, slot.floor, 28, 186
    floor_shadow(v, (x0 + x1) / 2, floor, 80)
    legs(v, (x0 + 12, x1 - 12), floor - 12, floor, 8, "#B8B0A8")
    block(v, x0, top, x1, floor - 10, 4, "#F4F0EA", 5, "#D4CCC4", RIM)
    mid = (x0 + x1) / 2
    for a, b in ((x0 + 8, mid - 2), (mid + 2, x1 - 8)):
        v.draw(RRect(a, top + 10, b, top + 140, 3), "#FBF8F4")
    for x in (mid - 10, mid + 10):
        knob(v, x, top + 76, 4, "#C9BFB4")
    for k in range(2):
        y0 = top + 148 + k * 44
        drawer(v, x0 + 8, y0, x1 - 8, y0 + 38, "#FBF8F4", "#C9BFB4", 3, 30)


def chest_wood(v, slot):
    """实木储物柜: solid wood, a moulded crown, panelled doors and drawers on bracket feet."""
    top, floor, x0, x1 = slot.rest, slot.floor, 18, 192
    wood, deep = "#D59B6C", art.WOOD_DEEP
    floor_shadow(v, (x0 + x1) / 2, floor, 88)
    for x in (x0 + 6, x1 - 24):
        v.draw(Polygon([(x, floor - 16), (x + 18, floor - 16), (x + 18, floor), (x + 6, floor)]), deep)
    block(v, x0 + 4, top + 10, x1 - 4, floor - 12, 3, dark(wood, 0.06), 5)
    block(v, x0, top, x1, top + 14, 3, wood, 4)
    v.draw(Rect(x0 + 4, top + 11, x1 - 4, top + 14), deep)
    mid = (x0 + x1) / 2
    for a, b in ((x0 + 12, mid - 3), (mid + 3, x1 - 12)):
        block(v, a, top + 22, b, top + 140, 3, wood, 3)
        v.draw(RRect(a + 9, top + 32, b - 9, top + 128, 5), dark(wood, 0.1))
        v.draw(RRect(a + 12, top + 35, b - 12, top + 125, 4), light(wood, 0.08))
    for x in (mid - 11, mid + 11):
        knob(v, x, top + 82, 4.5, GOLD_DEEP)
    for k in range(2):
        y0 = top + 148 + k * 44
        drawer(v, x0 + 12, y0, x1 - 12, y0 + 38, wood, GOLD_DEEP, 3, 30)


def chest_wardrobe(v, slot):
    """整体衣帽柜: a full wall wardrobe, glass doors lit on colourful clothes, brass trim."""
    top, floor, x0, x1 = slot.rest, slot.floor, 0, 200
    body = "#F1E4D0"
    floor_shadow(v, 100, floor, 100)
    block(v, x0 + 1.5, top, x1 - 1.5, floor, 4, body, 5, "#D6C2A6", RIM)
    v.draw(RRect(x0 + 1.5, top, x1 - 1.5, top + 10, (4, 4, 0, 0)), "#E3CFB2")
    v.draw(Rect(x0 + 2, top + 10, x1 - 2, top + 13), GOLD)
    mid = 100
    shirts = ("#FFB4A8", "#9ACDEE", "#FFE08A", "#A8DDB0", "#C9B7EA", "#FF8A80", "#8FCFC0")
    for side, (a, b) in enumerate(((x0 + 8, mid - 3), (mid + 3, x1 - 8))):
        v.draw(RRect(a, top + 18, b, top + 168, 3), GOLD_DEEP)
        with v.clip(RRect(a + 3, top + 21, b - 3, top + 165, 2)):
            v.draw(Rect(a, top + 18, b, top + 170), VGrad(top + 18, top + 170, "#FFF4DC", "#F4E2C8"))
            v.draw(Rect(a, top + 21, b, top + 25), "#FFE9A8")
            v.draw(line(a, top + 40, b, top + 40, 2.5), CHROME_DEEP)
            for k in range(4):
                x = a + 12 + k * 22
                colour = shirts[(k + side * 3) % len(shirts)]
                v.draw(arc(x, top + 40, 4, 180, 360, 1.6), CHROME_DEEP)
                v.draw(Polygon([(x - 9, top + 46), (x + 9, top + 46), (x + 11, top + 150 - (k % 2) * 40),
                                (x - 11, top + 150 - (k % 2) * 40)]), colour)
                v.draw(Polygon([(x - 9, top + 46), (x - 3, top + 42), (x + 3, top + 42), (x + 9, top + 46)]),
                       dark(colour, 0.12))
        v.draw(Polygon([(a + 10, top + 30), (a + 22, top + 30), (a + 8, top + 80)]), WHITE, 0.35)
    bar_handle(v, mid - 8, top + 90, 4, GOLD, 30)
    bar_handle(v, mid + 8, top + 90, 4, GOLD, 30)
    for k in range(2):
        y0 = top + 176 + k * 36
        drawer(v, x0 + 8, y0, x1 - 8, y0 + 30, light(body, 0.3), GOLD, 3, 40)


# ---------------------------------------------------------------------------------------------
# Bed, seen from its side with the head on the left; the bear sits on every record's mattress.

def bed_parts(v, x0, x1, mattress_top, sheet, quilt, pillow, mattress_h=26, quilt_from=None, pillows=1):
    """Mattress, pillows (one colour, or one for each) and a quilt from x0 to x1; gives the
    underside of the mattress."""
    block(v, x0, mattress_top, x1, mattress_top + mattress_h, 8, sheet, 4)
    colours = pillow if isinstance(pillow, tuple) else (pillow,)
    for k in range(pillows):
        px = x0 + 6 + k * 14
        py = mattress_top - 16 - k * 6
        colour = colours[k % len(colours)]
        v.draw(RRect(px, py, px + 84, mattress_top + 6, 12), dark(colour, 0.12))
        v.draw(RRect(px, py - 2, px + 84, mattress_top + 2, 12), colour)
    q0 = quilt_from if quilt_from is not None else x0 + 100
    v.draw(RRect(q0, mattress_top - 8, x1 + 4, mattress_top + mattress_h * 0.8, (14, 12, 8, 8)), dark(quilt, 0.12))
    v.draw(RRect(q0, mattress_top - 10, x1 + 4, mattress_top + mattress_h * 0.8 - 4, (14, 12, 8, 8)), quilt)
    v.draw(RRect(q0 + 10, mattress_top - 6, x1 - 6, mattress_top - 2, 2), light(quilt, 0.3))
    return mattress_top + mattress_h


def bed_iron(v, slot):
    """单人铁架床: thin iron tubes, a thin mattress and a plain grey blanket."""
    top, floor = slot.rest, slot.floor
    x0, x1 = 40, 372
    iron = "#5E6670"
    floor_shadow(v, (x0 + x1) / 2, floor, 170)
    for x, post_top in ((x0, top - 58), (x1, top - 20)):
        v.draw(RRect(x - 4, post_top, x + 4, floor, 3), iron)
        v.draw(Ellipse(x, post_top, 6), iron)
    v.draw(RRect(x0, top + 20, x1, top + 26, 2), iron)
    v.draw(RRect(x0, top - 52, x0 + 4, top - 46, 1), iron)
    for k in range(4):
        v.draw(Rect(x0 - 1.5, top - 46 + k * 16, x0 + 1.5, top - 40 + k * 16), iron)
    bed_parts(v, x0 + 4, x1 - 4, top, "#E9E4DC", "#A9AFB6", "#F2EFEA", 18)
    for x in range(int(x0) + 20, int(x1) - 10, 40):
        v.draw(line(x, top + 26, x + 20, top + 36, 1.5), "#8C939B")


def bed_wood(v, slot):
    """实木单人床: a wooden frame with a slatted headboard and a checked quilt."""
    top, floor = slot.rest, slot.floor
    x0, x1 = 30, 384
    wood = "#D9A77E"
    floor_shadow(v, (x0 + x1) / 2, floor, 178)
    block(v, x0 - 10, top - 76, x0 + 8, floor, 4, art.WOOD_DEEP, 4)
    for k in range(3):
        v.draw(RRect(x0 - 6, top - 66 + k * 22, x0 + 4, top - 52 + k * 22, 2), wood)
    block(v, x1 - 8, top - 30, x1 + 10, floor, 4, art.WOOD_DEEP, 4)
    under = bed_parts(v, x0 + 8, x1 - 8, top, "#FBF4EA", "#9ACDEE", WHITE, 24)
    block(v, x0 + 8, under - 4, x1 - 8, under + 26, 3, wood, 4)
    grain(v, x0 + 20, under + 2, x1 - 20, under + 18, light(wood, 0.22), 2)
    with v.clip(RRect(x0 + 108, top - 10, x1 + 4, top + 15, (14, 12, 8, 8))):
        for k in range(12):
            v.draw(Rect(x0 + 108 + k * 24, top - 12, x0 + 118 + k * 24, top + 20), "#B8DCF2")
        for y in (top - 4, top + 8):
            v.draw(Rect(x0 + 108, y, x1 + 4, y + 4), "#B8DCF2")
    for x in (x0 + 30, x1 - 30):
        v.draw(Rect(x - 6, under + 22, x + 6, floor), art.WOOD_DEEP)


def bed_upholstered(v, slot):
    """双人软包床: a tall padded headboard in dusty rose, a deep mattress and two pillows."""
    top, floor = slot.rest, slot.floor
    x0, x1 = 34, 398
    rose = "#E6A9A0"
    floor_shadow(v, (x0 + x1) / 2, floor, 182)
    block(v, x0 - 24, top - 96, x0 + 16, floor - 6, 14, rose, 5)
    for k in range(4):
        v.draw(RRect(x0 - 18, top - 86 + k * 28, x0 + 10, top - 64 + k * 28, 8), light(rose, 0.12))
    under = bed_parts(v, x0 + 16, x1 - 6, top, "#FFFFFF", "#F2C879", "#FFF8EE", 32, x0 + 150, 2)
    block(v, x0 + 16, under - 4, x1, floor - 8, 6, rose, 5)
    v.draw(RRect(x0 + 150, top - 10, x0 + 156, under - 6, 2), "#E3B35F")
    legs(v, (x0 + 40, x1 - 24), floor - 10, floor, 12, art.WOOD_DEEP)


def bed_smart(v, slot):
    """智能电动床: a sleek grey bed whose head end is raised, a light strip glowing underneath."""
    top, floor = slot.rest, slot.floor
    x0, x1 = 30, 404
    grey = "#8E96A3"
    v.draw(Rect(x0 + 20, floor - 14, x1 - 10, floor), Glow((x0 + x1) / 2, floor - 6, 190, "#9FE3FF", 0.7))
    floor_shadow(v, (x0 + x1) / 2, floor, 186)
    block(v, x0 - 20, top - 92, x0 + 10, floor - 14, 10, "#5E6878", 5)
    v.draw(RRect(x0 - 14, top - 84, x0 + 4, top - 40, 6), "#9FE3FF")
    block(v, x0 + 10, top + 26, x1, floor - 14, 8, grey, 5)
    v.draw(Rect(x0 + 14, floor - 18, x1 - 4, floor - 15), "#9FE3FF")
    # The raised head section and the flat rest.
    head = Polygon([(x0 + 12, top - 26), (x0 + 130, top + 2), (x0 + 130, top + 30), (x0 + 12, top + 6)])
    v.draw(head, "#F4F5F8")
    block(v, x0 + 126, top, x1, top + 30, 8, "#F4F5F8", 4, "#D5D9E0")
    v.draw(Polygon([(x0 + 18, top - 42), (x0 + 92, top - 24), (x0 + 90, top - 6), (x0 + 16, top - 24)]), "#FFFFFF")
    v.draw(RRect(x0 + 150, top - 10, x1 + 2, top + 22, (14, 12, 8, 8)), "#7FA9D6")
    v.draw(RRect(x0 + 160, top - 6, x1 - 8, top - 2, 2), light("#7FA9D6", 0.3))
    # The remote on the mattress.
    v.draw(RRect(x1 - 62, top - 17, x1 - 36, top - 9, 3), "#3B4250")
    v.draw(Ellipse(x1 - 44, top - 13, 2), "#9FE3FF")


def bed_four_poster(v, slot):
    """豪华四柱床: carved posts to the ceiling, a canopy with coral drapes, gold finials and a
    heap of pillows on a deep mattress."""
    top, floor = slot.rest, slot.floor
    x0, x1 = 24, 404
    wood, drape = "#8A5E48", "#F2A397"
    floor_shadow(v, (x0 + x1) / 2, floor, 196)
    canopy = 14
    for x in (x0, x1):
        v.draw(RRect(x - 7, canopy, x + 7, floor, 3), wood)
        v.draw(RRect(x - 4, canopy + 4, x - 1, floor - 4, 1.5), light(wood, 0.2))
        v.draw(Ellipse(x, canopy - 4, 7), GOLD)
        for y in (top - 10, floor - 30):
            v.draw(RRect(x - 10, y, x + 10, y + 8, 3), GOLD_DEEP)
    v.draw(RRect(x0 - 10, canopy, x1 + 10, canopy + 14, 4), wood)
    v.draw(Rect(x0 - 8, canopy + 12, x1 + 8, canopy + 15), GOLD)
    # Drapes swagged along the canopy and tied back at the posts.
    for k in range(5):
        a = x0 + 8 + k * 74
        v.draw(Diff(Ellipse(a + 37, canopy + 14, 38, 20), Rect(a - 10, canopy - 20, a + 90, canopy + 14)), drape)
    for x, side in ((x0 + 8, 1), (x1 - 8, -1)):
        v.draw(Polygon([(x, canopy + 14), (x + side * 30, canopy + 14), (x + side * 10, top - 30),
                        (x + side * 18, top + 20), (x, top + 20)]), dark(drape, 0.08))
        v.draw(Ellipse(x + side * 10, top - 28, 6, 4), GOLD)
    block(v, x0 - 16, top - 80, x0 + 10, floor - 10, 6, dark(wood, 0.05), 4)
    v.draw(RRect(x0 - 11, top - 72, x0 + 5, top - 20, 5), GOLD_DEEP)
    v.draw(RRect(x0 - 9, top - 70, x0 + 3, top - 22, 4), light(wood, 0.1))
    under = bed_parts(v, x0 + 10, x1 - 8, top, "#FFF9F0", "#C9584E", ("#FFF8EE", "#F4C860", "#F2A397"),
                      36, x0 + 150, 3)
    v.draw(RRect(x0 + 150, top + 18, x1 + 4, top + 24, 2), GOLD)
    block(v, x0 + 10, under - 4, x1, floor - 14, 6, wood, 5)
    v.draw(Rect(x0 + 14, under + 4, x1 - 4, under + 7), GOLD_DEEP)


# ---------------------------------------------------------------------------------------------
# Shoe cabinet, by the door.

def shoe(v, x, y, length, colour, high=False):
    """A shoe seen from the side, toe to the right, standing on y."""
    h = length * (0.55 if high else 0.38)
    v.draw(Union(RRect(x, y - h, x + length * 0.45, y, (4, 3, 0, 2)),
                 RRect(x, y - h * 0.6, x + length, y, (3, h * 0.5, 2, 0))), colour)
    v.draw(RRect(x - 1, y - 3, x + length + 1, y, 1.5), WHITE)
    v.draw(line(x + length * 0.35, y - h * 0.65, x + length * 0.6, y - h * 0.45, 1.6), light(colour, 0.5))


def shoebox_rack(v, slot):
    """简易鞋架: a two-tier wire rack, a few pairs of shoes on it and a slipper on the floor."""
    floor, x0, x1 = slot.floor, 30, 166
    floor_shadow(v, 100, floor, 80)
    wire = "#8E969E"
    for x in (x0, x1):
        v.draw(RRect(x - 2.5, floor - 86, x + 2.5, floor, 2), wire)
    for y in (floor - 84, floor - 42, floor - 4):
        v.draw(RRect(x0, y - 3, x1, y + 1, 2), wire)
    shoe(v, x0 + 8, floor - 87, 40, "#E38B7F", True)
    shoe(v, x0 + 52, floor - 87, 40, "#E38B7F", True)
    shoe(v, x0 + 98, floor - 87, 34, "#9CB7CF")
    shoe(v, x0 + 10, floor - 45, 44, "#B9A48E")
    shoe(v, x0 + 62, floor - 45, 44, "#B9A48E")
    v.draw(RRect(x1 + 6, floor - 8, x1 + 32, floor - 1, 3), "#C9B7EA")


def shoebox_flip(v, slot):
    """翻斗鞋柜: a slim white cabinet of tilting doors, each with a soft grip."""
    top, floor, x0, x1 = slot.rest, slot.floor, 20, 184
    floor_shadow(v, (x0 + x1) / 2, floor, 86)
    legs(v, (x0 + 12, x1 - 12), floor - 10, floor, 8, "#C9BFB4")
    block(v, x0, top, x1, floor - 8, 4, "#F6F2EC", 5, "#D4CCC4", RIM)
    v.draw(RRect(x0, top, x1, top + 8, (4, 4, 0, 0)), art.WOOD)
    for k in range(2):
        y0 = top + 14 + k * 62
        v.draw(Polygon([(x0 + 8, y0), (x1 - 8, y0), (x1 - 10, y0 + 56), (x0 + 10, y0 + 56)]), "#FCFAF7")
        v.draw(Rect(x0 + 8, y0 + 50, x1 - 8, y0 + 56), "#E8E1D8")
        v.draw(RRect((x0 + x1) / 2 - 22, y0 + 8, (x0 + x1) / 2 + 22, y0 + 16, 4), art.WOOD)


def shoebox_smart(v, slot):
    """玄关智能鞋柜: oak and cream doors, a lit open niche with a vase, a small touch panel and
    brass handles."""
    top, floor, x0, x1 = slot.rest, slot.floor, 2, 198
    oak = "#DDAE82"
    floor_shadow(v, 100, floor, 98)
    block(v, x0, top, x1, floor - 10, 4, "#F3EBDF", 5, "#D6C8B6", RIM)
    v.draw(Rect(x0 + 4, floor - 10, x1 - 4, floor - 4), "#FFE39A")
    v.draw(Ellipse(100, floor - 2, 90, 6), Glow(100, floor - 2, 90, "#FFE39A", 0.6))
    block(v, x0 - 2, top, x1 + 2, top + 10, 3, oak, 3)
    # The open niche in the middle, lit from above.
    v.draw(RRect(76, top + 16, 124, top + 70, 3), "#E8D6BE")
    v.draw(Rect(76, top + 16, 124, top + 70), VGrad(top + 16, top + 70, "#FFF2D0", "#EAD8BE"))
    v.draw(RRect(92, top + 40, 108, top + 68, (6, 6, 3, 3)), "#8FCFC0")
    v.draw(line(100, top + 40, 96, top + 26, 2), art.LEAF_DEEP)
    v.draw(Ellipse(95, top + 24, 5), CORAL)
    for a, b in ((x0 + 8, 70), (130, x1 - 8)):
        v.draw(RRect(a, top + 16, b, floor - 16, 3), oak)
        for k in range(4):
            v.draw(Rect(a + 4, top + 30 + k * 26, b - 4, top + 31.5 + k * 26), dark(oak, 0.1))
    for x in (64, 136):
        bar_handle(v, x, top + 40, 3.5, GOLD, 34)
    v.draw(RRect(84, top + 82, 116, top + 100, 4), "#3B4250")
    v.draw(RRect(88, top + 86, 104, top + 90, 2), "#9FE3FF")
    v.draw(Ellipse(110, top + 91, 2.5), "#9FE3FF")


# ---------------------------------------------------------------------------------------------
# Dining table, seen from the side with a chair at each end facing it. Its top is at the
# height a table has beside the fridge and the chairs, lower than the layout's decoration
# point (no decoration belongs to it), which would make a bar table of it.

TABLE_HEIGHT, CHAIR_SEAT = 142, 86

def chair(v, x, floor, seat_y, facing, frame, seat, back_h=70, cushion=None, back=None, leg=None):
    """A side-on chair whose seat's inner edge is at x; facing is +1 when it faces right."""
    depth = 44
    outer = x - facing * depth
    leg = leg or frame
    for lx in (x - facing * 5, outer + facing * 5):
        v.draw(RRect(lx - 2.5, seat_y, lx + 2.5, floor, 1.5), leg)
    v.draw(RRect(min(outer, x), seat_y - 6, max(outer, x), seat_y + 4, 3), seat)
    if cushion:
        v.draw(RRect(min(outer, x) + 2, seat_y - 12, max(outer, x) - 2, seat_y - 2, 5), cushion)
    bx = outer + facing * 2
    v.draw(RRect(bx - 4, seat_y - back_h, bx + 4, seat_y, 3), frame)
    if back:
        v.draw(RRect(bx - 6 if facing > 0 else bx - 8, seat_y - back_h + 4, bx + 8 if facing > 0 else bx + 6,
                     seat_y - back_h * 0.35, 6), back)


def dining_folding(v, slot):
    """折叠小餐桌: a small round folding table on crossed legs, a plastic stool beside it."""
    floor = slot.floor
    top = floor - TABLE_HEIGHT
    floor_shadow(v, 150, floor, 110)
    metal = "#9AA3AD"
    for a, b in ((112, 186), (186, 112)):
        v.draw(line(a, top + 10, b, floor - 2, 5), metal)
    v.draw(Ellipse(149, (top + floor) / 2 + 5, 4), dark(metal, 0.25))
    block(v, 92, top, 206, top + 12, 5, "#E9DECB", 4)
    v.draw(Rect(100, top + 2, 180, top + 4), "#F4ECDF")
    # The red plastic stool.
    stool = "#E98F83"
    v.draw(Polygon([(232, floor - 72), (282, floor - 72), (290, floor), (280, floor), (257, floor - 40),
                    (234, floor), (224, floor)]), dark(stool, 0.1))
    v.draw(RRect(226, floor - 80, 288, floor - 70, 4), stool)
    v.draw(Ellipse(257, floor - 76, 6, 2.5), dark(stool, 0.2))


def dining_log(v, slot):
    """原木四人餐桌: a solid wood table and two wooden chairs drawn up to it."""
    floor = slot.floor
    top = floor - TABLE_HEIGHT
    wood, deep = art.WOOD, art.WOOD_DEEP
    floor_shadow(v, 160, floor, 150)
    chair(v, 70, floor, floor - CHAIR_SEAT, 1, deep, wood, 84, back=wood)
    chair(v, 250, floor, floor - CHAIR_SEAT, -1, deep, wood, 84, back=wood)
    for x in (84, 236):
        v.draw(RRect(x - 7, top + 10, x + 7, floor, (0, 0, 2, 2)), deep)
    v.draw(Rect(84, top + 12, 236, top + 26), deep)
    block(v, 60, top, 260, top + 14, 4, wood, 4)
    grain(v, 70, top + 3, 250, top + 9, light(wood, 0.22), 1)
    v.draw(RRect(126, top - 22, 146, top, (6, 6, 3, 3)), "#FFFFFF")
    v.draw(Ellipse(136, top - 22, 7, 4), "#E8F4FB")
    v.draw(Ellipse(180, top - 3, 18, 4), "#F6E1C8")


def dining_slate(v, slot):
    """岩板餐桌: a thin grey stone top on black trestle legs, chairs in soft grey felt."""
    floor = slot.floor
    top = floor - TABLE_HEIGHT
    floor_shadow(v, 160, floor, 156)
    black, felt = "#3E434C", "#A7AEB8"
    chair(v, 60, floor, floor - CHAIR_SEAT, 1, black, felt, 88, felt, back=light(felt, 0.15), leg=black)
    chair(v, 260, floor, floor - CHAIR_SEAT, -1, black, felt, 88, felt, back=light(felt, 0.15), leg=black)
    for x in (92, 228):
        v.draw(Polygon([(x - 18, floor), (x - 12, floor), (x, top + 12), (x + 12, floor), (x + 18, floor),
                        (x + 3, top + 8), (x - 3, top + 8)]), black)
    block(v, 50, top, 270, top + 10, 2, "#B9BDC2", 3)
    v.draw(RRect(50, top, 270, top + 6, 2), "#CDD1D5")
    dice = art.Dice(21)
    for _ in range(14):
        v.draw(Ellipse(dice.between(58, 262), top + dice.between(1.5, 5), 1.2), "#A6ABB1")
    v.draw(Ellipse(160, top - 4, 26, 5), "#F4F5F8")
    for dx in (-10, 4):
        v.draw(Ellipse(160 + dx, top - 8, 6), "#F2A93B" if dx < 0 else CORAL)


def dining_marble(v, slot):
    """大理石长餐桌: a long white marble top on gold pedestals, velvet chairs on gold legs,
    flowers and candles down the middle."""
    floor = slot.floor
    top = floor - TABLE_HEIGHT
    floor_shadow(v, 160, floor, 160)
    velvet = "#5FA59A"
    chair(v, 48, floor, floor - CHAIR_SEAT, 1, dark(velvet, 0.1), velvet, 100, light(velvet, 0.1), back=velvet,
          leg=GOLD_DEEP)
    chair(v, 272, floor, floor - CHAIR_SEAT, -1, dark(velvet, 0.1), velvet, 100, light(velvet, 0.1), back=velvet,
          leg=GOLD_DEEP)
    for x in (104, 216):
        v.draw(Polygon([(x - 4, top + 14), (x + 4, top + 14), (x + 8, floor - 10), (x - 8, floor - 10)]), GOLD_DEEP)
        v.draw(Polygon([(x - 2, top + 14), (x + 1, top + 14), (x + 2, floor - 12), (x - 3, floor - 12)]), GOLD)
        v.draw(RRect(x - 26, floor - 10, x + 26, floor, (5, 5, 2, 2)), GOLD_DEEP)
        v.draw(RRect(x - 22, floor - 10, x + 22, floor - 6, 2), GOLD)
    v.draw(RRect(36, top + 8, 284, top + 16, 3), "#DCD4CC")
    marble(v, 36, top, 284, top + 12, 4, seed=13)
    v.draw(Rect(40, top + 14, 280, top + 16), GOLD)
    # A low vase of flowers between two tall candles.
    v.draw(RRect(148, top - 20, 172, top, (4, 4, 8, 8)), "#FFFFFF")
    for dx, dy, colour in ((-10, -28, CORAL), (0, -36, "#FFB4A8"), (10, -28, "#FFE08A"), (-4, -22, CORAL_DEEP),
                           (6, -24, "#FF9E94")):
        v.draw(Ellipse(160 + dx, top + dy, 8), colour)
    v.draw(Ellipse(146, top - 22, 6, 3), art.LEAF)
    v.draw(Ellipse(174, top - 22, 6, 3), art.LEAF)
    for x in (112, 208):
        v.draw(RRect(x - 5, top - 6, x + 5, top, 1.5), GOLD_DEEP)
        v.draw(RRect(x - 3, top - 40, x + 3, top - 6, 1.5), "#FFF6EA")
        v.draw(Ellipse(x, top - 46, 3.5, 5.5), "#FFB74D")
        v.draw(Ellipse(x, top - 44, 9), Glow(x, top - 44, 9, "#FFE39A", 0.7))


# ---------------------------------------------------------------------------------------------
# Washing machine.

def washer_twin_tub(v, slot):
    """双缸洗衣机: an old top-loading twin tub gone a little yellow, two dials and two lids."""
    top, floor, x0, x1 = slot.rest, slot.floor, 16, 174
    body = "#EFE8D6"
    floor_shadow(v, 95, floor, 80)
    v.draw(RRect(x0 + 6, floor - 8, x1 - 6, floor, 2), "#B9B09C")
    block(v, x0, top + 40, x1, floor - 6, 8, body, 6, "#D2C8B0", "#CFC5AE")
    block(v, x0 - 2, top + 2, x1 + 2, top + 42, 6, "#F5F0E3", 4, "#D8CFBA", "#CFC5AE")
    for a, b in ((x0 + 6, 88), (94, x1 - 6)):
        v.draw(RRect(a, top + 8, b, top + 20, 4), "#B7D8E8")
        v.draw(RRect(a + 4, top + 10, b - 4, top + 14, 2), "#D6EAF3")
    knob(v, x0 + 34, top + 31, 6.5, "#9E9488")
    knob(v, x1 - 34, top + 31, 6.5, "#9E9488")
    v.draw(RRect(x0 + 60, top + 27, x1 - 60, top + 35, 3), "#D2C8B0")
    v.draw(RRect(x0 + 14, top + 70, x0 + 70, top + 96, 3), "#9CC7E4")
    v.draw(RRect(x0 + 20, top + 78, x0 + 56, top + 82, 2), WHITE)
    v.draw(Ellipse(x1 - 30, floor - 40, 10, 6), "#E2D6BA")


def washer_drum(v, slot):
    """滚筒洗衣机: a white front loader, its round glass door showing the washing."""
    top, floor, x0, x1 = slot.rest, slot.floor, 10, 170
    floor_shadow(v, 90, floor, 82)
    block(v, x0, top, x1, floor - 4, 10, "#F8F8F6", 6, "#D8DADC", "#CCD0D4")
    v.draw(RRect(x0 + 8, top + 8, x0 + 56, top + 26, 3), "#E6E8EA")
    v.draw(Rect(x0 + 8, top + 30, x1 - 8, top + 32), "#E6E8EA")
    knob(v, x1 - 26, top + 17, 8, "#D5DCE3")
    v.draw(RRect(x1 - 70, top + 12, x1 - 42, top + 22, 2), "#5B6F8C")
    cx, cy = 90, top + 112
    v.draw(Ellipse(cx, cy, 58), "#D9DDE2")
    v.draw(Ellipse(cx, cy, 50), "#9FB2C6")
    v.draw(Ellipse(cx, cy, 44), "#B9D3E8")
    with v.clip(Ellipse(cx, cy, 44)):
        v.draw(Rect(cx - 50, cy + 6, cx + 50, cy + 50), "#9CC7E4")
        v.draw(Ellipse(cx - 14, cy + 14, 16, 10), "#FFB4A8")
        v.draw(Ellipse(cx + 14, cy + 18, 16, 9), "#FFE08A")
    v.draw(arc(cx, cy, 36, 200, 250, 5), WHITE, 0.8)
    v.draw(RRect(x0 + 22, floor - 14, x1 - 22, floor - 10, 2), "#E6E8EA")


def washer_dryer(v, slot):
    """洗烘一体机: a graphite washer-dryer, a chrome-ringed door, its screen and steam glowing."""
    top, floor, x0, x1 = slot.rest, slot.floor, 6, 174
    body = "#5E6674"
    floor_shadow(v, 90, floor, 86)
    block(v, x0, top, x1, floor - 4, 12, body, 6)
    v.draw(RRect(x0 + 8, top + 8, x1 - 8, top + 34, 6), "#3E4450")
    v.draw(RRect(x0 + 56, top + 13, x0 + 104, top + 29, 3), "#1F2530")
    for k, colour in enumerate(("#9FE3FF", "#9FE3FF", "#FFE08A")):
        v.draw(RRect(x0 + 62 + k * 13, top + 18, x0 + 71 + k * 13, top + 24, 1.5), colour)
    knob(v, x1 - 30, top + 21, 9, CHROME)
    v.draw(Ellipse(x0 + 26, top + 21, 4), "#7CC08A")
    cx, cy = 90, top + 114
    v.draw(Ellipse(cx, cy, 64), CHROME_DEEP)
    v.draw(Ellipse(cx, cy - 2, 62), CHROME)
    v.draw(Ellipse(cx, cy, 50), "#2C323C")
    with v.clip(Ellipse(cx, cy, 46)):
        v.draw(Rect(cx - 50, cy - 50, cx + 50, cy + 50), VGrad(cy - 46, cy + 46, "#4F6A86", "#2F4660"))
        v.draw(Ellipse(cx, cy + 40, 46, 24), "#6F8FB0")
        for dx, dy in ((-16, -10), (8, -20), (20, 4)):
            v.draw(Ellipse(cx + dx, cy + dy, 9), "#FFFFFF", 0.3)
    v.draw(arc(cx, cy, 40, 200, 250, 5), WHITE, 0.7)
    v.draw(Rect(x0 + 8, floor - 18, x1 - 8, floor - 15), "#3E4450")


# ---------------------------------------------------------------------------------------------
# Work desk: the computer stands on the left and middle of every record's top, at the layout's
# surface, so that part stays clear. Its first record is the desk of its fragment picture.

def pencil_cup(v, x, top, cup="#8EC5E8"):
    """A short cup of pens, low enough for the little room above the desk's top."""
    for dx, tip, colour in ((-4, -17, CORAL), (3, -16, "#FFD45C"), (0, -18.5, art.LEAF)):
        v.draw(line(x + dx * 0.5, top - 8, x + dx, top + tip, 2.6), colour)
    v.draw(RRect(x - 8, top - 12, x + 8, top, (2, 2, 4, 4)), cup)


def workdesk_fragment(v, slot):
    """折叠工作台: the plain wooden table of the fragment picture, one leg and a little pedestal
    of two drawers, a cup of pens on it."""
    top, floor, x0, x1 = slot.rest, slot.floor, 8, 292
    floor_shadow(v, 150, floor, 142)
    v.draw(Rect(x0 + 14, top + 12, x0 + 32, floor), art.WOOD_DEEP)
    block(v, x1 - 106, top + 12, x1 - 12, floor, 3, "#E4B893", 4)
    for k in range(2):
        y0 = top + 20 + k * 42
        drawer(v, x1 - 96, y0, x1 - 22, y0 + 34, "#EDC7A5", art.WOOD_DEEP, 3, 24)
    block(v, x0, top, x1, top + 16, 5, art.WOOD, 4)
    pencil_cup(v, 266, top)


def workdesk_solid(v, slot):
    """实木工作台: a thick oak top on a panel end, a pedestal of three drawers and a desk tray."""
    top, floor, x0, x1 = slot.rest, slot.floor, 4, 296
    wood = "#D99E6E"
    floor_shadow(v, 150, floor, 146)
    block(v, x0 + 8, top + 14, x0 + 34, floor, 3, art.WOOD_DEEP, 4)
    block(v, x1 - 110, top + 14, x1 - 8, floor, 3, "#E2AE80", 4)
    for k in range(3):
        y0 = top + 22 + k * 56
        drawer(v, x1 - 100, y0, x1 - 18, y0 + 48, "#ECC39C", art.WOOD_DEEP, 3, 26)
    v.draw(Rect(x0 + 34, top + 14, x1 - 110, top + 22), art.WOOD_DEEP)
    block(v, x0, top, x1, top + 18, 5, wood, 5)
    grain(v, x0 + 12, top + 3, x1 - 12, top + 11, light(wood, 0.2), 2)
    pencil_cup(v, 262, top, "#FFB4A8")
    v.draw(RRect(222, top - 4, 248, top, 1.5), WHITE)
    v.draw(RRect(224, top - 7, 246, top - 4, 1.5), "#FFE7B8")


def workdesk_lift(v, slot):
    """升降工作台: an oak-edged white top on two grey lifting columns, a keypad and a rolling
    drawer unit beneath."""
    top, floor, x0, x1 = slot.rest, slot.floor, 4, 296
    grey = "#8D97A3"
    floor_shadow(v, 150, floor, 146)
    for x in (x0 + 44, x1 - 44):
        v.draw(RRect(x - 10, top + 14, x + 10, floor - 70, 3), light(grey, 0.2))
        v.draw(RRect(x - 8, floor - 72, x + 8, floor - 8, 2), grey)
        v.draw(RRect(x - 34, floor - 9, x + 34, floor, 4), dark(grey, 0.15))
    v.draw(Rect(x0 + 44, top + 22, x1 - 44, top + 30), dark(grey, 0.1))
    block(v, 168, floor - 96, 236, floor - 10, 5, "#F4F1EC", 4, "#D8D3CE", RIM)
    for k in range(3):
        v.draw(RRect(174, floor - 90 + k * 26, 230, floor - 70 + k * 26, 3), "#FBF9F6")
        v.draw(RRect(192, floor - 82 + k * 26, 212, floor - 79 + k * 26, 1.5), art.WOOD)
    for x in (176, 228):
        v.draw(Ellipse(x, floor - 5, 5), "#6F7A84")
    block(v, x0, top, x1, top + 14, 5, "#F8F6F3", 4, "#D8D3CE", RIM)
    v.draw(Rect(x0 + 2, top + 8, x1 - 2, top + 10), art.WOOD)
    v.draw(RRect(x1 - 62, top + 13, x1 - 22, top + 22, 3), "#4A5568")
    v.draw(RRect(x1 - 58, top + 15, x1 - 44, top + 19, 1.5), "#7FD3F2")
    for x in (x1 - 38, x1 - 30):
        v.draw(Ellipse(x, top + 17.5, 2), "#C9D3DD")


def mesh_chair(v, cx, floor, seat_y, frame, mesh):
    """An office chair seen from behind its back, on a five-star base."""
    v.draw(RRect(cx - 4, seat_y, cx + 4, floor - 12, 2), CHROME_DEEP)
    v.draw(RRect(cx - 36, floor - 14, cx + 36, floor - 8, 3), frame)
    for x in (cx - 34, cx, cx + 34):
        v.draw(Ellipse(x, floor - 4, 4.5), "#3B4250")
    v.draw(RRect(cx - 34, seat_y - 6, cx + 34, seat_y + 8, 6), frame)
    v.draw(RRect(cx - 30, seat_y - 100, cx + 30, seat_y - 10, 18), frame)
    v.draw(RRect(cx - 25, seat_y - 94, cx + 25, seat_y - 16, 14), mesh)
    for k in range(5):
        v.draw(Rect(cx - 24, seat_y - 86 + k * 14, cx + 24, seat_y - 84.5 + k * 14), dark(mesh, 0.15))
    v.draw(RRect(cx - 22, seat_y - 122, cx + 22, seat_y - 102, 10), frame)
    v.draw(RRect(cx - 18, seat_y - 118, cx + 18, seat_y - 106, 7), mesh)


def workdesk_ergonomic(v, slot):
    """人体工学工作台: a charcoal lifting desk with a felt mat, and a mesh chair with a headrest
    pulled up at its right end."""
    top, floor, x0, x1 = slot.rest, slot.floor, 4, 296
    black = "#3E434C"
    floor_shadow(v, 150, floor, 148)
    for x in (x0 + 40, x1 - 40):
        v.draw(RRect(x - 10, top + 14, x + 10, floor - 74, 3), "#5A606B")
        v.draw(RRect(x - 8, floor - 76, x + 8, floor - 8, 2), black)
        v.draw(RRect(x - 36, floor - 9, x + 36, floor, 4), dark(black, 0.1))
    v.draw(Polygon([(120, floor - 4), (190, floor - 4), (184, floor - 16), (126, floor - 16)]), "#5A606B")
    block(v, x0, top, x1, top + 14, 5, "#4E545F", 4, "#2F343C")
    v.draw(RRect(x0 + 30, top - 3, 220, top + 1, 2), "#8E96A3")
    v.draw(RRect(x1 - 58, top + 13, x1 - 24, top + 21, 3), "#2F343C")
    v.draw(RRect(x1 - 54, top + 15, x1 - 42, top + 19, 1.5), "#7FD3F2")
    mesh_chair(v, 252, floor, floor - 82, "#3E434C", "#6C7A8C")


def workdesk_executive(v, slot):
    """豪华定制工作台: a walnut executive desk, its front panelled and lined with gold, a green
    leather top and a brass lamp at its right end."""
    top, floor, x0, x1 = slot.rest, slot.floor, 2, 298
    walnut = "#8E5F47"
    floor_shadow(v, 150, floor, 150)
    block(v, x0 + 4, top + 14, x1 - 4, floor - 10, 4, dark(walnut, 0.06), 5)
    for a, b in ((x0 + 14, 104), (110, 190), (196, x1 - 14)):
        v.draw(RRect(a, top + 24, b, floor - 22, 4), GOLD_DEEP)
        v.draw(RRect(a + 2, top + 26, b - 2, floor - 24, 3), light(walnut, 0.08))
        v.draw(RRect(a + 10, top + 36, b - 10, floor - 34, 6), dark(walnut, 0.12))
        v.draw(RRect(a + 12, top + 38, b - 12, floor - 36, 5), light(walnut, 0.04))
    for x in (x0 + 14, 150, x1 - 14):
        v.draw(RRect(x - 10, floor - 10, x + 10, floor, (2, 2, 4, 4)), GOLD_DEEP)
    block(v, x0, top, x1, top + 16, 5, walnut, 5)
    v.draw(Rect(x0 + 4, top + 13, x1 - 4, top + 15), GOLD)
    v.draw(RRect(x0 + 20, top + 1, x1 - 70, top + 6, 2), "#4F7F62")
    # A gilt pen stand and a leather notebook at its right end.
    v.draw(RRect(244, top - 6, 280, top, 2), GOLD_DEEP)
    v.draw(RRect(246, top - 6, 278, top - 3, 1.5), GOLD)
    v.draw(line(256, top - 5, 270, top - 17, 2.6), "#2F343C")
    v.draw(Ellipse(270, top - 17, 1.8), GOLD)
    v.draw(RRect(212, top - 5, 238, top, 1.5), "#6B3F30")
    v.draw(Rect(233, top - 5, 235, top), GOLD)


# ---------------------------------------------------------------------------------------------
# Air conditioner, high on the wall: no floor and no shadow beneath it, the cool air drifting
# down from its outlet.

def cool_air(v, xs, y, colour="#7FBCE6", length=4):
    for i, x in enumerate(xs):
        pts = [(x + 5 * math.sin(t / 3.0 + i), y + t * 5.5) for t in range(length + 3)]
        v.draw(polyline(pts, 4.5), colour, 0.75)


def wall_shadow(v, x0, y0, x1, y1, r):
    v.draw(RRect(x0 + 2, y0 + 4, x1 + 2, y1 + 5, r), INK, 0.08)


def aircon_window(v, slot):
    """窗式空调: a boxy window unit in the fragment picture's white and blue-grey, a wide front
    grille, a dial, its green light, and a rust stain under it."""
    x0, x1, y0, y1 = 60, 220, 6, 94
    wall_shadow(v, x0, y0, x1, y1, 10)
    block(v, x0, y0, x1, y1, 10, "#EAF0F4", 6, "#B9CCDA", "#B9CCDA")
    v.draw(RRect(x0 + 10, y0 + 10, x1 - 50, y1 - 16, 5), "#D3DEE6")
    for k in range(7):
        v.draw(RRect(x0 + 14, y0 + 14 + k * 9, x1 - 54, y0 + 18 + k * 9, 2), "#F6F9FB")
    knob(v, x1 - 25, y0 + 28, 8, "#B9CCDA")
    v.draw(Ellipse(x1 - 25, y0 + 52, 4), "#7CC08A")
    v.draw(Ellipse(x0 + 30, y1 - 9, 12, 3), "#D8CBB0")


def aircon_split(v, slot):
    """挂壁空调: the white wall unit of the fragment picture, its flap, its green light."""
    x0, x1, y0, y1 = 28, 252, 8, 66
    wall_shadow(v, x0, y0, x1, y1, 16)
    edge(v, x0, y0, x1, y1, 16, "#C9D6E0")
    v.draw(RRect(x0, y0 + 4, x1, y1, 16), "#B9CCDA")
    v.draw(RRect(x0, y0, x1, y1 - 6, 16), "#EEF4F8")
    v.draw(RRect(x0 + 10, y0 + 5, x1 - 10, y0 + 24, 10), "#FAFCFD")
    v.draw(RRect(x0 + 20, y1 - 16, x1 - 20, y1 - 9, 3), "#B9CCDA")
    v.draw(Ellipse(x1 - 30, y0 + 15, 4), "#7CC08A")
    cool_air(v, (86, 140, 194), y1 + 4)


def aircon_inverter(v, slot):
    """变频空调: a longer, slimmer unit with a silver band and a small blue display."""
    x0, x1, y0, y1 = 16, 264, 8, 64
    wall_shadow(v, x0, y0, x1, y1, 14)
    edge(v, x0, y0, x1, y1, 14, "#C9D6E0")
    v.draw(RRect(x0, y0 + 4, x1, y1, 14), "#B4C3D0")
    v.draw(RRect(x0, y0, x1, y1 - 6, 14), "#F6F9FB")
    v.draw(Rect(x0 + 8, y0 + 28, x1 - 8, y0 + 32), CHROME)
    v.draw(RRect(x0 + 20, y1 - 16, x1 - 20, y1 - 10, 3), "#A9BAC8")
    v.draw(RRect(x1 - 74, y0 + 10, x1 - 30, y0 + 24, 4), "#2E3A4A")
    for k in range(3):
        v.draw(RRect(x1 - 68 + k * 12, y0 + 14, x1 - 60 + k * 12, y0 + 20, 1.5), "#7FD3F2")
    v.draw(Ellipse(x1 - 20, y0 + 17, 3.5), "#7CC08A")
    cool_air(v, (70, 120, 170, 220), y1 + 4)


def aircon_cabinet(v, slot):
    """柜式空调: a big premium unit with a pearl front framed in champagne, a lit display and a
    wide outlet."""
    x0, x1, y0, y1 = 8, 272, 4, 72
    champagne = "#E8C88E"
    wall_shadow(v, x0, y0, x1, y1, 16)
    v.draw(RRect(x0, y0 + 4, x1, y1, 16), dark(champagne, 0.15))
    v.draw(RRect(x0, y0, x1, y1 - 4, 16), champagne)
    v.draw(RRect(x0 + 6, y0 + 5, x1 - 6, y1 - 22, 12), "#FCFAF6")
    v.draw(RRect(x0 + 14, y0 + 9, x1 - 120, y0 + 14, 2.5), WHITE)
    v.draw(RRect(x0 + 16, y1 - 18, x1 - 16, y1 - 10, 4), "#5B6F8C")
    v.draw(RRect(x0 + 20, y1 - 16, x1 - 20, y1 - 13, 1.5), "#9FD0F2")
    v.draw(RRect(122, y0 + 14, 158, y0 + 34, 5), "#2E3A4A")
    v.draw(RRect(128, y0 + 19, 141, y0 + 29, 2), "#7FD3F2")
    v.draw(RRect(144, y0 + 19, 152, y0 + 29, 2), "#7FD3F2")
    cool_air(v, (60, 110, 160, 210), y1 + 2, "#7FBCE6", 3)


def aircon_central(v, slot):
    """中央空调: a long slim outlet panel the width of the wall, lined in gold, its ambient light
    glowing, and a touch panel beside it."""
    x0, x1, y0, y1 = 4, 276, 14, 52
    v.draw(Rect(x0, y1, x1, y1 + 30), Glow(140, y1, 150, "#CFEAF7", 0.8))
    wall_shadow(v, x0, y0, x1, y1, 6)
    v.draw(RRect(x0, y0, x1, y1, 6), GOLD_DEEP)
    v.draw(RRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 4), "#FBFAF8")
    for k in range(3):
        v.draw(RRect(x0 + 14, y0 + 9 + k * 9, x1 - 14, y0 + 13 + k * 9, 2), "#D9DEE3")
    v.draw(Rect(x0 + 14, y1 - 5, x1 - 14, y1 - 3), "#9FE3FF")
    v.draw(RRect(222, 70, 252, 104, 5), "#3B4250")
    v.draw(RRect(226, 74, 248, 92, 3), "#7FD3F2")
    v.draw(Ellipse(237, 98, 2.5), GOLD)
    cool_air(v, (60, 110, 160), y1 + 6, "#7FBCE6", 4)


# ---------------------------------------------------------------------------------------------
# Microwave, on the kitchen counter the background draws.

def microwave_box(v, x0, x1, y0, floor, body, door, glass, panel, r=8):
    """The body, its door window and its right-hand panel; gives the window's box and the
    panel's left edge."""
    block(v, x0, y0, x1, floor - 3, r, body, 5, dark(body, 0.15))
    v.draw(RRect(x0 + 8, floor - 5, x0 + 20, floor, 2), dark(body, 0.3))
    v.draw(RRect(x1 - 20, floor - 5, x1 - 8, floor, 2), dark(body, 0.3))
    px = x1 - (x1 - x0) * 0.24
    v.draw(RRect(x0 + 6, y0 + 6, px - 4, floor - 13, r * 0.7), door)
    win = (x0 + 12, y0 + 12, px - 10, floor - 19)
    v.draw(RRect(*win, r * 0.5), glass)
    v.draw(Polygon([(win[0] + 8, win[3] - 4), (win[0] + (win[2] - win[0]) * 0.45, win[1] + 4),
                    (win[0] + (win[2] - win[0]) * 0.6, win[1] + 4), (win[0] + 18, win[3] - 4)]),
           light(glass, 0.18))
    v.draw(RRect(px, y0 + 6, x1 - 6, floor - 13, r * 0.5), panel)
    return win, px


def microwave_mini(v, slot):
    """迷你微波炉: a little one of the fragment picture's grey and navy, a coral dial, a scuff."""
    floor = slot.floor
    floor_shadow(v, 75, floor, 56)
    _, px = microwave_box(v, 22, 128, floor - 70, floor, "#EEF2F6", "#E2E8EE", "#5B6F8C", "#DDE4EB")
    knob(v, (px + 122) / 2, floor - 50, 6.5, CORAL)
    v.draw(RRect(px + 6, floor - 32, 116, floor - 28, 2), "#B8C4D2")
    v.draw(line(34, floor - 12, 48, floor - 14, 1.6), "#C9D3DD")


def microwave_turntable(v, slot):
    """转盘微波炉: the grey microwave of the fragment picture, its turntable plate behind the navy
    window, a coral dial."""
    floor = slot.floor
    floor_shadow(v, 75, floor, 64)
    win, px = microwave_box(v, 10, 140, floor - 84, floor, "#EEF2F6", "#E2E8EE", "#5B6F8C", "#DDE4EB")
    v.draw(Ellipse((win[0] + win[2]) / 2, win[3] - 8, 30, 6), "#7E92AE")
    knob(v, (px + 134) / 2, floor - 66, 7, CORAL)
    for k in range(2):
        v.draw(RRect(px + 6, floor - 48 + k * 10, 128, floor - 43 + k * 10, 2), "#B8C4D2")


def microwave_flatbed(v, slot):
    """平板微波炉: brushed silver with a black glass door, a bar handle and a lit display."""
    floor = slot.floor
    floor_shadow(v, 75, floor, 68)
    _, px = microwave_box(v, 6, 144, floor - 88, floor, "#D9DEE4", "#2C323C", "#3A4350", "#C9D0D8")
    v.draw(RRect(px - 12, floor - 78, px - 7, floor - 20, 2.5), CHROME)
    v.draw(RRect(px + 5, floor - 78, 138, floor - 66, 2), "#1F2530")
    v.draw(RRect(px + 8, floor - 75, px + 22, floor - 69, 1), "#7FD3F2")
    for k in range(3):
        v.draw(Ellipse(px + 11 + k * 9, floor - 52, 2.6), "#8E96A3")
    knob(v, (px + 138) / 2, floor - 34, 7, CHROME)


def microwave_steam(v, slot):
    """蒸烤微波炉: a deep black glass steam oven in a steel frame, its water tank on top and an
    amber display."""
    floor = slot.floor
    floor_shadow(v, 75, floor, 70)
    v.draw(RRect(100, floor - 100, 136, floor - 90, 3), "#B9D9EC")
    v.draw(RRect(104, floor - 97, 132, floor - 93, 1.5), "#DDEFF8")
    _, px = microwave_box(v, 4, 146, floor - 92, floor, "#C9D0D8", "#1F2530", "#2F3A48", "#1F2530")
    v.draw(RRect(10, floor - 88, px - 8, floor - 84, 2), CHROME)
    v.draw(RRect(px + 5, floor - 82, 140, floor - 70, 2), "#0F141C")
    v.draw(RRect(px + 8, floor - 79, px + 26, floor - 73, 1), "#FFB74D")
    for k in range(3):
        v.draw(arc(px + 14 + k * 8, floor - 50, 3, 200, 340, 1.6), "#9FE3FF")
    for k in range(2):
        v.draw(RRect(px + 6, floor - 38 + k * 9, 138, floor - 34 + k * 9, 2), "#3E4450")


def microwave_smart(v, slot):
    """智能蒸烤箱: a champagne smart oven, its window lit warm on a roast, a touch screen."""
    floor = slot.floor
    floor_shadow(v, 75, floor, 72)
    champagne = "#E8C88E"
    win, px = microwave_box(v, 2, 148, floor - 96, floor, champagne, "#2C2A2E", "#3A2E2A", "#2C2A2E")
    with v.clip(RRect(*win, 4)):
        v.draw(Rect(*win), VGrad(win[1], win[3], "#FFD98A", "#F2A93B"))
        cx = (win[0] + win[2]) / 2
        v.draw(Ellipse(cx, win[3] - 8, 30, 5), CHROME)
        v.draw(Ellipse(cx, win[3] - 16, 22, 12), "#C46A3A")
        v.draw(Ellipse(cx - 6, win[3] - 21, 9, 4), "#E39A5E")
        v.draw(Rect(win[0], win[1], win[2], win[1] + 4), "#FFF1C9")
    v.draw(RRect(px + 5, floor - 86, 142, floor - 60, 3), "#1F2530")
    v.draw(RRect(px + 8, floor - 83, 139, floor - 63, 2), VGrad(floor - 83, floor - 63, "#9FE3FF", "#5FB6E8"))
    v.draw(Ellipse(px + 17, floor - 73, 4), WHITE)
    for k in range(3):
        v.draw(Ellipse(px + 11 + k * 9, floor - 44, 2.6), GOLD)
    v.draw(RRect(8, floor - 93, px - 8, floor - 89, 2), GOLD_LIGHT)


# ---------------------------------------------------------------------------------------------
# Computer, on the work desk's top.

def code_lines(v, x0, y0, x1, y1, colours=(CORAL, WHITE, art.LEAF)):
    """The coloured lines of the fragment picture's screen."""
    h = y1 - y0
    widths = (0.45, 0.7, 0.35, 0.55)
    for i in range(4):
        y = y0 + h * (0.16 + 0.2 * i)
        v.draw(RRect(x0 + (x1 - x0) * 0.1, y, x0 + (x1 - x0) * (0.1 + widths[i]), y + h * 0.1, h * 0.05),
               colours[i % len(colours)])


def laptop(v, cx, floor, w, h, body, bezel, screen, thick=6.0):
    v.draw(RRect(cx - w / 2, floor - h - thick - 2, cx + w / 2, floor - thick - 2, 6), bezel)
    v.draw(RRect(cx - w / 2 + 5, floor - h - thick + 3, cx + w / 2 - 5, floor - thick - 7, 3), screen)
    v.draw(Polygon([(cx - w / 2 - 10, floor), (cx + w / 2 + 10, floor), (cx + w / 2 + 4, floor - thick - 2),
                    (cx - w / 2 - 4, floor - thick - 2)]), body)
    v.draw(RRect(cx - 14, floor - 4, cx + 14, floor - 2, 1), dark(body, 0.15))
    return (cx - w / 2 + 5, floor - h - thick + 3, cx + w / 2 - 5, floor - thick - 7)


def pc_old_laptop(v, slot):
    """二手笔记本: a thick old laptop in the fragment picture's slate, its screen dim, a sticker and
    tape on a cracked corner."""
    floor = slot.floor
    floor_shadow(v, 80, floor, 62)
    box = laptop(v, 80, floor, 104, 72, "#8E98A6", "#4A5568", "#7E9DB8", 9)
    code_lines(v, *box, ("#D99A92", "#E4EAF0", "#9CC2A4"))
    v.draw(Polygon([(box[2] - 10, box[1]), (box[2], box[1]), (box[2], box[1] + 10)]), "#9FB2C4")
    v.draw(RRect(box[2] - 6, box[1] - 8, box[2] + 8, box[1] + 6, 1), "#F2E6C0")
    v.draw(Ellipse(50, floor - 5, 5, 2), "#FFB4A8")


def pc_thin_laptop(v, slot):
    """轻薄笔记本: a slim silver laptop with a bright screen."""
    floor = slot.floor
    floor_shadow(v, 80, floor, 66)
    box = laptop(v, 80, floor, 116, 78, "#DCE1E6", "#C4CBD3", "#A9D6F3", 4)
    v.draw(Rect(box[0], box[1], box[2], box[3]), VGrad(box[1], box[3], "#A9D6F3", "#D3ECFA"))
    code_lines(v, *box)


def monitor(v, cx, floor, w, h, bezel="#4A5568", foot=None, stand_h=14):
    """A screen on a stand of the fragment picture's colours; gives the screen's box."""
    foot = foot or bezel
    v.draw(RRect(cx - w * 0.24, floor - 8, cx + w * 0.24, floor - 1, 3.5), foot)
    v.draw(Rect(cx - 7, floor - 8 - stand_h, cx + 7, floor - 7), foot)
    v.draw(RRect(cx - w / 2, floor - 8 - stand_h - h, cx + w / 2, floor - 8 - stand_h, 8), bezel)
    return (cx - w / 2 + 6, floor - 8 - stand_h - h + 6, cx + w / 2 - 6, floor - 14 - stand_h)


def pc_desktop(v, slot):
    """家用台式机: the monitor and keyboard of the fragment picture."""
    floor = slot.floor
    floor_shadow(v, 80, floor, 68)
    box = monitor(v, 72, floor - 6, 124, 80)
    v.draw(RRect(*box, 4), VGrad(box[1], box[3], "#A9D6F3", "#D3ECFA"))
    code_lines(v, *box)
    v.draw(RRect(20, floor - 8, 118, floor, 3), "#D3DCE6")
    v.draw(RRect(128, floor - 10, 144, floor, 5), "#D3DCE6")


def pc_gaming(v, slot):
    """高配游戏主机: a wide screen on a game, a glass tower with glowing fans, a lit keyboard."""
    floor = slot.floor
    floor_shadow(v, 80, floor, 76)
    box = monitor(v, 60, floor - 6, 116, 72, "#2A2F3A")
    v.draw(RRect(*box, 4), VGrad(box[1], box[3], "#6E5BC8", "#F28FB0"))
    v.draw(Ellipse(box[0] + 70, box[1] + 22, 12), "#FFE08A")
    v.draw(Polygon([(box[0], box[3]), (box[0] + 30, box[1] + 30), (box[0] + 52, box[3] - 8), (box[0] + 74, box[1] + 36),
                    (box[2], box[3])]), "#3B2E6E")
    # The tower, its side glass showing three fans in changing colours.
    v.draw(RRect(118, floor - 104, 158, floor, 5), "#2A2F3A")
    v.draw(RRect(122, floor - 100, 154, floor - 6, 3), "#1B1F27")
    for k, colour in enumerate(("#FF8A80", "#9F8CFF", "#7FD3F2")):
        cy = floor - 84 + k * 28
        v.draw(Ellipse(138, cy, 16), Glow(138, cy, 16, colour, 0.9))
        v.draw(ring(138, cy, 10, 2.5), colour)
        v.draw(Ellipse(138, cy, 3), colour)
    v.draw(RRect(8, floor - 8, 108, floor, 3), "#2A2F3A")
    for k, colour in enumerate(("#FF8A80", "#FFD45C", "#7CC08A", "#7FD3F2", "#9F8CFF")):
        v.draw(Rect(14 + k * 18, floor - 6, 30 + k * 18, floor - 4), colour)


def pc_workstation(v, slot):
    """专业工作站: a large colour-proof screen on an arm of aluminium, a second screen turned
    upright beside it, a silver tower and a pen tablet."""
    floor = slot.floor
    floor_shadow(v, 80, floor, 78)
    v.draw(RRect(2, floor - 10, 22, floor, 3), CHROME_DEEP)
    v.draw(RRect(8, floor - 96, 16, floor - 8, 3), CHROME)
    box = (20, floor - 122, 118, floor - 54)
    v.draw(RRect(box[0] - 4, box[1] - 4, box[2] + 4, box[3] + 4, 6), "#3A404C")
    v.draw(RRect(*box, 3), VGrad(box[1], box[3], "#FFE3D3", "#FFB4A8"))
    v.draw(Ellipse(48, floor - 88, 14), "#FF8A80")
    v.draw(RRect(72, floor - 108, 110, floor - 70, 4), WHITE)
    v.draw(RRect(78, floor - 100, 104, floor - 94, 2), "#8EC5E8")
    v.draw(RRect(78, floor - 88, 96, floor - 82, 2), art.LEAF)
    v.draw(RRect(126, floor - 92, 158, floor, 5), "#C4CBD3")
    v.draw(RRect(130, floor - 88, 154, floor - 4, 3), "#DCE1E6")
    for k in range(5):
        v.draw(RRect(134, floor - 82 + k * 8, 150, floor - 79 + k * 8, 1.5), "#B2BAC4")
    v.draw(Ellipse(142, floor - 22, 3), "#7FD3F2")
    v.draw(RRect(30, floor - 8, 100, floor, 3), "#3A404C")
    v.draw(RRect(36, floor - 6, 94, floor - 3, 1.5), "#5A606B")
    v.draw(line(86, floor - 12, 104, floor - 30, 3), "#2A2F3A")


# ---------------------------------------------------------------------------------------------
# Refrigerator: its first records are shorter, the last one fills the canvas.

def fridge_body(v, x0, x1, y0, floor, face, shade, r=12):
    v.draw(RRect(x0 + 6, floor - 6, x1 - 6, floor, 2), dark(shade, 0.2))
    v.draw(RRect(x0, y0 + 3, x1, floor - 3, r), shade)
    v.draw(RRect(x0, y0, x1, floor - 6, r), face)


def fridge_single(v, slot):
    """单门小冰箱: a little mint fridge with one door, a dent and a magnet."""
    floor, x0, x1 = slot.floor, 36, 146
    y0 = floor - 178
    floor_shadow(v, 91, floor, 60)
    fridge_body(v, x0, x1, y0, floor, "#CDEDE7", "#A9D7D0")
    v.draw(Rect(x0, y0 + 34, x1, y0 + 37), "#A9D7D0")
    v.draw(RRect(x0 + 10, y0 + 50, x0 + 17, y0 + 100, 3), WHITE)
    v.draw(Ellipse(x1 - 26, y0 + 62, 7), CORAL)
    v.draw(Ellipse(x1 - 38, y0 + 128, 11, 7), "#BCE2DA")
    v.draw(RRect(x0 + 16, y0 + 10, x0 + 44, y0 + 22, 3), "#E0F3EF")


def fridge_two_door(v, slot):
    """双门冰箱: the mint fridge of the fragment picture, freezer on top, a note and a magnet."""
    floor, x0, x1 = slot.floor, 24, 156
    y0 = floor - 276
    floor_shadow(v, 90, floor, 70)
    fridge_body(v, x0, x1, y0, floor, "#CDEDE7", "#A9D7D0", 16)
    v.draw(Rect(x0, y0 + 96, x1, y0 + 101), "#A9D7D0")
    v.draw(RRect(x0 + 12, y0 + 26, x0 + 20, y0 + 76, 4), WHITE)
    v.draw(RRect(x0 + 12, y0 + 120, x0 + 20, y0 + 200, 4), WHITE)
    v.draw(Ellipse(x1 - 36, y0 + 44, 9), CORAL)
    v.draw(RRect(x1 - 56, y0 + 128, x1 - 22, y0 + 152, 3), "#FFE7B8")
    v.draw(RRect(x1 - 50, y0 + 134, x1 - 28, y0 + 137, 1.5), "#F2C88A")


def fridge_three_door(v, slot):
    """三门冰箱: taller, in pale sea-green with silver handles: freezer, a cool drawer, the main
    door."""
    floor, x0, x1 = slot.floor, 16, 164
    y0 = floor - 308
    floor_shadow(v, 90, floor, 78)
    fridge_body(v, x0, x1, y0, floor, "#D4EEEA", "#A8D3CC", 14)
    for y in (y0 + 150, y0 + 210):
        v.draw(Rect(x0, y, x1, y + 4), "#A8D3CC")
    v.draw(RRect(x0 + 12, y0 + 40, x0 + 20, y0 + 120, 4), CHROME)
    v.draw(RRect(x0 + 40, y0 + 168, x1 - 40, y0 + 176, 4), CHROME)
    v.draw(RRect(x0 + 40, y0 + 226, x1 - 40, y0 + 234, 4), CHROME)
    v.draw(RRect(x1 - 62, y0 + 22, x1 - 16, y0 + 44, 4), "#5B6F8C")
    v.draw(RRect(x1 - 56, y0 + 28, x1 - 36, y0 + 38, 2), "#9FE3FF")
    v.draw(Ellipse(x1 - 30, y0 + 80, 8), CORAL)


def fridge_side_by_side(v, slot):
    """对开门冰箱: stainless side-by-side doors, long handles and an ice and water outlet."""
    floor, x0, x1 = slot.floor, 6, 174
    y0 = floor - 326
    floor_shadow(v, 90, floor, 86)
    fridge_body(v, x0, x1, y0, floor, "#DDE3E8", "#B2BCC6", 12)
    mid = 90
    v.draw(Rect(mid - 1.5, y0 + 4, mid + 1.5, floor - 8), "#B2BCC6")
    for x in (mid - 14, mid + 8):
        v.draw(RRect(x, y0 + 60, x + 6, y0 + 190, 3), CHROME_DEEP)
        v.draw(RRect(x + 1, y0 + 60, x + 3, y0 + 186, 1.5), WHITE)
    v.draw(RRect(x0 + 18, y0 + 80, mid - 26, y0 + 150, 6), "#8E99A5")
    v.draw(RRect(x0 + 22, y0 + 84, mid - 30, y0 + 100, 3), "#2E3A4A")
    v.draw(RRect(x0 + 26, y0 + 88, x0 + 40, y0 + 96, 1.5), "#9FE3FF")
    v.draw(RRect(x0 + 32, y0 + 108, mid - 40, y0 + 140, 3), "#5D6875")
    for x in range(int(x0) + 10, int(x1) - 10, 12):
        v.draw(Rect(x, floor - 20, x + 6, floor - 14), "#B2BCC6")


def fridge_built_in(v, slot):
    """嵌入式大冰箱: a built-in French-door fridge in champagne, two drawers below, a touch
    screen and gold handles, set in its own tall cabinet."""
    floor, x0, x1 = slot.floor, 0, 180
    y0 = 2
    floor_shadow(v, 90, floor, 90)
    block(v, x0, y0, x1, floor, 4, "#EAD7BE", 4, "#CDB696", RIM)
    champagne = "#F1DDB6"
    fridge_body(v, x0 + 10, x1 - 10, y0 + 12, floor - 4, champagne, "#D9BD8C", 8)
    mid = 90
    v.draw(Rect(mid - 1.5, y0 + 14, mid + 1.5, y0 + 196), "#D9BD8C")
    for y in (y0 + 196, y0 + 258):
        v.draw(Rect(x0 + 10, y, x1 - 10, y + 4), "#D9BD8C")
    for x in (mid - 12, mid + 6):
        v.draw(RRect(x, y0 + 70, x + 6, y0 + 170, 3), GOLD_DEEP)
        v.draw(RRect(x + 1, y0 + 70, x + 3, y0 + 166, 1.5), GOLD_LIGHT)
    for y in (y0 + 212, y0 + 274):
        bar_handle(v, 90, y, 90, GOLD, 5)
    v.draw(RRect(x0 + 26, y0 + 40, mid - 18, y0 + 104, 5), "#2C323C")
    v.draw(RRect(x0 + 30, y0 + 44, mid - 22, y0 + 100, 3), VGrad(y0 + 44, y0 + 100, "#9FE3FF", "#5FB6E8"))
    v.draw(RRect(x0 + 36, y0 + 52, x0 + 56, y0 + 58, 2), WHITE)
    v.draw(RRect(x0 + 36, y0 + 64, x0 + 50, y0 + 70, 2), "#FFE08A")
    v.draw(RRect(x0 + 36, y0 + 76, x0 + 54, y0 + 82, 2), "#FFB4A8")

# ---------------------------------------------------------------------------------------------
# The pictures: which drawing each record of a slot gets, and how a drawing becomes the piece
# in the flat, its cell picture and a decoration on its furniture.

# Each slot's drawings in the order of its records, from the slot's first record on.
DRAWINGS = {
    "Sofa": [sofa_worn, sofa_simple, sofa_nordic, sofa_leather, sofa_italian],
    "TvDask": [tvdask_second_hand, tvdask_log, tvdask_floating, tvdask_marble],
    "Dask": [dask_folding, dask_wood, dask_lift, dask_walnut, dask_bespoke],
    "Tv": [tv_crt, tv_lcd, tv_curved, tv_laser],
    "Fan": [fan_desk, fan_retro, fan_bladeless],
    "Chest": [chest_plastic, chest_simple, chest_wood, chest_wardrobe],
    "Bed": [bed_iron, bed_wood, bed_upholstered, bed_smart, bed_four_poster],
    "Shoebox": [shoebox_rack, shoebox_flip, shoebox_smart],
    "DiningTables": [dining_folding, dining_log, dining_slate, dining_marble],
    "Washer": [washer_twin_tub, washer_drum, washer_dryer],
    "WorkDesk": [workdesk_fragment, workdesk_solid, workdesk_lift, workdesk_ergonomic, workdesk_executive],
    "AirCondition": [aircon_window, aircon_split, aircon_inverter, aircon_cabinet, aircon_central],
    "Microwave": [microwave_mini, microwave_turntable, microwave_flatbed, microwave_steam, microwave_smart],
    "Pc": [pc_old_laptop, pc_thin_laptop, pc_desktop, pc_gaming, pc_workstation],
    "Refrigerator": [fridge_single, fridge_two_door, fridge_three_door, fridge_side_by_side, fridge_built_in],
}

# The records the tables start every slot on; a slot's other records follow by NextId.
NORMAL_SLOTS = {"Sofa": 101, "TvDask": 201, "Dask": 301, "Fan": 401, "Chest": 501, "Bed": 601, "Tv": 701,
                "Shoebox": 801, "DiningTables": 901, "Washer": 1001}
SPECIAL_SLOTS = {"WorkDesk": 1101, "AirCondition": 1201, "Microwave": 1301, "Pc": 1401, "Refrigerator": 1501}

# (table, picture group, cell picture size, the table's slots)
FURNITURE_TABLES = [
    ("NormalFurniture", "ptjj", 120, NORMAL_SLOTS),
    ("SpecialFurniture", "jzjj", 160, SPECIAL_SLOTS),
]
DECORATION_SIZE = 96


def flat_picture(slot, draw):
    cv = art.Canvas(slot.w, slot.h)
    draw(View(cv), slot)
    return cv


def cell_picture(slot, draw, size):
    """The piece centred on a clear square, its shadow round its feet."""
    cv = art.Canvas(size, size)
    room = size * 0.88
    scale = min(room / slot.w, (room - size * 0.06) / slot.h)
    dx = (size - slot.w * scale) / 2
    dy = (size - slot.h * scale) / 2 - size * 0.02
    view = View(cv, scale, dx, dy, cell=True)
    # Only what the flat shows of the piece, and its shadow below its feet.
    with view.clip(Rect(0, 0, slot.w, slot.h * 1.25)):
        draw(view, slot)
    return cv


def decoration_picture(draw):
    """A decoration as it sits on its furniture: its cell drawing made smaller, the middle of its
    shadow on the canvas's bottom edge."""
    cv = art.Canvas(DECORATION_SIZE, DECORATION_SIZE)
    scale = DECORATION_SIZE / art.ICON
    draw(View(cv, scale, 0, DECORATION_SIZE - 118 * scale))
    return cv


def decoration_drawing(icon):
    """make-art.py draws the decoration of cell picture "xwj_<thing>" with draw_<thing>."""
    return getattr(art, "draw_" + icon[len("xwj_"):], None) if icon.startswith("xwj_") else None


def read_table(name):
    path = os.path.join(ROOT, "textasset", name + ".csv")
    with open(path, encoding="utf-8-sig", newline="") as text:
        return list(csv.DictReader(text))


def chain(rows, first):
    """The records of one slot in order, from its first record along NextId."""
    by_id = {row.get("Id", "").strip(): row for row in rows}
    out, seen, key = [], set(), str(first)
    while key in by_id and key not in seen:
        seen.add(key)
        out.append(by_id[key])
        key = (by_id[key].get("NextId") or "0").strip()
    return out


def picture_jobs(slots):
    """(group, name, how to draw it) for every picture the furniture tables ask for that is drawn
    here; how is ("flat", slot, record), ("cell", slot, record, size) or ("decoration", icon)."""
    jobs = []
    for table, group, size, firsts in FURNITURE_TABLES:
        rows = read_table(table)
        for name, first in firsts.items():
            slot = slots.get(name)
            if slot is None:
                continue
            for index, row in enumerate(chain(rows, first)):
                if index >= len(DRAWINGS.get(name, ())):
                    continue
                icon, main = (row.get("Icon") or "").strip(), (row.get("MainIcon") or "").strip()
                if icon:
                    jobs.append((group, icon, ("cell", slot, index, size)))
                if main:
                    jobs.append((group, main, ("flat", slot, index)))
    for row in read_table("SmallFurniture"):
        icon, main = (row.get("Icon") or "").strip(), (row.get("MainIcon") or "").strip()
        if main and decoration_drawing(icon):
            jobs.append(("xiaowujian", main, ("decoration", icon)))
    return jobs


def render(job):
    group, name, how = job
    if how[0] == "decoration":
        cv = decoration_picture(decoration_drawing(how[1]))
    else:
        slot, draw = how[1], DRAWINGS[how[1].name][how[2]]
        cv = cell_picture(slot, draw, how[3]) if how[0] == "cell" else flat_picture(slot, draw)
    path = os.path.join(ROOT, group, name + ".png")
    art.write_png(path, cv.w, cv.h, cv.pixels())
    return f"{group}/{name}.png  {cv.w}x{cv.h}  {os.path.getsize(path)} bytes"


# The picture columns of the furniture tables and the group each is looked up in.
TABLE_PICTURES = [
    ("NormalFurniture", ("Icon", "MainIcon"), "ptjj"),
    ("SpecialFurniture", ("Icon", "MainIcon"), "jzjj"),
    ("SmallFurniture", ("Icon", "MainIcon"), "xiaowujian"),
]


def pictures_without_art(drawn):
    missing = []
    for table, columns, group in TABLE_PICTURES:
        try:
            rows = read_table(table)
        except OSError as error:
            missing.append(f"{table}.csv cannot be read: {error}")
            continue
        for row in rows:
            for column in columns:
                name = (row.get(column) or "").strip()
                if not name or (group, name) in drawn:
                    continue
                if not os.path.isfile(os.path.join(ROOT, group, name + ".png")):
                    missing.append(f"{group}/{name} (from {table}.{column})")
    return missing


def main(wanted):
    try:
        slots = load_slots()
        jobs = picture_jobs(slots)
    except (OSError, ValueError, KeyError, TypeError) as error:
        sys.exit(f"cannot read the flat's layout or the furniture tables: {error}")
    known = {name for _, name, _ in jobs} | set(DRAWINGS)
    unknown = [name for name in wanted if name not in known]
    if unknown:
        sys.exit("unknown picture or slot: " + ", ".join(unknown))
    chosen = [job for job in jobs
              if not wanted or job[1] in wanted or (job[2][0] != "decoration" and job[2][1].name in wanted)]
    with ProcessPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for report in pool.map(render, chosen):
            print(report)
    print(f"{len(chosen)} pictures written")
    for name in sorted(set(DRAWINGS) - set(slots)):
        print(f"no canvas for slot {name} in {os.path.relpath(LAYOUT, os.path.join(ROOT, '..'))}")
    for entry in pictures_without_art({(group, name) for group, name, _ in jobs}):
        print("no picture for " + entry)


if __name__ == "__main__":
    main(sys.argv[1:])
