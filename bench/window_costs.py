#!/usr/bin/env python3
"""The window's costs under a virtual X server, for one or more builds of
the program side by side in the same run (the host is shared and noisy, so
only figures of one run are compared):

  - CPU per pointer move: the pointer moved 60 times a second for 10 s over
    the drawing area, the program's user and system time divided by the moves;
  - idle: the program left in the side menu for 20 s, its share of one core;
  - memory: the program's resident size and threads after the moves;
  - PRINT (with --drawing FILE): the drawing loaded through LOAD's browser
    and printed on each printer (P:L, 9-pin, P:24), from the Enter that
    starts the job to the job in the printer file, against the same job
    headless (a script run with the print less the same run without it).

  window_costs.py DATA_DIR NAME=PROGRAM [NAME=PROGRAM ...] [--drawing FILE]

Needs Xvfb, xdotool and libXtst (scripts/install-deps.sh installs them).
"""
import ctypes
import ctypes.util
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

MOVES_PER_S = 60
MOVE_SECONDS = 10
IDLE_SECONDS = 20
HZ = os.sysconf("SC_CLK_TCK")


def cpu_s(pid):
    f = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(f[11]) + int(f[12])) / HZ


def status(pid, key):
    for line in open("/proc/%d/status" % pid):
        if line.startswith(key + ":"):
            return line.split()[1]
    return "?"


class X:
    def __init__(self):
        self.x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        self.t = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                ctypes.c_ulong]
        self.t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(None)
        if not self.d:
            sys.exit("cannot open the display")

    def enter(self):
        code = self.x.XKeysymToKeycode(self.d, 0xFF0D)  # Return
        self.t.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.t.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x.XFlush(self.d)

    def move(self, x, y):
        self.t.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.x.XFlush(self.d)


def xdo(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=60, capture_output=True,
                          text=True).stdout


def start(program, data, workdir, extra=()):
    proc = subprocess.Popen([program, "--scale=1", "--data-dir=" + data] + list(extra), cwd=workdir,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wid = None
    for _ in range(300):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^VELLUMAX$"], capture_output=True,
                             text=True).stdout.split()
        if out:
            wid = out[0]
            break
        time.sleep(0.05)
    if not wid:
        proc.kill()
        sys.exit("no window for " + program)
    geo = xdo("getwindowgeometry", wid)
    pos = geo.split("Position: ")[1].split()[0].split(",")
    time.sleep(1.0)
    # The notice waits for a key (one sent before the window takes input is lost).
    for _ in range(3):
        xdo("key", "--window", wid, "Return")
        time.sleep(0.5)
    return proc, wid, int(pos[0]), int(pos[1])


def quit_program(proc):
    proc.terminate()
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()


def pointer_and_idle(x, name, program, data):
    work = tempfile.mkdtemp(prefix="vx-costs-")
    try:
        proc, wid, ox, oy = start(program, data, work)
        # Moves in a circle over the drawing area.
        n = MOVES_PER_S * MOVE_SECONDS
        c0 = cpu_s(proc.pid)
        t0 = time.monotonic()
        for i in range(n):
            a = 2 * math.pi * i / 90
            x.move(ox + 250 + int(150 * math.cos(a)), oy + 240 + int(150 * math.sin(a)))
            due = t0 + (i + 1) / MOVES_PER_S
            time.sleep(max(0.0, due - time.monotonic()))
        time.sleep(0.2)
        c1 = cpu_s(proc.pid)
        rss, threads = status(proc.pid, "VmRSS"), status(proc.pid, "Threads")
        # Idle in the side menu.
        x.move(ox + 580, oy + 392)
        time.sleep(1.0)
        i0 = cpu_s(proc.pid)
        time.sleep(IDLE_SECONDS)
        i1 = cpu_s(proc.pid)
        quit_program(proc)
        return {"move_ms": (c1 - c0) * 1000 / n, "idle_pct": (i1 - i0) * 100 / IDLE_SECONDS,
                "rss_mb": int(rss) / 1024 if rss != "?" else 0, "threads": threads}
    finally:
        shutil.rmtree(work, ignore_errors=True)


PRINTERS = [("laser", ["P:L"]), ("9-pin", []), ("24-pin", ["P:24"])]
# The browser's first cell, LOAD and PRINT in the side menu (mode 12).
FIRST_FILE = (20, 8)
LOAD, PRINT = (580, 8), (580, 40)


def headless_print(program, data, drawing, dos):
    def run(with_print):
        work = tempfile.mkdtemp(prefix="vx-costs-")
        try:
            shutil.copy(drawing, os.path.join(work, "FULL.#00"))
            steps = ["key Enter", "wait 5", "move %d %d" % LOAD, "click", "wait 5", "move %d %d" % FIRST_FILE,
                     "wait 5", "click", "wait 5"]
            if with_print:
                steps += ["move %d %d" % PRINT, "click", "wait 5", "type ACME", "key Enter"]
            steps.append("wait 3000")
            open(os.path.join(work, "s.vxs"), "w").write("\n".join(steps) + "\n")
            t0 = time.monotonic()
            subprocess.run([program, "--headless", "--script=s.vxs", "--data-dir=" + data,
                            "--printer=OUT.PRN"] + dos, cwd=work, check=True, capture_output=True, timeout=300)
            t = time.monotonic() - t0
            size = os.path.getsize(os.path.join(work, "OUT.PRN")) if with_print else 0
            return t, size
        finally:
            shutil.rmtree(work, ignore_errors=True)
    with_print, without = [], []
    for _ in range(15):
        with_print.append(run(True)[0])
        without.append(run(False)[0])
    return max(sorted(with_print)[7] - sorted(without)[7], 1e-4)


def window_print(x, program, data, drawing, dos):
    work = tempfile.mkdtemp(prefix="vx-costs-")
    try:
        shutil.copy(drawing, os.path.join(work, "FULL.#00"))
        proc, wid, ox, oy = start(program, data, work, ["--printer=OUT.PRN"] + dos)
        def click(at):
            x.move(ox + at[0], oy + at[1])
            time.sleep(0.3)
            xdo("click", "--window", wid, 1)
            time.sleep(0.7)
        click(LOAD)
        x.move(ox + FIRST_FILE[0], oy + FIRST_FILE[1])
        time.sleep(1.5)
        click(FIRST_FILE)
        time.sleep(1.0)
        click(PRINT)
        xdo("type", "--window", wid, "ACME")
        time.sleep(0.5)
        out = os.path.join(work, "OUT.PRN")
        t0 = time.monotonic()
        x.enter()
        while not (os.path.exists(out) and os.path.getsize(out) > 0) and time.monotonic() - t0 < 120:
            time.sleep(0.0005)
        t = time.monotonic() - t0
        time.sleep(0.5)
        size = os.path.getsize(out) if os.path.exists(out) else 0
        quit_program(proc)
        if size < 1000:
            sys.exit("no print job came from the window (%d bytes)" % size)
        return t
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    args = sys.argv[1:]
    drawing = None
    if "--drawing" in args:
        i = args.index("--drawing")
        drawing = args[i + 1]
        del args[i:i + 2]
    data = os.path.abspath(args[0])
    builds = [(n, os.path.abspath(p)) for n, p in (a.split("=", 1) for a in args[1:])]
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        display = xvfb.stdout.readline().decode().strip()
        os.environ["DISPLAY"] = ":" + display
        x = X()
        for name, program in builds:
            r = pointer_and_idle(x, name, program, data)
            print("%-8s pointer move %.3f ms CPU, idle %.2f %% of a core, %.1f MB resident, %s threads" %
                  (name, r["move_ms"], r["idle_pct"], r["rss_mb"], r["threads"]), flush=True)
        if drawing:
            for name, program in builds:
                for printer, dos in PRINTERS:
                    h = headless_print(program, data, drawing, dos)
                    w = window_print(x, program, data, drawing, dos)
                    print("%-8s PRINT %-6s window %.1f ms, headless %.1f ms: %.1fx" %
                          (name, printer, w * 1000, h * 1000, w / h), flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
