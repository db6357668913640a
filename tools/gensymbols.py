#!/usr/bin/env python3
"""Writes the symbol library sources data/symbols/*.sym.

The .sym files are the source of truth that the build compiles; this script
is how they were first drawn. Each symbol is written here in drawing units
(1 unit = 1280 shape units) with absolute coordinates from its insertion
point; the script turns them into the relative line and move operations of
the source format, leaving out moves that go nowhere.

Run:  python3 tools/gensymbols.py [OUTDIR]     (default data/symbols)

Group conventions (insertion point = (0, 0); pins on 1/8-unit steps):
  cylinders 1-5       body x 0..1.5, y -0.25..0.25, ports below at y -0.375
  pumps, motors 6-25  circle r 0.25 at the origin, ports above and below
  air preparation     diamond of half-size 0.25, ports left and right
  pressure valves     square 0.5 around the origin, ports above and below
  flow valves         vertical at x 0, ports at y +-0.375
  directional valves  squares of 0.75, the rest position centred on the
                      origin, ports on its edges at y +-0.375
  indicators          circle r 0.25 (or small box), port below
  step chart          step box x -0.75..-0.25, link at x -0.5
  logic elements      box x -0.25..0.25, y -0.375..0.375, inputs left
  electrical          ladder style, horizontal, pins at x +-0.375
"""

import math
import os
import sys

SU = 1280  # shape units per drawing unit
MAIN, PILOT, ELEC, STEP = -5, -15, -55, -75


def su(v):
    return int(round(v * SU))


class Sym:
    def __init__(self, number, name):
        self.number = number
        self.name = name
        self.ops = []
        self.pen = (0, 0)
        self.lt = 0

    # ---- primitive operations (absolute drawing units) ----
    def M(self, x, y):
        p = (su(x), su(y))
        if p != self.pen:
            self.ops.append(("move", p[0] - self.pen[0], p[1] - self.pen[1]))
            self.pen = p
        return self

    def L(self, x, y):
        p = (su(x), su(y))
        if p == self.pen:
            return self
        self.ops.append(("line", p[0] - self.pen[0], p[1] - self.pen[1]))
        self.pen = p
        return self

    def P(self, *pts):
        """Polyline through the points."""
        pts = [tuple(p) for p in pts]
        # Start at whichever end is nearer the pen (saves a move).
        a, b = (su(pts[0][0]), su(pts[0][1])), (su(pts[-1][0]), su(pts[-1][1]))
        if b == self.pen and a != self.pen:
            pts = pts[::-1]
        self.M(*pts[0])
        for p in pts[1:]:
            self.L(*p)
        return self

    def seg(self, x0, y0, x1, y1):
        return self.P((x0, y0), (x1, y1))

    def box(self, x0, y0, x1, y1):
        return self.P((x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0))

    def circle(self, cx, cy, r):
        self.M(cx, cy)
        self.ops.append(("circle", su(r)))
        return self

    def arc(self, cx, cy, r, a1, a2):
        self.M(cx, cy)
        self.ops.append(("arc", su(r), a1, a2))
        return self

    def fill(self, x, y):
        self.M(x, y)
        self.ops.append(("fill",))
        return self

    def pin(self, kind, x, y):
        px, py = su(x), su(y)
        assert px % 160 == 0 and py % 160 == 0, (self.number, x, y)
        self.ops.append(("pin", kind, px, py))
        return self

    def linetype(self, n):
        if n != self.lt:
            self.ops.append(("linetype", n))
            self.lt = n
        return self

    def text(self):
        self.ops.append(("text",))
        return self

    # ---- composite shapes ----
    def dashed(self, *pts, kind=4):
        self.linetype(kind)
        self.P(*pts)
        self.linetype(0)
        return self

    def arrow(self, x0, y0, x1, y1, head=0.09, open_head=False):
        """Line from (x0,y0) to (x1,y1) with a head at the far end."""
        ang = math.atan2(y1 - y0, x1 - x0)
        w = math.radians(22)
        h1 = (x1 - head * math.cos(ang - w), y1 - head * math.sin(ang - w))
        h2 = (x1 - head * math.cos(ang + w), y1 - head * math.sin(ang + w))
        if open_head:
            self.P((x0, y0), (x1, y1), h1)
            self.P(h2, (x1, y1))
        else:
            self.P((x0, y0), (x1, y1), h1, h2, (x1, y1))
        return self

    def head(self, x1, y1, ang_deg, head=0.09):
        ang = math.radians(ang_deg)
        w = math.radians(22)
        h1 = (x1 - head * math.cos(ang - w), y1 - head * math.sin(ang - w))
        h2 = (x1 - head * math.cos(ang + w), y1 - head * math.sin(ang + w))
        self.P(h1, (x1, y1), h2, h1)
        return self

    def tri(self, a, b, c, filled=False):
        self.P(a, b, c, a)
        if filled:
            self.fill((a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3)
        return self

    def zigzag(self, x0, y0, x1, y1, amp=0.1, n=6):
        """Spring: zigzag from (x0,y0) to (x1,y1)."""
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln, dx / ln
        pts = [(x0, y0)]
        for i in range(1, n):
            t = i / n
            s = amp if i % 2 else -amp
            pts.append((x0 + dx * t + nx * s, y0 + dy * t + ny * s))
        pts.append((x1, y1))
        return self.P(*pts)

    def dot(self, x, y, r=0.03):
        self.circle(x, y, r)
        self.ops.append(("fill",))
        return self

    def glyphs(self, s, x, y, h):
        """Small stroked letters, h tall, starting at (x, y)."""
        sc = h / 6.0
        for ch in s:
            for poly in GLYPHS[ch]:
                self.P(*[(x + px * sc, y + py * sc) for px, py in poly])
            x += GLYPH_W.get(ch, 5) * sc
        return self

    def finish(self):
        self.linetype(0)
        return self

    def words(self):
        n = 0
        for op in self.ops:
            n += {"line": 3, "move": 3, "pin": 3, "circle": 2, "fill": 1, "linetype": 2,
                  "arc": 4, "text": 3}[op[0]]
        return n

    def source(self):
        out = ["symbol %d %s" % (self.number, self.name)]
        device, names = PORTS.get(self.number, ("-", []))
        if device != "-":
            out.append("  device " + device)
        pin = 0
        for op in self.ops:
            k = op[0]
            if k == "arc":
                out.append("  arc %d %s %s" % (op[1], fmt_angle(op[2]), fmt_angle(op[3])))
            elif k == "pin":
                line = "  " + " ".join(str(v) for v in op)
                name = names[pin] if pin < len(names) else ""
                if name.rstrip("*"):
                    line += " port " + name.rstrip("*")
                if name.endswith("*"):
                    line += " open"
                out.append(line)
                pin += 1
            else:
                out.append("  " + " ".join(str(v) for v in op))
        out.append("end")
        return "\n".join(out) + "\n"


def fmt_angle(a):
    w = round(a * 80)
    if w % 80 == 0:
        return str(w // 80)
    return ("%.4f" % (w / 80)).rstrip("0")


# Tiny stroke letters on a 4 x 6 grid (x right, y up from the baseline).
GLYPHS = {
    "&": [[(4, 0), (1, 4), (1, 5), (2, 6), (3, 5), (3, 4), (0, 2), (0, 1), (1, 0), (2, 0), (4, 2)]],
    ">": [[(0, 5), (3, 3.5), (0, 2)], [(0, 0.5), (3, 0.5)]],  # greater than or equal
    "1": [[(1, 5), (2, 6), (2, 0)]],
    "=": [[(0, 4), (4, 4)], [(0, 2), (4, 2)]],
    "S": [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 4), (1, 3), (3, 3), (4, 2), (4, 1), (3, 0), (1, 0), (0, 1)]],
    "R": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(2, 3), (4, 0)]],
    "T": [[(0, 6), (4, 6)], [(2, 6), (2, 0)]],
    "M": [[(0, 0), (0, 6), (2, 3), (4, 6), (4, 0)]],
    "P": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)]],
    "L": [[(0, 6), (0, 0), (4, 0)]],
    "N": [[(0, 0), (0, 6), (4, 0), (4, 6)]],
    "V": [[(0, 6), (2, 0), (4, 6)]],
    "C": [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0), (3, 0), (4, 1)]],
    "+": [[(0, 3), (4, 3)], [(2, 1), (2, 5)]],
    "-": [[(0, 3), (4, 3)]],
    "0": [[(1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0)]],
    "2": [[(0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (0, 0), (4, 0)]],
    "3": [[(0, 6), (4, 6), (2, 3.5), (3, 3.5), (4, 2.5), (4, 1), (3, 0), (1, 0), (0, 1)]],
    "4": [[(3, 0), (3, 6), (0, 2), (4, 2)]],
    "~": [[(0, 3), (1, 4), (3, 2), (4, 3)]],
    "A": [[(0, 0), (2, 6), (4, 0)], [(1, 3), (3, 3)]],
    "B": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(3, 3), (4, 2), (4, 1), (3, 0), (0, 0)]],
    "X": [[(0, 0), (4, 6)], [(0, 6), (4, 0)]],
    "Z": [[(0, 6), (4, 6), (0, 0), (4, 0)]],
    "t": [[(1, 6), (1, 1), (2, 0), (3, 0)], [(0, 4), (3, 4)]],
    " ": [],
}
GLYPH_W = {}

SYMBOLS = {}
FILES = {}


def sym(number, name, group):
    def deco(fn):
        s = Sym(number, name)
        fn(s)
        s.finish()
        assert number not in SYMBOLS, number
        SYMBOLS[number] = s
        FILES.setdefault(group, []).append(number)
        return fn
    return deco


def define(number, name, group, fn):
    sym(number, name, group)(fn)


# ---------------------------------------------------------------- cylinders
def cyl_body(s, ports=(True, True), rod_left=False, rod_right=True, piston=0.375, x1=1.5):
    s.box(0, -0.25, x1, 0.25)
    s.seg(piston, -0.25, piston, 0.25)
    if rod_right:
        s.P((piston, 0.0625), (x1 + 0.5, 0.0625), (x1 + 0.5, -0.0625), (piston, -0.0625))
    if rod_left:
        s.P((piston, 0.0625), (-0.5, 0.0625), (-0.5, -0.0625), (piston, -0.0625))
    if ports[0]:
        s.seg(0.125, -0.25, 0.125, -0.375).pin(MAIN, 0.125, -0.375)
    if ports[1]:
        s.seg(x1 - 0.125, -0.25, x1 - 0.125, -0.375).pin(MAIN, x1 - 0.125, -0.375)


@sym(1, "single-acting cylinder, spring return", "01-cylinders")
def _(s):
    cyl_body(s, ports=(True, False))
    s.zigzag(0.375, 0, 1.5, 0, amp=0.19, n=9)
    s.seg(1.375, 0.25, 1.375, 0.3125)  # vent


@sym(2, "double-acting cylinder", "01-cylinders")
def _(s):
    cyl_body(s)


@sym(3, "double-acting cylinder, adjustable cushioning", "01-cylinders")
def _(s):
    cyl_body(s)
    s.box(0.375, -0.125, 0.5, 0.125)
    s.box(1.25, -0.125, 1.5, 0.125)
    s.arrow(0.0625, -0.2, 0.25, 0.2, head=0.06)
    s.arrow(1.25, -0.2, 1.4375, 0.2, head=0.06)


@sym(4, "double-acting cylinder, through rod", "01-cylinders")
def _(s):
    cyl_body(s, rod_left=True, piston=0.75)


@sym(5, "rodless cylinder", "01-cylinders")
def _(s):
    s.box(0, -0.25, 1.5, 0.25)
    s.box(0.625, -0.25, 0.875, 0.25)
    s.box(0.5, 0.25, 1.0, 0.3125)
    s.seg(0.125, -0.25, 0.125, -0.375).pin(MAIN, 0.125, -0.375)
    s.seg(1.375, -0.25, 1.375, -0.375).pin(MAIN, 1.375, -0.375)


# ------------------------------------------------------ pumps and motors
def pm_body(s, ports=True, shaft=True, r=0.25):
    s.circle(0, 0, r)
    if ports:
        s.seg(0, r, 0, 0.375).pin(MAIN, 0, 0.375)
        s.seg(0, -r, 0, -0.375).pin(MAIN, 0, -0.375)
    if shaft:
        s.seg(-r, 0.03125, -0.4375, 0.03125)
        s.seg(-0.4375, -0.03125, -r, -0.03125)


def tri_out(s, up=True, filled=True):
    y = 0.25 if up else -0.25
    b = 0.1 if up else -0.1
    s.tri((0, y), (-0.075, b), (0.075, b), filled)


def tri_in(s, up=True, filled=True):
    y = 0.1 if up else -0.1
    b = 0.245 if up else -0.245
    s.tri((0, y), (-0.065, b - (0.01 if up else -0.01)), (0.065, b - (0.01 if up else -0.01)), filled)


def variable(s):
    s.arrow(-0.25, -0.25, 0.28, 0.28, head=0.08)


@sym(6, "hydraulic pump, fixed displacement", "02-pumps")
def _(s):
    pm_body(s); tri_out(s)


@sym(7, "hydraulic pump, variable displacement", "02-pumps")
def _(s):
    pm_body(s); tri_out(s); variable(s)


@sym(8, "hydraulic pump, two directions", "02-pumps")
def _(s):
    pm_body(s); tri_out(s); tri_out(s, up=False)


@sym(9, "compressor", "02-pumps")
def _(s):
    pm_body(s); tri_out(s, filled=False)


@sym(10, "vacuum pump", "02-pumps")
def _(s):
    pm_body(s); tri_in(s, up=False, filled=False)


@sym(11, "hydraulic motor, fixed displacement", "02-pumps")
def _(s):
    pm_body(s); tri_in(s)


@sym(12, "hydraulic motor, variable displacement", "02-pumps")
def _(s):
    pm_body(s); tri_in(s); variable(s)


@sym(13, "hydraulic motor, two directions", "02-pumps")
def _(s):
    pm_body(s); tri_in(s); tri_in(s, up=False)


@sym(14, "pneumatic motor, fixed displacement", "02-pumps")
def _(s):
    pm_body(s); tri_in(s, filled=False)


@sym(15, "pneumatic motor, variable displacement", "02-pumps")
def _(s):
    pm_body(s); tri_in(s, filled=False); variable(s)


@sym(16, "pneumatic motor, two directions", "02-pumps")
def _(s):
    pm_body(s); tri_in(s, filled=False); tri_in(s, up=False, filled=False)


def semi_rotary(s, filled):
    s.arc(0, 0, 0.25, 0, 180)
    s.seg(-0.25, 0, 0.25, 0)
    s.seg(-0.125, 0, -0.125, -0.125).pin(MAIN, -0.125, -0.125)
    s.seg(0.125, 0, 0.125, -0.125).pin(MAIN, 0.125, -0.125)
    s.tri((-0.17, 0.18), (-0.05, 0.14), (-0.13, 0.06), filled)
    s.tri((0.17, 0.18), (0.05, 0.14), (0.13, 0.06), filled)
    s.arc(0, 0, 0.34, 60, 120)
    s.head(0.17, 0.2944, -30, head=0.06)
    s.head(-0.17, 0.2944, 210, head=0.06)


@sym(17, "semi-rotary actuator, hydraulic", "02-pumps")
def _(s):
    semi_rotary(s, True)


@sym(18, "semi-rotary actuator, pneumatic", "02-pumps")
def _(s):
    semi_rotary(s, False)


@sym(19, "electric motor", "02-pumps")
def _(s):
    s.circle(0, 0, 0.25)
    s.glyphs("M", -0.09, -0.1, 0.2)
    s.seg(0.25, 0.03125, 0.4375, 0.03125)
    s.seg(0.4375, -0.03125, 0.25, -0.03125)
    s.seg(-0.125, 0.2165, -0.125, 0.375).pin(ELEC, -0.125, 0.375)
    s.seg(0.125, 0.2165, 0.125, 0.375).pin(ELEC, 0.125, 0.375)


@sym(20, "pump unit with electric motor", "02-pumps")
def _(s):
    pm_body(s, shaft=False); tri_out(s)
    s.seg(-0.25, 0.03125, -0.375, 0.03125)
    s.seg(-0.375, -0.03125, -0.25, -0.03125)
    s.circle(-0.625, 0, 0.25)
    s.glyphs("M", -0.715, -0.1, 0.2)


@sym(21, "vacuum generator (ejector)", "02-pumps")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)
    s.P((-0.0625, -0.25), (-0.02, -0.05), (0.02, -0.05), (0.0625, -0.25))
    s.P((-0.08, 0.25), (-0.03, 0.05), (0.03, 0.05), (0.08, 0.25))
    s.seg(0, 0.25, 0, 0.375).pin(MAIN, 0, 0.375)
    s.seg(0.25, 0, 0.33, 0)
    s.tri((0.33, 0.06), (0.33, -0.06), (0.43, 0), False)


@sym(22, "suction cup", "02-pumps")
def _(s):
    s.seg(0, 0.375, 0, 0).pin(MAIN, 0, 0.375)
    s.P((-0.0625, 0), (0.0625, 0))
    s.P((-0.0625, 0), (-0.25, -0.1875), (0.25, -0.1875), (0.0625, 0))


@sym(23, "parallel gripper", "02-pumps")
def _(s):
    s.box(-0.25, -0.125, 0.25, 0.125)
    s.seg(-0.125, -0.125, -0.125, -0.375).pin(MAIN, -0.125, -0.375)
    s.seg(0.125, -0.125, 0.125, -0.375).pin(MAIN, 0.125, -0.375)
    s.P((-0.1875, 0.125), (-0.1875, 0.3125), (-0.0625, 0.3125))
    s.P((0.1875, 0.125), (0.1875, 0.3125), (0.0625, 0.3125))
    s.arrow(-0.34, 0.22, -0.22, 0.22, head=0.05)
    s.arrow(0.34, 0.22, 0.22, 0.22, head=0.05)


@sym(24, "angular gripper", "02-pumps")
def _(s):
    s.box(-0.25, -0.125, 0.25, 0.125)
    s.seg(-0.125, -0.125, -0.125, -0.375).pin(MAIN, -0.125, -0.375)
    s.seg(0.125, -0.125, 0.125, -0.375).pin(MAIN, 0.125, -0.375)
    s.P((-0.0625, 0.125), (-0.1875, 0.3125), (-0.0625, 0.34))
    s.P((0.0625, 0.125), (0.1875, 0.3125), (0.0625, 0.34))
    s.circle(0, 0.125, 0.03)


@sym(25, "bellows suction cup", "02-pumps")
def _(s):
    s.seg(0, 0.375, 0, 0.1875).pin(MAIN, 0, 0.375)
    s.P((-0.0625, 0.1875), (0.0625, 0.1875), (0.125, 0.125), (0.0625, 0.0625), (0.125, 0), (0.0625, -0.0625))
    s.P((-0.0625, 0.1875), (-0.125, 0.125), (-0.0625, 0.0625), (-0.125, 0), (-0.0625, -0.0625))
    s.P((-0.0625, -0.0625), (-0.25, -0.1875), (0.25, -0.1875), (0.0625, -0.0625))


# ------------------------------------------------- supply and junctions
@sym(26, "pressure source", "03-supply")
def _(s):
    s.circle(0, 0, 0.125)
    s.tri((0, 0.07), (-0.06, -0.04), (0.06, -0.04), False)
    s.seg(0, 0.125, 0, 0.25).pin(MAIN, 0, 0.25)


@sym(27, "junction, main and pilot lines", "03-supply")
def _(s):
    s.dot(0, 0, 0.03125)
    s.pin(MAIN, 0, 0)


@sym(28, "exhaust", "03-supply")
def _(s):
    s.pin(MAIN, 0, 0)
    s.seg(0, 0, 0, -0.125)
    s.tri((-0.08, -0.125), (0.08, -0.125), (0, -0.25), False)


@sym(29, "silencer", "03-supply")
def _(s):
    s.pin(MAIN, 0, 0)
    s.seg(0, 0, 0, -0.0625)
    s.P((0, -0.0625), (-0.1, -0.16), (0, -0.26), (0.1, -0.16), (0, -0.0625))
    s.seg(-0.06, -0.22, 0.06, -0.1)


@sym(121, "reservoir", "03-supply")
def _(s):
    s.P((-0.375, 0.0625), (-0.375, -0.25), (0.375, -0.25), (0.375, 0.0625))
    s.seg(0, 0.375, 0, -0.125).pin(MAIN, 0, 0.375)


def capsule(s, half=0.125, r=0.15):
    """The rounded vessel of accumulators and gas bottles, port below."""
    s.arc(0, half, r, 0, 180)
    s.arc(0, -half, r, 180, 360)
    s.seg(-r, half, -r, -half)
    s.seg(r, -half, r, half)


@sym(125, "accumulator", "03-supply")
def _(s):
    capsule(s)
    s.seg(-0.15, 0, 0.15, 0)
    s.tri((0, 0.2), (-0.05, 0.11), (0.05, 0.11), False)
    s.seg(0, -0.275, 0, -0.375).pin(MAIN, 0, -0.375)


@sym(126, "junction, electrical and step-chart lines", "03-supply")
def _(s):
    s.dot(0, 0, 0.03125)
    s.pin(ELEC, 0, 0)


# ------------------------------------------------------ air preparation
def diamond(s, r=0.25, ports=True):
    s.P((-r, 0), (0, r), (r, 0), (0, -r), (-r, 0))
    if ports:
        s.seg(-r, 0, -0.375, 0).pin(MAIN, -0.375, 0)
        s.seg(r, 0, 0.375, 0).pin(MAIN, 0.375, 0)


def drain(s):
    s.seg(0, -0.25, 0, -0.3125)
    s.seg(-0.0625, -0.3125, 0.0625, -0.3125)


@sym(30, "filter", "04-airprep")
def _(s):
    diamond(s)
    s.dashed((0, 0.25), (0, -0.25), kind=1)


@sym(31, "filter with water separator, manual drain", "04-airprep")
def _(s):
    diamond(s)
    s.dashed((0, 0.25), (0, -0.125), kind=1)
    s.seg(-0.125, -0.125, 0.125, -0.125)
    drain(s)


@sym(32, "lubricator", "04-airprep")
def _(s):
    diamond(s)
    s.seg(0, -0.25, 0, 0.0625)
    s.tri((0, 0.0625), (-0.05, 0.15), (0.05, 0.15), False)


@sym(33, "water separator, manual drain", "04-airprep")
def _(s):
    diamond(s)
    s.seg(-0.125, -0.125, 0.125, -0.125)
    s.tri((0, -0.18), (-0.04, -0.135), (0.04, -0.135), True)
    drain(s)


@sym(34, "air dryer", "04-airprep")
def _(s):
    diamond(s)
    s.dashed((0, 0.25), (0, -0.25), kind=1)
    s.tri((-0.15, -0.1), (0.15, -0.1), (0, -0.22), True)


@sym(35, "service unit (filter, regulator, gauge), simplified", "04-airprep")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(-0.25, 0, -0.375, 0).pin(MAIN, -0.375, 0)
    s.seg(0.25, 0, 0.375, 0).pin(MAIN, 0.375, 0)
    s.P((-0.2, 0), (-0.125, 0.075), (-0.05, 0), (-0.125, -0.075), (-0.2, 0))
    s.arrow(0.0, -0.15, 0.15, 0.15, head=0.06)
    s.dot(0.125, -0.125, 0.025)


# ------------------------------------------------------- pressure valves
def pv_body(s, open_=False, pilot_from="in"):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)
    s.seg(0, 0.25, 0, 0.375).pin(MAIN, 0, 0.375)
    if open_:
        s.arrow(0, -0.25, 0, 0.25, head=0.08)
    else:
        s.arrow(0.0625, -0.25, 0.0625, 0.25, head=0.08)
    s.zigzag(0.25, 0, 0.45, 0, amp=0.07, n=5)
    s.arrow(0.28, -0.12, 0.43, 0.14, head=0.05)
    y = -0.3125 if pilot_from == "in" else 0.3125
    if pilot_from:
        s.dashed((0, y), (-0.375, y), (-0.375, 0), (-0.25, 0))
        s.head(-0.25, 0, 0, head=0.06)


@sym(36, "pressure regulator (reducing valve)", "05-pressure")
def _(s):
    pv_body(s, open_=True, pilot_from="out")


@sym(37, "pressure relief valve", "05-pressure")
def _(s):
    pv_body(s)


@sym(38, "sequence valve", "05-pressure")
def _(s):
    pv_body(s, pilot_from=None)
    s.dashed((-0.25, 0), (-0.375, 0))
    s.head(-0.25, 0, 0, head=0.06)
    s.pin(PILOT, -0.375, 0)


@sym(39, "pressure regulator with relief (three-way)", "05-pressure")
def _(s):
    pv_body(s, open_=True, pilot_from="out")
    s.seg(0.125, -0.25, 0.125, -0.375).pin(MAIN, 0.125, -0.375)
    s.P((0.125, -0.25), (0.125, -0.1875))
    s.seg(0.0625, -0.1875, 0.1875, -0.1875)


@sym(40, "sequence valve with check", "05-pressure")
def _(s):
    pv_body(s)
    s.P((0, -0.3125), (-0.5, -0.3125), (-0.5, -0.0625))
    s.P((-0.5, 0.0625), (-0.5, 0.3125), (0, 0.3125))
    s.circle(-0.5, 0, 0.05)
    s.P((-0.57, 0.08), (-0.5, -0.05), (-0.43, 0.08))


# ----------------------------------------------------------- flow valves
def ports_v(s, top=0.375, bottom=-0.375, x=0):
    s.pin(MAIN, x, top)
    s.pin(MAIN, x, bottom)


def throttle(s, x=0, adjustable=False):
    s.seg(x, 0.375, x, -0.375)
    s.arc(x - 0.25, 0, 0.22, -38, 38)
    s.arc(x + 0.25, 0, 0.22, 142, 218)
    if adjustable:
        s.arrow(x - 0.16, -0.16, x + 0.17, 0.17, head=0.06)


def check(s, x=0, y=0, spring=False, up=True):
    d = 1 if up else -1
    s.P((x - 0.1, y + d * 0.05), (x, y - d * 0.07), (x + 0.1, y + d * 0.05))
    s.circle(x, y + d * 0.0, 0.06)
    if spring:
        s.zigzag(x, y + d * 0.06, x, y + d * 0.22, amp=0.05, n=4)


@sym(41, "throttle, fixed", "06-flow")
def _(s):
    throttle(s); ports_v(s)


@sym(42, "throttle, adjustable", "06-flow")
def _(s):
    throttle(s, adjustable=True); ports_v(s)


@sym(43, "check valve", "06-flow")
def _(s):
    s.seg(0, -0.375, 0, -0.07)
    check(s)
    s.seg(0, 0.06, 0, 0.375)
    ports_v(s)


@sym(44, "check valve, spring loaded", "06-flow")
def _(s):
    s.seg(0, -0.375, 0, -0.07)
    check(s, spring=True)
    s.seg(0, 0.22, 0, 0.375)
    ports_v(s)


def one_way_fc(s, up=True):
    throttle(s, 0, adjustable=True)
    s.seg(0, 0.25, 0.3125, 0.25)
    s.seg(0, -0.25, 0.3125, -0.25)
    s.seg(0.3125, 0.25, 0.3125, 0.06 if up else 0.07)
    s.seg(0.3125, -0.25, 0.3125, -0.07 if up else -0.06)
    check(s, 0.3125, 0, up=up)
    ports_v(s)


@sym(45, "one-way flow control valve", "06-flow")
def _(s):
    one_way_fc(s)


def pilot_check(s):
    """A vertical check valve opened by a pilot line from the left."""
    s.seg(0, -0.375, 0, -0.07)
    check(s)
    s.seg(0, 0.06, 0, 0.375)
    s.dashed((-0.375, -0.125), (-0.125, -0.125), (-0.06, -0.03))
    s.pin(PILOT, -0.375, -0.125)


@sym(46, "pilot-operated check valve", "06-flow")
def _(s):
    pilot_check(s)
    ports_v(s)


def ball_box(s):
    s.box(-0.25, -0.125, 0.25, 0.125)
    s.seg(-0.25, 0, -0.375, 0).pin(MAIN, -0.375, 0)
    s.seg(0.25, 0, 0.375, 0).pin(MAIN, 0.375, 0)
    s.seg(0, 0.125, 0, 0.25).pin(MAIN, 0, 0.25)


@sym(47, "shuttle valve (OR)", "06-flow")
def _(s):
    ball_box(s)
    s.P((-0.25, 0.1), (-0.15, 0), (-0.25, -0.1))
    s.P((0.25, 0.1), (0.15, 0), (0.25, -0.1))
    s.circle(-0.1, 0, 0.06)


@sym(48, "two-pressure valve (AND)", "06-flow")
def _(s):
    ball_box(s)
    s.box(-0.18, -0.06, -0.08, 0.06)
    s.box(0.08, -0.06, 0.18, 0.06)
    s.seg(-0.08, 0, 0.08, 0)


@sym(49, "quick exhaust valve", "06-flow")
def _(s):
    s.box(-0.25, -0.125, 0.25, 0.125)
    s.seg(-0.25, 0, -0.375, 0).pin(MAIN, -0.375, 0)
    s.seg(0, 0.125, 0, 0.25).pin(MAIN, 0, 0.25)
    s.P((-0.25, 0.1), (-0.15, 0), (-0.25, -0.1))
    s.circle(-0.1, 0, 0.06)
    s.seg(0.25, 0, 0.3125, 0)
    s.tri((0.3125, 0.07), (0.3125, -0.07), (0.42, 0), False)


@sym(50, "flow control valve, pressure compensated", "06-flow")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, 0.375, 0, -0.375)
    s.arc(-0.2, 0, 0.17, -38, 38)
    s.arc(0.2, 0, 0.17, 142, 218)
    s.arrow(-0.16, -0.16, 0.16, 0.16, head=0.05)
    s.arrow(-0.16, -0.18, -0.16, 0.1, head=0.05)
    ports_v(s)


@sym(111, "orifice (fixed diaphragm)", "06-flow")
def _(s):
    s.seg(0, 0.375, 0, -0.375)
    s.P((-0.12, 0.06), (0, 0), (0.12, 0.06))
    s.P((-0.12, -0.06), (0, 0), (0.12, -0.06))
    ports_v(s)


@sym(112, "one-way flow control valve, reverse", "06-flow")
def _(s):
    one_way_fc(s, up=False)


@sym(116, "shut-off valve", "06-flow")
def _(s):
    s.seg(0, 0.375, 0, 0.125)
    s.P((0, 0.125), (-0.09, 0.125), (0.09, -0.125), (-0.09, -0.125), (0.09, 0.125), (0, 0.125))
    s.seg(0, -0.125, 0, -0.375)
    ports_v(s)


@sym(117, "one-way flow control valve, pressure compensated", "06-flow")
def _(s):
    one_way_fc(s)
    s.dashed((-0.25, 0.3125), (-0.25, -0.3125), (0.4375, -0.3125), (0.4375, 0.3125), (-0.25, 0.3125))


@sym(120, "flow divider", "06-flow")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, -0.375, 0, -0.1)
    s.P((-0.125, 0.375), (-0.125, 0.0), (0.125, 0.0), (0.125, 0.375))
    s.seg(-0.125, 0, 0, -0.1)
    s.seg(0.125, 0, 0, -0.1)
    s.arc(-0.3, 0.15, 0.19, -30, 30)
    s.arc(0.3, 0.15, 0.19, 150, 210)
    s.pin(MAIN, 0, -0.375).pin(MAIN, -0.125, 0.375).pin(MAIN, 0.125, 0.375)


# ---------------------------------------------------- directional valves
Q = 0.75      # square size
H = Q / 2     # half height: squares span y -H..H, ports on the edges
PORTX = {"2": {"P": 0, "A": 0}, "3": {"P": -0.25, "A": -0.25, "R": 0.25},
         "4": {"P": -0.25, "R": 0.25, "A": -0.25, "B": 0.25},
         "5": {"R": -0.25, "P": 0, "S": 0.25, "A": -0.25, "B": 0.25}}
TOP = {"A", "B"}


def port_xy(ways, port, cx):
    x = cx + PORTX[ways][port]
    return x, (H if port in TOP else -H)


def flow(s, ways, cx, a, b, arrow=True):
    x0, y0 = port_xy(ways, a, cx)
    x1, y1 = port_xy(ways, b, cx)
    if arrow:
        s.arrow(x0, y0, x1, y1, head=0.1)
    else:
        s.seg(x0, y0, x1, y1)


def block(s, ways, cx, p):
    x, y = port_xy(ways, p, cx)
    d = -1 if y > 0 else 1
    s.seg(x, y, x, y + d * 0.15)
    s.seg(x - 0.08, y + d * 0.15, x + 0.08, y + d * 0.15)


# Position contents: list of ("f", a, b) flow arrows, ("l", a, b) plain
# connections, ("b", p) blocked ports, ("t", p) connection to the centre
# line of a tandem or float centre.
FUNCS = {
    "2c": [("b", "P"), ("b", "A")],
    "2o": [("f", "P", "A")],
    "3c": [("f", "A", "R"), ("b", "P")],
    "3o": [("f", "P", "A"), ("b", "R")],
    "3x": [("b", "P"), ("b", "A"), ("b", "R")],
    "4p": [("f", "P", "A"), ("f", "B", "R")],
    "4x": [("f", "P", "B"), ("f", "A", "R")],
    "4c": [("b", "P"), ("b", "A"), ("b", "B"), ("b", "R")],
    "4t": [("l", "P", "R"), ("b", "A"), ("b", "B")],
    "4f": [("b", "P"), ("l", "A", "R"), ("l", "B", "R")],
    "4o": [("l", "P", "B"), ("l", "A", "R")],
    "5p": [("f", "P", "A"), ("f", "B", "S"), ("b", "R")],
    "5x": [("f", "P", "B"), ("f", "A", "R"), ("b", "S")],
    "5c": [("b", "P"), ("b", "A"), ("b", "B"), ("b", "R"), ("b", "S")],
    "5e": [("b", "P"), ("f", "A", "R"), ("f", "B", "S")],
    "5q": [("f", "P", "A"), ("f", "P", "B"), ("b", "R"), ("b", "S")],
}


def position(s, ways, cx, func):
    for item in FUNCS[func]:
        if item[0] == "f":
            flow(s, ways, cx, item[1], item[2])
        elif item[0] == "l":
            x0, y0 = port_xy(ways, item[1], cx)
            x1, y1 = port_xy(ways, item[2], cx)
            if item[1] == "P" and item[2] == "R":  # tandem: P to R through the square
                s.P((x0, y0), (x0, -0.1), (x1, -0.1), (x1, y1))
            else:
                s.seg(x0, y0, x1, y1)
        else:
            block(s, ways, cx, item[1])


def actuator(s, kind, e, d):
    """Actuator at edge x e, pointing away from the valve in direction d (+1 right, -1 left).
    Returns the outer edge of what it drew."""
    X = lambda v: e + d * v
    if kind == "spring":
        s.zigzag(X(0), 0, X(0.25), 0, amp=0.12, n=6)
        return X(0.25)
    if kind == "push":
        s.seg(X(0), 0, X(0.15), 0)
        s.seg(X(0.15), -0.14, X(0.15), 0.14)
        s.arc(X(0.15), 0, 0.14, -90 if d > 0 else 90, 90 if d > 0 else 270)
        return X(0.29)
    if kind == "mushroom":
        s.seg(X(0), 0, X(0.12), 0)
        s.seg(X(0.12), -0.2, X(0.12), 0.2)
        s.arc(X(0.12), 0, 0.2, -90 if d > 0 else 90, 90 if d > 0 else 270)
        return X(0.32)
    if kind == "lever":
        s.seg(X(0), 0, X(0.1), 0)
        s.seg(X(0.1), 0, X(0.3), 0.22)
        s.circle(X(0.32), 0.245, 0.03)
        return X(0.35)
    if kind == "pedal":
        s.seg(X(0), 0, X(0.1), 0)
        s.P((X(0.1), -0.18), (X(0.3), 0.18))
        s.seg(X(0.1), -0.18, X(0.2), -0.18)
        return X(0.3)
    if kind == "roller":
        s.seg(X(0), 0, X(0.2), 0)
        s.circle(X(0.28), 0, 0.08)
        return X(0.36)
    if kind == "idle":
        s.seg(X(0), 0, X(0.16), 0)
        s.seg(X(0.16), 0, X(0.22), 0.08)
        s.circle(X(0.28), 0.12, 0.07)
        s.seg(X(0.12), 0.0, X(0.12), 0.1)
        return X(0.35)
    if kind == "sol":
        s.box(X(0), -0.15, X(0.2), 0.15)
        s.seg(X(0), -0.15, X(0.2), 0.15)
        return X(0.2)
    if kind == "pilot":
        s.tri((X(0), 0), (X(0.12), 0.07), (X(0.12), -0.07), False)
        # The pilot port sits on the next 1/8 step at least 0.1 beyond the triangle.
        px = d * math.ceil(round(d * X(0.22) * 8, 6)) / 8
        s.dashed((X(0.12), 0), (px, 0))
        s.pin(PILOT, px, 0)
        return px
    if kind == "solpilot":
        s.tri((X(0), 0), (X(0.1), 0.06), (X(0.1), -0.06), True)
        s.box(X(0.1), -0.15, X(0.3), 0.15)
        s.seg(X(0.1), -0.15, X(0.3), 0.15)
        return X(0.3)
    if kind == "detent":
        s.P((X(0), 0.06), (X(0.1), 0.06), (X(0.13), 0.13), (X(0.16), 0.06), (X(0.25), 0.06))
        s.seg(X(0.1), 0.06, X(0.1), 0.0)
        s.seg(X(0.16), 0.06, X(0.16), 0.0)
        return X(0.25)
    if kind == "key":
        s.seg(X(0), 0, X(0.15), 0)
        s.circle(X(0.22), 0, 0.07)
        s.seg(X(0.15), 0.1, X(0.15), -0.1)
        return X(0.29)
    if kind == "override":
        s.seg(X(0), 0.2, X(0.08), 0.2)
        s.seg(X(0.08), 0.15, X(0.08), 0.25)
        return X(0.08)
    raise ValueError(kind)


def valve(s, ways, funcs, left, right, rest=None, manual=False):
    """funcs: position functions from left to right. left/right: actuator
    kinds from the valve outward. rest: index of the square with the ports."""
    n = len(funcs)
    if rest is None:
        rest = 1 if n >= 2 else 0
    x0 = -H - rest * Q
    x1 = x0 + n * Q
    s.box(x0, -H, x1, H)
    for i in range(1, n):
        s.seg(x0 + i * Q, -H, x0 + i * Q, H)
    for i, f in enumerate(funcs):
        position(s, ways, x0 + i * Q + H, f)
    for p in PORTX[ways]:
        x, y = port_xy(ways, p, 0)
        s.pin(MAIN, x, y)
    e = x0
    for k in left:
        e = actuator(s, k, e, -1)
    e = x1
    for k in right:
        e = actuator(s, k, e, 1)


DV = [
    # number, name, ways, functions (left..right), left actuators, right actuators
    (51, "2/2 valve, push button, spring return, normally closed", "2", ["2o", "2c"], ["push"], ["spring"]),
    (52, "2/2 valve, solenoid, spring return, normally closed", "2", ["2o", "2c"], ["sol"], ["spring"]),
    (53, "2/2 valve, pilot, spring return, normally closed", "2", ["2o", "2c"], ["pilot"], ["spring"]),
    (54, "2/2 valve, roller, spring return, normally closed", "2", ["2o", "2c"], ["roller"], ["spring"]),
    (55, "2/2 valve, lever, spring return, normally closed", "2", ["2o", "2c"], ["lever"], ["spring"]),
    (56, "2/2 valve, solenoid, spring return, normally open", "2", ["2c", "2o"], ["sol"], ["spring"]),
    (57, "2/2 valve, pilot, spring return, normally open", "2", ["2c", "2o"], ["pilot"], ["spring"]),
    (58, "3/2 valve, push button, spring return, normally closed", "3", ["3o", "3c"], ["push"], ["spring"]),
    (59, "3/2 valve, lever, spring return, normally closed", "3", ["3o", "3c"], ["lever"], ["spring"]),
    (60, "3/2 valve, pedal, spring return, normally closed", "3", ["3o", "3c"], ["pedal"], ["spring"]),
    (61, "3/2 valve, roller, spring return, normally closed", "3", ["3o", "3c"], ["roller"], ["spring"]),
    (62, "3/2 valve, idle-return roller, spring return, normally closed", "3", ["3o", "3c"], ["idle"], ["spring"]),
    (63, "3/2 valve, solenoid, spring return, normally closed", "3", ["3o", "3c"], ["sol"], ["spring"]),
    (64, "3/2 valve, pilot, spring return, normally closed", "3", ["3o", "3c"], ["pilot"], ["spring"]),
    (65, "3/2 valve, solenoid pilot, spring return, normally closed", "3", ["3o", "3c"], ["solpilot"], ["spring"]),
    (66, "3/2 valve, push button, spring return, normally open", "3", ["3c", "3o"], ["push"], ["spring"]),
    (67, "3/2 valve, roller, spring return, normally open", "3", ["3c", "3o"], ["roller"], ["spring"]),
    (68, "3/2 valve, solenoid, spring return, normally open", "3", ["3c", "3o"], ["sol"], ["spring"]),
    (69, "3/2 valve, pilot, spring return, normally open", "3", ["3c", "3o"], ["pilot"], ["spring"]),
    (70, "3/2 valve, double solenoid", "3", ["3o", "3c"], ["sol"], ["sol"]),
    (71, "3/2 valve, double pilot", "3", ["3o", "3c"], ["pilot"], ["pilot"]),
    (72, "4/2 valve, push button, spring return", "4", ["4x", "4p"], ["push"], ["spring"]),
    (73, "4/2 valve, lever with detent", "4", ["4x", "4p"], ["lever"], ["detent"]),
    (74, "4/2 valve, solenoid, spring return", "4", ["4x", "4p"], ["sol"], ["spring"]),
    (75, "4/2 valve, pilot, spring return", "4", ["4x", "4p"], ["pilot"], ["spring"]),
    (76, "4/2 valve, double solenoid", "4", ["4x", "4p"], ["sol"], ["sol"]),
    (77, "4/2 valve, double pilot", "4", ["4x", "4p"], ["pilot"], ["pilot"]),
    (78, "5/2 valve, push button, spring return", "5", ["5x", "5p"], ["push"], ["spring"]),
    (79, "5/2 valve, lever, spring return", "5", ["5x", "5p"], ["lever"], ["spring"]),
    (80, "5/2 valve, roller, spring return", "5", ["5x", "5p"], ["roller"], ["spring"]),
    (81, "5/2 valve, solenoid, spring return", "5", ["5x", "5p"], ["sol"], ["spring"]),
    (82, "5/2 valve, pilot, spring return", "5", ["5x", "5p"], ["pilot"], ["spring"]),
    (83, "5/2 valve, double solenoid", "5", ["5x", "5p"], ["sol"], ["sol"]),
    (84, "5/2 valve, double pilot", "5", ["5x", "5p"], ["pilot"], ["pilot"]),
    (85, "5/2 valve, solenoid pilot, spring return", "5", ["5x", "5p"], ["solpilot"], ["spring"]),
    (86, "5/2 valve, double solenoid pilot", "5", ["5x", "5p"], ["solpilot"], ["solpilot"]),
    (87, "5/2 valve, lever with detent", "5", ["5x", "5p"], ["lever"], ["detent"]),
    (88, "4/3 valve, closed centre, solenoids, spring centred", "4", ["4p", "4c", "4x"], ["spring", "sol"], ["spring", "sol"]),
    (89, "4/3 valve, tandem centre, solenoids, spring centred", "4", ["4p", "4t", "4x"], ["spring", "sol"], ["spring", "sol"]),
    (90, "4/3 valve, open centre, solenoids, spring centred", "4", ["4p", "4o", "4x"], ["spring", "sol"], ["spring", "sol"]),
    (91, "4/3 valve, float centre, solenoids, spring centred", "4", ["4p", "4f", "4x"], ["spring", "sol"], ["spring", "sol"]),
    (92, "4/3 valve, closed centre, lever with detent", "4", ["4p", "4c", "4x"], ["lever"], ["detent"]),
    (93, "5/3 valve, closed centre, solenoids, spring centred", "5", ["5p", "5c", "5x"], ["spring", "sol"], ["spring", "sol"]),
    (94, "5/3 valve, exhaust centre, solenoids, spring centred", "5", ["5p", "5e", "5x"], ["spring", "sol"], ["spring", "sol"]),
    (96, "5/3 valve, pressure centre, solenoids, spring centred", "5", ["5p", "5q", "5x"], ["spring", "sol"], ["spring", "sol"]),
    (97, "5/3 valve, closed centre, pilots, spring centred", "5", ["5p", "5c", "5x"], ["spring", "pilot"], ["spring", "pilot"]),
    (98, "5/3 valve, closed centre, lever, spring centred", "5", ["5p", "5c", "5x"], ["spring", "lever"], ["spring"]),
    (99, "5/3 valve, exhaust centre, pilots, spring centred", "5", ["5p", "5e", "5x"], ["spring", "pilot"], ["spring", "pilot"]),
    (101, "2/2 valve, push button, spring return, normally open", "2", ["2c", "2o"], ["push"], ["spring"]),
    (102, "3/2 valve, lever with detent", "3", ["3o", "3c"], ["lever"], ["detent"]),
    (103, "3/2 valve, mushroom button, spring return, normally closed", "3", ["3o", "3c"], ["mushroom"], ["spring"]),
    (104, "4/2 valve, roller, spring return", "4", ["4x", "4p"], ["roller"], ["spring"]),
    (105, "4/2 valve, lever, spring return", "4", ["4x", "4p"], ["lever"], ["spring"]),
    (106, "5/2 valve, pedal, spring return", "5", ["5x", "5p"], ["pedal"], ["spring"]),
    (107, "3/3 valve, closed centre, lever, spring centred", "3", ["3o", "3x", "3c"], ["spring", "lever"], ["spring"]),
    (108, "4/3 valve, closed centre, pilots, spring centred", "4", ["4p", "4c", "4x"], ["spring", "pilot"], ["spring", "pilot"]),
    (109, "4/3 valve, tandem centre, solenoid pilots, spring centred", "4", ["4p", "4t", "4x"], ["spring", "solpilot"], ["spring", "solpilot"]),
    (110, "3/2 valve, key switch, spring return, normally closed", "3", ["3o", "3c"], ["key"], ["spring"]),
]

for _n, _name, _ways, _funcs, _l, _r in DV:
    define(_n, _name, "07-directional",
           lambda s, w=_ways, f=_funcs, l=_l, r=_r: valve(s, w, f, l, r))


# ------------------------------------------------ indicators and sensors
def gauge_body(s, kind=MAIN):
    s.circle(0, 0, 0.25)
    s.seg(0, -0.25, 0, -0.375).pin(kind, 0, -0.375)


@sym(95, "pressure gauge", "08-indicators")
def _(s):
    gauge_body(s)
    s.arrow(-0.15, -0.15, 0.16, 0.16, head=0.07)


@sym(100, "optical indicator", "08-indicators")
def _(s):
    gauge_body(s, PILOT)
    s.seg(-0.177, -0.177, 0.177, 0.177)
    s.seg(-0.177, 0.177, 0.177, -0.177)


@sym(113, "pressure switch (pneumatic-electric converter)", "08-indicators")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, -0.25, 0, -0.375).pin(PILOT, 0, -0.375)
    s.P((-0.15, -0.15), (-0.15, 0.15), (-0.05, 0.15), (0.0, 0.1), (0.0, 0.05), (-0.05, 0.0), (-0.15, 0.0))
    s.seg(0.25, 0.125, 0.375, 0.125).pin(ELEC, 0.375, 0.125)
    s.seg(0.25, -0.125, 0.375, -0.125).pin(ELEC, 0.375, -0.125)
    s.P((0.25, 0.125), (0.1, 0.125))
    s.P((0.25, -0.125), (0.1, -0.125), (0.18, 0.07))


@sym(114, "pneumatic counter", "08-indicators")
def _(s):
    s.box(-0.375, -0.25, 0.375, 0.25)
    s.box(-0.25, -0.1, 0.25, 0.1)
    s.glyphs("012", -0.2, -0.06, 0.12)
    s.seg(-0.375, -0.125, -0.5, -0.125).pin(PILOT, -0.5, -0.125)
    s.seg(0.375, -0.125, 0.5, -0.125).pin(PILOT, 0.5, -0.125)


@sym(115, "cylinder switch (magnetic reed sensor)", "08-indicators")
def _(s):
    s.P((-0.25, 0), (0, 0.25), (0.25, 0), (0, -0.25), (-0.25, 0))
    s.seg(-0.1, -0.04, 0.1, 0.04)
    s.seg(-0.12, 0.04, -0.04, 0.04)
    s.seg(0.04, -0.04, 0.12, -0.04)
    s.seg(-0.25, 0, -0.375, 0).pin(ELEC, -0.375, 0)
    s.seg(0.25, 0, 0.375, 0).pin(ELEC, 0.375, 0)


@sym(118, "flow meter", "08-indicators")
def _(s):
    s.circle(0, 0, 0.25)
    s.seg(0, 0.25, 0, 0.375).pin(MAIN, 0, 0.375)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)
    s.arrow(0, -0.2, 0, 0.2, head=0.07)
    s.arc(0, 0, 0.12, 200, 340)


@sym(119, "thermometer", "08-indicators")
def _(s):
    gauge_body(s)
    s.seg(0, -0.12, 0, 0.18)
    s.dot(0, -0.15, 0.04)
    s.seg(0.0, 0.1, 0.06, 0.1)
    s.seg(0.0, 0.02, 0.06, 0.02)


@sym(122, "level indicator", "08-indicators")
def _(s):
    s.box(-0.125, -0.25, 0.125, 0.25)
    s.seg(-0.125, 0.0, 0.125, 0.0)
    s.tri((0, 0), (-0.06, 0.08), (0.06, 0.08), False)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)


@sym(123, "back-pressure sensor (air barrier)", "08-indicators")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, -0.25, 0, -0.375).pin(PILOT, 0, -0.375)
    s.seg(-0.125, -0.25, -0.125, -0.375).pin(MAIN, -0.125, -0.375)
    s.dashed((0, -0.25), (0, 0.25))
    s.arrow(-0.15, 0.1, -0.15, 0.35, head=0.06)
    s.arrow(0.15, 0.35, 0.15, 0.1, head=0.06)


@sym(124, "vacuum gauge", "08-indicators")
def _(s):
    gauge_body(s)
    s.arrow(0.15, 0.15, -0.16, -0.16, head=0.07)
    s.glyphs("V", -0.05, 0.06, 0.1)


# ------------------------------------------------------------ step chart
def step_box(s, initial=False):
    s.box(-0.75, -0.375, -0.25, 0.125)
    if initial:
        s.box(-0.8, -0.425, -0.2, 0.175)
    top, bottom, right = (0.175, -0.425, -0.2) if initial else (0.125, -0.375, -0.25)
    s.seg(-0.5, top, -0.5, 0.25).pin(STEP, -0.5, 0.25)
    s.seg(-0.5, bottom, -0.5, -0.625).pin(STEP, -0.5, -0.625)
    s.seg(right, -0.125, -0.125, -0.125)


@sym(127, "initial step with condition and action", "09-stepchart")
def _(s):
    step_box(s, True)
    s.box(-0.125, -0.5, 1.125, 0.0625)
    s.seg(-0.125, -0.21875, 1.125, -0.21875)


@sym(128, "step with condition and action", "09-stepchart")
def _(s):
    step_box(s)
    s.box(-0.125, -0.5, 1.125, 0.0625)
    s.seg(-0.125, -0.21875, 1.125, -0.21875)


@sym(133, "step with condition", "09-stepchart")
def _(s):
    step_box(s)
    s.box(-0.125, -0.21875, 1.125, 0.0625)


@sym(138, "step with condition, action above", "09-stepchart")
def _(s):
    step_box(s)
    s.box(-0.125, -0.21875, 1.125, 0.5625)
    s.seg(-0.125, 0.0625, 1.125, 0.0625)
    s.seg(-0.125, 0.3125, 1.125, 0.3125)


@sym(137, "step action", "09-stepchart")
def _(s):
    s.pin(STEP, 0, -0.125)
    s.seg(0, -0.125, 0.125, -0.125)
    s.box(0.125, -0.25, 1.25, 0.0625)


@sym(131, "transition", "09-stepchart")
def _(s):
    s.seg(0, 0.25, 0, -0.25)
    s.box(-0.125, -0.015, 0.125, 0.015)
    s.pin(STEP, 0, 0.25).pin(STEP, 0, -0.25)


@sym(132, "link, upward", "09-stepchart")
def _(s):
    s.seg(0, -0.25, 0, 0.25)
    s.head(0, 0.0625, 90, head=0.1)
    s.pin(STEP, 0, 0.25).pin(STEP, 0, -0.25)


@sym(136, "simultaneous divergence", "09-stepchart")
def _(s):
    s.seg(0, 0.25, 0, 0)
    s.seg(-0.625, 0, 0.625, 0)
    s.seg(-0.625, -0.0625, 0.625, -0.0625)
    s.seg(-0.5, -0.0625, -0.5, -0.25)
    s.seg(0.5, -0.0625, 0.5, -0.25)
    s.pin(STEP, 0, 0.25).pin(STEP, -0.5, -0.25).pin(STEP, 0.5, -0.25)


@sym(141, "simultaneous convergence", "09-stepchart")
def _(s):
    s.seg(0, -0.25, 0, 0)
    s.seg(-0.625, 0, 0.625, 0)
    s.seg(-0.625, 0.0625, 0.625, 0.0625)
    s.seg(-0.5, 0.0625, -0.5, 0.25)
    s.seg(0.5, 0.0625, 0.5, 0.25)
    s.pin(STEP, -0.5, 0.25).pin(STEP, 0.5, 0.25).pin(STEP, 0, -0.25)


@sym(142, "alternative divergence", "09-stepchart")
def _(s):
    s.seg(0, 0.25, 0, 0)
    s.seg(-0.5, 0, 0.5, 0)
    s.seg(-0.5, 0, -0.5, -0.375)
    s.seg(0.5, 0, 0.5, -0.375)
    s.box(-0.625, -0.2, -0.375, -0.17)
    s.box(0.375, -0.2, 0.625, -0.17)
    s.pin(STEP, 0, 0.25).pin(STEP, -0.5, -0.375).pin(STEP, 0.5, -0.375)


@sym(146, "alternative convergence", "09-stepchart")
def _(s):
    s.seg(0, -0.25, 0, 0)
    s.seg(-0.5, 0, 0.5, 0)
    s.seg(-0.5, 0, -0.5, 0.375)
    s.seg(0.5, 0, 0.5, 0.375)
    s.box(-0.625, 0.17, -0.375, 0.2)
    s.box(0.375, 0.17, 0.625, 0.2)
    s.pin(STEP, -0.5, 0.375).pin(STEP, 0.5, 0.375).pin(STEP, 0, -0.25)


@sym(147, "jump to step", "09-stepchart")
def _(s):
    s.seg(0, 0.25, 0, -0.1)
    s.tri((0, -0.25), (-0.08, -0.1), (0.08, -0.1), True)
    s.pin(STEP, 0, 0.25)


# ------------------------------------------------------ logic elements
def logic_box(s, kind, inputs=2, mark=None):
    s.box(-0.25, -0.375, 0.25, 0.375)
    ys = [0.125, -0.125] if inputs == 2 else [0]
    for y in ys:
        s.seg(-0.25, y, -0.375, y).pin(kind, -0.375, y)
    s.seg(0.25, 0, 0.375, 0).pin(kind, 0.375, 0)
    if mark:
        s.glyphs(mark, -0.12, 0.05, 0.2)
    if kind == PILOT:  # pneumatic element: small triangle in the corner
        s.tri((0.2, -0.22), (0.12, -0.32), (0.2, -0.32), False)


def flipflop(s, kind):
    s.box(-0.25, -0.375, 0.25, 0.375)
    s.seg(-0.25, 0.125, -0.375, 0.125).pin(kind, -0.375, 0.125)
    s.seg(-0.25, -0.125, -0.375, -0.125).pin(kind, -0.375, -0.125)
    s.seg(0.25, 0.125, 0.375, 0.125).pin(kind, 0.375, 0.125)
    s.seg(0.25, -0.125, 0.375, -0.125).pin(kind, 0.375, -0.125)
    s.glyphs("S", -0.21, 0.075, 0.1)
    s.glyphs("R", -0.21, -0.175, 0.1)
    s.seg(0.0, 0.375, 0.0, -0.375)
    if kind == PILOT:
        s.tri((0.2, -0.22), (0.12, -0.32), (0.2, -0.32), False)


def not_box(s, kind):
    logic_box(s, kind, 1, "1")
    s.circle(0.28, 0, 0.03)


def timer_box(s, kind):
    logic_box(s, kind, 1, None)
    s.glyphs("T", -0.17, 0.05, 0.18)
    s.glyphs("0", 0.03, 0.05, 0.18)


@sym(129, "fluid logic AND", "10-logic")
def _(s):
    logic_box(s, PILOT, 2, "&")


@sym(134, "fluid logic OR", "10-logic")
def _(s):
    logic_box(s, PILOT, 2, ">1")


@sym(139, "fluid logic NOT", "10-logic")
def _(s):
    not_box(s, PILOT)


@sym(143, "fluid logic memory (flip-flop)", "10-logic")
def _(s):
    flipflop(s, PILOT)


@sym(144, "fluid logic time delay", "10-logic")
def _(s):
    timer_box(s, PILOT)


@sym(148, "fluid logic YES (amplifier)", "10-logic")
def _(s):
    logic_box(s, PILOT, 1, "1")


@sym(149, "fluid logic exclusive OR", "10-logic")
def _(s):
    logic_box(s, PILOT, 2, "=1")


@sym(130, "electronic AND", "10-logic")
def _(s):
    logic_box(s, ELEC, 2, "&")


@sym(135, "electronic OR", "10-logic")
def _(s):
    logic_box(s, ELEC, 2, ">1")


@sym(140, "electronic NOT", "10-logic")
def _(s):
    not_box(s, ELEC)


@sym(145, "electronic memory (RS flip-flop)", "10-logic")
def _(s):
    flipflop(s, ELEC)


@sym(150, "electronic timer", "10-logic")
def _(s):
    timer_box(s, ELEC)


# ------------------------------------------------- electrical (ladder)
def leads(s, gap=0.0625, y=0):
    s.seg(-0.375, y, -gap, y)
    s.seg(gap, y, 0.375, y)
    s.pin(ELEC, -0.375, y).pin(ELEC, 0.375, y)


def contact(s, nc=False):
    leads(s)
    s.seg(-0.0625, -0.125, -0.0625, 0.125)
    s.seg(0.0625, -0.125, 0.0625, 0.125)
    if nc:
        s.seg(-0.125, -0.15, 0.125, 0.15)


def stem(s, top=0.25):
    s.dashed((0, 0.125), (0, top), kind=1)


def parachute(s, closing=True):
    s.seg(0, 0.125, 0, 0.2)
    if closing:
        s.arc(0, 0.3, 0.1, 200, 340)
    else:
        s.arc(0, 0.1, 0.1, 20, 160)


def coil_box(s):
    leads(s, gap=0.125)
    s.box(-0.125, -0.15, 0.125, 0.15)


def pushbar(s, nc=False):
    s.seg(-0.375, 0, -0.15, 0)
    s.seg(0.15, 0, 0.375, 0)
    s.pin(ELEC, -0.375, 0).pin(ELEC, 0.375, 0)
    s.circle(-0.125, 0, 0.025)
    s.circle(0.125, 0, 0.025)
    y = -0.06 if nc else 0.08
    s.seg(-0.19, y, 0.19, y)
    s.seg(0, y, 0, 0.22)


def changeover(s):
    """A changeover contact, the common terminal on the left."""
    s.seg(-0.375, 0, -0.125, 0)
    s.seg(-0.125, 0, 0.125, 0.1)
    s.P((0.375, 0.125), (0.125, 0.125))
    s.P((0.375, -0.125), (0.125, -0.125), (0.125, -0.05))
    s.pin(ELEC, -0.375, 0).pin(ELEC, 0.375, 0.125).pin(ELEC, 0.375, -0.125)


def eldef(n, name, fn):
    define(n, name, "11-electrical", fn)


@sym(151, "contact, normally open", "11-electrical")
def _(s):
    contact(s)


@sym(152, "contact, normally closed", "11-electrical")
def _(s):
    contact(s, nc=True)


@sym(153, "push button, normally open", "11-electrical")
def _(s):
    pushbar(s)
    s.seg(-0.08, 0.22, 0.08, 0.22)


@sym(154, "push button, normally closed", "11-electrical")
def _(s):
    pushbar(s, nc=True)
    s.seg(-0.08, 0.22, 0.08, 0.22)


@sym(155, "relay coil", "11-electrical")
def _(s):
    leads(s, gap=0.125)
    s.circle(0, 0, 0.125)


@sym(156, "pilot lamp", "11-electrical")
def _(s):
    leads(s, gap=0.125)
    s.circle(0, 0, 0.125)
    s.seg(-0.088, -0.088, 0.088, 0.088)
    s.seg(-0.088, 0.088, 0.088, -0.088)


@sym(157, "valve solenoid", "11-electrical")
def _(s):
    leads(s, gap=0.125)
    s.box(-0.125, -0.15, 0.125, 0.15)
    s.seg(-0.125, -0.15, 0.125, 0.15)


@sym(158, "timer coil, on delay", "11-electrical")
def _(s):
    coil_box(s)
    s.box(-0.125, -0.15, -0.025, 0.15)
    s.seg(-0.125, -0.15, -0.025, 0.15)
    s.seg(-0.125, 0.15, -0.025, -0.15)


@sym(159, "timer coil, off delay", "11-electrical")
def _(s):
    coil_box(s)
    s.box(-0.125, -0.15, -0.025, 0.15)
    s.fill(-0.075, 0)


@sym(160, "timed contact, normally open, closing delayed", "11-electrical")
def _(s):
    contact(s)
    parachute(s, True)


@sym(161, "timed contact, normally closed, opening delayed", "11-electrical")
def _(s):
    contact(s, nc=True)
    parachute(s, True)


@sym(162, "limit switch, normally open", "11-electrical")
def _(s):
    contact(s)
    stem(s, 0.2)
    s.circle(0, 0.26, 0.06)


@sym(163, "limit switch, normally closed", "11-electrical")
def _(s):
    contact(s, nc=True)
    stem(s, 0.2)
    s.circle(0, 0.26, 0.06)


@sym(164, "pressure switch, normally open", "11-electrical")
def _(s):
    contact(s)
    stem(s, 0.18)
    s.box(-0.08, 0.18, 0.08, 0.32)
    s.glyphs("P", -0.03, 0.2, 0.1)


@sym(165, "selector switch", "11-electrical")
def _(s):
    contact(s)
    stem(s, 0.2)
    s.P((-0.1, 0.2), (-0.05, 0.25), (0.05, 0.25), (0.1, 0.3))


@sym(166, "emergency stop", "11-electrical")
def _(s):
    pushbar(s, nc=True)
    s.arc(0, 0.22, 0.12, 0, 180)
    s.seg(-0.12, 0.22, 0.12, 0.22)


@sym(167, "fuse", "11-electrical")
def _(s):
    s.seg(-0.375, 0, 0.375, 0)
    s.box(-0.15, -0.06, 0.15, 0.06)
    s.pin(ELEC, -0.375, 0).pin(ELEC, 0.375, 0)


@sym(168, "overload relay contact", "11-electrical")
def _(s):
    contact(s, nc=True)
    s.seg(0, 0.125, 0, 0.2)
    s.P((-0.1, 0.2), (-0.1, 0.3), (0.0, 0.3), (0.0, 0.2), (0.1, 0.2), (0.1, 0.3))


@sym(169, "motor", "11-electrical")
def _(s):
    leads(s, gap=0.175)
    s.circle(0, 0, 0.175)
    s.glyphs("M", -0.075, -0.075, 0.15)


@sym(170, "proximity switch, normally open", "11-electrical")
def _(s):
    contact(s)
    stem(s, 0.18)
    s.P((-0.08, 0.26), (0, 0.34), (0.08, 0.26), (0, 0.18), (-0.08, 0.26))


@sym(175, "counter coil", "11-electrical")
def _(s):
    coil_box(s)
    s.glyphs("C", -0.05, -0.06, 0.12)


@sym(176, "changeover contact", "11-electrical")
def _(s):
    changeover(s)


@sym(177, "reed switch", "11-electrical")
def _(s):
    contact(s)
    s.arc(-0.05, 0, 0.2, 90, 270)
    s.arc(0.05, 0, 0.2, -90, 90)
    s.seg(-0.05, 0.2, 0.05, 0.2)
    s.seg(-0.05, -0.2, 0.05, -0.2)


@sym(179, "horn", "11-electrical")
def _(s):
    leads(s, gap=0.125)
    s.P((-0.125, -0.1), (-0.125, 0.1), (0.125, 0.1), (0.125, -0.1), (-0.125, -0.1))
    s.P((-0.125, 0.1), (-0.2, 0.25), (0.2, 0.25), (0.125, 0.1))


@sym(180, "transformer", "11-electrical")
def _(s):
    for y in (0.125, -0.125):
        s.seg(-0.375, y, -0.2, y)
        s.seg(0.2, y, 0.375, y)
    s.pin(ELEC, -0.375, 0.125).pin(ELEC, -0.375, -0.125).pin(ELEC, 0.375, 0.125).pin(ELEC, 0.375, -0.125)
    for i in range(3):
        s.arc(-0.2, 0.125 - 0.0833 * (i + 0.5), 0.0417, -90, 90)
        s.arc(0.2, 0.125 - 0.0833 * (i + 0.5), 0.0417, 90, 270)
    s.seg(-0.03, -0.15, -0.03, 0.15)
    s.seg(0.03, -0.15, 0.03, 0.15)


@sym(181, "resistor", "11-electrical")
def _(s):
    leads(s, gap=0.2)
    s.box(-0.2, -0.075, 0.2, 0.075)


@sym(182, "capacitor", "11-electrical")
def _(s):
    leads(s, gap=0.04)
    s.seg(-0.04, -0.15, -0.04, 0.15)
    s.seg(0.04, -0.15, 0.04, 0.15)


@sym(184, "diode", "11-electrical")
def _(s):
    leads(s, gap=0.1)
    s.tri((-0.1, 0.12), (-0.1, -0.12), (0.1, 0), False)
    s.seg(0.1, -0.12, 0.1, 0.12)


@sym(185, "thermal overload element", "11-electrical")
def _(s):
    s.seg(-0.375, 0, -0.15, 0)
    s.seg(0.15, 0, 0.375, 0)
    s.P((-0.15, 0), (-0.15, 0.12), (0.0, 0.12), (0.0, -0.12), (0.15, -0.12), (0.15, 0))
    s.pin(ELEC, -0.375, 0).pin(ELEC, 0.375, 0)


@sym(186, "key switch", "11-electrical")
def _(s):
    contact(s)
    stem(s, 0.2)
    s.circle(0, 0.26, 0.05)
    s.seg(0.05, 0.26, 0.15, 0.26)


@sym(187, "float switch", "11-electrical")
def _(s):
    contact(s)
    stem(s, 0.2)
    s.circle(0, 0.28, 0.07)
    s.seg(-0.15, 0.2, 0.15, 0.2)


@sym(188, "foot switch", "11-electrical")
def _(s):
    contact(s)
    stem(s, 0.18)
    s.P((-0.12, 0.18), (0.12, 0.3))
    s.seg(-0.12, 0.18, -0.04, 0.18)


@sym(189, "circuit breaker", "11-electrical")
def _(s):
    s.seg(-0.375, 0, -0.125, 0)
    s.seg(-0.125, 0, 0.1, 0.12)
    s.seg(0.125, 0, 0.375, 0)
    s.seg(0.09, -0.04, 0.16, 0.04)
    s.seg(0.09, 0.04, 0.16, -0.04)
    s.pin(ELEC, -0.375, 0).pin(ELEC, 0.375, 0)


@sym(191, "power contact, normally open", "11-electrical")
def _(s):
    s.seg(-0.375, 0, -0.125, 0)
    s.seg(-0.125, 0, 0.1, 0.12)
    s.seg(0.125, 0, 0.375, 0)
    s.arc(0.125, 0, 0.04, 0, 180)
    s.pin(ELEC, -0.375, 0).pin(ELEC, 0.375, 0)


@sym(192, "counter contact", "11-electrical")
def _(s):
    contact(s)
    stem(s, 0.18)
    s.box(-0.08, 0.18, 0.08, 0.3)
    s.glyphs("C", -0.03, 0.2, 0.08)


@sym(193, "photoelectric sensor", "11-electrical")
def _(s):
    leads(s, gap=0.15)
    s.box(-0.15, -0.15, 0.15, 0.15)
    s.arrow(-0.1, 0.25, 0.0, 0.16, head=0.05)
    s.arrow(0.0, 0.3, 0.1, 0.21, head=0.05)


def three_wire(s):
    """The leads of a three-wire sensor box: supply either side, signal below."""
    s.seg(-0.15, 0, -0.375, 0)
    s.seg(0.15, 0, 0.375, 0)
    s.seg(0, -0.15, 0, -0.25)
    s.pin(ELEC, -0.375, 0).pin(ELEC, 0.375, 0).pin(ELEC, 0, -0.25)


def sensor3(s, mark):
    s.box(-0.15, -0.15, 0.15, 0.15)
    s.P((-0.15, 0), (-0.05, 0.1), (0.05, 0), (-0.05, -0.1), (-0.15, 0))
    three_wire(s)
    if mark:
        s.glyphs(mark, 0.06, -0.05, 0.08)


@sym(194, "inductive sensor, three-wire", "11-electrical")
def _(s):
    sensor3(s, "+")


@sym(196, "capacitive sensor, three-wire", "11-electrical")
def _(s):
    sensor3(s, "C")
    s.seg(-0.11, 0.03, -0.11, -0.03)
    s.seg(-0.07, 0.03, -0.07, -0.03)


@sym(197, "illuminated push button", "11-electrical")
def _(s):
    pushbar(s)
    s.circle(0, 0.28, 0.06)
    s.seg(-0.042, 0.238, 0.042, 0.322)
    s.seg(-0.042, 0.322, 0.042, 0.238)


@sym(198, "temperature switch", "11-electrical")
def _(s):
    contact(s)
    stem(s, 0.18)
    s.seg(0, 0.18, 0, 0.3)
    s.dot(0, 0.2, 0.03)


@sym(199, "level switch", "11-electrical")
def _(s):
    contact(s, nc=True)
    stem(s, 0.2)
    s.circle(0, 0.27, 0.07)


# ----------------------------------------------------- rails and tags
def rail(s, label):
    s.seg(0, 0, 0, -4)
    for i in range(9):
        s.pin(ELEC, 0, -0.5 * i)
    s.circle(0, 0, 0.04)
    s.glyphs(label, 0.08, 0.05, 0.12)


@sym(171, "supply rail, positive (L+)", "12-rails")
def _(s):
    rail(s, "L+")


@sym(172, "supply rail, negative (L-)", "12-rails")
def _(s):
    rail(s, "L-")


@sym(173, "supply terminal +24 V", "12-rails")
def _(s):
    s.seg(0, 0, 0, -0.25)
    s.circle(0, 0, 0.05)
    s.glyphs("+24V", -0.15, 0.1, 0.1)
    s.pin(ELEC, 0, -0.25)


@sym(174, "earth (0 V)", "12-rails")
def _(s):
    s.seg(0, 0.25, 0, 0)
    s.seg(-0.15, 0, 0.15, 0)
    s.seg(-0.1, -0.05, 0.1, -0.05)
    s.seg(-0.05, -0.1, 0.05, -0.1)
    s.pin(ELEC, 0, 0.25)


@sym(178, "wire number tag", "12-rails")
def _(s):
    s.box(-0.25, -0.1875, 0.625, 0.0625)
    s.seg(-0.25, 0, -0.375, 0).pin(ELEC, -0.375, 0)


@sym(183, "terminal", "12-rails")
def _(s):
    s.circle(-0.25, 0, 0.0625)
    s.seg(-0.3125, 0, -0.375, 0)
    s.pin(ELEC, -0.375, 0)
    s.seg(-0.1875, 0, -0.125, 0)
    s.pin(ELEC, -0.125, 0)


@sym(190, "terminal block", "12-rails")
def _(s):
    s.box(-0.3125, -0.0625, -0.1875, 0.0625)
    s.seg(-0.3125, -0.0625, -0.1875, 0.0625)
    s.seg(-0.25, 0.0625, -0.25, 0.125).pin(ELEC, -0.25, 0.125)
    s.seg(-0.25, -0.0625, -0.25, -0.125).pin(ELEC, -0.25, -0.125)


@sym(195, "plug and socket", "12-rails")
def _(s):
    s.seg(-0.5, 0, -0.3, 0)
    s.P((-0.3, 0.06), (-0.24, 0), (-0.3, -0.06))
    s.P((-0.22, 0.06), (-0.16, 0), (-0.22, -0.06))
    s.pin(ELEC, -0.5, 0)


@sym(200, "text", "12-rails")
def _(s):
    s.text()


# ================================================================ custom
exec(open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "gensymbols_custom.py")).read())

# ------------------------------------------------ port names and device kinds
# What the circuit check reads beside the shapes (symc writes it into the
# side file "ports.dat"; the library files do not hold it). For each symbol:
# its device kind ("-" for none) and one entry per pin in program order: a
# port name, "" to leave the pin numbered by its order, and a "*" after it
# for a port that may stay open (an exhaust, a vent, a rail's spare tap).
#
# Device kinds: coil (relay, timer and counter coils, contactors; their
# reference is carried by contacts), solenoid (a valve's coil), contact-no,
# contact-nc, contact-co (contacts worked by a coil of their reference),
# sensor-no, sensor-nc, sensor-co (switches worked by hand or by the
# machine: push buttons, limit, proximity, reed and pressure switches,
# roller valves), cylinder.
PORTS = {}


def ports(numbers, device, *names):
    for n in numbers:
        PORTS[n] = (device, list(names))


R = lambda a, b: range(a, b + 1)

# Cylinders: A at the cap end (pushes the rod out), B at the rod end.
ports(R(1, 1), "cylinder", "A")
ports(R(2, 5), "cylinder", "A", "B")
ports([215, 216], "cylinder", "A")
ports([218, 334, 338], "cylinder", "A", "B")
ports([217], "cylinder", "A", "B", "S")
ports([331], "cylinder", "B")
ports([332], "cylinder", "A", "B", "S1", "S2")
ports([333], "cylinder", "A", "B", "12")
ports([337], "cylinder", "A", "B")
# Compressor and vacuum pump: the intake may stay open.
ports([9, 10], "-", "1", "2*")
# Exhausts, silencers, vents, plugs and drains.
ports([28, 29, 211, 212, 214, 234, 343, 344, 348, 350], "-", "1*")
ports([213], "-", "1*", "2*", "3*", "4*")
# Pressure valves: 1 in, 2 out, 3 exhaust; 12 the pilot.
ports([36, 40, 221, 345], "-", "1", "2")
ports([37], "-", "1", "2*")
ports([38], "-", "1", "2", "12")
ports([39], "-", "1", "2", "3*")
ports([223], "-", "1", "2", "3")
ports([49], "-", "1", "2")
# Directional valves (ISO 5599): 1 supply, 2 and 4 outputs, 3 and 5
# exhausts (may vent at the valve); 12 and 14 the pilots that join 1 to 2
# and to 4, 10 the pilot that shuts 1 off.
ports([51, 52, 55, 56, 101], "-", "1", "2")
ports([53], "-", "1", "2", "12")
ports([57], "-", "1", "2", "10")
ports([58, 59, 60, 63, 65, 66, 68, 70, 102, 103, 107, 110, 352, 353], "-", "1", "2", "3*")
ports([64, 341], "-", "1", "2", "3*", "12")
ports([69], "-", "1", "2", "3*", "10")
ports([71], "-", "1", "2", "3*", "12", "10")
ports([72, 73, 74, 76, 88, 89, 90, 91, 92, 105, 109, 219, 220], "-", "1", "3*", "4", "2")
ports([75], "-", "1", "3*", "4", "2", "14")
ports([77, 108], "-", "1", "3*", "4", "2", "14", "12")
ports([78, 79, 81, 83, 85, 86, 87, 93, 94, 96, 98, 106, 354], "-", "5*", "1", "3*", "4", "2")
ports([82], "-", "5*", "1", "3*", "4", "2", "14")
ports([84, 97, 99], "-", "5*", "1", "3*", "4", "2", "14", "12")
# Roller valves are the fluid circuit's sensors.
ports([54], "sensor-nc", "1", "2")
ports([61, 62], "sensor-nc", "1", "2", "3*")
ports([67], "sensor-no", "1", "2", "3*")
ports([80], "sensor-co", "5*", "1", "3*", "4", "2")
ports([104], "sensor-co", "1", "3*", "4", "2")
ports([375], "sensor-no", "12")
ports([113, 339], "sensor-no", "12", "13", "14")
ports([115], "sensor-no", "13", "14")
ports([123], "sensor-no", "12", "1")
ports([240], "sensor-no", "1", "13", "14")
ports([356], "sensor-no", "1", "2", "13")
# Electrical devices in ladder style: contacts carry the terminal numbers
# of their kind (13/14 normally open, 11/12 normally closed, 11/12/14
# changeover, 17/18 and 15/16 timed), coils and solenoids A1/A2.
for n in (155, 158, 159, 175):
    ports([n], "coil", "A1", "A2")
ports([185], "coil", "1", "2")
ports([157, 400], "solenoid", "A1", "A2")
ports([151, 191, 192], "contact-no", "13", "14")
ports([152], "contact-nc", "11", "12")
ports([168], "contact-nc", "95", "96")
ports([160, 391], "contact-no", "17", "18")
ports([161, 392], "contact-nc", "15", "16")
ports([176], "contact-co", "11", "14", "12")
ports([153, 162, 164, 165, 170, 177, 186, 187, 188, 193, 197, 198, 199, 395], "sensor-no", "13", "14")
ports([154, 163, 166, 393, 394, 397], "sensor-nc", "11", "12")
ports([396, 398], "sensor-co", "11", "14", "12")
ports([194, 196, 399], "sensor-no", "BN", "BK", "BU")
ports([156], "-", "X1", "X2")
ports([167], "-", "1", "2")
ports([171, 172], "-", *["*"] * 9)
ports([281, 282], "-", *["*"] * 8)
ports([283], "-", *["*"] * 8)
ports([272], "contact-no", "1", "2", "3", "4", "5", "6")



def spare(s):
    """A small visible outline for a number not yet given a real symbol."""
    s.box(-0.125, -0.125, 0.125, 0.125)
    s.seg(-0.125, -0.125, 0.125, 0.125)


FILE_TITLES = {
    "01-cylinders": "Cylinders (1-5): label C",
    "02-pumps": "Pumps, motors, rotary actuators, vacuum and grippers (6-25): label PM",
    "03-supply": "Supply, exhaust, junctions, reservoir and accumulator",
    "04-airprep": "Air preparation (30-35): label CND",
    "05-pressure": "Pressure valves (36-40): label R",
    "06-flow": "Flow and non-return valves: label F",
    "07-directional": "Directional valves: label D",
    "08-indicators": "Indicators and instruments: label I",
    "09-stepchart": "Step chart: steps, actions, transitions and links",
    "10-logic": "Fluid logic (label FL) and electronic logic (label EL)",
    "11-electrical": "Electrical control devices: reference text",
    "12-rails": "Rails, supplies, wire and terminal tags, text",
}


# Parts catalogue: invented makers, one or two parts for each component
# symbol that opens the part information form (fluid power, logic,
# rails and the further symbols; not steps, electrical devices or text).
MAKERS = [("VELMOR", "VM"), ("KESTRIL", "KS"), ("ORLANDT", "OR"), ("NUVAREX", "NX")]


def catalogue_numbers():
    reference = set(range(151, 171)) | set(range(175, 200))
    steps = {127, 128, 133, 137, 138}
    return [n for n in range(1, 401)
            if n not in reference and n not in steps and n != 200
            and SYMBOLS[n].name != "spare outline" and n not in (27, 126)]


def short(text, width=35):
    words, out = text.split(), ""
    for w in words:
        if len(out) + len(w) + (1 if out else 0) > width:
            break
        out = (out + " " + w) if out else w
    return out


def write_catalogue(path):
    lines = []
    for n in catalogue_numbers():
        name = SYMBOLS[n].name
        desc = name.upper().replace(",", "").replace("(", "").replace(")", "")
        desc = short(desc)
        variants = 2 if n <= 150 else 1
        for v in range(variants):
            maker, code = MAKERS[(n + v) % 4] if n <= 150 else MAKERS[2 + (n + v) % 2]
            part = "%s-%03d-%s" % (code, n, "AB"[v] + str(10 + 7 * ((n * 3 + v) % 9)))
            cost = 4.5 + ((n * 37 + v * 11) % 400) * 0.75
            if n <= 5:
                cost += 60
            lines.append("%s,%s,%s,%.2f" % (maker, part, desc, cost))
    # Electrical devices are catalogued too, for drawings that give them part information.
    for n in list(range(151, 171)) + list(range(175, 200)):
        name = SYMBOLS[n].name
        desc = short(name.upper().replace(",", "").replace("(", "").replace(")", ""))
        lines.append("ORLANDT,OR-%03d-E24,%s,%.2f" % (n, desc, 2.0 + ((n * 13) % 90) * 0.5))
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "symbols")
    for n in range(201, 401):
        if n not in SYMBOLS:
            define(n, "spare outline", "99-spare", spare)
    total = sum(s.words() for s in SYMBOLS.values())
    assert sorted(SYMBOLS) == list(range(1, 401))
    for n, (device, names) in PORTS.items():
        pins = sum(1 for op in SYMBOLS[n].ops if op[0] == "pin")
        assert len(names) == pins, (n, names, pins)
    assert total <= 32767, total
    os.makedirs(out, exist_ok=True)
    for f in os.listdir(out):
        if f.endswith(".sym"):
            os.remove(os.path.join(out, f))
    for group, numbers in sorted(FILES.items()):
        title = FILE_TITLES.get(group, group)
        with open(os.path.join(out, group + ".sym"), "w") as fh:
            fh.write("# %s\n# Written by tools/gensymbols.py; shape units, 1280 to a drawing unit.\n" % title)
            for n in sorted(numbers):
                fh.write("\n" + SYMBOLS[n].source())
    print("%d symbols, %d of 32767 words" % (len(SYMBOLS), total))
    write_catalogue(os.path.join(out, "..", "part.dat"))


if __name__ == "__main__":
    main()
