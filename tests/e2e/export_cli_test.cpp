// The export subcommands run as a user runs them, against the program's
// own F10 and PRINT in a scripted run of the same drawing, and read back
// by independent readers (ezdxf, Python's csv module).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "files/cairo_pages.h"
#include "files/picture.h"
#include "machine/cp437.h"
#include "host/png_file.h"
#include "render/redraw.h"

#include "e2e/e2e.h"
#include "support/export_fixture.h"
#include "support/harness.h"

using namespace vx;
using test::kProgram;
using test::ProgramRun;
using test::shell;

namespace {

// Writes the fixture drawing into the run's folder under `name`.
void writeFixture(const ProgramRun& r, const std::string& name) {
  // The drawing is built in this process by the test harness, with its library loaded, so the
  // program under test has no part in making its own input. The temporary stream closes at the end
  // of its statement, so the file is complete before a command reads it.
  test::HarnessOptions o;
  o.loadLibrary = true;
  test::Harness h(o);
  std::ofstream(r.path(name), std::ios::binary) << test::buildExportFixture(h.ctx());
}

// A script that loads PLAN.#03 from the file browser, runs `steps` and
// ends with QUIT.
std::string loadThenQuit(const std::string& steps) {
  return "key Enter\nwait 5\nclick " + test::menuRow(1) + "\nwait 20\nclick left 20 8\nwait 20\n" + steps + "click " +
         test::menuRow(25) + "\nwait 100\n";
}

// PRINT in a script: its form's company and title answered ACME and PRESS
// (the export's kPrintedTitle), then `rest` (keys for the later answers),
// Enter, and the wait for the job.
std::string printJob(const std::string& rest = "") {
  return "click " + test::menuRow(3) + "\nwait 5\ntype ACME\nkey Down\ntype PRESS\nkey Down\n" + rest +
         "key Enter\nwait 3000\n";
}
const std::string kPrintedTitle = " --title COMPANY=ACME,TITLE=PRESS";

}  // namespace

TEST(ExportCli, DxfAndPrintAreTheBytesOfF10AndPrintAfterLoad) {
  if (!std::filesystem::exists(test::dataDir() + "/c1-a.mnu")) GTEST_SKIP() << "the picture pages have not been built";
  struct Case {
    const char* dosOption;
    const char* printer;
  };
  for (const Case& k : {Case{"P:L", "laser"}, Case{"P:24", "24"}, Case{"", "9"}}) {
    ProgramRun run;
    writeFixture(run, "PLAN.#03");
    const std::string script = loadThenQuit("key F10\nwait 5\ntype PLANT\nkey Enter\nwait 20\n" +
                                            printJob("type LINE 2\nkey Down\ntype 1.2.26\nkey Down\ntype 42\n"));
    ASSERT_EQ(run.run(script, std::string("--printer=job.prn ") + k.dosOption, false), 0) << run.output();
    ASSERT_TRUE(run.exists("PLANT.DXF")) << run.output();
    ASSERT_TRUE(run.exists("job.prn"));
    std::string out;
    ASSERT_EQ(shell(run, kProgram + " export dxf PLAN.#03", &out), 0) << out;
    EXPECT_EQ(test::readFile(run.path("PLAN-03.dxf")), test::readFile(run.path("PLANT.DXF"))) << k.printer;
    ASSERT_EQ(shell(run,
                    kProgram + " export print --printer " + k.printer +
                        " --title 'COMPANY=ACME,TITLE=PRESS,DESCRIPT=LINE 2,DATE=1.2.26,NUMBER=42' PLAN.#03 -o out.prn",
                    &out),
              0)
        << out;
    const std::string job = test::readFile(run.path("job.prn"));
    EXPECT_GT(job.size(), 1000u);
    EXPECT_TRUE(job == test::readFile(run.path("out.prn"))) << k.printer;
  }
}

TEST(ExportCli, ADamagedFileAmongGoodOnesIsToldAndTheOthersAreConverted) {
  ProgramRun run;
  writeFixture(run, "A.#00");
  writeFixture(run, "QUIT.###");
  std::string good = test::readFile(run.path("A.#00"));
  std::string damaged = good;
  const size_t at = damaged.find("\r\n1,1,1,15,1,10\r\n");
  // This has to stop the test: npos + 15 wraps round to 14, and the next line would then quietly
  // change an unrelated byte.
  ASSERT_NE(at, std::string::npos);
  damaged[at + 15] = '1';  // the first instance moves: its table's checksum no longer holds
  std::ofstream(run.path("B.#01"), std::ios::binary) << damaged;
  std::ofstream(run.path("C.#02"), std::ios::binary) << "not a drawing\r\n";
  std::string out;
  std::filesystem::copy_file(VX_SOURCE_DIR "/fuzz/corpus/fuzz_block/six.cir", run.path("VALVE.CIR"));
  // Of the six inputs A, QUIT and VALVE convert, while B, C and MISSING do not. Status 3 tells of
  // unreadable inputs even though the others were written. The messages must come in argument
  // order although three workers share the batch.
  EXPECT_EQ(shell(run, kProgram + " export dxf -j 3 -O out A.#00 B.#01 C.#02 QUIT.### MISSING.#05 VALVE.CIR", &out), 3);
  EXPECT_EQ(out,
            "vellumax: B.#01: damaged (checksums or values do not hold)\n"
            "vellumax: C.#02: not a drawing or block file\n"
            "vellumax: MISSING.#05: cannot be read: No such file or directory\n"
            "vellumax: 3 of 6 converted, 3 unreadable\n");
  // A block file is accepted beside drawings, and its first entity has to be a LINE directly after
  // the section name.
  EXPECT_NE(test::readFile(run.path("out/VALVE.dxf")).find("ENTITIES\r\n  0\r\nLINE"), std::string::npos);
  EXPECT_TRUE(run.exists("out/A-00.dxf"));
  EXPECT_TRUE(run.exists("out/QUIT.dxf"));
  EXPECT_FALSE(run.exists("out/B-01.dxf"));
  // Both inputs hold the same drawing, so equal output shows that the input's name does not leak
  // into the DXF.
  EXPECT_EQ(test::readFile(run.path("out/A-00.dxf")), test::readFile(run.path("out/QUIT.dxf")));
  // No temporary is left behind.
  for (const auto& e : std::filesystem::directory_iterator(run.path("out")))
    EXPECT_EQ(e.path().filename().string().find(".vx-write"), std::string::npos);

  // The check command lists just the bad files, without the program's name before them, and ends
  // with the same status 3 as an export. When all are good the status is 0, as the last call
  // shows.
  EXPECT_EQ(shell(run, kProgram + " check A.#00 B.#01 C.#02", &out), 3);
  EXPECT_EQ(out,
            "B.#01: damaged (checksums or values do not hold)\n"
            "C.#02: not a drawing or block file\n"
            "vellumax: 1 of 3 good\n");
  EXPECT_EQ(shell(run, kProgram + " check A.#00 QUIT.###", &out), 0) << out;
}

TEST(ExportCli, EveryInputOfABatchGetsTheWorkingFoldersDxfHeader) {
  // A worker reads "DXF.INC" once for all its inputs: each one's file
  // still starts with the working folder's header, on one worker and on two.
  ProgramRun run;
  for (const char* name : {"A.#00", "B.#01", "C.#02", "D.#03", "E.#04"}) writeFixture(run, name);
  const std::string header = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n999\r\nTHIS FOLDER'S OWN\r\n  0\r\nENDSEC\r\n";
  std::ofstream(run.path("DXF.INC"), std::ios::binary) << header;
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    std::string out;
    ASSERT_EQ(shell(run, kProgram + " export dxf -j " + jobs + " -O out" + jobs + " A.#00 B.#01 C.#02 D.#03 E.#04", &out),
              0)
        << out;
    for (const char* file : {"A-00", "B-01", "C-02", "D-03", "E-04"}) {
      const std::string dxf = test::readFile(run.path(std::string("out") + jobs + "/" + file + ".dxf"));
      EXPECT_EQ(dxf.substr(0, header.size()), header) << file;
      EXPECT_NE(dxf.find("ENTITIES\r\n  0\r\nLINE"), std::string::npos) << file;
    }
  }
}

TEST(ExportCli, AWorkerEndedMidwayLosesOnlyTheInputItWasConverting) {
  ProgramRun run;
  writeFixture(run, "A.#00");
  const std::string drawing = test::readFile(run.path("A.#00"));
  constexpr int kInputs = 400;
  for (int i = 0; i < kInputs; ++i) std::ofstream(run.path("D" + std::to_string(1000 + i) + ".#00"), std::ios::binary) << drawing;
  // Once the first output is there, one of the two workers is killed. A
  // kill that lands between two of the worker's inputs (one told to the
  // parent, the next not yet taken: a worker kept off the processor there
  // on a loaded machine) loses nothing, and every input is converted; such
  // a run is checked as that and the kill is tried again, until one lands
  // while the worker converts.
  bool lostOne = false;
  for (int attempt = 1; attempt <= 5 && !lostOne; ++attempt) {
    std::filesystem::remove_all(run.path("out"));
    std::string out;
    const int status = shell(run, kProgram + " export pdf -j 2 -O out D*.#00 2>err.txt & p=$!; "
                                             "until [ -n \"$(ls out 2>/dev/null)\" ]; do sleep 0.01; done; "
                                             "kill -9 $(cut -d' ' -f1 /proc/$p/task/$p/children); wait $p",
                             &out);
    const std::string err = test::readFile(run.path("err.txt"));
    size_t written = 0;
    for (const auto& e : std::filesystem::directory_iterator(run.path("out")))
      if (e.path().extension() == ".pdf") ++written;
    if (status == 0) {
      EXPECT_EQ(err.find("ended unexpectedly"), std::string::npos) << err;
      EXPECT_EQ(written, size_t(kInputs)) << "attempt " << attempt << ": nothing lost, everything converted";
      continue;
    }
    lostOne = true;
    EXPECT_EQ(status, 3) << out;
    EXPECT_NE(err.find(": its conversion ended unexpectedly\n"), std::string::npos) << err;
    EXPECT_NE(err.find("vellumax: " + std::to_string(kInputs - 1) + " of " + std::to_string(kInputs) +
                       " converted, 1 ended unexpectedly\n"),
              std::string::npos)
        << err;
    EXPECT_GE(written, size_t(kInputs - 1));
  }
  EXPECT_TRUE(lostOne) << "no kill in five landed while the worker was converting";
}

TEST(ExportCli, ExitStatusOfBadArgumentsAndUnwritableOutputs) {
  ProgramRun run;
  writeFixture(run, "A.#00");
  writeFixture(run, "B.#00");
  struct Case {
    const char* args;
    int status;
    const char* message;  // the start of the first line
  };
  // Status 1 is for arguments refused outright, 4 for an output that cannot be written and 3 for
  // an input that cannot be read. A.#00/out can never be made because A.#00 is a regular file. In
  // the last case the missing input comes first, so its message has to open the output.
  const Case cases[] = {
      {"export", 1, "vellumax: export needs a format"},
      {"export tiff A.#00", 1, "vellumax: unknown format tiff"},
      {"export dxf", 1, "vellumax: export needs at least one FILE"},
      {"export dxf --dpi 300 A.#00", 1, "vellumax: --dpi does not apply to dxf"},
      {"export dxf --frobnicate A.#00", 1, "vellumax: unknown option --frobnicate"},
      {"export dxf -o x.dxf A.#00 B.#00", 1, "vellumax: -o names one output"},
      {"export print --printer 12 A.#00", 1, "vellumax: --printer must be laser, 24 or 9"},
      {"export dxf -O d1 -o x A.#00", 1, "vellumax: -o and -O exclude each other"},
      {"export dxf -j 0 A.#00", 1, "vellumax: -j needs a whole number"},
      {"check -o x A.#00", 1, "vellumax: check writes no files"},
      {"export dxf -o no-such-folder/x.dxf A.#00", 4, "vellumax: no-such-folder/x.dxf: Cannot write x.dxf"},
      {"export dxf -O A.#00/out A.#00", 4, "vellumax: cannot make the folder A.#00/out"},
      {"export dxf -O new/folder MISSING.#00 A.#00", 3, "vellumax: MISSING.#00: cannot be read"},
  };
  for (const Case& k : cases) {
    std::string out;
    EXPECT_EQ(shell(run, kProgram + " " + k.args, &out), k.status) << k.args << "\n" << out;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; anything after the message is left open.
    EXPECT_EQ(out.rfind(k.message, 0), 0u) << k.args << "\n" << out;
  }
}

TEST(ExportCli, AnIndependentReaderReadsTheDxfAndTheCsv) {
  ProgramRun run;
  writeFixture(run, "PLAN.#03");
  std::string out;
  ASSERT_EQ(shell(run, kProgram + " export dxf PLAN.#03", &out), 0) << out;
  // The semicolon needs its quotes, since the shell would otherwise end the command there.
  ASSERT_EQ(shell(run, kProgram + " export bom --delimiter ';' PLAN.#03", &out), 0) << out;
  ASSERT_EQ(shell(run, kProgram + " export order PLAN.#03", &out), 0) << out;
  std::ofstream(run.path("read.py")) << R"(
import csv, sys, ezdxf
doc = ezdxf.readfile("PLAN-03.dxf")
kinds = {}
for e in doc.modelspace():
    kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1
print(sorted(kinds))
with open("PLAN-03-bom.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, delimiter=";"))
print(rows[0])
print(len(rows) - 1, sorted(r[2] for r in rows[1:] if r[2]))
with open("PLAN-03-order.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
for r in rows[1:]:
    print(r[0], r[1], r[3], r[5], r[6])
)";
  ASSERT_EQ(shell(run, "/usr/bin/python3 read.py", &out), 0) << out;
  // The nine rows of parts include two with a reference. In the order, 2 * 92.25 = 184.50 and 2 *
  // 120.00 = 240.00 add up to the total of 424.50, and the lines priced 0.00 add nothing. The
  // TOTAL row has four spaces because three of its printed columns are empty.
  EXPECT_EQ(out,
            "['ARC', 'CIRCLE', 'LINE']\n"
            "['number', 'symbol', 'reference', 'manufacturer', 'part number', 'description', 'unit cost', "
            "'in catalogue']\n"
            "9 ['K2', 'S1']\n"
            "1 2 KESTRIL 92.25 184.50\n"
            "2 1 NOBODY 0.00 0.00\n"
            "3 2 ORLANDT 120.00 240.00\n"
            "4 2 S1 0.00 0.00\n"  // the step texts hold the separator of part information
            "TOTAL    424.50\n");
}

namespace {

// A greyscale picture read from a binary PGM file (P5, 8 bits).
struct Grey {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
};

// Gives false for another format, another depth, an impossible size or too few pixel bytes. The
// picture may then be partly filled, so callers must not use it.
bool readPgm(const std::string& path, Grey& g) {
  const std::string t = test::readFile(path);
  std::istringstream in(t);
  std::string magic;
  int maxval = 0;
  in >> magic >> g.width >> g.height >> maxval;
  // Exactly one whitespace byte parts the header from the pixels. Skipping more would eat pixels
  // whose values happen to look like whitespace, and the position read below would be wrong.
  in.get();
  if (magic != "P5" || maxval != 255 || g.width <= 0 || g.height <= 0) return false;
  // The sizes are known to be positive here, so widening them before the product is sound and
  // keeps it from overflowing an int.
  const size_t n = size_t(g.width) * size_t(g.height), at = size_t(in.tellg());
  if (t.size() < at + n) return false;
  g.px.assign(t.begin() + long(at), t.begin() + long(at + n));
  return true;
}

// Lit screen pixels without ink within one pixel, and ink without a lit
// screen pixel within one pixel.
struct Mismatch {
  // The totals serve the failure messages, and lit also proves that the screen was not empty, in
  // which case there would be no mismatch to find.
  int litWithoutInk = 0, inkWithoutLit = 0, lit = 0, ink = 0;
};

// Both pictures must be w by h; only the screen's bounds are tested, so the caller has to compare
// the sizes first.
Mismatch compare(int w, int h, const std::vector<uint8_t>& screen, const Grey& g) {
  Mismatch m;
  auto lit = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && screen[size_t(y * w + x)] != 0; };
  // Paler greys from smoothed edges count as paper: 223 is ink, 224 is not. A point outside the
  // picture is neither lit nor ink, which lets the neighbour search run over the borders.
  auto ink = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && g.px[size_t(y * w + x)] < 224; };
  // Tests the pixel itself and its eight neighbours. A lit pixel at (10, 10) is matched by ink at
  // (11, 11) but not by ink at (12, 10).
  auto near = [&](auto f, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (f(x + dx, y + dy)) return true;
    return false;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (lit(x, y)) {
        ++m.lit;
        if (!near(ink, x, y)) ++m.litWithoutInk;
      }
      if (ink(x, y)) {
        ++m.ink;
        if (!near(lit, x, y)) ++m.inkWithoutLit;
      }
    }
  return m;
}

}  // namespace

TEST(ExportCli, SvgPdfAndPngAtTheScreensScaleMatchTheScreenWithinAPixel) {
  ProgramRun run;
  writeFixture(run, "PLAN.#03");  // saved view: zoom 40 at the origin, 16 x 12 units
  std::string out;
  ASSERT_EQ(shell(run, kProgram + " export png --screen PLAN.#03 -o screen.png", &out), 0) << out;
  ASSERT_EQ(shell(run, kProgram + " export svg --view --scale 25.4 PLAN.#03 -o view.svg", &out), 0) << out;
  ASSERT_EQ(shell(run, kProgram + " export pdf --view --no-frame --paper 406.4x304.8mm PLAN.#03 -o view.pdf", &out), 0)
      << out;
  // One drawing unit is an inch: 40 dots an inch give the screen's 40 pixels a unit.
  ASSERT_EQ(shell(run, "rsvg-convert --dpi-x 40 --dpi-y 40 view.svg -o svg.png && "
                       "convert svg.png -background white -flatten -colorspace Gray svg.pgm",
                  &out),
            0)
      << out;
  ASSERT_EQ(shell(run, "pdftoppm -r 40 -gray -singlefile view.pdf pdf", &out), 0) << out;
  ASSERT_EQ(shell(run, kProgram + " export png --view --scale 25.4 --dpi 40 PLAN.#03 -o view.png && "
                       "convert view.png -colorspace Gray -depth 8 png.pgm",
                  &out),
            0)
      << out;
  int w = 0, h = 0;
  std::vector<uint8_t> screen;
  ASSERT_TRUE(platform::readIndexedPng(run.path("screen.png"), w, h, screen));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  for (const char* name : {"svg.pgm", "pdf.pgm", "png.pgm"}) {
    Grey g;
    ASSERT_TRUE(readPgm(run.path(name), g)) << name;
    ASSERT_EQ(g.width, w) << name;
    ASSERT_EQ(g.height, h) << name;
    const Mismatch m = compare(w, h, screen, g);
    EXPECT_GT(m.lit, 3000) << name;
    EXPECT_EQ(m.litWithoutInk, 0) << name << ": of " << m.lit << " lit pixels";
    EXPECT_EQ(m.inkWithoutLit, 0) << name << ": of " << m.ink << " ink pixels";
  }
}

TEST(ExportCli, PrintAsPdfSendsThePageThatExportMakes) {
  if (!std::filesystem::exists(test::dataDir() + "/c1-a.mnu")) GTEST_SKIP() << "the picture pages have not been built";
  ProgramRun run;
  writeFixture(run, "PLAN.#03");
  // The drawing, then the reports (the form's last answer Y).
  ASSERT_EQ(run.run(loadThenQuit(printJob() + printJob("key Down\nkey Down\nkey Down\nkey Y\n")),
                    "--printer=job.pdf --print-as=pdf", false),
            0)
      << run.output();
  const std::string jobs = test::readFile(run.path("job.pdf"));
  const size_t second = jobs.find("%PDF", 1);
  ASSERT_NE(second, std::string::npos);
  std::ofstream(run.path("page.pdf"), std::ios::binary) << jobs.substr(0, second);
  std::ofstream(run.path("reports.pdf"), std::ios::binary) << jobs.substr(second);
  std::string out;
  ASSERT_EQ(shell(run, kProgram + " export pdf --view" + kPrintedTitle + " PLAN.#03 -o export.pdf", &out), 0) << out;
  EXPECT_TRUE(test::readFile(run.path("export.pdf")) == jobs.substr(0, second));
  ASSERT_EQ(shell(run, "pdfinfo page.pdf | grep -E '^(Pages|Page size)' && pdfinfo reports.pdf | grep -E '^Pages'", &out),
            0);
  EXPECT_EQ(out,
            "Pages:           1\n"
            "Page size:       841.89 x 595.276 pts (A4)\n"
            "Pages:           2\n");
}

// With --xref beside --print-as=pdf, PRINT sends the page that the export
// with --xref makes: the zone grid and the cross-references over the drawing.
TEST(ExportCli, PrintAsPdfWithXrefSendsThePageThatExportXrefMakes) {
  if (!std::filesystem::exists(test::dataDir() + "/c1-a.mnu")) GTEST_SKIP() << "the picture pages have not been built";
  ProgramRun run;
  writeFixture(run, "PLAN.#03");
  ASSERT_EQ(run.run(loadThenQuit(printJob()), "--printer=job.pdf --print-as=pdf --xref", false), 0) << run.output();
  std::string out;
  const std::string title = kPrintedTitle + " PLAN.#03";
  ASSERT_EQ(shell(run, kProgram + " export pdf --view --xref" + title + " -o xref.pdf && " + kProgram +
                           " export pdf --view" + title + " -o plain.pdf",
                  &out),
            0)
      << out;
  const std::string job = test::readFile(run.path("job.pdf"));
  EXPECT_TRUE(job == test::readFile(run.path("xref.pdf")));
  EXPECT_FALSE(job == test::readFile(run.path("plain.pdf")));
}

TEST(ExportCli, PicturesAreTheSameBytesFromRunToRunAndInABatch) {
  ProgramRun run;
  writeFixture(run, "A.#00");
  writeFixture(run, "B.#01");
  std::string out;
  for (const char* f : {"pdf", "svg", "png"}) {
    const std::string format = f;
    ASSERT_EQ(shell(run, kProgram + " export " + format + " A.#00 -o one." + format, &out), 0) << out;
    // A and B hold the same drawing, so the single export and both files of the two-worker batch
    // must agree byte for byte, whatever the order or the input's name.
    ASSERT_EQ(shell(run, kProgram + " export " + format + " -j 2 -O batch B.#01 A.#00", &out), 0) << out;
    const std::string one = test::readFile(run.path("one." + format));
    EXPECT_GT(one.size(), 1000u) << format;
    EXPECT_TRUE(one == test::readFile(run.path("batch/A-00." + format))) << format;
    EXPECT_TRUE(one == test::readFile(run.path("batch/B-01." + format))) << format;
  }
  // Several drawings on one PDF: a page each, in the order given.
  ASSERT_EQ(shell(run, kProgram + " export pdf -o both.pdf A.#00 B.#01 && pdfinfo both.pdf | grep '^Pages'", &out), 0);
  EXPECT_NE(out.find("Pages:           2"), std::string::npos) << out;
}

namespace {

// The texts the fixture drawing shows (labels, attribute texts, free
// texts), in drawing order, with where each starts, as the redraw hands
// them to its outputs.
std::vector<files::Picture::Text> fixtureTexts() {
  test::HarnessOptions o;
  o.loadLibrary = true;
  test::Harness h(o);
  test::buildExportFixture(h.ctx());
  files::PictureOutput sink;
  render::redrawInto(h.ctx(), sink);
  std::vector<files::Picture::Text> out;
  for (const auto& t : sink.picture().texts)
    if (t.text.find_first_not_of(' ') != std::string::npos) out.push_back(t);
  return out;
}

std::string utf8(const std::string& cp437) {
  std::string out;
  for (char ch : cp437) platform::appendUtf8(out, platform::kCp437ToUnicode[static_cast<unsigned char>(ch)]);
  return out;
}

}  // namespace

// Every text of the drawing and of the title block is real text in the
// PDF (pdftotext reads it, in every direction) and a text element of the
// SVG at its place; the strokes are what they were.
TEST(ExportCli, TextsCanBeFoundInThePdfAndTheSvg) {
  const std::vector<files::Picture::Text> texts = fixtureTexts();
  ASSERT_GE(texts.size(), 10u);
  ProgramRun run;
  writeFixture(run, "PLAN.#03");
  std::string out;
  ASSERT_EQ(shell(run, kProgram + " export pdf --title 'COMPANY=ACME WORKS,TITLE=PRESS LINE,NUMBER=42' PLAN.#03", &out),
            0)
      << out;
  ASSERT_EQ(shell(run, "pdftotext -raw PLAN-03.pdf text.txt", &out), 0) << out;
  // Each text's words, as often as the texts hold them.
  std::map<std::string, int> want, found;
  auto words = [](const std::string& s, std::map<std::string, int>& into) {
    std::istringstream in(s);
    for (std::string w; in >> w;) ++into[w];
  };
  for (const auto& t : texts) words(utf8(t.text), want);
  for (const char* t : {"ACME WORKS", "PRESS LINE", "42"}) words(t, want);
  words(test::readFile(run.path("text.txt")), found);
  for (const auto& [w, n] : want) EXPECT_GE(found[w], n) << "\"" << w << "\" in\n" << test::readFile(run.path("text.txt"));

  ASSERT_EQ(shell(run, kProgram + " export svg PLAN.#03", &out), 0) << out;
  std::ofstream(run.path("texts.py")) << R"(
import xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
for t in ET.parse("PLAN-03.svg").getroot().iter(ns + "text"):
    print(repr(t.text), t.get("x"), t.get("y"))
)";
  ASSERT_EQ(shell(run, "/usr/bin/python3 texts.py", &out), 0) << out;
  std::istringstream lines(out);
  std::string line;
  double x0 = 0, y0 = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << "text " << i << " of " << texts.size() << " missing";
    const size_t q = line.rfind('\'');
    EXPECT_EQ(line.substr(1, q - 1), utf8(texts[i].text)) << i;
    std::istringstream xy(line.substr(q + 1));
    double x = 0, y = 0;
    xy >> x >> y;
    if (i == 0) x0 = x - 72.0 * texts[0].x, y0 = y + 72.0 * texts[0].y;
    // One drawing unit is an inch, 72 points of the page.
    EXPECT_NEAR(x, x0 + 72.0 * texts[i].x, 0.01) << i;
    EXPECT_NEAR(y, y0 - 72.0 * texts[i].y, 0.01) << i;
  }
  EXPECT_FALSE(std::getline(lines, line)) << line;
}

// The page's pixels are the same with the texts as without them.
TEST(ExportCli, TheTextsChangeNoPixelOfThePdfOrTheSvg) {
  test::HarnessOptions o;
  o.loadLibrary = true;
  test::Harness h(o);
  test::buildExportFixture(h.ctx());
  files::PictureOutput sink;
  render::redrawInto(h.ctx(), sink);
  files::Picture with = sink.picture(), without = with;
  ASSERT_FALSE(with.texts.empty());
  without.texts.clear();
  ProgramRun run;
  std::string error, out;
  // On paper, and in the screen's colours on black; the title block's
  // texts over the drawing's strokes too (a part drawn after another).
  for (const bool screenColors : {false, true}) {
    SCOPED_TRACE(screenColors);
    files::PageStyle style;
    style.screenColors = screenColors;
    for (auto* pic : {&with, &without}) {
      files::Page page;
      page.parts.push_back({pic, with.bounds, 10, 10, 190, 277, true});
      page.parts.push_back({pic, with.bounds, 30, 40, 150, 200, true});
      const std::string name = pic == &with ? "with" : "without";
      const std::optional<std::string> pdf = files::pdfFile({page}, style, error);
      const std::optional<std::string> svg = files::svgFile(page, style, error);
      ASSERT_TRUE(pdf && svg) << error;
      std::ofstream(run.path(name + ".pdf"), std::ios::binary) << *pdf;
      std::ofstream(run.path(name + ".svg"), std::ios::binary) << *svg;
      ASSERT_EQ(shell(run, "pdftoppm -r 150 -singlefile " + name + ".pdf " + name + "-pdf && rsvg-convert --dpi-x 150 "
                           "--dpi-y 150 " + name + ".svg -o " + name + "-svg.png", &out), 0) << out;
    }
    EXPECT_NE(test::readFile(run.path("with.pdf")), test::readFile(run.path("without.pdf")));
    EXPECT_TRUE(test::readFile(run.path("with-pdf.ppm")) == test::readFile(run.path("without-pdf.ppm")));
    EXPECT_TRUE(test::readFile(run.path("with-svg.png")) == test::readFile(run.path("without-svg.png")));
  }
}

// `--layers --text`: the fixture's texts as TEXT entities on their layer,
// the rest on the layers of what drew it; the plain file has neither.
TEST(ExportCli, DxfForCadWorkFromTheCommandLine) {
  const size_t texts = fixtureTexts().size();
  ProgramRun run;
  writeFixture(run, "PLAN.#03");
  std::string out;
  ASSERT_EQ(shell(run, kProgram + " export dxf --layers --text PLAN.#03 -o cad.dxf", &out), 0) << out;
  std::ofstream(run.path("read.py")) << R"(
import collections, ezdxf
doc = ezdxf.readfile("cad.dxf")
n = collections.Counter((e.dxf.layer, e.dxftype()) for e in doc.modelspace())
for k in sorted(n): print(*k, n[k] if k[1] == "TEXT" else "")
)";
  ASSERT_EQ(shell(run, "/usr/bin/python3 read.py", &out), 0) << out;
  EXPECT_EQ(out,
            "SYMBOLS ARC \nSYMBOLS CIRCLE \nSYMBOLS LINE \nTEXT TEXT " + std::to_string(texts) +
                "\nWIRES-ELECTRICAL LINE \nWIRES-MAIN LINE \n");
}

TEST(ExportCli, PngMemoryDoesNotGrowWithThePicture) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's shadow memory and quarantine make the resident size
  // say nothing of the program's own.
  GTEST_SKIP() << "resident memory is not the program's under the sanitizer";
#endif
  ProgramRun run;
  writeFixture(run, "PLAN.#03");
  // The peak resident memory of the export (a process started from a small
  // one, since a process's peak counts what it was before it became the
  // program). At 600 dots an inch the picture alone would take more than
  // twice the memory allowed, as the 32-bit pixels it is drawn in.
  std::string out;
  ASSERT_EQ(shell(run,
                  "python3 -c 'import resource, subprocess, sys; "
                  "subprocess.run(sys.argv[1:], check=True, stderr=subprocess.DEVNULL); "
                  "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' " +
                      kProgram + " export png --dpi 600 PLAN.#03 -o big.png",
                  &out),
            0)
      << out;
  const long kilobytes = std::stol(out);
  const std::string png = test::readFile(run.path("big.png"));
  ASSERT_GT(png.size(), 24u);
  auto word = [&](size_t at) {
    return double(uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
                  uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3])));
  };
  const double w = word(16), h = word(20);
  EXPECT_GT(4 * w * h, 128e6) << w << " x " << h;
  EXPECT_LT(kilobytes, 64 * 1024) << w << " x " << h;
}
