# Further symbols 201..400 (no label): hydraulics, mechanics, electrical
# power, frames and notes, arrows. Read by gensymbols.py.

# ------------------------------------------------------------ hydraulics
@sym(201, "hydraulic power unit (pump, motor, relief, tank)", "20-hydraulics")
def _(s):
    s.circle(0, 0, 0.25)
    s.tri((0, 0.25), (-0.075, 0.1), (0.075, 0.1), True)
    s.seg(-0.25, 0.03125, -0.375, 0.03125)
    s.seg(-0.375, -0.03125, -0.25, -0.03125)
    s.circle(-0.625, 0, 0.25)
    s.glyphs("M", -0.715, -0.1, 0.2)
    s.seg(0, -0.25, 0, -0.5)
    s.P((-0.25, -0.4375), (-0.25, -0.625), (0.25, -0.625), (0.25, -0.4375))
    s.seg(0, 0.25, 0, 0.5).pin(MAIN, 0, 0.5)
    s.dashed((-1, 0.375), (0.5, 0.375), (0.5, -0.75), (-1, -0.75), (-1, 0.375), kind=2)


@sym(202, "pressure filter with bypass check", "20-hydraulics")
def _(s):
    s.P((-0.25, 0), (0, 0.25), (0.25, 0), (0, -0.25), (-0.25, 0))
    s.dashed((-0.177, 0.177), (0.177, -0.177), kind=1)
    s.seg(0, 0.25, 0, 0.375).pin(MAIN, 0, 0.375)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)
    s.P((0, 0.3125), (0.375, 0.3125), (0.375, 0.06))
    s.P((0, -0.3125), (0.375, -0.3125), (0.375, -0.07))
    s.P((0.275, -0.05), (0.375, -0.12), (0.475, -0.05))
    s.circle(0.375, 0.0, 0.06)


@sym(203, "suction strainer", "20-hydraulics")
def _(s):
    s.P((-0.25, 0), (0, 0.25), (0.25, 0), (0, -0.25), (-0.25, 0))
    s.dashed((-0.25, 0), (0.25, 0), kind=1)
    s.seg(0, 0.25, 0, 0.375).pin(MAIN, 0, 0.375)
    s.P((-0.375, -0.125), (-0.375, -0.375), (0.375, -0.375), (0.375, -0.125))


@sym(204, "cooler", "20-hydraulics")
def _(s):
    s.P((-0.25, 0), (0, 0.25), (0.25, 0), (0, -0.25), (-0.25, 0))
    s.seg(-0.25, 0, -0.375, 0).pin(MAIN, -0.375, 0)
    s.seg(0.25, 0, 0.375, 0).pin(MAIN, 0.375, 0)
    s.seg(0, 0.25, 0, -0.25)
    s.head(-0.07, 0.1, 180, head=0.06)
    s.head(0.07, -0.1, 0, head=0.06)


@sym(205, "heater", "20-hydraulics")
def _(s):
    s.P((-0.25, 0), (0, 0.25), (0.25, 0), (0, -0.25), (-0.25, 0))
    s.seg(-0.25, 0, -0.375, 0).pin(MAIN, -0.375, 0)
    s.seg(0.25, 0, 0.375, 0).pin(MAIN, 0.375, 0)
    s.seg(0, 0.25, 0, -0.25)
    s.head(0.07, 0.1, 0, head=0.06)
    s.head(-0.07, -0.1, 180, head=0.06)


@sym(206, "temperature controller", "20-hydraulics")
def _(s):
    s.P((-0.25, 0), (0, 0.25), (0.25, 0), (0, -0.25), (-0.25, 0))
    s.seg(-0.25, 0, -0.375, 0).pin(MAIN, -0.375, 0)
    s.seg(0.25, 0, 0.375, 0).pin(MAIN, 0.375, 0)
    s.seg(0, 0.25, 0, -0.25)
    s.head(0.07, 0.1, 0, head=0.06)
    s.head(-0.07, 0.1, 180, head=0.06)
    s.head(0.07, -0.1, 0, head=0.06)
    s.head(-0.07, -0.1, 180, head=0.06)


@sym(207, "flexible hose", "20-hydraulics")
def _(s):
    s.pin(MAIN, -0.5, 0).pin(MAIN, 0.5, 0)
    s.arc(0, -0.5, 0.7071, 45, 135)


@sym(208, "quick coupling, connected", "20-hydraulics")
def _(s):
    s.seg(-0.5, 0, -0.1, 0)
    s.seg(0.1, 0, 0.5, 0)
    s.P((-0.1, 0.1), (-0.1, -0.1))
    s.P((0.1, 0.1), (0.1, -0.1))
    s.P((-0.1, 0.06), (0, 0), (-0.1, -0.06))
    s.P((0.1, 0.06), (0, 0), (0.1, -0.06))
    s.pin(MAIN, -0.5, 0).pin(MAIN, 0.5, 0)


@sym(209, "quick coupling, disconnected, with check", "20-hydraulics")
def _(s):
    s.seg(-0.5, 0, -0.2, 0)
    s.seg(0.2, 0, 0.5, 0)
    s.P((-0.2, 0.1), (-0.2, -0.1))
    s.P((0.2, 0.1), (0.2, -0.1))
    s.circle(-0.13, 0, 0.05)
    s.P((-0.08, 0.08), (-0.15, 0), (-0.08, -0.08))
    s.circle(0.13, 0, 0.05)
    s.P((0.08, 0.08), (0.15, 0), (0.08, -0.08))
    s.pin(MAIN, -0.5, 0).pin(MAIN, 0.5, 0)


@sym(210, "rotary union", "20-hydraulics")
def _(s):
    s.circle(0, 0, 0.15)
    s.circle(0, 0, 0.06)
    s.seg(0, 0.15, 0, 0.375).pin(MAIN, 0, 0.375)
    s.seg(0, -0.15, 0, -0.375).pin(MAIN, 0, -0.375)


@sym(211, "plugged port", "20-hydraulics")
def _(s):
    s.seg(0, 0, 0, -0.125)
    s.seg(-0.1, -0.125, 0.1, -0.125)
    s.seg(-0.07, -0.17, 0.07, -0.17)
    s.pin(MAIN, 0, 0)


@sym(212, "test point", "20-hydraulics")
def _(s):
    s.seg(0, 0, 0, -0.125)
    s.circle(0, -0.2, 0.075)
    s.dot(0, -0.2, 0.025)
    s.pin(MAIN, 0, 0)


@sym(213, "line crossing without connection", "20-hydraulics")
def _(s):
    s.seg(-0.375, 0, -0.0625, 0)
    s.arc(0, 0, 0.0625, 0, 180)
    s.seg(0.0625, 0, 0.375, 0)
    s.seg(0, -0.375, 0, 0.375)
    s.pin(MAIN, -0.375, 0).pin(MAIN, 0.375, 0).pin(MAIN, 0, 0.375).pin(MAIN, 0, -0.375)


@sym(214, "drain to tank", "20-hydraulics")
def _(s):
    s.pin(MAIN, 0, 0)
    s.seg(0, 0, 0, -0.25)
    s.P((-0.125, -0.1875), (-0.125, -0.3125), (0.125, -0.3125), (0.125, -0.1875))


@sym(215, "single-acting ram", "20-hydraulics")
def _(s):
    s.P((1.5, 0.25), (0, 0.25), (0, -0.25), (1.5, -0.25))
    s.P((0.25, 0.1875), (2.0, 0.1875), (2.0, -0.1875), (0.25, -0.1875), (0.25, 0.1875))
    s.seg(0.125, -0.25, 0.125, -0.375).pin(MAIN, 0.125, -0.375)


@sym(216, "telescopic cylinder", "20-hydraulics")
def _(s):
    s.box(0, -0.25, 1.5, 0.25)
    s.box(0.25, -0.1875, 1.875, 0.1875)
    s.box(0.5, -0.125, 2.25, 0.125)
    s.seg(0.125, -0.25, 0.125, -0.375).pin(MAIN, 0.125, -0.375)


@sym(217, "cylinder with position transducer", "20-hydraulics")
def _(s):
    cyl_body(s)
    s.box(0.25, 0.25, 1.25, 0.375)
    s.seg(0.375, 0.25, 0.375, 0.375)
    s.seg(1.25, 0.3125, 1.5, 0.3125).pin(ELEC, 1.5, 0.3125 - 0.0625)


@sym(218, "cylinder with magnetic piston", "20-hydraulics")
def _(s):
    cyl_body(s)
    s.box(0.3125, -0.25, 0.4375, 0.25)
    s.seg(0.3125, -0.25, 0.4375, 0.25)


@sym(219, "proportional directional valve 4/3", "20-hydraulics")
def _(s):
    valve(s, "4", ["4p", "4c", "4x"], ["spring", "sol"], ["spring", "sol"])
    s.seg(-1.125, -0.45, 1.125, -0.45)
    s.seg(-1.125, 0.45, 1.125, 0.45)
    s.seg(-1.57, -0.2, -1.37, 0.2)
    s.seg(1.37, -0.2, 1.57, 0.2)


@sym(220, "servo valve 4/3", "20-hydraulics")
def _(s):
    valve(s, "4", ["4p", "4o", "4x"], ["spring"], ["spring"])
    s.seg(-1.125, -0.45, 1.125, -0.45)
    s.seg(-1.125, 0.45, 1.125, 0.45)
    s.box(-1.75, -0.15, -1.375, 0.15)
    s.seg(-1.75, 0, -1.375, 0)


@sym(221, "counterbalance valve", "20-hydraulics")
def _(s):
    pv_body(s)
    s.P((0, -0.3125), (-0.5, -0.3125), (-0.5, -0.0625))
    s.P((-0.5, 0.0625), (-0.5, 0.3125), (0, 0.3125))
    s.circle(-0.5, 0, 0.05)
    s.P((-0.57, -0.08), (-0.5, 0.05), (-0.43, -0.08))


@sym(222, "pilot-operated relief valve", "20-hydraulics")
def _(s):
    pv_body(s)
    s.dashed((0.25, 0.2), (0.5, 0.2), (0.5, 0.375))
    s.pin(PILOT, 0.5, 0.375)


@sym(223, "pressure reducing valve, three-way, hydraulic", "20-hydraulics")
def _(s):
    pv_body(s, open_=True, pilot_from="out")
    s.seg(0.25, -0.125, 0.375, -0.125)
    s.seg(0.375, -0.125, 0.375, -0.25).pin(MAIN, 0.375, -0.25)


@sym(224, "cartridge valve (logic element)", "20-hydraulics")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)
    s.seg(0.25, 0, 0.375, 0).pin(MAIN, 0.375, 0)
    s.P((-0.15, -0.25), (-0.15, 0.05), (0.15, 0.05), (0.15, -0.25))
    s.zigzag(0, 0.05, 0, 0.25, amp=0.05, n=4)
    s.dashed((0, 0.25), (0, 0.375))
    s.pin(PILOT, 0, 0.375)


@sym(225, "hydraulic motor, variable, with drain", "20-hydraulics")
def _(s):
    pm_body(s); tri_in(s); variable(s)
    s.dashed((0.177, -0.177), (0.375, -0.375))
    s.pin(MAIN, 0.375, -0.375)


@sym(226, "variable pump, pressure compensated", "20-hydraulics")
def _(s):
    pm_body(s); tri_out(s); variable(s)
    s.zigzag(0.25, 0, 0.5, 0, amp=0.06, n=5)
    s.dashed((0, -0.3125), (0.625, -0.3125), (0.625, 0), (0.5, 0))


@sym(227, "piston accumulator", "20-hydraulics")
def _(s):
    s.box(-0.15, -0.3, 0.15, 0.3)
    s.seg(-0.15, 0, 0.15, 0)
    s.seg(-0.15, -0.03, 0.15, -0.03)
    s.tri((0, 0.2), (-0.05, 0.11), (0.05, 0.11), False)
    s.seg(0, -0.3, 0, -0.375).pin(MAIN, 0, -0.375)


@sym(228, "bladder accumulator", "20-hydraulics")
def _(s):
    capsule(s)
    s.arc(0, 0.1, 0.1, 180, 360)
    s.tri((0, 0.2), (-0.05, 0.11), (0.05, 0.11), False)
    s.seg(0, -0.275, 0, -0.375).pin(MAIN, 0, -0.375)


@sym(229, "pressure intensifier", "20-hydraulics")
def _(s):
    s.box(0, -0.25, 0.75, 0.25)
    s.box(0.75, -0.125, 1.5, 0.125)
    s.seg(0.375, -0.25, 0.375, 0.25)
    s.seg(0.375, 0, 1.125, 0)
    s.seg(1.125, -0.125, 1.125, 0.125)
    s.seg(0.125, -0.25, 0.125, -0.375).pin(MAIN, 0.125, -0.375)
    s.seg(1.375, -0.125, 1.375, -0.375).pin(MAIN, 1.375, -0.375)


@sym(230, "hand pump", "20-hydraulics")
def _(s):
    pm_body(s, shaft=False); tri_out(s)
    s.seg(-0.25, 0, -0.4, 0)
    s.seg(-0.4, 0, -0.55, 0.2)
    s.circle(-0.57, 0.225, 0.03)


@sym(231, "sight glass (level gauge)", "20-hydraulics")
def _(s):
    s.P((-0.375, 0.25), (-0.375, -0.25), (0.375, -0.25), (0.375, 0.25))
    s.box(0.1, -0.2, 0.2, 0.2)
    s.seg(0.1, 0, 0.2, 0)
    s.seg(0, 0.375, 0, -0.125).pin(MAIN, 0, 0.375)


@sym(232, "temperature gauge", "20-hydraulics")
def _(s):
    gauge_body(s)
    s.seg(0, -0.12, 0, 0.18)
    s.circle(0, -0.15, 0.04)
    s.arrow(-0.17, -0.05, 0.17, 0.15, head=0.05)


@sym(233, "pressurised reservoir", "20-hydraulics")
def _(s):
    s.arc(-0.25, 0, 0.125, 90, 270)
    s.arc(0.25, 0, 0.125, -90, 90)
    s.seg(-0.25, 0.125, 0.25, 0.125)
    s.seg(-0.25, -0.125, 0.25, -0.125)
    s.seg(0, 0.125, 0, 0.375).pin(MAIN, 0, 0.375)
    s.seg(0, -0.125, 0, -0.25).pin(MAIN, 0, -0.25)


@sym(234, "air breather", "20-hydraulics")
def _(s):
    s.pin(MAIN, 0, -0.25)
    s.seg(0, -0.25, 0, -0.125)
    s.P((-0.125, 0), (0, 0.125), (0.125, 0), (0, -0.125), (-0.125, 0))
    s.dashed((-0.125, 0), (0.125, 0), kind=1)


@sym(235, "rotary actuator, limited angle, hydraulic, two directions", "20-hydraulics")
def _(s):
    s.circle(0, 0, 0.25)
    s.seg(0, 0.25, 0, 0.375).pin(MAIN, 0, 0.375)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)
    s.tri((0, 0.1), (-0.065, 0.235), (0.065, 0.235), True)
    s.tri((0, -0.1), (-0.065, -0.235), (0.065, -0.235), True)
    s.arc(0, 0, 0.35, 150, 210)


@sym(236, "needle valve", "20-hydraulics")
def _(s):
    throttle(s)
    s.seg(0.06, 0, 0.3, 0)
    s.seg(0.3, -0.08, 0.3, 0.08)
    ports_v(s)


@sym(237, "pilot-operated check valve with drain", "20-hydraulics")
def _(s):
    pilot_check(s)
    s.dashed((0.06, 0.0), (0.25, 0.0), (0.25, -0.25))
    s.pin(PILOT, 0.25, -0.25)
    ports_v(s)


@sym(238, "flow direction in a line", "20-hydraulics")
def _(s):
    s.seg(-0.5, 0, 0.5, 0)
    s.tri((0.15, 0), (0, 0.07), (0, -0.07), True)
    s.pin(MAIN, -0.5, 0).pin(MAIN, 0.5, 0)


@sym(239, "pressure transducer", "20-hydraulics")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)
    s.glyphs("P", -0.1, -0.08, 0.16)
    s.arrow(0.0, 0.0, 0.18, 0.18, head=0.05)
    s.seg(0.25, 0, 0.375, 0).pin(ELEC, 0.375, 0)


@sym(240, "pressure switch, hydraulic, adjustable", "20-hydraulics")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)
    s.zigzag(0.25, 0, 0.45, 0, amp=0.06, n=5)
    s.arrow(0.28, -0.1, 0.43, 0.12, head=0.05)
    s.seg(-0.25, 0.125, -0.375, 0.125).pin(ELEC, -0.375, 0.125)
    s.P((-0.25, 0.125), (-0.1, 0.125), (-0.02, 0.2))
    s.seg(-0.25, -0.125, -0.375, -0.125).pin(ELEC, -0.375, -0.125)


# ------------------------------------------------------------ mechanics
@sym(241, "spring", "21-mechanics")
def _(s):
    s.zigzag(-0.5, 0, 0.5, 0, amp=0.12, n=10)


@sym(242, "cam disc", "21-mechanics")
def _(s):
    s.arc(0, 0, 0.25, 30, 330)
    s.P((0.2165, 0.125), (0.375, 0), (0.2165, -0.125))
    s.dot(0, 0, 0.03)


@sym(243, "gear pair", "21-mechanics")
def _(s):
    s.circle(0, 0, 0.25)
    s.circle(0, 0.625, 0.375)
    s.dashed((0, -0.375), (0, 1.125), kind=2)


@sym(244, "shaft coupling", "21-mechanics")
def _(s):
    s.seg(-0.5, 0, -0.1, 0)
    s.seg(0.1, 0, 0.5, 0)
    s.seg(-0.1, -0.15, -0.1, 0.15)
    s.seg(0.1, -0.15, 0.1, 0.15)
    s.seg(-0.1, 0.15, 0.1, 0.15)


@sym(245, "bearing", "21-mechanics")
def _(s):
    s.seg(-0.375, 0, 0.375, 0)
    s.box(-0.125, 0.03, 0.125, 0.12)
    s.box(-0.125, -0.12, 0.125, -0.03)


@sym(246, "brake", "21-mechanics")
def _(s):
    s.seg(-0.5, 0, 0.0, 0)
    s.seg(0.0, -0.25, 0.0, 0.25)
    s.seg(0.08, -0.2, 0.08, 0.2)
    s.P((0.08, 0.2), (0.25, 0.2), (0.25, 0.3))
    s.P((0.08, -0.2), (0.25, -0.2), (0.25, -0.3))


@sym(247, "clutch", "21-mechanics")
def _(s):
    s.seg(-0.5, 0, -0.06, 0)
    s.seg(0.06, 0, 0.5, 0)
    s.seg(-0.06, -0.2, -0.06, 0.2)
    s.seg(0.06, -0.2, 0.06, 0.2)


@sym(248, "lever with pivot", "21-mechanics")
def _(s):
    s.seg(-0.5, 0.1, 0.5, -0.1)
    s.circle(0, 0, 0.04)
    s.tri((0, -0.04), (-0.08, -0.15), (0.08, -0.15), False)


@sym(249, "pulley", "21-mechanics")
def _(s):
    s.circle(0, 0, 0.25)
    s.circle(0, 0, 0.05)
    s.seg(-0.25, 0, -0.25, -0.5)
    s.seg(0.25, 0, 0.25, -0.5)


@sym(250, "belt drive", "21-mechanics")
def _(s):
    s.circle(0, 0, 0.2)
    s.circle(1, 0, 0.125)
    s.seg(0, 0.2, 1, 0.125)
    s.seg(0, -0.2, 1, -0.125)
    s.dot(0, 0, 0.025)
    s.dot(1, 0, 0.025)


@sym(251, "fixed point (ground)", "21-mechanics")
def _(s):
    s.seg(-0.25, 0, 0.25, 0)
    for i in range(5):
        x = -0.25 + i * 0.125
        s.seg(x, 0, x - 0.08, -0.08)


@sym(252, "pivot (hinge)", "21-mechanics")
def _(s):
    s.circle(0, 0, 0.05)
    s.P((-0.035, -0.035), (-0.15, -0.2), (0.15, -0.2), (0.035, -0.035))
    for i in range(3):
        x = -0.1 + i * 0.1
        s.seg(x, -0.2, x - 0.06, -0.26)


@sym(253, "detent (mechanical latch)", "21-mechanics")
def _(s):
    s.seg(-0.375, 0, 0.375, 0)
    for x in (-0.25, 0, 0.25):
        s.P((x - 0.06, 0), (x, 0.08), (x + 0.06, 0))
    s.seg(0, 0.08, 0, 0.3)


@sym(254, "guide roller", "21-mechanics")
def _(s):
    s.circle(0, 0.1, 0.1)
    s.seg(-0.375, 0, 0.375, 0)
    s.dot(0, 0.1, 0.02)


@sym(255, "load (mass)", "21-mechanics")
def _(s):
    s.box(-0.25, 0, 0.25, 0.3)
    s.seg(-0.25, 0, 0.25, 0.3)
    s.seg(-0.25, 0.3, 0.25, 0)
    s.seg(0, 0, 0, -0.25)


@sym(256, "wheel", "21-mechanics")
def _(s):
    s.circle(0, 0, 0.25)
    s.dot(0, 0, 0.04)
    s.seg(-0.375, -0.25, 0.375, -0.25)


@sym(257, "linear guide (slide)", "21-mechanics")
def _(s):
    s.seg(-0.75, 0, 0.75, 0)
    s.seg(-0.75, -0.0625, 0.75, -0.0625)
    s.box(-0.25, 0, 0.25, 0.2)


@sym(258, "rack and pinion", "21-mechanics")
def _(s):
    s.circle(0, 0.25, 0.2)
    s.dot(0, 0.25, 0.025)
    s.seg(-0.75, 0, 0.75, 0)
    for i in range(7):
        x = -0.6 + i * 0.2
        s.P((x - 0.05, 0), (x, 0.05), (x + 0.05, 0))


@sym(259, "spindle (lead screw)", "21-mechanics")
def _(s):
    s.seg(-0.75, 0.06, 0.75, 0.06)
    s.seg(-0.75, -0.06, 0.75, -0.06)
    for i in range(7):
        x = -0.6 + i * 0.2
        s.seg(x, -0.06, x + 0.1, 0.06)
    s.box(-0.125, -0.15, 0.125, 0.15)


@sym(260, "push rod with stop", "21-mechanics")
def _(s):
    s.seg(-0.5, 0, 0.375, 0)
    s.seg(0.375, -0.125, 0.375, 0.125)
    s.seg(0.5, -0.2, 0.5, 0.2)
    for i in range(4):
        y = -0.2 + i * 0.133
        s.seg(0.5, y, 0.58, y + 0.08)


@sym(261, "linkage (push-pull rod)", "21-mechanics")
def _(s):
    s.circle(-0.5, 0, 0.05)
    s.circle(0.5, 0, 0.05)
    s.seg(-0.45, 0, 0.45, 0)


@sym(262, "rotating shaft, one direction", "21-mechanics")
def _(s):
    s.seg(-0.5, 0.03, 0.5, 0.03)
    s.seg(-0.5, -0.03, 0.5, -0.03)
    s.arc(0, 0, 0.15, 120, 60)
    s.head(0.075, 0.13, 160, head=0.06)


@sym(263, "rotating shaft, both directions", "21-mechanics")
def _(s):
    s.seg(-0.5, 0.03, 0.5, 0.03)
    s.seg(-0.5, -0.03, 0.5, -0.03)
    s.arc(0, 0, 0.15, 30, 150)
    s.head(0.13, 0.075, -60, head=0.06)
    s.head(-0.13, 0.075, 240, head=0.06)


@sym(264, "counterweight", "21-mechanics")
def _(s):
    s.seg(0, 0.5, 0, 0.2)
    s.tri((0, 0.2), (-0.2, -0.15), (0.2, -0.15), False)


@sym(265, "end stop", "21-mechanics")
def _(s):
    s.seg(0, -0.25, 0, 0.25)
    for i in range(5):
        y = -0.25 + i * 0.125
        s.seg(0, y, 0.08, y + 0.08)


@sym(266, "adjustable stop", "21-mechanics")
def _(s):
    s.seg(0, -0.25, 0, 0.25)
    s.seg(0, 0, 0.3, 0)
    s.arrow(0.1, -0.15, 0.25, 0.15, head=0.05)


@sym(267, "eccentric", "21-mechanics")
def _(s):
    s.circle(0, 0, 0.25)
    s.dot(0.1, 0, 0.03)
    s.seg(0.1, 0, 0.6, 0)


@sym(268, "crank", "21-mechanics")
def _(s):
    s.circle(0, 0, 0.04)
    s.seg(0, 0, 0.25, 0.25)
    s.circle(0.25, 0.25, 0.04)
    s.seg(0.25, 0.25, 0.75, 0)


@sym(269, "flywheel", "21-mechanics")
def _(s):
    s.circle(0, 0, 0.3)
    s.circle(0, 0, 0.22)
    s.dot(0, 0, 0.04)


@sym(270, "conveyor belt", "21-mechanics")
def _(s):
    s.circle(-0.75, 0, 0.125)
    s.circle(0.75, 0, 0.125)
    s.seg(-0.75, 0.125, 0.75, 0.125)
    s.seg(-0.75, -0.125, 0.75, -0.125)
    s.box(-0.3, 0.125, 0.0, 0.3)


# -------------------------------------------------- electrical power
@sym(271, "three-phase motor", "22-power")
def _(s):
    s.circle(0, 0, 0.3)
    s.glyphs("M", -0.1, 0.0, 0.16)
    s.glyphs("3~", -0.1, -0.2, 0.12)
    for x in (-0.25, 0, 0.25):
        s.pin(ELEC, x, 0.5)
    s.P((-0.25, 0.5), (-0.25, 0.375), (-0.17, 0.25))
    s.seg(0, 0.5, 0, 0.3)
    s.P((0.25, 0.5), (0.25, 0.375), (0.17, 0.25))


@sym(272, "main contactor, three poles", "22-power")
def _(s):
    for x in (-0.25, 0, 0.25):
        s.seg(x, 0.375, x, 0.125)
        s.seg(x, 0.125, x - 0.1, -0.1)
        s.seg(x, -0.125, x, -0.375)
        s.pin(ELEC, x, 0.375).pin(ELEC, x, -0.375)
        s.arc(x, -0.125, 0.04, 90, 270)
    s.dashed((-0.3, 0), (0.3, 0), kind=1)


@sym(273, "motor protection switch, three poles", "22-power")
def _(s):
    for x in (-0.25, 0, 0.25):
        s.seg(x, 0.375, x, 0.125)
        s.seg(x, 0.125, x - 0.1, -0.1)
        s.seg(x, -0.125, x, -0.375)
        s.pin(ELEC, x, 0.375).pin(ELEC, x, -0.375)
        s.box(x - 0.04, -0.3, x + 0.04, -0.2)
    s.dashed((-0.3, 0), (0.3, 0), kind=1)


@sym(274, "battery", "22-power")
def _(s):
    s.seg(-0.375, 0, -0.05, 0)
    s.seg(0.05, 0, 0.375, 0)
    s.seg(-0.05, -0.15, -0.05, 0.15)
    s.box(0.05, -0.07, 0.07, 0.07)
    s.pin(ELEC, -0.375, 0).pin(ELEC, 0.375, 0)


@sym(275, "chassis ground", "22-power")
def _(s):
    s.seg(0, 0.25, 0, 0)
    s.seg(-0.15, 0, 0.15, 0)
    for x in (-0.15, 0, 0.15):
        s.seg(x, 0, x - 0.07, -0.1)
    s.pin(ELEC, 0, 0.25)


@sym(276, "protective earth", "22-power")
def _(s):
    s.seg(0, 0.25, 0, 0)
    s.seg(-0.15, 0, 0.15, 0)
    s.seg(-0.1, -0.05, 0.1, -0.05)
    s.seg(-0.05, -0.1, 0.05, -0.1)
    s.circle(0, -0.02, 0.2)
    s.pin(ELEC, 0, 0.25)


@sym(277, "power transformer", "22-power")
def _(s):
    s.circle(0, 0.125, 0.175)
    s.circle(0, -0.125, 0.175)
    s.seg(0, 0.3, 0, 0.375).pin(ELEC, 0, 0.375)
    s.seg(0, -0.3, 0, -0.375).pin(ELEC, 0, -0.375)


@sym(278, "light-emitting diode", "22-power")
def _(s):
    leads(s, gap=0.1)
    s.tri((-0.1, 0.12), (-0.1, -0.12), (0.1, 0), False)
    s.seg(0.1, -0.12, 0.1, 0.12)
    s.arrow(0.0, 0.15, 0.1, 0.25, head=0.04)
    s.arrow(0.07, 0.12, 0.17, 0.22, head=0.04)


@sym(279, "selector switch, three positions", "22-power")
def _(s):
    s.seg(-0.375, 0, -0.125, 0)
    s.seg(-0.125, 0, 0.1, 0.1)
    for y in (0.25, 0, -0.25):
        s.seg(0.125, y, 0.375, y)
        s.pin(ELEC, 0.375, y)
    s.pin(ELEC, -0.375, 0)


@sym(280, "relay, two changeover contacts", "22-power")
def _(s):
    s.box(-0.5, -0.25, -0.125, 0.25)
    s.seg(-0.5, -0.25, -0.125, 0.25)
    s.dashed((-0.125, 0), (0.125, 0), kind=1)
    s.box(0.125, -0.25, 0.5, 0.25)
    s.seg(-0.375, 0.25, -0.375, 0.375).pin(ELEC, -0.375, 0.375)
    s.seg(-0.25, -0.25, -0.25, -0.375).pin(ELEC, -0.25, -0.375)
    for x in (0.25, 0.375):
        s.seg(x, 0.25, x, 0.375).pin(ELEC, x, 0.375)
    s.seg(0.3125, -0.25, 0.3125, -0.375).pin(ELEC, 0.3125 - 0.0625, -0.375)


@sym(281, "PLC input card, eight inputs", "22-power")
def _(s):
    s.box(-0.25, -0.125, 0.25, 2.0)
    for i in range(8):
        y = 1.875 - 0.25 * i
        s.seg(-0.25, y, -0.375, y).pin(ELEC, -0.375, y)


@sym(282, "PLC output card, eight outputs", "22-power")
def _(s):
    s.box(-0.25, -0.125, 0.25, 2.0)
    for i in range(8):
        y = 1.875 - 0.25 * i
        s.seg(0.25, y, 0.375, y).pin(ELEC, 0.375, y)


@sym(283, "terminal strip, four terminals", "22-power")
def _(s):
    for i in range(4):
        x = 0.25 * i
        s.box(x - 0.0625, -0.0625, x + 0.0625, 0.0625)
        s.seg(x - 0.0625, -0.0625, x + 0.0625, 0.0625)
        s.pin(ELEC, x, 0.125).pin(ELEC, x, -0.125)


@sym(284, "fuse disconnector", "22-power")
def _(s):
    s.seg(-0.375, 0, -0.2, 0)
    s.seg(-0.2, 0, 0.15, 0.15)
    s.box(-0.08, 0.0, 0.08, 0.12)
    s.seg(0.2, 0, 0.375, 0)
    s.pin(ELEC, -0.375, 0).pin(ELEC, 0.375, 0)


@sym(285, "potentiometer", "22-power")
def _(s):
    leads(s, gap=0.2)
    s.box(-0.2, -0.075, 0.2, 0.075)
    s.arrow(0, 0.25, 0, 0.075, head=0.05)
    s.pin(ELEC, 0, 0.25)


@sym(286, "inductor", "22-power")
def _(s):
    leads(s, gap=0.2)
    for i in range(4):
        s.arc(-0.15 + 0.1 * i, 0, 0.05, 0, 180)


@sym(287, "heating element", "22-power")
def _(s):
    leads(s, gap=0.2)
    s.box(-0.2, -0.1, 0.2, 0.1)
    for x in (-0.1, 0, 0.1):
        s.seg(x, -0.1, x, 0.1)


@sym(288, "bell", "22-power")
def _(s):
    leads(s, gap=0.15)
    s.arc(0, -0.05, 0.15, 0, 180)
    s.seg(-0.15, -0.05, 0.15, -0.05)


@sym(289, "ammeter", "22-power")
def _(s):
    leads(s, gap=0.15)
    s.circle(0, 0, 0.15)
    s.glyphs("A", -0.05, -0.06, 0.12)


@sym(290, "voltmeter", "22-power")
def _(s):
    leads(s, gap=0.15)
    s.circle(0, 0, 0.15)
    s.glyphs("V", -0.05, -0.06, 0.12)


# -------------------------------------------------- frames and notes
@sym(291, "drawing frame 10 x 7", "23-frames")
def _(s):
    s.box(0, 0, 10, 7)
    s.box(0.25, 0.25, 9.75, 6.75)


@sym(292, "title block", "23-frames")
def _(s):
    s.box(0, 0, 4, 1)
    s.seg(0, 0.5, 4, 0.5)
    s.seg(0, 0.25, 4, 0.25)
    s.seg(1.5, 0, 1.5, 1)
    s.seg(3, 0, 3, 0.5)


@sym(293, "drawing frame 7 x 5", "23-frames")
def _(s):
    s.box(0, 0, 7, 5)
    s.box(0.25, 0.25, 6.75, 4.75)


@sym(294, "rectangle 1 x 1", "23-frames")
def _(s):
    s.box(0, 0, 1, 1)


@sym(295, "rectangle 2 x 1", "23-frames")
def _(s):
    s.box(0, 0, 2, 1)


@sym(296, "rectangle 4 x 2", "23-frames")
def _(s):
    s.box(0, 0, 4, 2)


@sym(297, "assembly frame 2 x 2, dash-dot", "23-frames")
def _(s):
    s.dashed((0, 0), (2, 0), (2, 2), (0, 2), (0, 0), kind=2)


@sym(298, "assembly frame 3 x 2, dash-dot", "23-frames")
def _(s):
    s.dashed((0, 0), (3, 0), (3, 2), (0, 2), (0, 0), kind=2)


@sym(299, "circle, radius 1/2", "23-frames")
def _(s):
    s.circle(0, 0, 0.5)


@sym(300, "circle, radius 1", "23-frames")
def _(s):
    s.circle(0, 0, 1)


@sym(301, "revision triangle", "23-frames")
def _(s):
    s.tri((-0.15, 0), (0.15, 0), (0, 0.26), False)


@sym(302, "balloon with leader", "23-frames")
def _(s):
    s.circle(0, 0, 0.15)
    s.seg(-0.106, -0.106, -0.4, -0.4)
    s.dot(-0.4, -0.4, 0.02)


@sym(303, "note box", "23-frames")
def _(s):
    s.P((0, 0), (1.5, 0), (1.5, 0.35), (1.35, 0.5), (0, 0.5), (0, 0))
    s.P((1.35, 0.5), (1.35, 0.35), (1.5, 0.35))


@sym(304, "line, 1 unit horizontal", "23-frames")
def _(s):
    s.seg(0, 0, 1, 0)


@sym(305, "line, 1 unit vertical", "23-frames")
def _(s):
    s.seg(0, 0, 0, 1)


@sym(306, "centre line, 2 units", "23-frames")
def _(s):
    s.dashed((0, 0), (2, 0), kind=2)


@sym(307, "hatched square", "23-frames")
def _(s):
    s.box(0, 0, 0.5, 0.5)
    s.seg(0, 0.25, 0.25, 0.5)
    s.seg(0, 0, 0.5, 0.5)
    s.seg(0.25, 0, 0.5, 0.25)


@sym(308, "dashed line, 1 unit", "23-frames")
def _(s):
    s.dashed((0, 0), (1, 0))


@sym(309, "dotted line, 1 unit", "23-frames")
def _(s):
    s.dashed((0, 0), (1, 0), kind=1)


@sym(310, "section marker", "23-frames")
def _(s):
    s.seg(0, 0, 0, 0.3)
    s.arrow(0, 0.3, 0.25, 0.3, head=0.07)
    s.glyphs("A", -0.15, 0.05, 0.12)


# ------------------------------------------------------------- arrows
def arrow_def(n, name, x0, y0, x1, y1):
    define(n, name, "24-arrows", lambda s: s.arrow(x0, y0, x1, y1, head=0.12))


arrow_def(311, "arrow right", -0.5, 0, 0.5, 0)
arrow_def(312, "arrow left", 0.5, 0, -0.5, 0)
arrow_def(313, "arrow up", 0, -0.5, 0, 0.5)
arrow_def(314, "arrow down", 0, 0.5, 0, -0.5)
arrow_def(315, "arrow diagonal", -0.35, -0.35, 0.35, 0.35)


@sym(316, "double arrow horizontal", "24-arrows")
def _(s):
    s.arrow(-0.5, 0, 0.5, 0, head=0.12)
    s.head(-0.5, 0, 180, head=0.12)


@sym(317, "double arrow vertical", "24-arrows")
def _(s):
    s.arrow(0, -0.5, 0, 0.5, head=0.12)
    s.head(0, -0.5, 270, head=0.12)


@sym(318, "rotation arrow, counter-clockwise", "24-arrows")
def _(s):
    s.arc(0, 0, 0.3, 0, 270)
    s.head(0, -0.3, 0, head=0.1)


@sym(319, "rotation arrow, clockwise", "24-arrows")
def _(s):
    s.arc(0, 0, 0.3, -90, 180)
    s.head(0, -0.3, 180, head=0.1)


@sym(320, "rotation arrow, both directions", "24-arrows")
def _(s):
    s.arc(0, 0, 0.3, 30, 150)
    s.head(0.26, 0.15, -60, head=0.1)
    s.head(-0.26, 0.15, 240, head=0.1)


@sym(321, "flow direction, hydraulic", "24-arrows")
def _(s):
    s.tri((0.15, 0), (-0.1, 0.1), (-0.1, -0.1), True)


@sym(322, "flow direction, pneumatic", "24-arrows")
def _(s):
    s.tri((0.15, 0), (-0.1, 0.1), (-0.1, -0.1), False)


@sym(323, "dimension line, 1 unit", "24-arrows")
def _(s):
    s.seg(0, -0.15, 0, 0.15)
    s.seg(1, -0.15, 1, 0.15)
    s.arrow(0.5, 0, 1, 0, head=0.08)
    s.arrow(0.5, 0, 0, 0, head=0.08)


@sym(324, "leader arrow", "24-arrows")
def _(s):
    s.seg(0.75, 0.5, 0.5, 0.5)
    s.arrow(0.5, 0.5, 0, 0, head=0.1)


@sym(325, "block arrow", "24-arrows")
def _(s):
    s.P((-0.5, 0.1), (0.2, 0.1), (0.2, 0.25), (0.5, 0), (0.2, -0.25), (0.2, -0.1), (-0.5, -0.1), (-0.5, 0.1))


@sym(326, "movement with end stop", "24-arrows")
def _(s):
    s.arrow(-0.5, 0, 0.4, 0, head=0.1)
    s.seg(0.5, -0.2, 0.5, 0.2)


@sym(327, "bent arrow", "24-arrows")
def _(s):
    s.seg(-0.5, 0.3, -0.5, 0)
    s.arrow(-0.5, 0, 0.5, 0, head=0.1)


@sym(328, "adjustment arrow", "24-arrows")
def _(s):
    s.arrow(-0.3, -0.3, 0.3, 0.3, head=0.09)


@sym(329, "signal flow arrow", "24-arrows")
def _(s):
    s.dashed((-0.5, 0), (0.35, 0))
    s.head(0.5, 0, 0, head=0.15)


@sym(330, "linear movement, both directions", "24-arrows")
def _(s):
    s.arrow(-0.5, 0.06, 0.5, 0.06, head=0.1)
    s.arrow(0.5, -0.06, -0.5, -0.06, head=0.1)


# ------------------------------------------- more pneumatics and vacuum
@sym(331, "single-acting cylinder, spring extends", "25-pneumatics")
def _(s):
    cyl_body(s, ports=(False, True), piston=1.125)
    s.zigzag(0, 0, 1.125, 0, amp=0.19, n=9)
    s.seg(0.125, 0.25, 0.125, 0.3125)


@sym(332, "double-acting cylinder with two position sensors", "25-pneumatics")
def _(s):
    cyl_body(s)
    s.box(0.3125, -0.25, 0.4375, 0.25)
    for x in (0.375, 1.125):
        s.P((x - 0.0625, 0.375), (x, 0.4375), (x + 0.0625, 0.375), (x, 0.3125), (x - 0.0625, 0.375))
        s.seg(x, 0.3125, x, 0.25)
        s.pin(ELEC, x, 0.5)
        s.seg(x, 0.4375, x, 0.5)


@sym(333, "cylinder with clamping unit", "25-pneumatics")
def _(s):
    cyl_body(s)
    s.box(1.5, -0.125, 1.75, 0.125)
    s.seg(1.5, -0.125, 1.75, 0.125)
    s.seg(1.625, -0.125, 1.625, -0.375).pin(PILOT, 1.625, -0.375)


@sym(334, "guided cylinder (twin rods)", "25-pneumatics")
def _(s):
    s.box(0, -0.25, 1.5, 0.25)
    s.seg(0.375, -0.25, 0.375, 0.25)
    for y in (0.125, -0.125):
        s.seg(0.375, y, 2.0, y)
    s.seg(2.0, -0.1875, 2.0, 0.1875)
    s.seg(0.125, -0.25, 0.125, -0.375).pin(MAIN, 0.125, -0.375)
    s.seg(1.375, -0.25, 1.375, -0.375).pin(MAIN, 1.375, -0.375)


@sym(335, "bellows actuator (air spring)", "25-pneumatics")
def _(s):
    s.seg(-0.25, -0.25, 0.25, -0.25)
    s.seg(-0.25, 0.25, 0.25, 0.25)
    s.P((-0.25, -0.25), (-0.35, -0.125), (-0.25, 0), (-0.35, 0.125), (-0.25, 0.25))
    s.P((0.25, -0.25), (0.35, -0.125), (0.25, 0), (0.35, 0.125), (0.25, 0.25))
    s.seg(0, 0.25, 0, 0.5)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)


@sym(336, "diaphragm actuator", "25-pneumatics")
def _(s):
    s.arc(0, 0, 0.25, 0, 180)
    s.seg(-0.25, 0, 0.25, 0)
    s.seg(0, 0, 0, -0.5)
    s.seg(0, 0.25, 0, 0.375).pin(MAIN, 0, 0.375)


@sym(337, "compact cylinder, short stroke", "25-pneumatics")
def _(s):
    s.box(0, -0.25, 0.75, 0.25)
    s.seg(0.25, -0.25, 0.25, 0.25)
    s.P((0.25, 0.0625), (1.0, 0.0625), (1.0, -0.0625), (0.25, -0.0625))
    s.seg(0.125, -0.25, 0.125, -0.375).pin(MAIN, 0.125, -0.375)
    s.seg(0.625, -0.25, 0.625, -0.375).pin(MAIN, 0.625, -0.375)


@sym(338, "double-acting cylinder, fixed cushioning", "25-pneumatics")
def _(s):
    cyl_body(s)
    s.box(0.375, -0.125, 0.5, 0.125)
    s.box(1.25, -0.125, 1.5, 0.125)


@sym(339, "vacuum switch", "25-pneumatics")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(0, -0.25, 0, -0.375).pin(PILOT, 0, -0.375)
    s.glyphs("V", -0.15, -0.1, 0.16)
    s.seg(0.25, 0.125, 0.375, 0.125).pin(ELEC, 0.375, 0.125)
    s.seg(0.25, -0.125, 0.375, -0.125).pin(ELEC, 0.375, -0.125)
    s.P((0.25, -0.125), (0.1, -0.125), (0.18, 0.07))


@sym(340, "vacuum filter", "25-pneumatics")
def _(s):
    diamond(s)
    s.dashed((0, 0.25), (0, -0.25), kind=1)
    s.tri((-0.12, 0.12), (-0.12, -0.12), (-0.04, 0), False)


@sym(341, "time-delay valve, normally closed", "25-pneumatics")
def _(s):
    valve(s, "3", ["3o", "3c"], ["pilot"], ["spring"])
    s.dashed((-1.375, 0), (-1.375, -0.625), (-1.0, -0.625))
    s.arc(-0.8, -0.625, 0.16, 142, 218)
    s.P((-1.25, -0.75), (-1.25, -1.0), (-0.875, -1.0), (-0.875, -0.75), (-1.25, -0.75))


@sym(342, "pressure booster", "25-pneumatics")
def _(s):
    s.box(-0.375, -0.25, 0.375, 0.25)
    s.seg(-0.375, 0, -0.5, 0).pin(MAIN, -0.5, 0)
    s.seg(0.375, 0, 0.5, 0).pin(MAIN, 0.5, 0)
    s.P((-0.25, -0.15), (0.25, -0.05), (-0.25, 0.05))
    s.seg(-0.25, 0.15, 0.25, 0.15)


@sym(343, "manual drain valve", "25-pneumatics")
def _(s):
    s.pin(MAIN, 0, 0)
    s.seg(0, 0, 0, -0.125)
    s.P((-0.08, -0.125), (0.08, -0.29), (-0.08, -0.29), (0.08, -0.125), (-0.08, -0.125))
    s.seg(0.04, -0.21, 0.2, -0.21)


@sym(344, "automatic drain", "25-pneumatics")
def _(s):
    s.pin(MAIN, 0, 0)
    s.seg(0, 0, 0, -0.125)
    s.P((-0.125, -0.25), (0, -0.125), (0.125, -0.25), (0, -0.375), (-0.125, -0.25))
    s.tri((0, -0.3), (-0.05, -0.22), (0.05, -0.22), True)


@sym(345, "precision regulator with gauge", "25-pneumatics")
def _(s):
    pv_body(s, open_=True, pilot_from="out")
    s.circle(-0.5, 0.5, 0.125)
    s.seg(-0.5, 0.375, -0.5, 0.3125)
    s.seg(-0.5, 0.3125, 0, 0.3125)
    s.arrow(-0.58, 0.42, -0.42, 0.58, head=0.04)


@sym(346, "filter regulator", "25-pneumatics")
def _(s):
    s.P((-0.75, 0), (-0.5, 0.25), (-0.25, 0), (-0.5, -0.25), (-0.75, 0))
    s.dashed((-0.5, 0.25), (-0.5, -0.25), kind=1)
    s.seg(-0.75, 0, -0.875, 0).pin(MAIN, -0.875, 0)
    s.seg(-0.25, 0, 0.25, 0)
    s.box(0.25, -0.25, 0.75, 0.25)
    s.arrow(0.5, -0.25, 0.5, 0.25, head=0.08)
    s.seg(0.75, 0, 0.875, 0).pin(MAIN, 0.875, 0)
    s.zigzag(0.5, -0.25, 0.5, -0.45, amp=0.06, n=4)


@sym(347, "throttle-check valve, in line", "25-pneumatics")
def _(s):
    one_way_fc(s, up=False)
    s.box(-0.25, -0.3125, 0.4375, 0.3125)


@sym(348, "exhaust throttle with silencer", "25-pneumatics")
def _(s):
    s.pin(MAIN, 0, 0)
    s.seg(0, 0, 0, -0.375)
    s.arc(-0.2, -0.1875, 0.17, -38, 38)
    s.arc(0.2, -0.1875, 0.17, 142, 218)
    s.arrow(-0.12, -0.31, 0.12, -0.07, head=0.04)
    s.P((0, -0.375), (-0.1, -0.47), (0, -0.57), (0.1, -0.47), (0, -0.375))


@sym(349, "quick exhaust valve with silencer", "25-pneumatics")
def _(s):
    s.box(-0.25, -0.125, 0.25, 0.125)
    s.seg(-0.25, 0, -0.375, 0).pin(MAIN, -0.375, 0)
    s.seg(0, 0.125, 0, 0.25).pin(MAIN, 0, 0.25)
    s.P((-0.25, 0.1), (-0.15, 0), (-0.25, -0.1))
    s.circle(-0.1, 0, 0.06)
    s.seg(0.25, 0, 0.3125, 0)
    s.P((0.3125, 0), (0.41, 0.1), (0.51, 0), (0.41, -0.1), (0.3125, 0))


@sym(350, "air nozzle", "25-pneumatics")
def _(s):
    s.seg(0, 0, 0.25, 0).pin(MAIN, 0, 0)
    s.P((0.25, 0.1), (0.45, 0.03), (0.45, -0.03), (0.25, -0.1), (0.25, 0.1))
    for y in (0.08, 0, -0.08):
        s.seg(0.52, y, 0.66, y * 2)


@sym(351, "blow gun", "25-pneumatics")
def _(s):
    s.pin(MAIN, 0, -0.375)
    s.seg(0, -0.375, 0, -0.125)
    s.box(-0.08, -0.125, 0.08, 0.125)
    s.seg(0.08, 0.06, 0.45, 0.06)
    s.seg(0.08, -0.02, 0.45, 0.0)
    s.seg(-0.08, -0.05, -0.2, -0.12)


@sym(352, "miniature valve 3/2, push button", "25-pneumatics")
def _(s):
    valve(s, "3", ["3o", "3c"], ["push"], ["spring"])


@sym(353, "foot valve 3/2 with guard", "25-pneumatics")
def _(s):
    valve(s, "3", ["3o", "3c"], ["pedal"], ["spring"])
    s.arc(-1.35, 0, 0.3, 90, 270)


@sym(354, "emergency stop valve 5/2, mushroom with detent", "25-pneumatics")
def _(s):
    valve(s, "5", ["5x", "5p"], ["mushroom"], ["detent"])


@sym(355, "differential pressure gauge", "25-pneumatics")
def _(s):
    s.circle(0, 0, 0.25)
    s.arrow(-0.15, -0.15, 0.16, 0.16, head=0.07)
    s.seg(-0.177, -0.177, -0.25, -0.375).pin(MAIN, -0.25, -0.375)
    s.seg(0.177, -0.177, 0.25, -0.375).pin(MAIN, 0.25, -0.375)


@sym(356, "flow switch", "25-pneumatics")
def _(s):
    s.circle(0, 0, 0.25)
    s.seg(0, 0.25, 0, 0.375).pin(MAIN, 0, 0.375)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)
    s.arrow(0, -0.18, 0, 0.18, head=0.06)
    s.seg(0.25, 0, 0.375, 0).pin(ELEC, 0.375, 0)
    s.seg(0.1, -0.08, 0.2, 0.06)


@sym(357, "proportional pressure regulator", "25-pneumatics")
def _(s):
    pv_body(s, open_=True, pilot_from="out")
    s.box(0.45, -0.15, 0.65, 0.15)
    s.seg(0.45, -0.15, 0.65, 0.15)
    s.seg(0.5, -0.2, 0.6, 0.2)
    s.seg(0.65, 0, 0.75, 0).pin(ELEC, 0.75, 0)


@sym(358, "pneumatic muscle", "25-pneumatics")
def _(s):
    s.seg(-0.75, 0, -0.5, 0)
    s.seg(0.5, 0, 0.75, 0)
    s.P((-0.5, 0), (-0.25, 0.15), (0.25, 0.15), (0.5, 0), (0.25, -0.15), (-0.25, -0.15), (-0.5, 0))
    s.seg(-0.25, 0.15, 0.25, -0.15)
    s.seg(-0.25, -0.15, 0.25, 0.15)
    s.seg(-0.5, 0, -0.5, -0.25).pin(MAIN, -0.5, -0.25)


@sym(359, "compressor unit with receiver", "25-pneumatics")
def _(s):
    pm_body(s, ports=False); tri_out(s, filled=False)
    s.seg(0, 0.25, 0, 0.5)
    s.seg(0, 0.5, 0.5, 0.5)
    s.arc(0.625, 0.25, 0.125, 90, 270)
    s.arc(1.125, 0.25, 0.125, -90, 90)
    s.seg(0.625, 0.375, 1.125, 0.375)
    s.seg(0.625, 0.125, 1.125, 0.125)
    s.seg(0.5, 0.5, 0.5, 0.375)
    s.seg(0.875, 0.375, 0.875, 0.625).pin(MAIN, 0.875, 0.625)


@sym(360, "air receiver", "25-pneumatics")
def _(s):
    s.arc(-0.25, 0, 0.125, 90, 270)
    s.arc(0.25, 0, 0.125, -90, 90)
    s.seg(-0.25, 0.125, 0.25, 0.125)
    s.seg(-0.25, -0.125, 0.25, -0.125)
    s.seg(-0.25, 0.125, -0.25, 0.25).pin(MAIN, -0.25, 0.25)
    s.seg(0.25, 0.125, 0.25, 0.25).pin(MAIN, 0.25, 0.25)
    s.seg(0, -0.125, 0, -0.25).pin(MAIN, 0, -0.25)


# ------------------------------------------------------ process piping
def bowtie(s, w=0.15, h=0.1):
    s.P((-w, h), (-w, -h), (w, h), (w, -h), (-w, h))


def pipe_pins(s):
    s.seg(-0.375, 0, -0.15, 0)
    s.seg(0.15, 0, 0.375, 0)
    s.pin(MAIN, -0.375, 0).pin(MAIN, 0.375, 0)


@sym(361, "ball valve, hand lever", "26-piping")
def _(s):
    pipe_pins(s)
    bowtie(s)
    s.circle(0, 0, 0.04)
    s.seg(0, 0.04, 0, 0.25)
    s.seg(0, 0.25, 0.2, 0.25)


@sym(362, "gate valve", "26-piping")
def _(s):
    pipe_pins(s)
    bowtie(s)
    s.seg(0, 0.0, 0, 0.25)
    s.seg(-0.1, 0.25, 0.1, 0.25)


@sym(363, "butterfly valve", "26-piping")
def _(s):
    pipe_pins(s)
    s.seg(-0.15, -0.15, -0.15, 0.15)
    s.seg(0.15, -0.15, 0.15, 0.15)
    s.seg(-0.1, -0.1, 0.1, 0.1)
    s.circle(0, 0, 0.03)


@sym(364, "three-way ball valve", "26-piping")
def _(s):
    pipe_pins(s)
    bowtie(s)
    s.P((0, 0), (-0.1, -0.15), (0.1, -0.15), (0, 0))
    s.seg(0, -0.15, 0, -0.375).pin(MAIN, 0, -0.375)


@sym(365, "safety valve", "26-piping")
def _(s):
    s.seg(0, -0.375, 0, -0.15).pin(MAIN, 0, -0.375)
    s.P((0, -0.15), (-0.1, 0.05), (0.1, 0.05), (0, -0.15))
    s.P((0, -0.15), (0.2, -0.05), (0.2, -0.25), (0, -0.15))
    s.seg(0.2, -0.125, 0.375, -0.125).pin(MAIN, 0.375, -0.125)
    s.zigzag(0, 0.05, 0, 0.3, amp=0.06, n=5)


@sym(366, "sight flow indicator", "26-piping")
def _(s):
    pipe_pins(s)
    s.circle(0, 0, 0.15)
    s.circle(0, 0, 0.07)


@sym(367, "pipe reducer", "26-piping")
def _(s):
    s.seg(-0.375, 0, -0.125, 0)
    s.seg(0.125, 0, 0.375, 0)
    s.P((-0.125, 0.12), (0.125, 0.06), (0.125, -0.06), (-0.125, -0.12), (-0.125, 0.12))
    s.pin(MAIN, -0.375, 0).pin(MAIN, 0.375, 0)


@sym(368, "flange joint", "26-piping")
def _(s):
    s.seg(-0.375, 0, -0.03, 0)
    s.seg(0.03, 0, 0.375, 0)
    s.seg(-0.03, -0.15, -0.03, 0.15)
    s.seg(0.03, -0.15, 0.03, 0.15)
    s.pin(MAIN, -0.375, 0).pin(MAIN, 0.375, 0)


@sym(369, "pipe cap", "26-piping")
def _(s):
    s.seg(-0.375, 0, 0, 0).pin(MAIN, -0.375, 0)
    s.arc(0, 0, 0.1, -90, 90)
    s.seg(0, -0.1, 0, 0.1)


@sym(370, "hose reel", "26-piping")
def _(s):
    s.circle(0, 0, 0.25)
    s.circle(0, 0, 0.08)
    s.arc(0, 0, 0.16, 0, 270)
    s.seg(0.25, 0, 0.5, 0)
    s.seg(0, -0.25, 0, -0.375).pin(MAIN, 0, -0.375)


# ---------------------------------------------------- control hardware
@sym(371, "controller (PLC) with supply", "27-hardware")
def _(s):
    s.box(0, 0, 1.5, 1.0)
    s.box(0.125, 0.625, 0.625, 0.875)
    s.glyphs("PLC", 0.75, 0.4, 0.2)
    for i in range(4):
        x = 0.25 + 0.25 * i
        s.seg(x, 0, x, -0.125).pin(ELEC, x, -0.125)


@sym(372, "push button station, two buttons", "27-hardware")
def _(s):
    s.box(-0.25, -0.5, 0.25, 0.5)
    s.circle(0, 0.22, 0.12)
    s.circle(0, -0.22, 0.12)
    s.dot(0, 0.22, 0.05)
    s.seg(0, -0.5, 0, -0.625).pin(ELEC, 0, -0.625)


@sym(373, "signal tower", "27-hardware")
def _(s):
    for i in range(3):
        s.box(-0.125, 0.25 * i, 0.125, 0.25 * i + 0.25)
    s.arc(0, 0.75, 0.125, 0, 180)
    s.seg(0, 0, 0, -0.25).pin(ELEC, 0, -0.25)
    s.seg(-0.2, -0.25, 0.2, -0.25)


@sym(374, "relay with socket", "27-hardware")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.box(-0.15, -0.1, 0.15, 0.1)
    s.seg(-0.15, -0.1, 0.15, 0.1)
    for x in (-0.125, 0.125):
        s.seg(x, -0.25, x, -0.375).pin(ELEC, x, -0.375)
        s.seg(x, 0.25, x, 0.375).pin(ELEC, x, 0.375)


@sym(375, "roller lever limit valve (side view)", "27-hardware")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.125)
    s.seg(0, 0.125, 0.25, 0.375)
    s.circle(0.29, 0.415, 0.06)
    s.circle(0, 0.125, 0.03)
    s.seg(0, -0.25, 0, -0.375).pin(PILOT, 0, -0.375)


@sym(376, "through-beam sensor pair", "27-hardware")
def _(s):
    s.box(-0.75, -0.125, -0.5, 0.125)
    s.box(0.5, -0.125, 0.75, 0.125)
    s.dashed((-0.5, 0), (0.4, 0))
    s.head(0.5, 0, 0, head=0.08)
    s.seg(-0.625, -0.125, -0.625, -0.25).pin(ELEC, -0.625, -0.25)
    s.seg(0.625, -0.125, 0.625, -0.25).pin(ELEC, 0.625, -0.25)


@sym(377, "rotary encoder", "27-hardware")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.circle(0, 0, 0.15)
    for k in range(4):
        a = math.radians(45 + 90 * k)
        s.seg(0.09 * math.cos(a), 0.09 * math.sin(a), 0.15 * math.cos(a), 0.15 * math.sin(a))
    s.seg(-0.25, 0, -0.45, 0)
    s.seg(0.25, 0, 0.375, 0).pin(ELEC, 0.375, 0)


@sym(378, "motor starter", "27-hardware")
def _(s):
    s.box(-0.375, -0.25, 0.375, 0.25)
    s.glyphs("M", -0.27, -0.08, 0.16)
    s.arrow(-0.05, 0, 0.25, 0, head=0.06)
    s.seg(0, 0.25, 0, 0.375).pin(ELEC, 0, 0.375)
    s.seg(0, -0.25, 0, -0.375).pin(ELEC, 0, -0.375)


@sym(379, "frequency converter", "27-hardware")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(-0.25, -0.25, 0.25, 0.25)
    s.glyphs("~", -0.2, 0.05, 0.12)
    s.glyphs("~", 0.02, -0.17, 0.12)
    s.seg(0, 0.25, 0, 0.375).pin(ELEC, 0, 0.375)
    s.seg(0, -0.25, 0, -0.375).pin(ELEC, 0, -0.375)


@sym(380, "power supply 24 V DC", "27-hardware")
def _(s):
    s.box(-0.25, -0.25, 0.25, 0.25)
    s.seg(-0.25, -0.25, 0.25, 0.25)
    s.glyphs("~", -0.2, 0.05, 0.12)
    s.glyphs("=", 0.04, -0.17, 0.12)
    s.seg(0, 0.25, 0, 0.375).pin(ELEC, 0, 0.375)
    for x in (-0.125, 0.125):
        s.seg(x, -0.25, x, -0.375).pin(ELEC, x, -0.375)


# ------------------------------------------- further fluid-power symbols
@sym(381, "accumulator, spring loaded", "28-fluid")
def _(s):
    capsule(s)
    s.seg(-0.15, -0.0625, 0.15, -0.0625)
    s.zigzag(0, -0.0625, 0, 0.24, amp=0.07, n=6)
    s.seg(0, -0.275, 0, -0.375).pin(MAIN, 0, -0.375)


@sym(382, "accumulator, weight loaded", "28-fluid")
def _(s):
    capsule(s)
    s.seg(-0.15, -0.0625, 0.15, -0.0625)
    s.seg(0, -0.0625, 0, 0.375)
    s.box(-0.125, 0.375, 0.125, 0.5)
    s.fill(0, 0.4375)
    s.seg(0, -0.275, 0, -0.375).pin(MAIN, 0, -0.375)


@sym(383, "gas bottle", "28-fluid")
def _(s):
    capsule(s, half=0.2)
    s.tri((0, 0.23), (-0.06, 0.12), (0.06, 0.12), False)
    s.seg(0, -0.35, 0, -0.5).pin(MAIN, 0, -0.5)


def filter_element(s):
    diamond(s)
    s.dashed((0, 0.25), (0, -0.25), kind=1)


@sym(384, "filter with visual clogging indicator", "28-fluid")
def _(s):
    filter_element(s)
    s.dashed((-0.3125, 0), (-0.3125, 0.4375), (-0.125, 0.4375))
    s.dashed((0.3125, 0), (0.3125, 0.4375), (0.125, 0.4375))
    s.circle(0, 0.4375, 0.125)
    s.seg(-0.088, 0.35, 0.088, 0.525)
    s.seg(-0.088, 0.525, 0.088, 0.35)


@sym(385, "filter with electrical clogging indicator", "28-fluid")
def _(s):
    filter_element(s)
    s.dashed((-0.3125, 0), (-0.3125, 0.4375), (-0.1875, 0.4375))
    s.dashed((0.3125, 0), (0.3125, 0.4375), (0.1875, 0.4375))
    s.box(-0.1875, 0.3125, 0.1875, 0.5625)
    s.P((-0.125, 0.5625), (-0.125, 0.375), (-0.04, 0.375), (0.07, 0.48))
    s.P((0.125, 0.5625), (0.125, 0.375), (0.04, 0.375))
    s.seg(-0.125, 0.5625, -0.125, 0.75).pin(ELEC, -0.125, 0.75)
    s.seg(0.125, 0.5625, 0.125, 0.75).pin(ELEC, 0.125, 0.75)


def proportional_solenoid(s, x0, x1, y=0):
    """A solenoid box from x0 to x1 with the proportional stroke."""
    s.box(x0, y - 0.15, x1, y + 0.15)
    s.seg(x0, y - 0.15, x1, y + 0.15)
    c = (x0 + x1) / 2
    s.seg(c - 0.05, y - 0.2, c + 0.05, y + 0.2)


@sym(386, "proportional pressure relief valve", "28-fluid")
def _(s):
    pv_body(s)
    proportional_solenoid(s, 0.45, 0.65)
    s.seg(0.65, 0, 0.75, 0).pin(ELEC, 0.75, 0)


@sym(387, "proportional throttle valve", "28-fluid")
def _(s):
    throttle(s, adjustable=True)
    s.seg(0.06, 0, 0.25, 0)
    proportional_solenoid(s, 0.25, 0.45)
    s.seg(0.45, 0, 0.5, 0).pin(ELEC, 0.5, 0)
    ports_v(s)


@sym(388, "double pilot-operated check valve (lock valve)", "28-fluid")
def _(s):
    for x in (-0.25, 0.25):
        s.seg(x, -0.375, x, -0.02)
        check(s, x, 0.05)
        s.seg(x, 0.11, x, 0.375)
        ports_v(s, x=x)
    s.dashed((0.25, -0.1875), (-0.2, -0.02))
    s.dashed((-0.25, -0.1875), (0.2, -0.02))
    s.dot(0.25, -0.1875, 0.02)
    s.dot(-0.25, -0.1875, 0.02)
    s.dashed((-0.5, -0.3125), (0.5, -0.3125), (0.5, 0.3125), (-0.5, 0.3125), (-0.5, -0.3125), kind=2)


@sym(389, "hydraulic pump, variable displacement, two directions", "28-fluid")
def _(s):
    pm_body(s); tri_out(s); tri_out(s, up=False); variable(s)


@sym(390, "shock absorber", "28-fluid")
def _(s):
    s.P((0.25, 0.15), (-0.25, 0.15), (-0.25, -0.15), (0.25, -0.15))
    s.seg(0.0, -0.11, 0.0, 0.11)
    s.zigzag(-0.25, 0, 0.0, 0, amp=0.06, n=5)
    s.seg(0.0, 0, 0.5, 0)
    s.seg(0.5, -0.08, 0.5, 0.08)
    s.seg(-0.25, 0, -0.375, 0)
    s.seg(-0.375, -0.1, -0.375, 0.1)


# ------------------------------------------- further control devices
# Ladder style like the electrical control devices 151-199: horizontal,
# terminals at x +-0.375 (changeover contacts: the common one on the left).


@sym(391, "timed contact, normally open, opening delayed", "29-control")
def _(s):
    contact(s)
    parachute(s, False)


@sym(392, "timed contact, normally closed, closing delayed", "29-control")
def _(s):
    contact(s, nc=True)
    parachute(s, False)


@sym(393, "pressure switch, normally closed", "29-control")
def _(s):
    contact(s, nc=True)
    stem(s, 0.18)
    s.box(-0.08, 0.18, 0.08, 0.32)
    s.glyphs("P", -0.03, 0.2, 0.1)


@sym(394, "temperature switch, normally closed", "29-control")
def _(s):
    contact(s, nc=True)
    stem(s, 0.18)
    s.seg(0, 0.18, 0, 0.3)
    s.dot(0, 0.2, 0.03)


@sym(395, "flow switch, normally open", "29-control")
def _(s):
    contact(s)
    stem(s, 0.18)
    s.P((0, 0.18), (0, 0.34), (0.12, 0.3), (0, 0.26))


@sym(396, "push button, changeover", "29-control")
def _(s):
    changeover(s)
    s.dashed((0, 0.06), (0, 0.25), kind=1)
    s.seg(-0.08, 0.25, 0.08, 0.25)


@sym(397, "proximity switch, normally closed", "29-control")
def _(s):
    contact(s, nc=True)
    stem(s, 0.18)
    s.P((-0.08, 0.26), (0, 0.34), (0.08, 0.26), (0, 0.18), (-0.08, 0.26))


@sym(398, "limit switch, changeover", "29-control")
def _(s):
    changeover(s)
    s.dashed((0, 0.06), (0, 0.2), kind=1)
    s.circle(0, 0.26, 0.06)


@sym(399, "electronic pressure switch, three-wire", "29-control")
def _(s):
    s.box(-0.15, -0.15, 0.15, 0.15)
    s.glyphs("P", -0.12, -0.06, 0.12)
    s.arrow(0.0, -0.1, 0.11, 0.1, head=0.04)
    three_wire(s)


@sym(400, "proportional solenoid", "29-control")
def _(s):
    leads(s, gap=0.125)
    proportional_solenoid(s, -0.125, 0.125)
