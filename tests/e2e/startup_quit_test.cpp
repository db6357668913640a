// The whole program, headless from scripts: the start-up notice and its key
// wait, every fatal start-up check with exit status 1, the status line, the
// side menu, F7 and QUIT writing "QUIT.###".
#include <gtest/gtest.h>

#include "e2e/e2e.h"
#include "files/drawing_file.h"
#include "host/png_file.h"
#include "machine/screen.h"
#include "shell/fixtures.h"

namespace vx::test {
namespace {

// What a script does once the notice is up: pass it and quit from the menu.
const std::string kQuit = "click " + menuRow(25) + "\nwait 100\n";

// The default outcome stands for a file that is absent or empty, so a test expecting Loaded fails
// without a separate existence check.
struct Saved {
  files::LoadOutcome outcome = files::LoadOutcome::NotDrawing;
  model::Drawing drawing;
};
// Reads back what QUIT wrote in the run's directory. The tables are allocated before parsing
// because parseDrawing fills the drawing it is handed; an empty text is not parsed and leaves the
// outcome at NotDrawing.
Saved quitFile(const ProgramRun& r, int capacity = 1365) {
  Saved s;
  s.drawing.allocate(capacity);
  std::string text = readFile(r.path("QUIT.###"));
  if (!text.empty()) s.outcome = files::parseDrawing(text, s.drawing);
  return s;
}

// Colour-7 pixels (the dot grid) in a screenshot.
int greyPixels(const std::string& png) {
  // An unreadable screenshot gives -1, not 0, so it cannot pass for a screen without the grid.
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  if (!platform::readIndexedPng(png, w, h, px)) return -1;
  int n = 0;
  for (uint8_t p : px) n += p == 7;
  return n;
}

TEST(Program, NoticeWaitsForAKeyThenQuitWritesTheDrawing) {
  ProgramRun r;
  writeSupportFixtures(r.dir());
  // The lines run in order. The same prompt is checked before and after the wait and the click,
  // which shows that neither time nor a mouse button passes the notice; the status line and menu
  // are looked for after Enter.
  const int rc = r.run(
      "expect-text 1 1 VELLUMAX\n"
      "expect-text 7 1 By using this program you agree to use VELLUMAX entirely\n"
      "expect-text 11 1 do not warrant it fit or suitable for any particular purpose.\n"
      "expect-text 25 10 Press any key when ready\n"
      "wait 50\n"
      "move 600 300\nclick\n"  // a click does not pass the notice
      "expect-text 25 10 Press any key when ready\n"
      "key Enter\n"
      "expect-text 1 40 100.0 %\n"
      "expect-text 1 68 LOAD\n"
      "expect-text 25 68 QUIT\n" +
      kQuit);
  EXPECT_EQ(rc, 0) << r.output();
  Saved s = quitFile(r);
  EXPECT_EQ(s.outcome, files::LoadOutcome::Loaded);
  EXPECT_EQ(s.drawing.instanceCount, 0);
  // The 100.0 % on the status line corresponds to a stored zoom of 196 / 3 = 65.33 pixels per
  // drawing unit.
  EXPECT_FLOAT_EQ(s.drawing.view.zoom, 196.0f / 3.0f);
}

TEST(Program, FatalChecksEndWithStatusOne) {
  // One start-up that must fail: the arguments, the support files left out of the fixtures, and
  // the script that finds the message. The memory case has no Enter because its message comes
  // before the notice. The case with two files missing pins which one is reported, cc3-a.mnu, and
  // the last case shows that txt.fnt is checked too.
  struct Case {
    std::string args;
    std::set<std::string> missing;
    std::string expect;  // script lines checking the message
  } cases[] = {
      {"--memory=101379", {}, "expect-text 1 1 Out of memory.\n"},
      {"--adapter=mono", {}, "key Enter\nexpect-text 1 1 This software needs a VGA or an EGA graphic card.\n"},
      {"--adapter=cga", {}, "key Enter\nexpect-text 1 1 This software needs a VGA or an EGA graphic card.\n"},
      {"--no-mouse", {},
       "key Enter\nexpect-text 1 1 This software needs a MS compatible mouse.\n"
       "expect-text 2 1 Install your mouse and start again.\n"},
      {"", {"dxf.inc"}, "key Enter\nexpect-text 1 1 Unable to find this file in the working directory : dxf.inc\n"},
      {"", {"cc3-a.mnu", "txt.fnt"},
       "key Enter\nexpect-text 1 1 Unable to find this file in the working directory : cc3-a.mnu\n"},
      {"", {"txt.fnt"}, "key Enter\nexpect-text 1 1 Unable to find this file in the working directory : txt.fnt\n"},
  };
  // The second check of the message must not press Enter again, as that key would answer the
  // message. The substr therefore cuts the script at its first "expect": a leading "key Enter\n"
  // is 10 characters, so the copy starts at index 10. The memory case is copied from index 0.
  for (const Case& k : cases) {
    ProgramRun r;
    writeSupportFixtures(r.dir(), k.missing);
    // The message waits for its key: a later step still sees it.
    const int rc = r.run(k.expect + "wait 20\n" + k.expect.substr(k.expect.find("expect")) + "key x\nwait 100\n", k.args);
    EXPECT_EQ(rc, 1) << k.args << " " << k.expect << r.output();
    EXPECT_FALSE(r.exists("QUIT.###")) << k.args;
  }
}

// The lower limit of memory from the passing side: 101380 starts, while 101379 in the test above
// ends with "Out of memory."
TEST(Program, CapacityFifteenStarts) {
  ProgramRun r;
  writeSupportFixtures(r.dir());
  EXPECT_EQ(r.run("key Enter\nexpect-text 1 40 100.0 %\n" + kQuit, "--memory=101380"), 0) << r.output();
  EXPECT_TRUE(r.exists("QUIT.###"));
}

TEST(Program, EgaScreen) {
  // The last two entries name both adapters, in either order, and the 350-line screen is expected
  // each time.
  for (const std::string args : {"--adapter=ega", "s:ega", "S:VGA --adapter=ega", "S:EGA S:VGA"}) {
    ProgramRun r;
    writeSupportFixtures(r.dir());
    // kQuit does not fit here, since it is built with menuRow's default row height. On this screen
    // 350 lines / 25 rows = 14 pixels a row.
    const int rc = r.run("key Enter\nexpect-text 1 40 100.0 %\nwait 2\nscreenshot shot.png\nclick " + menuRow(25, 14) +
                             "\nwait 100\n",
                         args);
    EXPECT_EQ(rc, 0) << args << r.output();
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(platform::readIndexedPng(r.path("shot.png"), w, h, px)) << args;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 350) << args;
    EXPECT_TRUE(r.exists("QUIT.###")) << args;
  }
}

TEST(Program, SeparatorsAndOutsideClicksDoNothing) {
  ProgramRun r;
  writeSupportFixtures(r.dir());
  // A separator's text appears on row 1 from column 49 when it is clicked, yet nothing is started:
  // the zoom is still shown at the end, QUIT still answers and the saved drawing is empty.
  const int rc = r.run("key Enter\n"
                       "click " + menuRow(4) + "\nexpect-text 1 49 -----------\n"
                       "wait 5\nexpect-text 4 68 -----------\n"
                       "click " + menuRow(19) + "\nwait 5\n"
                       "click " + menuRow(24) + "\nwait 5\n"
                       "click 100 100\nwait 5\n"
                       "click right " + menuRow(3) + "\nwait 5\n"
                       "expect-text 1 40 100.0 %\n" + kQuit);
  EXPECT_EQ(rc, 0) << r.output();
  Saved s = quitFile(r);
  EXPECT_EQ(s.outcome, files::LoadOutcome::Loaded);
  EXPECT_EQ(s.drawing.instanceCount, 0);
}

TEST(Program, F7TogglesTheGrid) {
  ProgramRun r;
  writeSupportFixtures(r.dir());
  const int rc = r.run("key Enter\nwait 5\nscreenshot off.png\n"
                       "key F7\nwait 5\nscreenshot on.png\n"
                       "key F7\nwait 5\nscreenshot off2.png\n" + kQuit);
  EXPECT_EQ(rc, 0) << r.output();
  // An exact zero works because nothing else on this screen is drawn in colour 7.
  EXPECT_EQ(greyPixels(r.path("off.png")), 0);
  EXPECT_GT(greyPixels(r.path("on.png")), 1000);
  EXPECT_EQ(greyPixels(r.path("off2.png")), 0);
}

TEST(Program, ClosedAtAFatalMessageStillEndsWithStatusOne) {
  for (const std::string args : {"--no-mouse", "--memory=1000", "--adapter=cga"}) {
    ProgramRun r;
    writeSupportFixtures(r.dir());
    const std::string notice = args == "--memory=1000" ? "" : "key Enter\n";  // no notice before that check
    // The script ends while the message still waits for its key. An Enter in the memory case would
    // answer the message and miss that situation, hence the empty prefix.
    EXPECT_EQ(r.run(notice + "wait 5\n", args), 1) << args << r.output();
  }
  ProgramRun r;
  writeSupportFixtures(r.dir(), {"part.dat"});
  EXPECT_EQ(r.run("key Enter\nwait 5\n"), 1) << r.output();
}

// Unlike an end in the menu, an end at the notice leaves no file, though the status is 0 both
// times.
TEST(Program, ScriptEndingAtTheNoticeWritesNothing) {
  ProgramRun r;
  writeSupportFixtures(r.dir());
  EXPECT_EQ(r.run("expect-text 25 10 Press any key when ready\n"), 0) << r.output();
  EXPECT_FALSE(r.exists("QUIT.###"));
}

TEST(Program, ScriptEndingInTheMenuActsAsQuit) {
  ProgramRun r;
  writeSupportFixtures(r.dir());
  EXPECT_EQ(r.run("key Enter\nwait 10\n"), 0) << r.output();
  EXPECT_EQ(quitFile(r).outcome, files::LoadOutcome::Loaded);
}

// Run through a shell instead of r.run, because the signal has to arrive while the program is
// still running.
TEST(Program, SigtermActsAsQuit) {
  ProgramRun r;
  writeSupportFixtures(r.dir());
  // Place symbol 1, then sit in the menu (the screenshot says so) until the signal comes.
  {
    // The enclosing block closes the stream, so the script is on disk before the program starts.
    // Its huge final wait matters: a script that ends in the menu also acts as QUIT, and the test
    // would then pass without any signal.
    std::ofstream f(r.path("run.vxs"), std::ios::binary);
    f << "key Enter\nclick " << menuRow(8) << "\nclick " << pickerCell(1, 0)
      << "\nwait 3\nclick 200 240\nwait 3\nclick right\nwait 3\nscreenshot ready.png\nwait 2000000000\n";
  }
  // Polls for ready.png up to 600 times at 0.1 s, about a minute, then sends the signal. The
  // closing wait makes the program's status that of the subshell; death by an unhandled SIGTERM
  // would show as 128 + 15 = 143, not 0.
  const std::string cmd = "cd '" + r.dir() + "' && ('" VX_PROGRAM "' --headless --script=run.vxs --data-dir=no-data "
                          ">out.txt 2>&1 & pid=$!; for i in $(seq 600); do [ -e ready.png ] && break; sleep 0.1; done; "
                          "kill -TERM $pid; wait $pid)";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0) << readFile(r.path("out.txt"));
  Saved s = quitFile(r);
  EXPECT_EQ(s.outcome, files::LoadOutcome::Loaded);
  // The placed symbol must be in the file, which shows that the drawing in progress was saved and
  // not an empty one.
  EXPECT_EQ(s.drawing.instanceCount, 1);
}

}  // namespace
}  // namespace vx::test
