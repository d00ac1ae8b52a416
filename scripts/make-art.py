#!/usr/bin/env python3
"""Draws the pictures of the story screens into resources/<group>/<name>.png.

Run from anywhere: python3 scripts/make-art.py [NAME ...]
With names (such as chapter_bg_2 or xwj_lamp) only those pictures are drawn again.

Chapter card scenes (group "ChapterBg"), the half-body characters on them ("halfbodyicon"),
the reward icons of the pass window ("common", "suipian", "xiaowujian"), the "+1" pop-up's
EQ and IQ pictures ("eqiq") and its stamina bolt ("common"), and the chapter-complete title
("guanqia"). At the end it names any picture the chapter or item table asks for that has no
file and no drawing here.

Everything is drawn here from flat shapes in the game's soft palette, standard library only:
each picture is rasterised at several samples a pixel and averaged down, so edges are smooth,
and the output is the same on every run. The .png files it writes are the ones committed;
run it again only to change the pictures.
"""
import csv
import math
import operator
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


# ---------------------------------------------------------------------------------------------
# Shapes: each answers, for one height y, the covered stretches [x0, x1) of that row.

def _merge(spans):
    spans = sorted(s for s in spans if s[1] > s[0])
    out = []
    for a, b in spans:
        if out and a <= out[-1][1]:
            if b > out[-1][1]:
                out[-1] = (out[-1][0], b)
        else:
            out.append((a, b))
    return out


def _subtract(spans, cut):
    out = []
    for a, b in spans:
        pieces = [(a, b)]
        for c, d in cut:
            nxt = []
            for p, q in pieces:
                if d <= p or c >= q:
                    nxt.append((p, q))
                    continue
                if c > p:
                    nxt.append((p, c))
                if d < q:
                    nxt.append((d, q))
            pieces = nxt
        out.extend(pieces)
    return out


def _intersect(first, second):
    out = []
    for a, b in first:
        for c, d in second:
            lo, hi = max(a, c), min(b, d)
            if hi > lo:
                out.append((lo, hi))
    return _merge(out)


class Shape:
    box = (0.0, 0.0, 0.0, 0.0)

    def spans(self, y):
        raise NotImplementedError

    def __or__(self, other):
        return Union(self, other)

    def __sub__(self, other):
        return Diff(self, other)

    def __and__(self, other):
        return Intersect(self, other)


class Rect(Shape):
    def __init__(self, x0, y0, x1, y1):
        self.box = (x0, y0, x1, y1)

    def spans(self, y):
        x0, y0, x1, y1 = self.box
        return [(x0, x1)] if y0 <= y < y1 else []


class RRect(Shape):
    """A rectangle with round corners; r is one radius or (top-left, top-right, bottom-right,
    bottom-left)."""

    def __init__(self, x0, y0, x1, y1, r):
        self.box = (x0, y0, x1, y1)
        limit = min(x1 - x0, y1 - y0) / 2
        radii = r if isinstance(r, (tuple, list)) else (r, r, r, r)
        self.radii = tuple(max(0.0, min(limit, v)) for v in radii)

    def spans(self, y):
        x0, y0, x1, y1 = self.box
        if not y0 <= y < y1:
            return []
        tl, tr, br, bl = self.radii

        def inset(top, bottom):
            if top > 0 and y < y0 + top:
                d = y0 + top - y
                return top - math.sqrt(max(0.0, top * top - d * d))
            if bottom > 0 and y > y1 - bottom:
                d = y - (y1 - bottom)
                return bottom - math.sqrt(max(0.0, bottom * bottom - d * d))
            return 0.0

        a, b = x0 + inset(tl, bl), x1 - inset(tr, br)
        return [(a, b)] if b > a else []


class Ellipse(Shape):
    def __init__(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        self.c, self.r = (cx, cy), (rx, ry)
        self.box = (cx - rx, cy - ry, cx + rx, cy + ry)

    def spans(self, y):
        (cx, cy), (rx, ry) = self.c, self.r
        t = (y - cy) / ry
        if abs(t) >= 1:
            return []
        dx = rx * math.sqrt(1 - t * t)
        return [(cx - dx, cx + dx)]


class Polygon(Shape):
    """Filled by the even-odd rule."""

    def __init__(self, points):
        self.edges = []
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if ya != yb:
                self.edges.append((xa, ya, xb, yb))
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def spans(self, y):
        xs = []
        for xa, ya, xb, yb in self.edges:
            if (ya <= y < yb) or (yb <= y < ya):
                xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
        xs.sort()
        return [(xs[i], xs[i + 1]) for i in range(0, len(xs) - 1, 2)]


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes
        self.box = (min(s.box[0] for s in shapes), min(s.box[1] for s in shapes),
                    max(s.box[2] for s in shapes), max(s.box[3] for s in shapes))

    def spans(self, y):
        out = []
        for s in self.shapes:
            if s.box[1] <= y < s.box[3]:
                out.extend(s.spans(y))
        return _merge(out)


class Diff(Shape):
    def __init__(self, keep, cut):
        self.keep, self.cut = keep, cut
        self.box = keep.box

    def spans(self, y):
        kept = _merge(self.keep.spans(y))
        if not kept or not self.cut.box[1] <= y < self.cut.box[3]:
            return kept
        return _subtract(kept, _merge(self.cut.spans(y)))


class Intersect(Shape):
    def __init__(self, first, second):
        self.first, self.second = first, second
        a, b = first.box, second.box
        self.box = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))

    def spans(self, y):
        if not self.box[1] <= y < self.box[3]:
            return []
        return _intersect(_merge(self.first.spans(y)), _merge(self.second.spans(y)))


def union(shapes):
    return Union(*shapes)


def line(x0, y0, x1, y1, width):
    """A stroke with round ends."""
    r = width / 2
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) or 1e-9
    nx, ny = -dy / length * r, dx / length * r
    quad = Polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])
    return Union(quad, Ellipse(x0, y0, r), Ellipse(x1, y1, r))


def polyline(points, width):
    return union([line(*points[i], *points[i + 1], width) for i in range(len(points) - 1)])


def arc_points(cx, cy, rx, ry, a0, a1, steps=24):
    """Points along an ellipse from angle a0 to a1 in degrees; 0 is right, 90 is down."""
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def arc(cx, cy, r, a0, a1, width, ry=None):
    return polyline(arc_points(cx, cy, r, r if ry is None else ry, a0, a1), width)


def oval(cx, cy, rx, ry, angle, steps=40):
    """A turned ellipse."""
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)
    pts = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return Polygon(pts)


def ring(cx, cy, r, width):
    return Diff(Ellipse(cx, cy, r), Ellipse(cx, cy, r - width))


def star(cx, cy, outer, inner, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + 180 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return Polygon(pts)


def heart(cx, cy, size):
    """A heart about size wide, centred on (cx, cy)."""
    pts = []
    for i in range(72):
        t = 2 * math.pi * i / 72
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 34, cy - (y + 2.5) * size / 34))
    return Polygon(pts)


def puzzle(x, y, size):
    """A puzzle piece whose square body starts at (x, y): a knob on top and on the right."""
    body = RRect(x, y, x + size, y + size, size * 0.14)
    knob = size * 0.2
    return union([body, Ellipse(x + size / 2, y - knob * 0.45, knob),
                  Ellipse(x + size + knob * 0.45, y + size / 2, knob)])


# ---------------------------------------------------------------------------------------------
# Colours

def rgb(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


def mix(first, second, t):
    first = rgb(first) if isinstance(first, str) else first
    second = rgb(second) if isinstance(second, str) else second
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(first, second))


class VGrad:
    """A colour that changes from top to bottom between y0 and y1."""

    def __init__(self, y0, y1, top, bottom):
        self.y0, self.y1 = y0, y1
        self.top = rgb(top) if isinstance(top, str) else top
        self.bottom = rgb(bottom) if isinstance(bottom, str) else bottom

    def at(self, y):
        t = 0.0 if self.y1 == self.y0 else min(1.0, max(0.0, (y - self.y0) / (self.y1 - self.y0)))
        return mix(self.top, self.bottom, t)


class Glow:
    """A soft round light, strongest at its centre and gone at radius r."""

    def __init__(self, cx, cy, r, colour, strength=1.0):
        self.cx, self.cy, self.r = cx, cy, r
        self.colour = rgb(colour) if isinstance(colour, str) else colour
        self.strength = strength

    def at_point(self, x, y):
        d = math.hypot(x - self.cx, y - self.cy) / self.r
        t = max(0.0, 1 - d)
        return self.colour[:3] + (int(self.colour[3] * self.strength * t * t),)


# ---------------------------------------------------------------------------------------------
# The canvas: straight RGBA at ss x ss samples a pixel.

class Canvas:
    def __init__(self, width, height, ss=4, background=None):
        self.w, self.h, self.ss = width, height, ss
        self.W, self.H = width * ss, height * ss
        fill = bytes(rgb(background)) if isinstance(background, str) else bytes(4)
        self.px = bytearray(fill * (self.W * self.H))
        self.clips = []

    def clip(self, shape):
        canvas = self

        class _Clip:
            def __enter__(self):
                canvas.clips.append(shape)

            def __exit__(self, *exc):
                canvas.clips.pop()

        return _Clip()

    def draw(self, shape, colour, alpha=1.0):
        for clip in self.clips:
            shape = Intersect(shape, clip)
        if isinstance(colour, str):
            colour = rgb(colour)
        ss, W = self.ss, self.W
        x0, y0, x1, y1 = shape.box
        j0, j1 = max(0, int(math.floor(y0 * ss))), min(self.H, int(math.ceil(y1 * ss)))
        for j in range(j0, j1):
            yc = (j + 0.5) / ss
            spans = shape.spans(yc)
            if not spans:
                continue
            if isinstance(colour, VGrad):
                c = colour.at(yc)
            elif isinstance(colour, Glow):
                c = None
            else:
                c = colour
            base = j * W
            for xa, xb in spans:
                i0 = max(0, int(math.ceil(xa * ss - 0.5)))
                i1 = min(W, int(math.ceil(xb * ss - 0.5)))
                if i1 <= i0:
                    continue
                if c is None:
                    for i in range(i0, i1):
                        self._blend(base + i, colour.at_point((i + 0.5) / ss, yc), alpha)
                    continue
                a = int(round(c[3] * alpha))
                if a >= 255:
                    self.px[(base + i0) * 4:(base + i1) * 4] = bytes((c[0], c[1], c[2], 255)) * (i1 - i0)
                elif a > 0:
                    for i in range(i0, i1):
                        self._blend(base + i, c[:3] + (a,), 1.0)

    def _blend(self, index, c, alpha):
        sa = c[3] * alpha / 255
        if sa <= 0:
            return
        p = self.px
        k = index * 4
        da = p[k + 3] / 255
        oa = sa + da * (1 - sa)
        for ch in range(3):
            p[k + ch] = int(round((c[ch] * sa + p[k + ch] * da * (1 - sa)) / oa))
        p[k + 3] = int(round(oa * 255))

    def keep_only(self, shape):
        """Clears everything outside the shape (used for the round corners of the cards)."""
        ss, W = self.ss, self.W
        for j in range(self.H):
            yc = (j + 0.5) / ss
            covered = [(max(0, int(math.ceil(a * ss - 0.5))), min(W, int(math.ceil(b * ss - 0.5))))
                       for a, b in _merge(shape.spans(yc))]
            start = 0
            for i0, i1 in covered + [(W, W)]:
                if i0 > start:
                    self.px[(j * W + start) * 4:(j * W + i0) * 4] = bytes(4 * (i0 - start))
                start = max(start, i1)

    def pixels(self):
        """Averages the samples down to one RGBA row of bytes per pixel row."""
        ss, W, w = self.ss, self.W, self.w
        count = ss * ss
        rows = []
        view = memoryview(self.px)
        for y in range(self.h):
            sr, sg, sb, sa = [0] * w, [0] * w, [0] * w, [0] * w
            for k in range(ss):
                row = view[(y * ss + k) * W * 4:(y * ss + k + 1) * W * 4]
                a = row[3::4]
                r = list(map(operator.mul, row[0::4], a))
                g = list(map(operator.mul, row[1::4], a))
                b = list(map(operator.mul, row[2::4], a))
                for q in range(ss):
                    sr = list(map(operator.add, sr, r[q::ss]))
                    sg = list(map(operator.add, sg, g[q::ss]))
                    sb = list(map(operator.add, sb, b[q::ss]))
                    sa = list(map(operator.add, sa, a[q::ss]))
            out = bytearray(w * 4)
            for x in range(w):
                total = sa[x]
                if total:
                    half = total // 2
                    out[x * 4] = (sr[x] + half) // total
                    out[x * 4 + 1] = (sg[x] + half) // total
                    out[x * 4 + 2] = (sb[x] + half) // total
                    out[x * 4 + 3] = (total + count // 2) // count
            rows.append(bytes(out))
        return rows


# ---------------------------------------------------------------------------------------------
# PNG writing, with a filter picked per row the usual way (smallest sum of signed bytes).

def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filtered(row, prev, bpp):
    n = len(row)
    left = bytes(bpp) + row[:n - bpp]
    upleft = bytes(bpp) + prev[:n - bpp]
    options = [
        bytes(row),
        bytes((x - a) & 255 for x, a in zip(row, left)),
        bytes((x - b) & 255 for x, b in zip(row, prev)),
        bytes((x - ((a + b) >> 1)) & 255 for x, a, b in zip(row, left, prev)),
        bytes((x - _paeth(a, b, c)) & 255 for x, a, b, c in zip(row, left, prev, upleft)),
    ]
    best = min(range(5), key=lambda f: sum(v if v < 128 else 256 - v for v in options[f]))
    return bytes((best,)) + options[best]


def write_png(path, width, height, rows):
    raw = bytearray()
    prev = bytes(width * 4)
    for row in rows:
        raw += _filtered(row, prev, 4)
        prev = row

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    data = (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


class Dice:
    """A small fixed pseudo-random sequence, so scattered lights land the same way every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def between(self, lo, hi):
        return lo + (hi - lo) * self.next()


# ---------------------------------------------------------------------------------------------
# The game's palette and the cast's colours (the same as their chat head pictures).

CORAL = "#FF8A80"
CORAL_DEEP = "#FF7064"
TEXT = "#4A3B36"
SECONDARY = "#8D7B74"
LINE = "#F3D9CC"
WHITE = "#FFFFFF"
SKIN = "#FFE3D3"
SKIN_SHADE = "#F6CDBB"
BLUSH = "#FFC4B6"
MOUTH = "#C0564B"
GOLD = "#FFC94D"
GOLD_DEEP = "#F2A93B"
LEAF = "#7CC08A"
LEAF_DEEP = "#5FAE74"
WOOD = "#D9A77E"
WOOD_DEEP = "#B9825A"

CAST = {
    "linxiaoyu": {"hair": "#8A5A44", "hair_light": "#A5735B", "top": "#FFB4A8", "top_deep": "#F2988C",
                  "badge": "#FFD6CC", "accent": "#FF8A80"},
    "guchen": {"hair": "#2F2A33", "hair_light": "#4A4350", "top": "#5B6F8C", "top_deep": "#4A5C77",
               "badge": "#CFE3F2", "accent": "#5B6F8C"},
    "suman": {"hair": "#B2473E", "hair_light": "#C8615A", "top": "#F29E4C", "top_deep": "#DE8A3A",
              "badge": "#FFE7B8", "accent": "#F29E4C"},
}


# ---------------------------------------------------------------------------------------------
# The three characters: one head drawing at any size, used for the half-body pictures and,
# small, on the character fragment badges. (cx, cy) is the centre of the face, s its half-width.

def wave_points(x, y0, y1, amp, phase, steps=24):
    return [(x + amp * math.sin(phase + 2.2 * math.pi * i / steps), y0 + (y1 - y0) * i / steps)
            for i in range(steps + 1)]


def wavy_lock(x, y0, y1, width, amp, phase):
    """A lock of hair swaying from side to side, narrowing to a round tip at the bottom."""
    centre = wave_points(x, y0, y1, amp, phase)
    n = len(centre) - 1
    left, right = [], []
    for i, (px, py) in enumerate(centre):
        half = width / 2 * (1 - 0.45 * (i / n) ** 2)
        left.append((px - half, py))
        right.append((px + half, py))
    tip = centre[-1]
    return Union(Polygon(left + right[::-1]), Ellipse(tip[0], tip[1], width / 2 * 0.55))


def face_features(cv, cx, cy, s):
    for side in (-1, 1):
        ex, ey = cx + side * 0.37 * s, cy + 0.12 * s
        cv.draw(Ellipse(ex, ey, 0.105 * s, 0.13 * s), TEXT)
        cv.draw(Ellipse(ex + 0.035 * s, ey - 0.045 * s, 0.04 * s), WHITE)
        cv.draw(Ellipse(cx + side * 0.62 * s, cy + 0.38 * s, 0.17 * s, 0.095 * s), BLUSH)
    cv.draw(arc(cx, cy + 0.27 * s, 0.14 * s, 25, 155, 0.06 * s), MOUTH)


def hair_back(cv, who, cx, cy, s):
    hair = CAST[who]["hair"]
    if who == "linxiaoyu":
        # A bob that stops at the jaw.
        cv.draw(RRect(cx - 1.2 * s, cy - 1.18 * s, cx + 1.2 * s, cy + 0.92 * s,
                      (1.15 * s, 1.15 * s, 0.35 * s, 0.35 * s)), hair)
    elif who == "suman":
        # Long hair down past the shoulders, its lower edge in soft waves.
        parts = [Ellipse(cx, cy - 0.2 * s, 1.24 * s, 1.12 * s),
                 RRect(cx - 1.24 * s, cy - 0.2 * s, cx + 1.24 * s, cy + 1.9 * s, 0.5 * s),
                 wavy_lock(cx - 1.02 * s, cy - 0.1 * s, cy + 2.15 * s, 0.5 * s, 0.09 * s, 0.0),
                 wavy_lock(cx + 1.02 * s, cy - 0.1 * s, cy + 2.15 * s, 0.5 * s, 0.09 * s, math.pi)]
        cv.draw(union(parts), hair)
    elif who == "guchen":
        # Ears show beside short hair.
        for side in (-1, 1):
            cv.draw(Ellipse(cx + side * 0.98 * s, cy + 0.12 * s, 0.17 * s, 0.2 * s), SKIN_SHADE)


def hair_front(cv, who, cx, cy, s):
    c = CAST[who]
    if who == "linxiaoyu":
        cap = Ellipse(cx, cy - 0.32 * s, 1.14 * s, 0.9 * s)
        fringe = cap - Ellipse(cx + 0.38 * s, cy + 0.52 * s, 1.28 * s, 0.92 * s)
        cv.draw(fringe, c["hair"])
        cv.draw(arc(cx - 0.2 * s, cy - 0.2 * s, 0.75 * s, 205, 250, 0.07 * s), c["hair_light"])
        # The white flower clip.
        fx, fy = cx - 0.72 * s, cy - 0.62 * s
        for i in range(5):
            a = math.radians(-90 + 72 * i)
            cv.draw(Ellipse(fx + 0.15 * s * math.cos(a), fy + 0.15 * s * math.sin(a), 0.12 * s), WHITE)
        cv.draw(Ellipse(fx, fy, 0.085 * s), GOLD)
    elif who == "guchen":
        cap = Ellipse(cx, cy - 0.3 * s, 1.08 * s, 0.9 * s)
        fringe = cap - Ellipse(cx + 0.28 * s, cy + 0.52 * s, 1.02 * s, 0.86 * s)
        cv.draw(fringe, c["hair"])
        # A neat side parting.
        cv.draw(arc(cx - 0.35 * s, cy - 0.3 * s, 0.62 * s, 235, 290, 0.06 * s), c["hair_light"])
        # Round glasses.
        for side in (-1, 1):
            cv.draw(ring(cx + side * 0.37 * s, cy + 0.12 * s, 0.26 * s, 0.06 * s), TEXT)
        cv.draw(arc(cx, cy + 0.14 * s, 0.12 * s, 200, 340, 0.06 * s), TEXT)
    elif who == "suman":
        cap = Ellipse(cx, cy - 0.3 * s, 1.16 * s, 0.92 * s)
        fringe = cap - Ellipse(cx - 0.42 * s, cy + 0.5 * s, 1.3 * s, 0.9 * s)
        cv.draw(fringe, c["hair"])
        cv.draw(arc(cx + 0.25 * s, cy - 0.22 * s, 0.72 * s, 290, 335, 0.07 * s), c["hair_light"])


def head(cv, who, cx, cy, s):
    hair_back(cv, who, cx, cy, s)
    cv.draw(Ellipse(cx, cy, s, 0.98 * s), SKIN)
    face_features(cv, cx, cy, s)
    hair_front(cv, who, cx, cy, s)


def half_body(who):
    w, h = 210, 245
    cv = Canvas(w, h)
    c = CAST[who]
    cx, cy, s = w / 2, 96, 55
    if who == "suman":
        hair_back(cv, who, cx, cy, s)
    # Neck and shoulders.
    cv.draw(RRect(cx - 0.3 * s, cy + 0.6 * s, cx + 0.3 * s, cy + 1.4 * s, 0.12 * s), SKIN_SHADE)
    body = RRect(cx - 1.72 * s, cy + 1.22 * s, cx + 1.72 * s, h + 60, (0.9 * s, 0.9 * s, 0, 0))
    cv.draw(body, c["top"])
    if who == "linxiaoyu":
        # A round white collar and a few dots of paint on the smock.
        for side in (-1, 1):
            cv.draw(Ellipse(cx + side * 0.3 * s, cy + 1.32 * s, 0.4 * s, 0.24 * s), WHITE)
        cv.draw(Ellipse(cx, cy + 1.18 * s, 0.3 * s, 0.14 * s), SKIN_SHADE)
        for (dx, dy, col) in ((-0.95, 2.05, "#8EC5E8"), (-0.7, 2.3, GOLD), (-1.05, 2.45, LEAF)):
            cv.draw(Ellipse(cx + dx * s, cy + dy * s, 0.11 * s), col)
    elif who == "guchen":
        # Shirt collar points and buttons.
        for side in (-1, 1):
            cv.draw(Polygon([(cx, cy + 1.4 * s), (cx + side * 0.52 * s, cy + 1.16 * s),
                             (cx + side * 0.4 * s, cy + 1.68 * s)]), "#EAF1F8")
        cv.draw(Rect(cx - 0.025 * s, cy + 1.45 * s, cx + 0.025 * s, h), c["top_deep"])
        for i in range(2):
            cv.draw(Ellipse(cx + 0.12 * s, cy + (1.95 + 0.42 * i) * s, 0.055 * s), "#EAF1F8")
    elif who == "suman":
        # A café apron over the top.
        cv.draw(Ellipse(cx, cy + 1.2 * s, 0.3 * s, 0.14 * s), SKIN_SHADE)
        cv.draw(RRect(cx - 0.72 * s, cy + 1.9 * s, cx + 0.72 * s, h + 20, 0.16 * s), "#FFF6EA")
        for side in (-1, 1):
            cv.draw(line(cx + side * 0.62 * s, cy + 1.95 * s, cx + side * 0.36 * s, cy + 1.25 * s, 0.1 * s), "#FFF6EA")
        cv.draw(RRect(cx - 0.3 * s, cy + 2.2 * s, cx + 0.3 * s, cy + 2.55 * s, 0.06 * s), LINE)
    if who == "suman":
        cv.draw(Ellipse(cx, cy, s, 0.98 * s), SKIN)
        face_features(cv, cx, cy, s)
        hair_front(cv, who, cx, cy, s)
        # Two wavy locks falling over the shoulders in front.
        for side, phase in ((-1, 0.0), (1, math.pi)):
            x = cx + side * 1.0 * s
            cv.draw(wavy_lock(x, cy + 0.2 * s, cy + 2.35 * s, 0.36 * s, 0.1 * s, phase), c["hair"])
            cv.draw(polyline(wave_points(x + side * 0.02 * s, cy + 0.9 * s, cy + 2.0 * s, 0.08 * s, phase), 0.05 * s),
                    c["hair_light"])
    else:
        head(cv, who, cx, cy, s)
    return cv


# ---------------------------------------------------------------------------------------------
# Chapter card scenes, 460 x 280 with the card's round corners. The chapter's character stands
# over the lower right of the card, so each scene keeps what matters to the left.

SCENE_W, SCENE_H = 460, 280


def scene_canvas(wall_top, wall_bottom, floor_y, floor_top, floor_bottom):
    cv = Canvas(SCENE_W, SCENE_H)
    cv.draw(Rect(0, 0, SCENE_W, floor_y), VGrad(0, floor_y, wall_top, wall_bottom))
    if floor_y < SCENE_H:
        cv.draw(Rect(0, floor_y, SCENE_W, SCENE_H), VGrad(floor_y, SCENE_H, floor_top, floor_bottom))
    return cv


def finish_scene(cv):
    cv.keep_only(RRect(0, 0, SCENE_W, SCENE_H, 40))
    return cv


def plant(cv, cx, base, size, pot=CORAL):
    """A round potted plant standing on base."""
    cv.draw(RRect(cx - size * 0.42, base - size * 0.62, cx + size * 0.42, base, (2, 2, size * 0.16, size * 0.16)), pot)
    cv.draw(Rect(cx - size * 0.46, base - size * 0.66, cx + size * 0.46, base - size * 0.54), mix(pot, "#000000", 0.08))
    leaves = union([Ellipse(cx, base - size * 1.2, size * 0.36), Ellipse(cx - size * 0.32, base - size * 0.92, size * 0.3),
                    Ellipse(cx + size * 0.32, base - size * 0.9, size * 0.3)])
    cv.draw(leaves, LEAF)
    cv.draw(Ellipse(cx - size * 0.1, base - size * 1.3, size * 0.12), "#9ED3A7")


def cardboard_box(cv, x0, y0, x1, y1):
    cv.draw(RRect(x0, y0, x1, y1, 4), "#DDAE7E")
    cv.draw(RRect(x0, y0, x1, y0 + (y1 - y0) * 0.22, (4, 4, 0, 0)), "#CC9868")
    mid = (x0 + x1) / 2
    cv.draw(Rect(mid - 7, y0, mid + 7, y0 + (y1 - y0) * 0.55), "#EED2AE")
    w, h = x1 - x0, y1 - y0
    cv.draw(RRect(x0 + w * 0.12, y1 - h * 0.34, x0 + w * 0.38, y1 - h * 0.14, 2), "#FFF7EE")


def chapter_moving_day():
    """搬家这天: a bright empty flat with boxes still to unpack."""
    cv = scene_canvas("#FFF3E8", "#FDE3D3", 206, "#EBC7A8", "#DDAE8B")
    cv.draw(Rect(0, 202, SCENE_W, 208), "#F3D9CC")
    # The window with a sunny sky and a patch of light on the floor.
    cv.draw(RRect(34, 30, 196, 150, 10), WHITE)
    with cv.clip(Rect(42, 38, 188, 142)):
        cv.draw(Rect(42, 38, 188, 142), VGrad(38, 142, "#BDE2F6", "#E6F4FB"))
        cv.draw(Ellipse(160, 66, 20), "#FFE08A")
        cv.draw(union([Ellipse(70, 110, 18), Ellipse(92, 102, 22), Ellipse(114, 112, 16), Rect(70, 110, 114, 128)]), WHITE)
    cv.draw(Rect(112, 38, 118, 142), WHITE)
    cv.draw(Rect(42, 88, 188, 94), WHITE)
    cv.draw(Polygon([(60, 208), (190, 208), (250, 276), (40, 276)]), "#FFFFFF", 0.28)
    # A door on the far wall, left open for the move.
    cv.draw(RRect(300, 58, 392, 206, (8, 8, 0, 0)), "#F6C9B8")
    cv.draw(RRect(308, 66, 384, 206, (5, 5, 0, 0)), "#FBD9CB")
    cv.draw(Ellipse(372, 140, 5), "#E0A38E")
    # Boxes stacked by the window, a rolled rug and a plant waiting for a place.
    cv.draw(RRect(206, 110, 228, 230, 10), "#FF9E94")
    cv.draw(Ellipse(217, 112, 11, 5), "#FFC0B8")
    cardboard_box(cv, 44, 150, 160, 236)
    cardboard_box(cv, 66, 104, 146, 152)
    cardboard_box(cv, 160, 178, 246, 240)
    plant(cv, 262, 240, 40, "#FFFFFF")
    cv.draw(Ellipse(150, 250, 110, 6), "#C99A78", 0.35)
    return finish_scene(cv)


def office_window_city(cv, x0, y0, x1, y1):
    cv.draw(RRect(x0 - 8, y0 - 8, x1 + 8, y1 + 8, 10), WHITE)
    with cv.clip(Rect(x0, y0, x1, y1)):
        cv.draw(Rect(x0, y0, x1, y1), VGrad(y0, y1, "#CBE6F7", "#EFF8FC"))
        dice = Dice(7)
        x = x0 - 6
        while x < x1:
            bw = dice.between(26, 44)
            top = y0 + dice.between(18, 60)
            colour = ("#C6DAEB", "#B5CCE0", "#D6E5F0", "#BFD4E8")[int(dice.next() * 4)]
            cv.draw(Rect(x, top, x + bw, y1), colour)
            for wy in range(int(top) + 8, int(y1) - 4, 12):
                cv.draw(Rect(x + 6, wy, x + bw - 6, wy + 4), "#FFFFFF", 0.55)
            x += bw + dice.between(2, 8)
    third = (x1 - x0) / 3
    for i in (1, 2):
        cv.draw(Rect(x0 + third * i - 3, y0, x0 + third * i + 3, y1), WHITE)


def chapter_first_job():
    """初入职场: a desk of one's own by the office window."""
    cv = scene_canvas("#EEF5FA", "#E2EDF5", 214, "#F1E3D8", "#E5D0C1")
    office_window_city(cv, 32, 34, 276, 132)
    # A wall clock up in the corner, clear of the character's head.
    cv.draw(Ellipse(404, 44, 21), WHITE)
    cv.draw(ring(404, 44, 21, 3.5), "#C9D8E6")
    cv.draw(line(404, 44, 404, 31, 3.5), TEXT)
    cv.draw(line(404, 44, 414, 49, 3.5), TEXT)
    # The chair behind the desk: its back above the top, its stem and feet below.
    cv.draw(RRect(100, 142, 174, 190, 14), CORAL)
    cv.draw(Rect(132, 196, 142, 246), "#B8C4D2")
    cv.draw(RRect(104, 244, 170, 251, 3.5), "#B8C4D2")
    for x in (108, 166):
        cv.draw(Ellipse(x, 254, 5), "#8FA0B4")
    # The desk, its drawers, the screen, a keyboard, a mug and a plant.
    cv.draw(RRect(24, 184, 296, 196, 4), WOOD)
    cv.draw(Rect(36, 196, 46, 262), WOOD_DEEP)
    cv.draw(RRect(214, 196, 286, 262, (0, 0, 4, 4)), "#E4B893")
    for y in (204, 226):
        cv.draw(RRect(222, y, 278, y + 16, 3), "#EDC7A5")
        cv.draw(RRect(242, y + 6, 258, y + 9, 1.5), WOOD_DEEP)
    cv.draw(RRect(70, 112, 168, 172, 8), "#4A5568")
    cv.draw(RRect(76, 118, 162, 166, 4), VGrad(118, 166, "#A9D6F3", "#D3ECFA"))
    for i, (w, col) in enumerate(((46, "#FF8A80"), (64, "#FFFFFF"), (34, "#7CC08A"))):
        cv.draw(RRect(84, 126 + i * 11, 84 + w, 131 + i * 11, 2.5), col)
    cv.draw(Rect(114, 172, 124, 184), "#4A5568")
    cv.draw(RRect(98, 180, 140, 185, 2), "#4A5568")
    cv.draw(RRect(150, 176, 206, 184, 3), "#D3DCE6")
    cv.draw(RRect(42, 160, 62, 184, (3, 3, 6, 6)), CORAL_DEEP)
    cv.draw(arc(62, 171, 6, -80, 80, 3), CORAL_DEEP)
    plant(cv, 262, 184, 30, "#FFFFFF")
    return finish_scene(cv)


def chapter_storm_and_sun():
    """风波与晴天: the rain moves off and a rainbow comes out over the street."""
    cv = Canvas(SCENE_W, SCENE_H)
    cv.draw(Rect(0, 0, SCENE_W, SCENE_H), VGrad(0, 230, "#B7DCF2", "#F4FAFD"))
    # The rainbow.
    bands = ("#FF9E94", "#FFC27A", "#FFE08A", "#A8DDB0", "#9ACDEE", "#C3B4EC")
    for i, colour in enumerate(bands):
        r = 200 - i * 11
        cv.draw(Diff(Ellipse(250, 250, r), Ellipse(250, 250, r - 11)), colour, 0.9)
    # Sun coming out on the right, the last grey cloud and its rain on the left.
    sx, sy = 336, 46
    for i in range(10):
        a = math.radians(i * 36)
        ca, sa = math.cos(a), math.sin(a)
        cv.draw(line(sx + 34 * ca, sy + 34 * sa, sx + 45 * ca, sy + 45 * sa, 6), GOLD)
    cv.draw(Ellipse(sx, sy, 25), "#FFD45C")
    cv.draw(union([Ellipse(sx + 12, sy + 26, 16), Ellipse(sx + 34, sy + 18, 20), Ellipse(sx + 56, sy + 28, 15),
                   RRect(sx + 2, sy + 26, sx + 70, sy + 43, 8.5)]), WHITE)
    for x, y in ((46, 92), (72, 104), (98, 90), (124, 104), (150, 94), (60, 124), (112, 124), (140, 128)):
        cv.draw(line(x, y, x - 6, y + 16, 4), "#8DB8DE")
    cloud = union([Ellipse(64, 62, 30), Ellipse(100, 48, 36), Ellipse(140, 64, 28), RRect(36, 60, 166, 88, 14)])
    cv.draw(cloud, "#A9B6C8")
    cv.draw(Ellipse(96, 44, 18, 10), "#BCC7D6")
    # Low houses along a wet street.
    dice = Dice(3)
    x = -10
    colours = ("#FFD6CC", "#FFE7B8", "#CFE3F2", "#E4F1E0", "#F9D9E6")
    k = 0
    while x < SCENE_W:
        bw = dice.between(58, 84)
        top = 190 + dice.between(-14, 14)
        cv.draw(Rect(x, top, x + bw, 252), colours[k % len(colours)])
        cv.draw(Rect(x - 3, top - 8, x + bw + 3, top), mix(colours[k % len(colours)], "#4A3B36", 0.12))
        for wx in range(int(x) + 12, int(x + bw) - 16, 22):
            cv.draw(RRect(wx, top + 14, wx + 12, top + 30, 2), "#FFFFFF", 0.85)
        x += bw
        k += 1
    cv.draw(Rect(0, 252, SCENE_W, SCENE_H), VGrad(252, 280, "#C9CDD6", "#B8BDC8"))
    cv.draw(Ellipse(110, 266, 54, 7), "#DDEBF6")
    # A coral umbrella in the rain, just opened.
    cv.draw(Diff(Ellipse(84, 214, 44, 34), Rect(30, 214, 140, 260)), CORAL)
    for i in range(4):
        cv.draw(Ellipse(51 + 22 * i, 214, 11, 5), CORAL_DEEP)
    cv.draw(Rect(40, 213, 130, 216), SKIN)
    cv.draw(line(84, 214, 84, 256, 4), TEXT)
    cv.draw(arc(92, 256, 8, 0, 180, 4), TEXT)
    return finish_scene(cv)


def chapter_city_lights():
    """城市的灯火: the city at night from a balcony strung with little lights."""
    cv = Canvas(SCENE_W, SCENE_H)
    cv.draw(Rect(0, 0, SCENE_W, SCENE_H), VGrad(0, 210, "#2E3A66", "#6A6597"))
    dice = Dice(11)
    for _ in range(26):
        x, y, r = dice.between(10, 450), dice.between(8, 120), dice.between(1.2, 2.4)
        cv.draw(Ellipse(x, y, r), "#FFF6D8", dice.between(0.5, 1.0))
    cv.draw(Ellipse(92, 58, 40), Glow(92, 58, 40, "#FFF1C9", 0.35))
    cv.draw(Diff(Ellipse(92, 58, 22), Ellipse(104, 50, 20)), "#FFF1C9")
    # Two rows of towers, the far one paler, windows lit at random.
    rows = (((110, 150), "#4B5690", "#E8D9A8"), ((140, 190), "#323C6B", "#FFD98A"))
    for row, (base_top, colour, lit) in enumerate(rows):
        x = -8
        while x < SCENE_W:
            bw = dice.between(34, 62)
            top = dice.between(*base_top)
            cv.draw(Rect(x, top, x + bw - 4, 240), colour)
            for wy in range(int(top) + 10, 232, 14):
                for wx in range(int(x) + 6, int(x + bw) - 12, 11):
                    if dice.next() < 0.42:
                        cv.draw(Rect(wx, wy, wx + 6, wy + 7), lit, 0.85 if row else 0.55)
            x += bw
    # The balcony rail and a string of lights hanging along it.
    cv.draw(Rect(0, 232, SCENE_W, SCENE_H), "#283158")
    cv.draw(RRect(0, 224, SCENE_W, 234, 4), "#8C94C4")
    for x in range(12, SCENE_W, 34):
        cv.draw(Rect(x, 234, x + 6, SCENE_H), "#5D6699")
    pts = []
    for i in range(61):
        t = i / 60
        pts.append((t * SCENE_W, 176 + 34 * math.sin(math.pi * ((t * 2.2) % 1)) ** 0.8))
    cv.draw(polyline(pts, 2), "#E9D9C4")
    colours = ("#FFD98A", "#FF9E94", "#FFF1C9")
    for i in range(3, 60, 5):
        x, y = pts[i]
        cv.draw(Ellipse(x, y + 6, 16), Glow(x, y + 6, 16, colours[i % 3], 0.6))
        cv.draw(Ellipse(x, y + 6, 5, 6), colours[i % 3])
    return finish_scene(cv)


def chapter_xiaoyu_painting():
    """晓雨的画: the illustrator's corner with a painting on the easel."""
    cv = scene_canvas("#FFF1EE", "#FFE2DB", 212, "#EFD3BF", "#E2BEA6")
    cv.draw(Rect(0, 208, SCENE_W, 214), "#F7D6CB")
    # Little framed sketches pinned up on the wall.
    for (x, y, w, h, col) in ((222, 34, 50, 40, "#CFE3F2"), (284, 44, 40, 50, "#FFE7B8"), (336, 30, 52, 38, "#E4F1E0")):
        cv.draw(RRect(x, y, x + w, y + h, 4), WHITE)
        cv.draw(RRect(x + 5, y + 5, x + w - 5, y + h - 5, 2), col)
        cv.draw(Ellipse(x + w * 0.62, y + h * 0.42, min(w, h) * 0.13), CORAL)
    cv.draw(line(212, 28, 400, 28, 2), "#E9C3B6")
    # The easel with its canvas: sky, sun, green hills and a little red-roofed house.
    wood = "#C9946B"
    cv.draw(line(96, 236, 130, 40, 7), wood)
    cv.draw(line(164, 236, 130, 40, 7), wood)
    cv.draw(line(130, 120, 130, 250, 7), wood)
    cv.draw(RRect(58, 56, 202, 164, 6), WHITE)
    with cv.clip(RRect(66, 64, 194, 156, 3)):
        cv.draw(Rect(66, 64, 194, 156), VGrad(64, 156, "#BFE3F6", "#FFF3E2"))
        cv.draw(Ellipse(166, 88, 13), "#FFD45C")
        cv.draw(Ellipse(96, 170, 70, 42), "#9ED3A7")
        cv.draw(Ellipse(176, 176, 66, 46), LEAF)
        cv.draw(Rect(118, 116, 142, 138), WHITE)
        cv.draw(Polygon([(113, 118), (130, 102), (147, 118)]), CORAL_DEEP)
        cv.draw(Rect(126, 126, 134, 138), "#F2A93B")
    cv.draw(RRect(54, 160, 206, 170, 3), wood)
    # The palette with its paint and a jar of brushes.
    palette = Diff(Ellipse(236, 226, 40, 22), Ellipse(260, 232, 8, 6))
    cv.draw(Ellipse(236, 230, 40, 22), "#D9B48E")
    cv.draw(palette, "#F6E1C8")
    for (x, y, col) in ((214, 220, "#FF8A80"), (230, 212, "#FFD45C"), (248, 214, "#8EC5E8"), (222, 236, LEAF)):
        cv.draw(Ellipse(x, y, 6.5), col)
    cv.draw(RRect(24, 196, 54, 240, (3, 3, 8, 8)), "#D7ECF7")
    for (x1, y1, col) in ((30, 156, "#FF8A80"), (40, 150, "#8EC5E8"), (50, 160, "#FFD45C")):
        cv.draw(line(39, 206, x1, y1, 4), WOOD_DEEP)
        cv.draw(Ellipse(x1, y1, 3.5), col)
    cv.draw(Ellipse(150, 256, 120, 7), "#C99A78", 0.3)
    return finish_scene(cv)


def sleeping_cat(cv, cx, base):
    fur, patch = "#F4F1EE", "#C9BDB6"
    cv.draw(arc(cx + 30, base - 12, 14, -60, 120, 8), fur)
    cv.draw(Ellipse(cx, base - 16, 36, 17), fur)
    cv.draw(Ellipse(cx + 10, base - 22, 12, 8), patch)
    hx, hy = cx - 28, base - 20
    cv.draw(Polygon([(hx - 14, hy - 6), (hx - 12, hy - 24), (hx - 2, hy - 12)]), fur)
    cv.draw(Polygon([(hx + 2, hy - 12), (hx + 12, hy - 24), (hx + 14, hy - 6)]), fur)
    cv.draw(Ellipse(hx, hy, 16, 14), fur)
    for side in (-1, 1):
        cv.draw(arc(hx + side * 6, hy + 1, 4, 20, 160, 2.2), TEXT)
    cv.draw(Ellipse(hx, hy + 6, 2.2, 1.6), "#F2A5A0")


def chapter_quiet_guchen():
    """沉默的顾辰: working late by lamplight, the cat asleep on the desk."""
    cv = scene_canvas("#36406A", "#46527C", 200, "#3A3557", "#2F2B48")
    # The night window.
    cv.draw(RRect(26, 26, 168, 128, 8), "#6D77A6")
    with cv.clip(Rect(32, 32, 162, 122)):
        cv.draw(Rect(32, 32, 162, 122), VGrad(32, 122, "#1F2748", "#37406C"))
        cv.draw(Diff(Ellipse(128, 60, 14), Ellipse(136, 54, 13)), "#FFF1C9")
        for (x, y) in ((52, 48), (76, 70), (98, 44), (60, 96), (144, 98), (110, 86)):
            cv.draw(Ellipse(x, y, 1.8), "#FFF6D8")
    cv.draw(Rect(94, 32, 100, 122), "#6D77A6")
    # Warm light from the desk lamp.
    cv.draw(Polygon([(40, 116), (70, 116), (128, 196), (0, 196)]), "#FFE39A", 0.18)
    cv.draw(Ellipse(58, 170, 90, 40), Glow(58, 170, 90, "#FFD98A", 0.45))
    # The desk with the lamp, the cat asleep in its light and the screen of code.
    cv.draw(RRect(10, 192, 300, 204, 4), "#B98B66")
    cv.draw(Rect(22, 204, 32, SCENE_H), "#9A7153")
    cv.draw(RRect(18, 186, 52, 193, 3), CORAL_DEEP)
    cv.draw(line(35, 188, 48, 140, 5), CORAL_DEEP)
    cv.draw(line(48, 140, 64, 118, 5), CORAL_DEEP)
    cv.draw(Polygon([(40, 126), (70, 104), (82, 124), (54, 138)]), CORAL)
    cv.draw(Ellipse(62, 131, 6), "#FFF1C9")
    sleeping_cat(cv, 118, 192)
    cv.draw(Ellipse(216, 148, 76, 56), Glow(216, 148, 76, "#9FD0F2", 0.35))
    cv.draw(RRect(168, 110, 264, 176, 8), "#262B40")
    cv.draw(RRect(174, 116, 258, 170, 4), "#1F3550")
    rows = ((0, 36, "#FF9E94"), (8, 48, "#9FD0F2"), (8, 26, "#FFE08A"),
            (16, 40, "#A8DDB0"), (8, 54, "#9FD0F2"), (0, 24, "#FF9E94"))
    for i, (indent, w, col) in enumerate(rows):
        cv.draw(RRect(182 + indent, 123 + i * 8, 182 + indent + w, 127 + i * 8, 2), col)
    cv.draw(Rect(211, 176, 221, 190), "#262B40")
    cv.draw(RRect(194, 187, 238, 192, 2), "#262B40")
    return finish_scene(cv)


def chapter_suman_cafe():
    """苏蔓的咖啡店: the little café downstairs with its striped awning and warm window."""
    cv = scene_canvas("#FFF2E4", "#FBE4D0", 238, "#D9CCC4", "#CBBDB4")
    cv.draw(Rect(0, 234, SCENE_W, 240), "#E6D8CF")
    # The shop sign: a cup between two little hearts.
    cv.draw(RRect(92, 12, 228, 44, 10), "#8A5A44")
    cv.draw(RRect(150, 19, 166, 35, (2, 2, 6, 6)), WHITE)
    cv.draw(arc(166, 27, 4.5, -80, 80, 2.5), WHITE)
    for x in (124, 196):
        cv.draw(heart(x, 28, 14), "#FFB4A8")
    # The shop front.
    cv.draw(Rect(18, 74, 300, 238), "#FFFFFF")
    cv.draw(Rect(18, 74, 300, 84), "#F3D9CC")
    # The awning: coral and white stripes with a scalloped edge.
    stripes = 8
    sw = 300 / stripes
    for i in range(stripes):
        colour = CORAL if i % 2 == 0 else WHITE
        left, right = 12 + i * sw * 0.98, 12 + (i + 1) * sw * 0.98
        cv.draw(Polygon([(8 + i * sw, 56), (8 + (i + 1) * sw, 56), (right, 92), (left, 92)]), colour)
        cv.draw(Ellipse((left + right) / 2, 92, sw * 0.49, 10) - Rect(0, 0, SCENE_W, 92), colour)
    cv.draw(RRect(4, 48, 312, 58, 4), CORAL_DEEP)
    # The warm window: pendant lamps, a counter and cups.
    cv.draw(RRect(34, 112, 196, 214, 6), "#E9C9A8")
    with cv.clip(Rect(40, 118, 190, 208)):
        cv.draw(Rect(40, 118, 190, 208), VGrad(118, 208, "#FFE9C2", "#FFD3A6"))
        for x in (78, 150):
            cv.draw(line(x, 118, x, 138, 2), TEXT)
            cv.draw(Polygon([(x - 12, 148), (x - 6, 136), (x + 6, 136), (x + 12, 148)]), CORAL_DEEP)
            cv.draw(Ellipse(x, 160, 24), Glow(x, 160, 24, "#FFF4C2", 0.8))
        cv.draw(Rect(40, 182, 190, 208), "#C08A62")
        for x in (62, 96, 130):
            cv.draw(RRect(x, 168, x + 16, 182, (2, 2, 4, 4)), WHITE)
    cv.draw(Rect(112, 118, 116, 208), "#E9C9A8")
    cv.draw(RRect(28, 212, 202, 220, 3), "#E9C9A8")
    # The door and the plants beside it.
    cv.draw(RRect(214, 110, 284, 238, (8, 8, 0, 0)), "#B98B66")
    cv.draw(RRect(224, 122, 274, 176, 4), "#FFE3BE")
    cv.draw(Ellipse(272, 196, 4), GOLD)
    plant(cv, 300, 238, 34, "#FFFFFF")
    # A chalk menu board on the pavement.
    cv.draw(line(22, 262, 36, 206, 4), "#B98B66")
    cv.draw(line(78, 262, 64, 206, 4), "#B98B66")
    cv.draw(RRect(24, 204, 76, 252, 5), "#4F5B55")
    for i, w in enumerate((30, 22, 26)):
        cv.draw(RRect(32, 214 + i * 11, 32 + w, 218 + i * 11, 2), "#FFFFFF", 0.75)
    return finish_scene(cv)


# ---------------------------------------------------------------------------------------------
# Reward and pop-up icons, 128 x 128 on a clear ground. They are shown at about 64 x 64, so
# every one is a big simple shape with a darker underside and one light spot.

ICON = 128


def shadow(cv, cx, y, rx):
    cv.draw(Ellipse(cx, y, rx, rx * 0.16), "#4A3B36", 0.12)


def gold_coin():
    cv = Canvas(ICON, ICON)
    shadow(cv, 64, 116, 40)
    cv.draw(Ellipse(64, 66, 50), GOLD_DEEP)
    cv.draw(Ellipse(64, 61, 50), GOLD)
    cv.draw(Ellipse(64, 61, 38), "#FFD873")
    cv.draw(ring(64, 61, 38, 4), "#F5B546")
    cv.draw(star(64, 63, 24, 10.5), GOLD_DEEP)
    cv.draw(star(64, 60, 24, 10.5), "#FFF0B8")
    cv.draw(arc(64, 61, 44, 200, 250, 6), "#FFF3C4")
    return cv


def stamina():
    """A lightning bolt on the stamina orange."""
    cv = Canvas(ICON, ICON)
    shadow(cv, 64, 118, 34)
    bolt = [(74, 8), (28, 70), (58, 70), (48, 118), (98, 50), (66, 50), (80, 8)]
    cv.draw(Polygon([(x, y + 4) for x, y in bolt]), "#F08E2E")
    cv.draw(Polygon(bolt), "#FFB74D")
    cv.draw(Polygon([(72, 18), (42, 60), (54, 60), (76, 22)]), "#FFD9A0")
    return cv


def fragment_badge(cv, x, y):
    """The small puzzle piece that marks a fragment, with a white edge so it reads on anything."""
    cv.draw(puzzle(x - 4, y - 4, 38), WHITE)
    cv.draw(puzzle(x, y, 30), CORAL_DEEP)
    cv.draw(Ellipse(x + 9, y + 9, 4), "#FFB4A8")


def npc_fragment(who):
    """A character's fragment: their head on a round badge of their colour."""
    cv = Canvas(ICON, ICON)
    c = CAST[who]
    shadow(cv, 60, 118, 40)
    cv.draw(Ellipse(60, 64, 52), c["accent"])
    cv.draw(Ellipse(60, 60, 52), c["badge"])
    with cv.clip(Ellipse(60, 60, 52)):
        cv.draw(RRect(14, 88, 106, 140, 26), c["top"])
        head(cv, who, 60, 58, 27)
    cv.draw(ring(60, 60, 52, 4), c["accent"])
    fragment_badge(cv, 86, 84)
    return cv


def furniture_fragment(draw):
    cv = Canvas(ICON, ICON)
    draw(cv)
    fragment_badge(cv, 86, 84)
    return cv


def draw_workdesk(cv):
    shadow(cv, 62, 114, 50)
    cv.draw(RRect(10, 46, 116, 58, 4), WOOD)
    cv.draw(Rect(16, 58, 26, 112), WOOD_DEEP)
    cv.draw(RRect(70, 58, 110, 112, (0, 0, 4, 4)), "#E4B893")
    for y in (64, 84):
        cv.draw(RRect(76, y, 104, y + 14, 3), "#EDC7A5")
        cv.draw(RRect(84, y + 5, 96, y + 8, 1.5), WOOD_DEEP)
    cv.draw(RRect(24, 26, 40, 46, (2, 2, 4, 4)), "#8EC5E8")
    for x1, y1, col in ((28, 12, CORAL), (34, 14, "#FFD45C")):
        cv.draw(line(32, 28, x1, y1, 3), col)
    cv.draw(RRect(50, 32, 76, 46, 2), WHITE)
    cv.draw(line(54, 38, 70, 38, 2), LINE)


def draw_aircondition(cv):
    cv.draw(RRect(8, 22, 120, 72, 14), "#B9CCDA")
    cv.draw(RRect(8, 18, 120, 66, 14), "#EEF4F8")
    cv.draw(RRect(14, 22, 114, 40, 9), "#FAFCFD")
    cv.draw(RRect(20, 52, 108, 58, 3), "#B9CCDA")
    cv.draw(Ellipse(100, 32, 4), "#7CC08A")
    for i, x in enumerate((34, 60, 86)):
        pts = [(x + 6 * math.sin(t / 3.0 + i), 80 + t * 3.2) for t in range(10)]
        cv.draw(polyline(pts, 5.5), "#7FBCE6")


def draw_microwave(cv):
    shadow(cv, 64, 106, 52)
    cv.draw(RRect(8, 30, 120, 104, 12), "#C9D3DD")
    cv.draw(RRect(8, 26, 120, 100, 12), "#EEF2F6")
    cv.draw(RRect(18, 36, 88, 90, 7), "#5B6F8C")
    cv.draw(Polygon([(26, 84), (52, 42), (64, 42), (38, 84)]), "#7E92AE")
    cv.draw(RRect(94, 38, 112, 88, 4), "#DDE4EB")
    cv.draw(Ellipse(103, 50, 6), CORAL)
    for y in (66, 76):
        cv.draw(RRect(97, y, 109, y + 5, 2), "#B8C4D2")


def draw_pc(cv):
    shadow(cv, 64, 114, 46)
    cv.draw(RRect(10, 12, 118, 82, 9), "#4A5568")
    cv.draw(RRect(17, 19, 111, 75, 5), VGrad(19, 75, "#A9D6F3", "#D3ECFA"))
    for i, (w, col) in enumerate(((40, CORAL), (60, WHITE), (30, LEAF))):
        cv.draw(RRect(26, 28 + i * 13, 26 + w, 35 + i * 13, 3.5), col)
    cv.draw(Rect(56, 82, 72, 96), "#4A5568")
    cv.draw(RRect(38, 94, 90, 102, 4), "#4A5568")
    cv.draw(RRect(22, 104, 106, 114, 4), "#D3DCE6")


def draw_refrigerator(cv):
    shadow(cv, 62, 118, 34)
    cv.draw(RRect(28, 8, 96, 118, 12), "#A9D7D0")
    cv.draw(RRect(28, 6, 96, 114, 12), "#CDEDE7")
    cv.draw(Rect(28, 46, 96, 50), "#A9D7D0")
    cv.draw(RRect(36, 18, 42, 38, 3), WHITE)
    cv.draw(RRect(36, 58, 42, 86, 3), WHITE)
    cv.draw(Ellipse(78, 28, 6), CORAL)
    cv.draw(RRect(68, 62, 86, 74, 3), "#FFE7B8")


def draw_plant(cv):
    """多肉盆栽: a round succulent in a little terracotta pot."""
    shadow(cv, 64, 118, 36)
    cv.draw(RRect(30, 70, 98, 116, (4, 4, 16, 16)), "#E8896B")
    cv.draw(RRect(24, 62, 104, 78, 6), "#F29E80")
    leaves = [(-26, -6, 18, 11, -25), (26, -6, 18, 11, 25), (-16, -18, 12, 20, -30), (16, -18, 12, 20, 30),
              (0, -24, 12, 22, 0)]
    for dx, dy, rx, ry, a in leaves:
        cv.draw(oval(64 + dx, 58 + dy, rx, ry, a), LEAF_DEEP)
        cv.draw(oval(64 + dx * 0.96, 56 + dy, rx * 0.8, ry * 0.8, a), LEAF)
    cv.draw(Ellipse(64, 54, 12, 10), "#9ED3A7")
    cv.draw(Ellipse(60, 51, 4), "#C8EBCD")


def draw_pillow(cv):
    """卡通抱枕: a puffy cushion with a sleepy smile."""
    shadow(cv, 64, 118, 46)
    body = union([RRect(14, 22, 114, 110, 30)] + [Ellipse(x, y, 13) for x in (20, 108) for y in (28, 104)])
    cv.draw(body, "#FF9E94")
    cv.draw(RRect(18, 22, 110, 104, 28), "#FFC0B8")
    for side in (-1, 1):
        cv.draw(arc(64 + side * 20, 62, 8, 200, 340, 5), TEXT)
        cv.draw(Ellipse(64 + side * 30, 76, 9, 5.5), "#FF8A80")
    cv.draw(arc(64, 72, 8, 25, 155, 4.5), MOUTH)
    cv.draw(Ellipse(38, 40, 8, 5), "#FFE1DC")


def draw_lamp(cv):
    """护眼台灯: a warm little desk lamp with its glow."""
    cv.draw(Polygon([(70, 56), (106, 56), (124, 112), (52, 112)]), "#FFE39A", 0.35)
    cv.draw(Ellipse(88, 64, 30), Glow(88, 64, 30, "#FFF1C9", 0.9))
    shadow(cv, 52, 118, 34)
    cv.draw(RRect(22, 106, 80, 117, 5.5), CORAL_DEEP)
    cv.draw(line(46, 108, 34, 60, 7), CORAL_DEEP)
    cv.draw(line(34, 60, 84, 30, 7), CORAL_DEEP)
    cv.draw(Ellipse(34, 60, 6.5), CORAL)
    cv.draw(Diff(Ellipse(88, 58, 30, 26), Rect(0, 58, ICON, ICON)), CORAL)
    cv.draw(RRect(56, 55, 120, 62, 3.5), CORAL_DEEP)
    cv.draw(arc(88, 58, 20, 210, 250, 5, ry=17), "#FFC4BC")
    cv.draw(Diff(Ellipse(88, 62, 10), Rect(0, 0, ICON, 62)), "#FFF1C9")


def draw_bear(cv):
    """毛绒小熊: a plush bear with a coral bow."""
    fur, light = "#C99772", "#E8C4A2"
    shadow(cv, 64, 120, 40)
    cv.draw(Ellipse(64, 94, 34, 26), fur)
    cv.draw(Ellipse(64, 98, 20, 16), light)
    for side in (-1, 1):
        cv.draw(Ellipse(64 + side * 32, 106, 12, 10), fur)
        cv.draw(Ellipse(64 + side * 34, 86, 10, 14), fur)
        cv.draw(Ellipse(64 + side * 26, 22, 14), fur)
        cv.draw(Ellipse(64 + side * 26, 22, 7), light)
    cv.draw(Ellipse(64, 48, 34, 30), fur)
    cv.draw(Ellipse(64, 58, 14, 11), light)
    cv.draw(Ellipse(64, 53, 5, 3.5), TEXT)
    cv.draw(arc(64, 58, 5, 30, 150, 2.5), TEXT)
    for side in (-1, 1):
        cv.draw(Ellipse(64 + side * 14, 42, 4), TEXT)
        cv.draw(Ellipse(64 + side * 22, 56, 5, 3), "#F2A5A0")
    cv.draw(Polygon([(64, 76), (46, 68), (46, 86)]), CORAL)
    cv.draw(Polygon([(64, 76), (82, 68), (82, 86)]), CORAL)
    cv.draw(Ellipse(64, 76, 5.5), CORAL_DEEP)


def draw_candle(cv):
    """香薰蜡烛: a scented candle in a glass with a soft flame."""
    cv.draw(Ellipse(64, 34, 30), Glow(64, 34, 30, "#FFE39A", 0.7))
    shadow(cv, 64, 118, 38)
    cv.draw(RRect(28, 52, 100, 116, (8, 8, 14, 14)), "#EDE6F7")
    cv.draw(RRect(32, 64, 96, 112, (4, 4, 11, 11)), "#C9B7EA")
    cv.draw(Ellipse(64, 64, 32, 6), "#DCCEF3")
    cv.draw(RRect(38, 80, 90, 98, 4), WHITE)
    cv.draw(Ellipse(64, 89, 5), LEAF)
    cv.draw(line(64, 64, 64, 52, 2.5), TEXT)
    flame = Union(Ellipse(64, 42, 8, 11), Polygon([(57, 40), (64, 20), (71, 40)]))
    cv.draw(flame, "#FFB74D")
    cv.draw(Ellipse(64, 44, 4, 6), "#FFF1C9")
    cv.draw(RRect(32, 54, 40, 100, 4), "#FFFFFF", 0.55)


def eq_heart():
    """情商: a coral heart with a glint and two small sparkles."""
    cv = Canvas(ICON, ICON)
    cv.draw(heart(64, 70, 108), CORAL_DEEP)
    cv.draw(heart(64, 66, 104), CORAL)
    cv.draw(oval(40, 42, 11, 7, -40), "#FFC4BC")
    for x, y, r in ((108, 20, 12), (18, 98, 8)):
        cv.draw(star(x, y, r, r * 0.35, 4, -90), GOLD)
    return cv


def iq_bulb():
    """智商: a lit bulb with rays."""
    cv = Canvas(ICON, ICON)
    for a in (-150, -120, -90, -60, -30):
        r = math.radians(a)
        cv.draw(line(64 + 46 * math.cos(r), 54 + 46 * math.sin(r), 64 + 58 * math.cos(r), 54 + 58 * math.sin(r), 6),
                GOLD)
    glass = Union(Ellipse(64, 54, 34), Polygon([(44, 72), (84, 72), (78, 94), (50, 94)]))
    cv.draw(glass, GOLD_DEEP)
    cv.draw(Intersect(glass, Ellipse(60, 50, 36)), "#FFD45C")
    cv.draw(polyline([(56, 92), (56, 74), (64, 66), (72, 74), (72, 92)], 4), "#F5B546")
    cv.draw(oval(48, 40, 9, 6, -40), "#FFF3C4")
    cv.draw(RRect(48, 92, 80, 102, 4), "#B3A39C")
    cv.draw(RRect(50, 102, 78, 112, 4), SECONDARY)
    cv.draw(RRect(56, 112, 72, 118, 3), SECONDARY)
    return cv


def laurel(cv, side, colour):
    """A sprig bending round like a bracket; side -1 is the left one, opening to the middle."""
    cx, cy, r = 300 + side * 222, 66, 46
    start, end = (72, 250) if side < 0 else (108, -70)
    stem = arc_points(cx, cy, r, r, start, end, 12)
    cv.draw(polyline(stem, 4), colour)
    for i in range(1, 13):
        (x0, y0), (x1, y1) = stem[i - 1], stem[i]
        heading = math.degrees(math.atan2(y1 - y0, x1 - x0))
        for turn in (-40, 40) if i % 2 == 0 else ():
            a = math.radians(heading + turn)
            cv.draw(oval(x1 + 9 * math.cos(a), y1 + 9 * math.sin(a), 10, 4.5, heading + turn), colour)
    cv.draw(star(cx - side * 6, cy - 2, 9, 3.5, 4, -90), "#FFF1C9")


def chapter_complete_title():
    """The title picture at a chapter's end: laurel sprigs and stars either side of the title
    text, which the window draws over the open middle."""
    cv = Canvas(600, 128)
    for side in (-1, 1):
        laurel(cv, side, WHITE)
    return cv


def icon(draw):
    def make():
        cv = Canvas(ICON, ICON)
        draw(cv)
        return cv
    return make


# (group, name, drawing): the group and name are the ones the screens and tables ask for.
PICTURES = [
    ("ChapterBg", "chapter_bg_1", chapter_moving_day),
    ("ChapterBg", "chapter_bg_2", chapter_first_job),
    ("ChapterBg", "chapter_bg_3", chapter_storm_and_sun),
    ("ChapterBg", "chapter_bg_4", chapter_city_lights),
    ("ChapterBg", "chapter_bg_101", chapter_xiaoyu_painting),
    ("ChapterBg", "chapter_bg_102", chapter_quiet_guchen),
    ("ChapterBg", "chapter_bg_103", chapter_suman_cafe),
    ("halfbodyicon", "halfbody_linxiaoyu", lambda: half_body("linxiaoyu")),
    ("halfbodyicon", "halfbody_guchen", lambda: half_body("guchen")),
    ("halfbodyicon", "halfbody_suman", lambda: half_body("suman")),
    ("common", "common_icon3", gold_coin),
    ("common", "common_icon2", stamina),
    ("suipian", "sp_npc_1", lambda: npc_fragment("linxiaoyu")),
    ("suipian", "sp_npc_2", lambda: npc_fragment("guchen")),
    ("suipian", "sp_npc_3", lambda: npc_fragment("suman")),
    ("suipian", "sp_workdesk", lambda: furniture_fragment(draw_workdesk)),
    ("suipian", "sp_aircondition", lambda: furniture_fragment(draw_aircondition)),
    ("suipian", "sp_microwave", lambda: furniture_fragment(draw_microwave)),
    ("suipian", "sp_pc", lambda: furniture_fragment(draw_pc)),
    ("suipian", "sp_refrigerator", lambda: furniture_fragment(draw_refrigerator)),
    ("xiaowujian", "xwj_plant", icon(draw_plant)),
    ("xiaowujian", "xwj_pillow", icon(draw_pillow)),
    ("xiaowujian", "xwj_lamp", icon(draw_lamp)),
    ("xiaowujian", "xwj_bear", icon(draw_bear)),
    ("xiaowujian", "xwj_candle", icon(draw_candle)),
    ("eqiq", "icon_qs", eq_heart),
    ("eqiq", "icon_zs", iq_bulb),
    ("guanqia", "guanqia_zi1", chapter_complete_title),
]


# The group the pass window takes an item's picture from, by the item's type.
ITEM_GROUPS = {"1": "xiaowujian", "2": "suipian", "3": "suipian", "4": "common"}

# The table columns that name pictures, and the group each is looked up in.
TABLE_PICTURES = [
    ("ChapterConfig", "BgIcon", lambda row: "ChapterBg"),
    ("ChapterConfig", "ModelIcon", lambda row: "halfbodyicon"),
    ("Item", "Icon", lambda row: ITEM_GROUPS.get(row.get("Type", ""))),
]


def pictures_without_art():
    """Pictures the tables ask for that neither exist nor are drawn here."""
    drawn = {(group, name) for group, name, _ in PICTURES}
    missing = []
    for table, column, group_of in TABLE_PICTURES:
        path = os.path.join(ROOT, "textasset", table + ".csv")
        try:
            with open(path, encoding="utf-8-sig", newline="") as text:
                rows = list(csv.DictReader(text))
        except OSError as error:
            missing.append(f"{table}.csv cannot be read: {error}")
            continue
        for row in rows:
            name, group = (row.get(column) or "").strip(), group_of(row)
            if not name or group is None or (group, name) in drawn:
                continue
            if not os.path.isfile(os.path.join(ROOT, group, name + ".png")):
                missing.append(f"{group}/{name} (from {table}.{column})")
    return missing


def main(wanted):
    known = {name for _, name, _ in PICTURES}
    unknown = [name for name in wanted if name not in known]
    if unknown:
        sys.exit("unknown picture: " + ", ".join(unknown) + " (known: " + ", ".join(sorted(known)) + ")")
    total = 0
    for group, name, make in PICTURES:
        path = os.path.join(ROOT, group, name + ".png")
        if wanted and name not in wanted:
            continue
        cv = make()
        write_png(path, cv.w, cv.h, cv.pixels())
        size = os.path.getsize(path)
        total += size
        print(f"{group}/{name}.png  {cv.w}x{cv.h}  {size} bytes")
    print(f"{total} bytes written")
    for entry in pictures_without_art():
        print("no picture for " + entry)


if __name__ == "__main__":
    main(sys.argv[1:])
