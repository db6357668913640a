#!/usr/bin/env python3
"""Runs every benchmark pair of the README's figures in one run and writes
the README's figures table from it, with the date and the commit.

  bench_report.py BUILD_DIR README [--web-build DIR] [--repetitions N]
                  [--no-web] [--no-window] [--dry-run]

The benchmarks of one program run together, their repetitions interleaved
at random (Google Benchmark's --benchmark_enable_random_interleaving), so
that the two sides of a ratio meet the same spells of a shared host. The
single-threaded pairs run on one core; the PNG export (which compresses on
a second thread), the batch (worker processes) and the exports as
processes run unpinned. Each figure is the median of its repetitions.
Then the web page against the native program (bench/web_bench.js) and the
real window under Xvfb (bench/window_costs.py), each where its tools are
installed. The table goes between the README's two marker lines; ratios
first, the absolute times beside them only as context.
"""
import argparse
import datetime
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

BEGIN = "<!-- bench-report: begin -->"
END = "<!-- bench-report: end -->"

# Single-threaded benchmarks, run on one core.
PINNED = [
    "BM_FullRedraw_(IndexedHops|NoHops)/(4|12)",
    "BM_FullRedraw_(No)?Records/4",
    "BM_HopSearch_(Indexed|Plain)/4",
    "BM_(Save|Load)FullDrawing(_PlainToChars|_PlainFromChars)?",
    "BM_DxfExportFullDrawing", "BM_DxflibSameEntities",
    "BM_ExportFullDrawing_(Dxf|Pdf|Svg|PictureOnly)",
    "BM_History_(MoveStepAndUndo|EveryColumnStepAndUndo|FullRedraw|MemoryOf200Steps)",
    "BM_BrowserTwoPreviews(And24New|And24Again)?",
    "BM_PartsReports_Catalogue(50KB|5MB)",
    "BM_HeadlessStartToNotice",
    "BM_Growth_(Redraw|Save|Load|Dxf|Pdf)/[0-9]+",
    "BM_Circuit_FullDrawing/(4|12)",
]
# Several threads or processes.
UNPINNED = [
    "BM_ExportFullDrawing_Png",
    "BM_ExportFullDrawingFile_(Png/[0-9]+|Dxf)",
    "BM_ExportBatch200Pdf/[0-9]+",
    "BM_CheckRulesBatch200/[0-9]+", "BM_CheckRulesOneDrawing",
]


def run_benchmarks(program, patterns, repetitions, core):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
        out = f.name
    cmd = [program, "--benchmark_filter=^(" + "|".join(patterns) + ")(/real_time|/iterations:1|/repeats:[0-9]+)*$",
           "--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=%d" % repetitions,
           "--benchmark_out=" + out, "--benchmark_out_format=json"]
    if core is not None and shutil.which("taskset"):
        cmd = ["taskset", "-c", str(core)] + cmd
    print("+ " + " ".join(cmd), file=sys.stderr, flush=True)
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        data = json.load(f)
    os.unlink(out)
    return data


def medians(data):
    """Median time (ms) and the counters of each benchmark, by its name
    without the repetition suffixes."""
    raw, agg = {}, {}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in data["benchmarks"]:
        name = re.sub(r"/(real_time|iterations:1|repeats:\d+)", "", b["run_name"])
        t = b["real_time"] * scale[b.get("time_unit", "ns")]
        if b.get("error_occurred"):
            continue
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                agg[name] = (t, b)
        else:
            raw.setdefault(name, []).append((t, b))
    out = {}
    for name, runs in raw.items():
        times = sorted(t for t, _ in runs)
        out[name] = {"ms": statistics.median(times), "lo": times[0], "hi": times[-1], "n": len(times),
                     "counters": runs[0][1]}
    for name, (t, b) in agg.items():
        if name not in out:
            out[name] = {"ms": t, "lo": t, "hi": t, "n": b.get("repetitions", 0), "counters": b}
    return out


def web_figures(repo, native_build, web_build):
    if not shutil.which("node") or not shutil.which("emcc"):
        return None, "Emscripten or node not installed"
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    try:
        # make web-bench builds the page and fetches the browser's driver into the build first.
        r = subprocess.run(["make", "-C", repo, "web-bench", "BUILD=" + native_build, "WEB_BUILD=" + web_build,
                            "JOBS=4"], check=True, capture_output=True, text=True, env=env, timeout=1200)
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        return None, "the web page's benchmark failed: %s" % e
    m = re.search(r"page ([\d.]+) ms, native ([\d.]+) ms.*page / native = ([\d.]+)", r.stdout)
    s = re.search(r"start-up of the page to the notice: ([\d.]+) ms", r.stdout)
    i = re.search(r"idle page in the side menu: ([\d.]+) %", r.stdout)
    if not m:
        return None, "no figures in the web page's benchmark output"
    return {"page": float(m.group(1)), "native": float(m.group(2)), "ratio": float(m.group(3)),
            "startup": float(s.group(1)) if s else None, "idle": float(i.group(1)) if i else None}, None


def window_figures(repo, build):
    if not (shutil.which("Xvfb") and shutil.which("xdotool")):
        return None, "Xvfb or xdotool not installed"
    program = os.path.join(build, "vellumax")
    try:
        r = subprocess.run([sys.executable, os.path.join(repo, "bench", "window_costs.py"),
                            os.path.join(build, "data"), "this=" + program],
                           check=True, capture_output=True, text=True, timeout=600)
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        return None, "the window's benchmark failed: %s" % e
    m = re.search(r"pointer move ([\d.]+) ms CPU, idle ([\d.]+) % of a core, ([\d.]+) MB resident, (\d+) threads",
                  r.stdout)
    if not m:
        return None, "no figures in the window's benchmark output"
    return {"move": float(m.group(1)), "idle": float(m.group(2)), "rss": float(m.group(3)),
            "threads": int(m.group(4))}, None


def fmt_ms(v):
    if v is None:
        return "-"
    if v >= 100:
        return "%.0f ms" % v
    if v >= 1:
        return "%.2f ms" % v
    return "%.1f µs" % (v * 1000)


def table(f, web, web_note, win, win_note):
    rows = []

    def t(name):
        return f[name]["ms"] if name in f else None

    def counter(name, key):
        return f[name]["counters"].get(key) if name in f else None

    def ratio(a, b, what, goal, met=None, unit="x"):
        ta, tb = t(a), t(b)
        if ta is None or tb is None:
            rows.append((what, "not measured", goal, "%s / %s" % (a, b)))
            return None
        r = ta / tb
        ok = "" if met is None else (" (met)" if met(r) else " (**not met**)")
        rows.append((what, "%.2f%s%s" % (r, unit, ok), goal, "%s against %s" % (fmt_ms(ta), fmt_ms(tb))))
        return r

    ratio("BM_FullRedraw_Records/4", "BM_FullRedraw_NoRecords/4",
          "Full redraw, a record for every instance / an empty text store", "at most 1.15x", lambda r: r <= 1.15)
    ratio("BM_FullRedraw_IndexedHops/4", "BM_FullRedraw_NoHops/4",
          "Full redraw with its 2.8k hops / hop-free", "at most 1.3x", lambda r: r <= 1.3)
    ratio("BM_FullRedraw_IndexedHops/12", "BM_FullRedraw_NoHops/12",
          "Full redraw with 31.5k hops in view / hop-free", "at most 1.5x", lambda r: r <= 1.5)
    ratio("BM_HopSearch_Plain/4", "BM_FullRedraw_IndexedHops/4",
          "The plain quadratic hop search alone (the tests' reference) / the full redraw with its indexed search "
          "(2.8k hops)", "at least 10x", lambda r: r >= 10)
    if t("BM_FullRedraw_IndexedHops/4") is not None:
        v = t("BM_FullRedraw_IndexedHops/4")
        rows.append(("Full redraw of the full drawing with hops, one core", fmt_ms(v) +
                     (" (met)" if v <= 2 else " (**not met**)"), "at most 2 ms", "the median of %d repetitions" %
                     f["BM_FullRedraw_IndexedHops/4"]["n"]))
    ratio("BM_SaveFullDrawing", "BM_SaveFullDrawing_PlainToChars",
          "SAVE of the maximal drawing / a plain std::to_chars writer of the same values", "at most 2x",
          lambda r: r <= 2)
    ratio("BM_LoadFullDrawing", "BM_LoadFullDrawing_PlainFromChars",
          "LOAD of the maximal drawing / a plain std::from_chars tokeniser", "at most 1.5x", lambda r: r <= 1.5)
    ratio("BM_DxfExportFullDrawing", "BM_DxflibSameEntities",
          "F10's DXF file of the full drawing / dxflib writing the same entities", "below 1x", lambda r: r < 1)
    # No goal against the DXF export since cairo works without the program's
    # own zlib and locale answers: the goal is against the route through a
    # DXF-to-PDF converter (docs/performance.md).
    ratio("BM_ExportFullDrawing_Pdf", "BM_ExportFullDrawing_Dxf", "`export pdf` / `export dxf`",
          "none (at most 1/5 of the route through a DXF-to-PDF converter: docs/performance.md)", None)
    ratio("BM_ExportFullDrawing_Svg", "BM_ExportFullDrawing_Dxf", "`export svg` / `export dxf`", "", None)
    ratio("BM_ExportFullDrawing_Png", "BM_ExportFullDrawing_Dxf",
          "`export png` at 150 dpi (wall time; compressed on a second thread) / `export dxf`", "at most 10x",
          lambda r: r <= 10)
    for dpi in (150, 250):
        name = "BM_ExportFullDrawingFile_Png/%d" % dpi
        mb = counter(name, "peak MB")
        if mb is not None:
            rows.append(("`export png` of the full drawing's file at %d dpi: peak resident memory" % dpi,
                         "%.1f MB%s" % (mb, " (met)" if mb <= 64 else " (**not met**)"), "at most 64 MB",
                         "the process %s; `export dxf` of the file %s, %.1f MB" % (
                             fmt_ms(t(name)), fmt_ms(t("BM_ExportFullDrawingFile_Dxf")),
                             counter("BM_ExportFullDrawingFile_Dxf", "peak MB") or 0)))
    one = t("BM_ExportBatch200Pdf/1")
    for n in (2, 4, 8):
        tn = t("BM_ExportBatch200Pdf/%d" % n)
        if one is not None and tn is not None:
            s = one / tn / n
            rows.append(("200 drawings to PDF, `-j %d` against `-j 1` (speed-up / N)" % n,
                         "%.2f x N%s" % (s, " (met)" if s >= 0.7 else " (**not met**)"), "at least 0.7 x N",
                         "%s against %s" % (fmt_ms(tn), fmt_ms(one))))
    # The check batch scales as the PDF batch does: the same measure and goal.
    # Beside it what every run pays whatever its -j: the program checking
    # one drawing (its start, one worker).
    alone = t("BM_CheckRulesOneDrawing")
    for n in (2, 4, 8):
        tn, t1 = t("BM_CheckRulesBatch200/%d" % n), t("BM_CheckRulesBatch200/1")
        if t1 is not None and tn is not None:
            s = t1 / tn / n
            pn = t("BM_ExportBatch200Pdf/%d" % n)
            pdf = "; the PDF batch %.2f x N" % (one / pn / n) if one is not None and pn is not None else ""
            start = "; one drawing alone %s" % fmt_ms(alone) if alone is not None else ""
            rows.append(("`check --rules` of 200 full drawings, `-j %d` against `-j 1` (speed-up / N)" % n,
                         "%.2f x N%s" % (s, " (met)" if s >= 0.7 else " (**not met**)"),
                         "as export does: at least 0.7 x N",
                         "%s against %s%s%s" % (fmt_ms(tn), fmt_ms(t1), pdf, start)))
    for span in (4, 12):
        ratio("BM_Circuit_FullDrawing/%d" % span, "BM_FullRedraw_NoHops/%d" % span,
              "Circuit model of the full drawing / the hop-free full redraw (wires spanning %s unit%s)" % (
                  "1/2" if span == 4 else "1.5", "" if span == 4 else "s"), "at most 0.5x", lambda r: r <= 0.5)
    ratio("BM_History_MoveStepAndUndo", "BM_History_FullRedraw",
          "Undo step of the full drawing taken and undone (a MOVE) / a full redraw", "at most 0.1x",
          lambda r: r <= 0.1)
    ratio("BM_History_EveryColumnStepAndUndo", "BM_History_FullRedraw",
          "Undo step changing every column (a LOAD) / a full redraw", "at most 0.1x", lambda r: r <= 0.1)
    two, new, again = t("BM_BrowserTwoPreviews"), t("BM_BrowserTwoPreviewsAnd24New"), t("BM_BrowserTwoPreviewsAnd24Again")
    if None not in (two, new, again) and new > two:
        first, second = (new - two) / 24, max(again - two, 0) / 24
        r = second / first
        rows.append(("LOAD's browser: a name hovered again / hovered the first time", "%.3fx%s" % (
            r, " (met)" if r <= 0.2 else " (**not met**)"), "at most 0.2x",
            "%s against %s a hover" % (fmt_ms(second), fmt_ms(first))))
    ratio("BM_PartsReports_Catalogue5MB", "BM_PartsReports_Catalogue50KB",
          "Parts list and order of 1365 parts, a 5.3 MB catalogue / a 60 KB one", "at most 3x", lambda r: r <= 3)
    v = t("BM_HeadlessStartToNotice")
    if v is not None:
        rows.append(("Headless start-up to the notice (process start included)", fmt_ms(v) +
                     (" (met)" if v < 30 else " (**not met**)"), "under 30 ms", ""))
    for what, work in (("Redraw", "strokes"), ("Save", "bytes"), ("Load", "bytes"), ("Dxf", "bytes"),
                       ("Pdf", "strokes")):
        a, b = "BM_Growth_%s/100" % what, "BM_Growth_%s/10" % what
        wa, wb = counter(a, work), counter(b, work)
        if t(a) is None or t(b) is None or not wa or not wb:
            continue
        g, w = t(a) / t(b), wa / wb
        q, wq = "BM_Growth_%s/25" % what, counter("BM_Growth_%s/25" % what, work)
        from25 = ""
        if t(q) is not None and wq:
            from25 = "; from 25 %%: %.2fx" % ((t(a) / t(q)) / (wa / wq))
        rows.append(("Growth from 10 %% to 100 %% of the tables: %s, time's growth / its %s' growth" % (
            {"Dxf": "DXF", "Pdf": "PDF"}.get(what, what.lower()), work), "%.2fx%s" % (
            g / w, " (met)" if g / w <= 1.2 else " (**not met**)"), "at most 1.2x",
            "time %.1fx (%s, %s, %s, %s at 10, 25, 50, 100 %%), %s %.1fx%s" % (
                g, fmt_ms(t(b)), fmt_ms(t(q)), fmt_ms(t("BM_Growth_%s/50" % what)), fmt_ms(t(a)), work, w,
                from25)))
    if web:
        rows.append(("Web page's full redraw / the native one, same drawing, same run (`make web-bench`)",
                     "%.2fx%s" % (web["ratio"], " (met)" if web["ratio"] <= 1.6 else " (**not met**)"),
                     "at most 1.6x", "%s against %s; start-up to the notice %s; idle %.2f %% of a core" % (
                         fmt_ms(web["page"]), fmt_ms(web["native"]), fmt_ms(web["startup"]), web["idle"] or 0)))
    else:
        rows.append(("Web page's full redraw / the native one", "not measured", "at most 1.6x", web_note))
    if win:
        rows.append(("Real window under Xvfb: CPU per pointer move (60 a second for 10 s)", "%.3f ms%s" % (
            win["move"], " (met)" if win["move"] < 1 else " (**not met**)"), "below 1 ms",
            "%.1f MB resident, %d thread(s)" % (win["rss"], win["threads"])))
        rows.append(("Real window idle in the side menu, 20 s", "%.2f %% of a core%s" % (
            win["idle"], " (met)" if win["idle"] <= 0.5 else " (**not met**)"), "at most 0.5 %", ""))
    else:
        rows.append(("Real window under Xvfb", "not measured", "", win_note))
    lines = ["| What | Ratio (or figure) | Goal | Times in the same run (context) |", "|---|---|---|---|"]
    lines += ["| %s | %s | %s | %s |" % r for r in rows]
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("readme")
    ap.add_argument("--web-build", default=None)
    ap.add_argument("--repetitions", type=int, default=5)
    ap.add_argument("--core", type=int, default=None, help="the core of the pinned run (default: the last)")
    ap.add_argument("--no-web", action="store_true")
    ap.add_argument("--no-window", action="store_true")
    ap.add_argument("--dry-run", action="store_true", help="print the table instead of writing the README")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    program = os.path.join(build, "vellumax_bench")
    core = a.core if a.core is not None else os.cpu_count() - 1
    started = datetime.datetime.now(datetime.timezone.utc)
    figures = medians(run_benchmarks(program, PINNED, a.repetitions, core))
    figures.update(medians(run_benchmarks(program, UNPINNED, a.repetitions, None)))
    web, web_note = (None, "left out (--no-web)") if a.no_web else web_figures(
        repo, build, os.path.abspath(a.web_build or os.path.join(repo, "build-web")))
    win, win_note = (None, "left out (--no-window)") if a.no_window else window_figures(repo, build)
    commit = subprocess.run(["git", "-C", repo, "rev-parse", "--short", "HEAD"], capture_output=True,
                            text=True).stdout.strip() or "unknown"
    dirty = subprocess.run(["git", "-C", repo, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    head = ("Measured by `make bench-report` on %s UTC at commit %s%s, %d cores, %d repetitions of each "
            "benchmark interleaved at random (the single-threaded ones on one core); medians." % (
                started.strftime("%Y-%m-%d %H:%M"), commit, " (with changes not committed)" if dirty else "",
                os.cpu_count(), a.repetitions))
    body = head + "\n\n" + table(figures, web, web_note, win, win_note)
    if a.dry_run:
        print(body)
        return
    text = open(a.readme, encoding="utf-8").read()
    if BEGIN not in text or END not in text:
        sys.exit("%s has no lines %s and %s" % (a.readme, BEGIN, END))
    before, rest = text.split(BEGIN, 1)
    _, after = rest.split(END, 1)
    with open(a.readme, "w", encoding="utf-8") as f:
        f.write(before + BEGIN + "\n" + body + "\n" + END + after)
    print(body)


if __name__ == "__main__":
    main()
