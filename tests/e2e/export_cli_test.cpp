// The export subcommands run as a user runs them, against the program's
// own F10 and PRINT in a scripted run of the same drawing, and read back
// by independent readers (ezdxf, Python's csv module).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/png_file.h"

#include "e2e/e2e.h"
#include "support/export_fixture.h"
#include "support/harness.h"

using namespace vx;
using test::ProgramRun;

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

// Runs a command in the run's folder; its exit status, output in out.txt.
int shell(const ProgramRun& r, const std::string& command, std::string* output = nullptr) {
  // The parentheses put a whole chain of commands under one redirection; without them only the
  // last command's output would be caught. The name differs from the out.txt that ProgramRun::run
  // writes, so neither overwrites the other. Each call replaces the previous output.
  const std::string cmd = "cd '" + r.dir() + "' && (" + command + ") >cmd-out.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  if (output) *output = test::readFile(r.path("cmd-out.txt"));
  // A shell ended by a signal, or one that could not be started, gives -1, which no test here
  // expects as a status.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

const std::string kProgram = "'" VX_PROGRAM "'";

}  // namespace

TEST(ExportCli, DxfAndPrintAreTheBytesOfF10AndPrintAfterLoad) {
  // The scripted run below uses the build's own data folder, so without the built pages there is
  // nothing to compare with.
  if (!std::filesystem::exists(test::dataDir() + "/c1-a.mnu")) GTEST_SKIP() << "the picture pages have not been built";
  struct Case {
    const char* dosOption;
    const char* printer;
  };
  // Each pair names the same printer twice, as the interactive program's argument and as the value
  // of --printer. The empty option stands for the 9-pin default.
  for (const Case& k : {Case{"P:L", "laser"}, Case{"P:24", "24"}, Case{"", "9"}}) {
    ProgramRun run;
    writeFixture(run, "PLAN.#03");
    // Enter passes the notice, row 1 loads the drawing, F10 asks for a name and writes PLANT.DXF,
    // and row 3 opens the print form. Key Down moves between its five answers, Enter prints, and
    // row 25 quits. Rows are clicked at their centres, so row 25 is y = 24 * 16 + 8 = 392.
    const std::string script = "key Enter\nwait 5\nclick " + test::menuRow(1) +
                               "\nwait 20\nclick left 20 8\nwait 20\n"
                               "key F10\nwait 5\ntype PLANT\nkey Enter\nwait 20\n"
                               "click " + test::menuRow(3) + "\nwait 5\n"
                               "type ACME\nkey Down\ntype PRESS\nkey Down\ntype LINE 2\nkey Down\n"
                               "type 1.2.26\nkey Down\ntype 42\nkey Enter\nwait 3000\n"
                               "click " + test::menuRow(25) + "\nwait 100\n";
    ASSERT_EQ(run.run(script, std::string("--printer=job.prn ") + k.dosOption, false), 0) << run.output();
    ASSERT_TRUE(run.exists("PLANT.DXF")) << run.output();
    ASSERT_TRUE(run.exists("job.prn"));
    std::string out;
    ASSERT_EQ(shell(run, kProgram + " export dxf PLAN.#03", &out), 0) << out;
    // An export without -o builds its name from the input's, so PLAN.#03 becomes PLAN-03.dxf and
    // cannot collide with the typed PLANT.DXF.
    EXPECT_EQ(test::readFile(run.path("PLAN-03.dxf")), test::readFile(run.path("PLANT.DXF"))) << k.printer;
    ASSERT_EQ(shell(run,
                    kProgram + " export print --printer " + k.printer +
                        " --title 'COMPANY=ACME,TITLE=PRESS,DESCRIPT=LINE 2,DATE=1.2.26,NUMBER=42' PLAN.#03 -o out.prn",
                    &out),
              0)
        << out;
    const std::string job = test::readFile(run.path("job.prn"));
    // Two empty jobs would also compare equal, so the size is checked first. The comparison itself
    // is a plain truth test, which keeps a failure from dumping printer bytes into the log.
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

TEST(ExportCli, AWorkerEndedMidwayLosesOnlyTheInputItWasConverting) {
  ProgramRun run;
  writeFixture(run, "A.#00");
  const std::string drawing = test::readFile(run.path("A.#00"));
  constexpr int kInputs = 400;
  // The names D1000 to D1399 match the pattern D*.#00 used below while A.#00 does not, so the
  // batch has exactly 400 inputs.
  for (int i = 0; i < kInputs; ++i) std::ofstream(run.path("D" + std::to_string(1000 + i) + ".#00"), std::ios::binary) << drawing;
  // Once the first output is there, one of the two workers is killed.
  std::string out;
  // The export runs in the background with its messages in err.txt. The loop polls until the
  // output folder holds something, then the first process number in the kernel's list of the
  // export's children is killed. The final wait makes the export's own status the status of the
  // whole command.
  const int status = shell(run, kProgram + " export pdf -j 2 -O out D*.#00 2>err.txt & p=$!; "
                                           "until [ -n \"$(ls out 2>/dev/null)\" ]; do sleep 0.01; done; "
                                           "kill -9 $(cut -d' ' -f1 /proc/$p/task/$p/children); wait $p",
                           &out);
  EXPECT_EQ(status, 3) << out;
  const std::string err = test::readFile(run.path("err.txt"));
  EXPECT_NE(err.find(": its conversion ended unexpectedly\n"), std::string::npos) << err;
  // The count must be 399 of 400: the other worker carries on and the inputs not yet started are
  // still converted.
  EXPECT_NE(err.find("vellumax: " + std::to_string(kInputs - 1) + " of " + std::to_string(kInputs) +
                     " converted, 1 ended unexpectedly\n"),
            std::string::npos)
      << err;
  size_t written = 0;
  for (const auto& e : std::filesystem::directory_iterator(run.path("out")))
    if (e.path().extension() == ".pdf") ++written;
  // The killed worker may already have put its file in place, so both 399 and 400 files are
  // accepted.
  EXPECT_GE(written, size_t(kInputs - 1));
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

TEST(ExportCli, SvgAndPdfAtTheScreensScaleMatchTheScreenWithinAPixel) {
  ProgramRun run;
  writeFixture(run, "PLAN.#03");  // saved view: zoom 40 at the origin, 16 x 12 units
  std::string out;
  ASSERT_EQ(shell(run, kProgram + " export png --screen PLAN.#03 -o screen.png", &out), 0) << out;
  ASSERT_EQ(shell(run, kProgram + " export svg --view --scale 25.4 PLAN.#03 -o view.svg", &out), 0) << out;
  // The paper is 406.4 / 25.4 = 16 by 304.8 / 25.4 = 12 inches, which at 40 dots an inch gives the
  // screen's 640 x 480. The frame is left out because it would count as ink with no lit pixel near
  // it.
  ASSERT_EQ(shell(run, kProgram + " export pdf --view --no-frame --paper 406.4x304.8mm PLAN.#03 -o view.pdf", &out), 0)
      << out;
  // One drawing unit is an inch: 40 dots an inch give the screen's 40 pixels a unit.
  ASSERT_EQ(shell(run, "rsvg-convert --dpi-x 40 --dpi-y 40 view.svg -o svg.png && "
                       "convert svg.png -background white -flatten -colorspace Gray svg.pgm",
                  &out),
            0)
      << out;
  // With -singlefile the page is written as pdf.pgm, without a page number in the name.
  ASSERT_EQ(shell(run, "pdftoppm -r 40 -gray -singlefile view.pdf pdf", &out), 0) << out;
  int w = 0, h = 0;
  std::vector<uint8_t> screen;
  ASSERT_TRUE(platform::readIndexedPng(run.path("screen.png"), w, h, screen));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  for (const char* name : {"svg.pgm", "pdf.pgm"}) {
    Grey g;
    ASSERT_TRUE(readPgm(run.path(name), g)) << name;
    // These stop the test because compare indexes the picture with the screen's width and height.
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
  const std::string load = "key Enter\nwait 5\nclick " + test::menuRow(1) + "\nwait 20\nclick left 20 8\nwait 20\n";
  // Leaves the form on its third answer. Enter then prints the drawing, while three more steps
  // down reach the sixth answer, where Y asks for the reports.
  const std::string print = "click " + test::menuRow(3) + "\nwait 5\ntype ACME\nkey Down\ntype PRESS\nkey Down\n";
  const std::string quit = "click " + test::menuRow(25) + "\nwait 100\n";
  // The drawing, then the reports (the form's last answer Y).
  ASSERT_EQ(run.run(load + print + "key Enter\nwait 3000\n" + print + "key Down\nkey Down\nkey Down\nkey Y\nkey Enter\nwait 3000\n" + quit,
                    "--printer=job.pdf --print-as=pdf", false),
            0)
      << run.output();
  const std::string jobs = test::readFile(run.path("job.pdf"));
  // Both jobs go into one file, one PDF after the other. The search starts at 1 to pass the header
  // at 0, so it finds where the second document begins.
  const size_t second = jobs.find("%PDF", 1);
  ASSERT_NE(second, std::string::npos);
  std::ofstream(run.path("page.pdf"), std::ios::binary) << jobs.substr(0, second);
  std::ofstream(run.path("reports.pdf"), std::ios::binary) << jobs.substr(second);
  std::string out;
  ASSERT_EQ(shell(run, kProgram + " export pdf --view --title COMPANY=ACME,TITLE=PRESS PLAN.#03 -o export.pdf", &out), 0)
      << out;
  EXPECT_TRUE(test::readFile(run.path("export.pdf")) == jobs.substr(0, second));
  // Each pipeline has the status of its grep, so a missing line fails the command. The size is
  // asked of the drawing's page alone.
  ASSERT_EQ(shell(run, "pdfinfo page.pdf | grep -E '^(Pages|Page size)' && pdfinfo reports.pdf | grep -E '^Pages'", &out),
            0);
  EXPECT_EQ(out,
            "Pages:           1\n"
            "Page size:       841.89 x 595.276 pts (A4)\n"
            "Pages:           2\n");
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
