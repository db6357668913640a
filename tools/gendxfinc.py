#!/usr/bin/env python3
"""Writes data/dxf.inc: the header and tables that precede the ENTITIES
section of an exported DXF file (R12, AC1009).

The line types LT0..LT9 repeat the screen line patterns: each 16-bit mask
is read from bit 15 down, one bit being 1/64 drawing unit (about one pixel
at the start-up zoom), so a pattern is 1/4 unit long.
Run: python3 tools/gendxfinc.py [OUT]   (default data/dxf.inc)
"""
import os
import sys

PATTERNS = [0xFFFF, 0x8888, 0xFF18, 0xFFF0, 0xF8F8, 0xFCCC, 0xE4E4, 0xF788, 0xF888, 0xF924]
BIT = 1 / 64


def runs(mask):
    bits = [(mask >> (15 - i)) & 1 for i in range(16)]
    out = []
    for b in bits:
        if out and out[-1][0] == b:
            out[-1][1] += 1
        else:
            out.append([b, 1])
    return [(n * BIT if b else -n * BIT) for b, n in out]


def num(v):
    s = ("%.6f" % v).rstrip("0")
    return s + "0" if s.endswith(".") else s


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "dxf.inc")
    L = []
    g = lambda code, value: L.extend(["%3d" % code, str(value)])
    g(0, "SECTION"); g(2, "HEADER")
    g(9, "$ACADVER"); g(1, "AC1009")
    g(9, "$INSBASE"); g(10, "0.0"); g(20, "0.0"); g(30, "0.0")
    g(9, "$EXTMIN"); g(10, "0.0"); g(20, "0.0"); g(30, "0.0")
    g(9, "$EXTMAX"); g(10, "12.0"); g(20, "9.0"); g(30, "0.0")
    g(9, "$LIMMIN"); g(10, "0.0"); g(20, "0.0")
    g(9, "$LIMMAX"); g(10, "12.0"); g(20, "9.0")
    g(9, "$LTSCALE"); g(40, "1.0")
    g(9, "$CLAYER"); g(8, "0")
    g(9, "$CELTYPE"); g(6, "BYLAYER")
    g(0, "ENDSEC")
    g(0, "SECTION"); g(2, "TABLES")
    g(0, "TABLE"); g(2, "LTYPE"); g(70, 11)
    g(0, "LTYPE"); g(2, "CONTINUOUS"); g(70, 0); g(3, "Solid line"); g(72, 65); g(73, 0); g(40, "0.0")
    for i, m in enumerate(PATTERNS):
        r = runs(m) if m != 0xFFFF else []
        art = "".join("_" if (m >> (15 - k)) & 1 else " " for k in range(16))
        g(0, "LTYPE"); g(2, "LT%d" % i); g(70, 0)
        g(3, "Screen line type %d %s" % (i, art.rstrip() if r else "solid"))
        g(72, 65); g(73, len(r)); g(40, num(sum(abs(x) for x in r)))
        for x in r:
            g(49, num(x))
    g(0, "ENDTAB")
    g(0, "TABLE"); g(2, "LAYER"); g(70, 1)
    g(0, "LAYER"); g(2, "0"); g(70, 0); g(62, 7); g(6, "CONTINUOUS")
    g(0, "ENDTAB")
    g(0, "TABLE"); g(2, "STYLE"); g(70, 1)
    g(0, "STYLE"); g(2, "STANDARD"); g(70, 0); g(40, "0.0"); g(41, "1.0"); g(50, "0.0"); g(71, 0)
    g(42, "0.2"); g(3, "txt"); g(4, "")
    g(0, "ENDTAB")
    g(0, "ENDSEC")
    with open(out, "wb") as f:
        f.write(("\r\n".join(L) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
