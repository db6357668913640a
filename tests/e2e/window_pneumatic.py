#!/usr/bin/python3
"""The pneumatic example drawn in the real window, as a user draws it.

Started by window_pneumatic.sh with DISPLAY set to a private virtual X
server. The user's actions (pointer moves, clicks, keys, typing) are listed
once. They are first given to a headless run of the program as a script
that takes a screenshot after every action; then they are given to the
program in its window with xdotool, and after every action the window is
read back until it shows exactly the headless screen of that action (the
pointer's square left out). Every screen of the session is therefore
checked, and the next action is only sent once the program has taken the
previous one, however slow the machine.

At the end the window is closed as a window manager closes it, and the
files are checked: the saved drawing, its DXF export, the print job and
QUIT.###, each against its headless twin byte for byte and for its content.

  window_pneumatic.py PROGRAM DATA_DIR WORK_DIR
"""

import ctypes
import ctypes.util
import math
import os
import struct
import subprocess
import sys
import time
import zlib

PROGRAM, DATA_DIR, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
STEP_TIMEOUT_S = float(os.environ.get("VX_STEP_TIMEOUT", "60"))
W, H = 640, 480
ZOOM = struct.unpack("f", struct.pack("f", 8.0 / 3.0 * 24.5))[0]  # the start-up view
EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def fail(message):
    print("window pneumatic test: " + message, file=sys.stderr, flush=True)
    sys.exit(1)


# --- what the user does ------------------------------------------------------

class Session:
    """The user's actions, each followed by a check of the screen."""

    def __init__(self):
        self.actions = []  # (kind, args, label)
        self.pointer = (W // 2, H // 2)
        self.page = {False: 1, True: 1}

    def act(self, kind, args, label, polls=20):
        # polls: how long the headless run lets the program work before
        # its screenshot (polls count, not time).
        self.actions.append((kind, args, label, polls))

    def move(self, x, y, label):
        self.pointer = (x, y)
        self.act("move", (x, y), label)

    def click(self, label, button="left"):
        self.act("click", (button,), label)

    def key(self, name, label, polls=20):
        self.act("key", (name,), label, polls)

    def type(self, text, label):
        self.act("type", (text,), label)

    # Compound steps, in the user's terms.
    def menu(self, row, name):
        self.move(580, 16 * (row - 1) + 8, "pointer on " + name)
        self.click(name)

    def pick(self, symbol, name):
        custom = symbol > 200
        index = (symbol - 1) % 200
        page, cell = index // 25 + 1, index % 25
        self.menu(9 if custom else 8, "CUSTOM SYMB" if custom else "COMPONENTS")
        if self.page[custom] != page:
            self.key(str(page), "picker page %d" % page)
            self.page[custom] = page
        k, r = cell % 5 + 1, cell // 5
        self.move((k - 1) * 101 + 50, r * 60 + 30, "pointer on the %s" % name)
        self.click("pick the %s" % name)

    def at(self, x, y, label):
        px, py = pixel(x, y)
        self.move(px, py, label)

    def place(self, x, y, name):
        self.at(x, y, "%s outline at (%g, %g)" % (name, x, y))
        self.click("place the %s" % name)

    def right(self, label):
        self.click(label, "right")

    def wire(self, a, b, name):
        self.at(a[0], a[1], "pointer on the first pin of the %s" % name)
        self.click("first pin of the %s" % name)
        # A small step towards the second pin: the rubber line and the
        # coordinates show that the first click has been taken (were it
        # taken here, the nearest pin would still be the same).
        pa, pb = pixel(*a), pixel(*b)
        dx, dy = pb[0] - pa[0], pb[1] - pa[1]
        n = max(1.0, math.hypot(dx, dy))
        self.move(pa[0] + round(5 * dx / n), pa[1] + round(5 * dy / n), "rubber line of the %s" % name)
        self.at(b[0], b[1], "rubber line to the second pin of the %s" % name)
        self.click("draw the %s" % name)


def pixel(x, y, view=(ZOOM, 0.0, 0.0)):
    """Pixel of a drawing point in a view (zoom, origin x, origin y) of mode
    12, by default the start-up view."""
    zoom, ox, oy = view
    return (int(math.floor(zoom * (x - ox) + 0.5)), int(math.floor(H - zoom * (y - oy) + 0.5)))


def pneumatic():
    s = Session()
    s.pick(2, "double-acting cylinder")
    s.place(4.5, 5.5, "cylinder")
    s.right("end placing the cylinder")
    s.pick(82, "5/2 valve")
    s.place(5, 3.5, "5/2 valve")
    s.right("end placing the valve")
    s.pick(26, "pressure source")
    s.place(5, 2, "supply of the 5/2 valve")
    s.place(2.25, 1, "supply of the 3/2 valve")
    s.right("end placing the supplies")
    s.pick(58, "3/2 push-button valve")
    s.place(2.5, 2.5, "3/2 valve")
    s.right("end placing the 3/2 valve")
    s.menu(11, "LINE")
    s.wire((5, 2.25), (5, 3.125), "supply line to P")
    s.wire((4.75, 3.875), (4.625, 5.125), "line from A to the head end")
    s.wire((5.25, 3.875), (5.875, 5.125), "line from B to the rod end")
    s.wire((2.25, 1.25), (2.25, 2.125), "supply line of the 3/2 valve")
    s.wire((2.25, 2.875), (3.625, 3.5), "pilot line")
    s.right("end LINE")
    s.pick(27, "junction")
    s.place(5, 2.75, "junction on the supply line")
    s.right("end placing the junction")
    s.pick(95, "pressure gauge")
    s.place(6.5, 3.25, "gauge")
    s.right("end placing the gauge")
    s.menu(11, "LINE")
    s.wire((5, 2.75), (6.5, 2.875), "line from the junction to the gauge")
    s.right("end LINE")
    s.menu(10, "TEXT")
    s.place(7, 1.5, "text")
    s.type("FEED", "text typed")
    s.key("Enter", "text done")
    s.right("end TEXT")
    s.key("F7", "grid on")
    s.key("F7", "grid off")
    s.menu(12, "MOVE")
    s.at(5, 3.5, "pointer on the valve")
    s.click("valve picked for MOVE")
    s.at(5.5, 3.25, "valve outline at its new place")
    s.click("valve moved")
    s.right("end MOVE")
    s.menu(18, "EDIT")
    s.at(5.5, 3.25, "pointer on the valve")
    s.click("part information of the valve")
    s.type("SV-52", "part number typed")
    s.key("Down", "to the manufacturer")
    s.type("ACME", "manufacturer typed")
    s.key("Enter", "part information done")
    s.right("end EDIT")
    s.menu(13, "FLIP")
    s.at(2.5, 2.5, "pointer on the 3/2 valve")
    s.click("3/2 valve mirrored")
    s.right("end FLIP")
    s.menu(16, "COLOR")
    s.at(4.5, 5.5, "pointer on the cylinder")
    s.click("cylinder black")
    s.click("cylinder blue")
    s.right("end COLOR")
    s.menu(14, "ROTATE")
    s.at(7, 1.5, "pointer on the text")
    s.click("text turned upright")
    s.right("end ROTATE")
    s.menu(15, "SCALE")
    s.at(7, 1.5, "pointer on the text")
    s.click("text keeps its height")
    s.at(2.25, 1, "pointer on the supply of the 3/2 valve")
    s.click("supply doubled")
    s.right("end SCALE")
    s.key("F9", "labels off")
    s.key("F9", "labels on")
    s.key("F8", "hops off")
    s.key("F8", "hops on")
    s.menu(17, "DELETE")
    s.at(6.5, 3.25, "pointer on the gauge")
    s.click("gauge deleted")
    s.right("end DELETE")
    s.menu(22, "ZOOM SCALE")
    s.type("2", "zoom factor typed")
    s.key("Enter", "drawing twice as large")
    s.menu(21, "ZOOM ALL")
    s.menu(2, "SAVE")
    s.type("PLAN", "file name typed")
    s.key("Enter", "drawing saved")
    s.key("F10", "DXF export")
    s.type("PLAN", "DXF name typed")
    s.key("Enter", "DXF written")
    s.menu(3, "PRINT")
    s.type("ACME Ltd", "company typed")
    # Printing reads the screen back band by band, watching the right
    # button between bands: the menu is back only after it.
    s.key("Enter", "drawing printed", polls=2000)
    return s


# --- the headless twin ---------------------------------------------------------

XKEYS = {"Enter": "Return", "Down": "Down", "Up": "Up", "F7": "F7", "F8": "F8", "F9": "F9", "F10": "F10"}


def script_of(session):
    lines = ["move %d %d" % (W // 2, H // 2), "key Enter", "wait 20", "screenshot ref-000.png"]
    for i, (kind, args, _, polls) in enumerate(session.actions, 1):
        if kind == "move":
            lines.append("move %d %d" % args)
        elif kind == "click":
            lines.append("click" if args[0] == "left" else "click right")
        elif kind == "key":
            lines.append("key " + args[0])
        elif kind == "type":
            lines.append("type " + args[0])
        lines += ["wait %d" % polls, "screenshot ref-%03d.png" % i]
    return "\n".join(lines) + "\n"


def read_png_indices(path):
    """Palette indices of an indexed PNG (bit depth 4 or 8) as bytes."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    pos, idat, width, height, depth = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if ctype != 3 or depth not in (4, 8):
                fail(path + ": not an indexed PNG of depth 4 or 8")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    out = bytearray()
    prev = bytearray(stride)
    hi = bytes(b >> 4 for b in range(256))
    lo = bytes(b & 15 for b in range(256))
    for r in range(height):
        f = raw[r * (stride + 1)]
        row = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        if f == 1:
            for i in range(1, stride):
                row[i] = (row[i] + row[i - 1]) & 255
        elif f == 2:
            for i in range(stride):
                row[i] = (row[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride):
                row[i] = (row[i] + ((row[i - 1] if i else 0) + prev[i]) // 2) & 255
        elif f == 4:
            for i in range(stride):
                a, b, c = (row[i - 1] if i else 0), prev[i], (prev[i - 1] if i else 0)
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = row
        if depth == 8:
            out += row[:width]
        else:
            line = bytearray(stride * 2)
            line[0::2] = bytes(row).translate(hi)
            line[1::2] = bytes(row).translate(lo)
            out += line[:width]
    return width, height, bytes(out)


def write_png_indices(path, width, height, idx):
    """An indexed PNG (depth 8) of the EGA palette."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + idx[r * width:(r + 1) * width] for r in range(height))
    plte = b"".join(struct.pack(">I", c)[1:] for c in EGA)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
                chunk(b"PLTE", plte) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


# --- the window ------------------------------------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Window:
    """The program's window: read back through Xlib, driven with xdotool."""

    def __init__(self, wid):
        self.wid = wid
        x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x = x
        # A window that changes size or goes away must not end this driver.
        self.handler = ERROR_HANDLER(lambda d, e: 0)
        x.XSetErrorHandler(self.handler)
        self.d = x.XOpenDisplay(None)
        if not self.d:
            fail("cannot open the display")

    def size(self):
        root = ctypes.c_ulong()
        xx, yy = ctypes.c_int(), ctypes.c_int()
        w, h, b, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x.XGetGeometry(self.d, self.wid, ctypes.byref(root), ctypes.byref(xx), ctypes.byref(yy),
                                   ctypes.byref(w), ctypes.byref(h), ctypes.byref(b), ctypes.byref(depth)):
            return 0, 0
        return w.value, h.value

    def grab(self):
        """(blue, green, red) planes of the window's 640 x 480 picture, or None."""
        if self.size() != (W, H):
            return None
        img = self.x.XGetImage(self.d, self.wid, 0, 0, W, H, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return None
        im = img.contents
        try:
            if im.bits_per_pixel != 32 or im.byte_order != 0:
                fail("unexpected X image layout (%d bits, order %d)" % (im.bits_per_pixel, im.byte_order))
            raw = ctypes.string_at(im.data, im.bytes_per_line * H)
        finally:
            self.x.XFree(im.data)
            self.x.XFree(img)
        if im.bytes_per_line != W * 4:
            raw = b"".join(raw[r * im.bytes_per_line:r * im.bytes_per_line + W * 4] for r in range(H))
        return raw[0::4], raw[1::4], raw[2::4]

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30)

    def move(self, x, y):
        self.xdo("mousemove", "--window", self.wid, x, y)

    def click(self, button):
        self.xdo("click", "--window", self.wid, 1 if button == "left" else 3)

    def key(self, name):
        self.xdo("key", "--window", self.wid, XKEYS.get(name, name))

    def type(self, text):
        self.xdo("type", "--window", self.wid, "--delay", 40, text)

    def close(self):
        """WM_DELETE_WINDOW, as a window manager's close button sends it."""
        ev = XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = self.wid
        ev.xclient.message_type = self.x.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.l[0] = self.x.XInternAtom(self.d, b"WM_DELETE_WINDOW", 0)
        self.x.XSendEvent(self.d, self.wid, 0, 0, ctypes.byref(ev))
        self.x.XFlush(self.d)


PLANES = [bytes((c >> s) & 255 for c in EGA) + bytes(240) for s in (0, 8, 16)]  # index -> blue, green, red


def masked(planes, pointer):
    """The planes with the pointer's 16 x 16 square set to 0."""
    px, py = pointer
    out = []
    for p in planes:
        b = bytearray(p)
        for y in range(max(0, py), min(H, py + 16)):
            lo, hi = y * W + max(0, px), y * W + min(W, px + 16)
            b[lo:hi] = bytes(hi - lo)
        out.append(bytes(b))
    return out


def indices_of(planes):
    lookup = {(c & 255, (c >> 8) & 255, c >> 16): i for i, c in enumerate(EGA)}
    return bytes(lookup.get(t, 0) for t in zip(*planes))


def wait_screen(win, proc, expected_idx, pointer, label, on_idle=None):
    want = masked([expected_idx.translate(p) for p in PLANES], pointer)
    start = last_kick = time.monotonic()
    seen = None
    while time.monotonic() - start < STEP_TIMEOUT_S:
        if proc.poll() is not None:
            out = open(os.path.join(WORK, "window", "out.txt"), "rb").read().decode("latin-1")
            fail("%s: the program ended with status %d: %s" % (label, proc.returncode, out[-500:]))
        planes = win.grab()
        if planes is not None:
            seen = planes
            if masked(planes, pointer) == want:
                return
        if on_idle and time.monotonic() - last_kick > 1.0:
            on_idle()
            last_kick = time.monotonic()
        time.sleep(0.02)
    if seen is None:
        fail("%s: the window never showed a %dx%d picture" % (label, W, H))
    got = indices_of(masked(seen, pointer))
    exp = indices_of(want)
    bad = [i for i in range(W * H) if got[i] != exp[i]]
    write_png_indices(os.path.join(WORK, "window-last.png"), W, H, indices_of(seen))
    write_png_indices(os.path.join(WORK, "window-expected.png"), W, H, expected_idx)
    fail("%s: after %.0f s the window still differs from the headless screen in %d pixels, first at (%d, %d); "
         "see %s/window-last.png and window-expected.png" %
         (label, STEP_TIMEOUT_S, len(bad), bad[0] % W, bad[0] // W, WORK))


def run_window(session, refdir, windir, printer):
    env = dict(os.environ)
    # Under AddressSanitizer the window run does not count leaks: the X11
    # and D-Bus libraries keep allocations to the end that are not ours.
    # (The headless twin, which starts no SDL, still does.)
    env["ASAN_OPTIONS"] = (env["ASAN_OPTIONS"] + ":" if env.get("ASAN_OPTIONS") else "") + "detect_leaks=0"
    proc = subprocess.Popen([PROGRAM, "--scale=1", "--data-dir=" + DATA_DIR, "--printer=" + printer],
                            cwd=windir, env=env, stdout=open(os.path.join(windir, "out.txt"), "wb"),
                            stderr=subprocess.STDOUT)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^VELLUMAX$"],
                               capture_output=True, text=True, timeout=60)
        ids = found.stdout.split()
        if not ids:
            fail("no window appeared")
        win = Window(int(ids[0]))
        ref = lambda i: read_png_indices(os.path.join(refdir, "ref-%03d.png" % i))[2]
        pointer = (W // 2, H // 2)
        win.move(*pointer)
        # The notice waits for a key; a key sent before the window takes
        # input is lost, so it is sent again until the side menu shows.
        win.key("Enter")
        wait_screen(win, proc, ref(0), pointer, "start-up notice passed", on_idle=lambda: win.key("Enter"))
        t0 = time.monotonic()
        for i, (kind, args, label, _) in enumerate(session.actions, 1):
            if kind == "move":
                win.move(*args)
                pointer = args
            elif kind == "click":
                win.click(args[0])
            elif kind == "key":
                win.key(args[0])
            elif kind == "type":
                win.type(args[0])
            wait_screen(win, proc, ref(i), pointer, "step %d, %s" % (i, label))
        print("window: %d actions, every screen as headless, in %.1f s" % (len(session.actions), time.monotonic() - t0))
        write_png_indices(os.path.join(WORK, "window-final.png"), W, H, indices_of(win.grab()))
        win.close()
        proc.wait(timeout=60)
    except subprocess.TimeoutExpired:
        fail("the program did not end after its window was closed")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    if proc.returncode != 0:
        fail("exit status %d after the window was closed" % proc.returncode)


# --- the files --------------------------------------------------------------------

def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def parse_drawing(path):
    """The tables of a drawing file; checksums verified as the program does."""
    text = open(path, "rb").read().decode("latin-1")
    if "\r\n" not in text:
        fail(path + ": lines do not end in CR LF")
    head, _, store = text.partition('"')
    store = store[:store.rfind('"')]
    vals = [v for line in head.split("\r\n") for v in line.split(",") if v != ""]
    it = iter(vals)
    num = lambda: float(next(it))
    if num() != 150:
        fail(path + ": not a drawing file")
    view = (num(), num(), num())
    last, n1 = int(num()), int(num())
    inst, c1 = [], 0.0
    for _ in range(n1):
        row = [num() for _ in range(6)]
        inst.append(row)
        c1 = f32(((((c1 + row[0]) - row[1]) + row[2]) - row[3]) + row[4] - row[5])
    s1 = num()
    n2 = int(num())
    nodes, c2 = [], 0.0
    for _ in range(n2):
        row = [num() for _ in range(3)]
        nodes.append(row)
        c2 = f32(((row[0] + c2) - row[1]) + row[2])
    s2 = num()
    n3 = int(num())
    wires, c3 = [], 0.0
    for _ in range(n3):
        row = [int(num()) for _ in range(2)]
        wires.append(row)
        c3 = f32((row[0] + c3) - row[1])
    s3 = num()
    for row in inst:
        row += [num(), num()]
    for row in wires:
        row.append(int(num()))
    for stored, computed in ((s1, c1), (s2, c2), (s3, c3)):
        if round(stored) != round(computed):
            fail("%s: checksum %s stored, %s computed" % (path, stored, computed))
    return {"view": view, "last": last, "instances": inst, "nodes": nodes, "wires": wires, "store": store}


def check_files(refdir, windir):
    for name in ("PLAN.#00", "PLAN.DXF", "PRINT.PRN", "QUIT.###"):
        w, r = os.path.join(windir, name), os.path.join(refdir, name)
        if not os.path.exists(w):
            fail("the window run wrote no " + name)
        if open(w, "rb").read() != open(r, "rb").read():
            fail(name + " differs between the window run and the headless run")

    d = parse_drawing(os.path.join(windir, "PLAN.#00"))
    # symbol, flip, rotation, colour, x, y, scale, number: the gauge (7) was
    # deleted; the valve moved; the 3/2 valve mirrored; the cylinder recoloured
    # twice (white, black, blue); the text turned and not scaled; the second
    # supply doubled.
    expected = [[2, 1, 1, 1, 4.5, 5.5, 1, 1], [82, 1, 1, 15, 5.5, 3.25, 1, 2], [26, 1, 1, 15, 5, 2, 1, 3],
                [26, 1, 1, 15, 2.25, 1, 2, 4], [58, -1, 1, 15, 2.5, 2.5, 1, 5], [27, 1, 1, 15, 5, 2.75, 1, 6],
                [200, 1, 2, 15, 7, 1.5, 0.25, 8]]
    if d["instances"] != expected or d["last"] != 8:
        fail("saved instances %s (last number %d), expected %s" % (d["instances"], d["last"], expected))
    # Nodes follow their pins: the valve's P and A, the doubled supply's port,
    # the mirrored 3/2 valve's three ports, the junction.
    nodes = {4: [-5, 5.5, 2.875], 6: [-5, 5.25, 3.625], 8: [-15, 4.125, 3.25], 10: [-5, 2.25, 1.5],
             11: [-5, 2.75, 2.125], 12: [-5, 2.75, 2.875], 13: [-5, 2.25, 2.125], 14: [-5, 5, 2.75]}
    if len(d["nodes"]) != 14 or any(d["nodes"][n - 1] != v for n, v in nodes.items()):
        fail("saved nodes %s" % d["nodes"])
    # ZOOM ALL over the insertion points 2.25..7 by 1..5.5, widened by 1.5.
    if d["view"] != (64, 0.75, -0.5):
        fail("saved view %s, not the whole drawing at zoom 64 from (0.75, -0.5)" % (d["view"],))
    wires = [tuple(w) for w in d["wires"]]
    expected = [(9, 14, 11), (6, 1, 11), (7, 2, 11), (10, 11, 11), (12, 8, 15), (14, 4, 11)]
    if wires != expected:
        fail("saved wires %s, expected %s" % (wires, expected))
    for key, text in ((" 8", "FEED"), (" 2", "ACME\xf8SV-52")):
        if "\x11%s\x12\x13%s\x14" % (key, text) not in d["store"]:
            fail("text store %r lacks the record of %s" % (d["store"], key.strip()))
    q = parse_drawing(os.path.join(windir, "QUIT.###"))
    for table in ("last", "instances", "nodes", "wires", "store"):
        if q[table] != d[table]:
            fail("QUIT.### differs from the saved drawing in its %s" % table)

    dxf = os.path.join(windir, "PLAN.DXF")
    out = subprocess.run(["/usr/bin/python3", "-c",
                          "import ezdxf,sys,collections\n"
                          "d=ezdxf.readfile(sys.argv[1])\n"
                          "c=collections.Counter(e.dxftype() for e in d.modelspace())\n"
                          "print(c['LINE'],c['CIRCLE'],c['ARC'],c['POINT'])", dxf],
                         capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        fail("the DXF file does not read: " + out.stderr.strip()[-300:])
    lines, circles, arcs, points = (int(v) for v in out.stdout.split())
    if lines < 100 or circles < 2:
        fail("the DXF file holds %d lines and %d circles" % (lines, circles))

    job = open(os.path.join(windir, "PRINT.PRN"), "rb").read()
    if not (job.startswith(b"\x1b3") and b"\x1bL" in job[:16]):
        fail("PRINT.PRN does not start as a 9-pin bit-image job: %r" % job[:16])
    print("files: PLAN.#00 (%d instances, %d nodes, %d wires), PLAN.DXF (%d lines, %d circles, %d arcs), "
          "PRINT.PRN (%d bytes), QUIT.### as saved" %
          (len(d["instances"]), len(d["nodes"]), len(d["wires"]), lines, circles, arcs, len(job)))
    return d["view"]


def check_final_screen(view):
    _, _, idx = read_png_indices(os.path.join(WORK, "window-final.png"))
    at = lambda x, y: idx[pixel(x, y, view)[1] * W + pixel(x, y, view)[0]]
    # Main lines solid, the pilot line dashed (colour 11 with gaps).
    y = pixel(0, 2.875, view)[1]
    run = [idx[y * W + x] for x in range(pixel(3.0, 0, view)[0], pixel(4.0, 0, view)[0])]
    if 11 not in run or 0 not in run:
        fail("the pilot line is not dashed on the screen: %s" % run)
    if at(5.5, 2.8) != 11:
        fail("no main line into P of the moved valve on the screen")
    if at(4.5, 5.5) != 1:
        fail("the blue cylinder is not on the screen")


def main():
    session = pneumatic()
    refdir, windir = os.path.join(WORK, "headless"), os.path.join(WORK, "window")
    os.makedirs(refdir)
    os.makedirs(windir)
    with open(os.path.join(refdir, "ref.vxs"), "w") as f:
        f.write(script_of(session))
    t0 = time.monotonic()
    # The window marks what a click would take; the twin is asked to.
    r = subprocess.run([PROGRAM, "--headless", "--script=ref.vxs", "--data-dir=" + DATA_DIR,
                        "--printer=PRINT.PRN", "--pick-marks"], cwd=refdir, capture_output=True, timeout=120)
    if r.returncode != 0:
        fail("the headless run ended with status %d: %s" % (r.returncode, (r.stdout + r.stderr)[-500:]))
    print("headless: %d screens in %.1f s" % (len(session.actions) + 1, time.monotonic() - t0))
    run_window(session, refdir, windir, os.path.join(windir, "PRINT.PRN"))
    view = check_files(refdir, windir)
    check_final_screen(view)
    print("window pneumatic test passed")


main()
