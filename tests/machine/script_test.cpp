// Scripts: steps taken at the program's polls, one device step per poll,
// the 1000-poll rule, waits, checks, and the end of the script.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/machine.h"
#include "host/png_file.h"
#include "support/harness.h"

using vx::platform::Machine;
using vx::platform::MouseRegs;
using vx::platform::QuitRequest;
using vx::platform::ScriptFailure;

namespace {

vx::test::HarnessOptions withScript(const std::string& script, int mode = 12) {
  vx::test::HarnessOptions o;
  o.script = script;
  o.mode = mode;
  return o;
}

struct Sample {
  int buttons, x, y;
  bool operator==(const Sample&) const = default;
};

Sample sample(Machine& m) {
  MouseRegs r;
  r.ax = 3;
  m.mouseCall(r);
  return {r.bx, r.cx, r.dx};
}

void reset(Machine& m) {
  MouseRegs r;
  m.mouseCall(r);
}

TEST(Script, PointerStepsOnePerMouseSample) {
  vx::test::Harness h(withScript("# a comment\nclick right 100 200\n  move 5 6 # trailing comment\npress middle\n"));
  Machine& m = h.machine();
  reset(m);
  EXPECT_EQ(sample(m), (Sample{0, 100, 200}));  // the click's move
  EXPECT_EQ(sample(m), (Sample{2, 100, 200}));  // its press
  EXPECT_EQ(sample(m), (Sample{0, 100, 200}));  // its release
  EXPECT_EQ(sample(m), (Sample{0, 5, 6}));
  EXPECT_EQ(sample(m), (Sample{4, 5, 6}));
  EXPECT_THROW(sample(m), QuitRequest);  // the script has run out
  EXPECT_THROW(sample(m), QuitRequest);  // and stays ended
}

TEST(Script, KeysAreTypedWhenTheProgramListens) {
  vx::test::Harness h(withScript("key F7\ntype a#b\nkey Enter\n"));
  Machine& m = h.machine();
  m.discardKey();  // nothing typed yet: the scripted key is not taken
  EXPECT_TRUE(m.keyWaiting());
  m.discardKey();  // now F7 is typed, and a discard takes it
  EXPECT_EQ(m.readKey(), "a");
  EXPECT_TRUE(m.keyWaiting());
  EXPECT_EQ(m.readKey(), "#");  // read after keyWaiting: nothing extra typed ahead
  EXPECT_EQ(m.waitKey(), "b");
  EXPECT_EQ(m.waitKey(), "\r");
  EXPECT_THROW(m.readKey(), QuitRequest);
}

TEST(Script, StepForTheOtherDeviceIsForcedAfter1000Polls) {
  vx::test::Harness h(withScript("key Esc\npress left\n"));
  Machine& m = h.machine();
  reset(m);
  for (int i = 1; i < 1000; ++i) ASSERT_EQ(sample(m).buttons, 0) << i;
  // The 1000th sample types the key ahead; the next one takes the press.
  EXPECT_EQ(sample(m).buttons, 0);
  EXPECT_EQ(sample(m).buttons, 1);
  // A key typed ahead waits in the buffer, where a discard may take it.
  m.discardKey();
  EXPECT_THROW(m.readKey(), QuitRequest);
}

TEST(Script, ButtonReleasedWhileTheKeyboardIsPolled) {
  vx::test::Harness h(withScript("press left\nrelease\nkey q\n"));
  Machine& m = h.machine();
  reset(m);
  EXPECT_EQ(sample(m).buttons, 1);
  for (int i = 1; i < 1000; ++i) ASSERT_EQ(m.readKey(), "");
  EXPECT_EQ(m.readKey(), "");   // the 1000th poll applies the release
  EXPECT_EQ(m.readKey(), "q");  // and the key is typed at the next
}

TEST(Script, WaitPassesPollsOfEitherKind) {
  vx::test::Harness h(withScript("wait 3\nmove 7 8\nwait\nkey k\n"));
  Machine& m = h.machine();
  reset(m);
  EXPECT_EQ(sample(m).x, 320);
  EXPECT_EQ(m.readKey(), "");
  EXPECT_EQ(sample(m).x, 320);
  EXPECT_EQ(sample(m).x, 7);
  EXPECT_EQ(m.readKey(), "");  // the one-poll wait
  EXPECT_EQ(m.readKey(), "k");
}

TEST(Script, ChecksSeeWhatThePreviousPollsLeftAndTakeNoPoll) {
  vx::test::Harness h(withScript("move 1 1\nexpect-text 2 3 HI #1\nmove 2 2\n"));
  Machine& m = h.machine();
  reset(m);
  EXPECT_EQ(sample(m).x, 1);
  m.screen().printAt(2, 3, "HI #1");  // what the program shows after that sample
  EXPECT_EQ(sample(m).x, 2);          // the check passes and the move is taken at the same poll
}

TEST(Script, FailedExpectationThrowsScriptFailure) {
  vx::test::Harness h(withScript("expect-text 2 3 HELLO\nscreenshot shot.png\nexpect-text 1 1 BYE\n"));
  Machine& m = h.machine();
  m.screen().printAt(2, 3, "HELLO");
  try {
    sample(m);
    FAIL() << "no failure";
  } catch (const ScriptFailure& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("line 3"), std::string::npos) << what;
    EXPECT_NE(what.find("BYE"), std::string::npos) << what;
  }
  int w, hgt;
  std::vector<uint8_t> px;
  ASSERT_TRUE(vx::platform::readIndexedPng(h.workDir() + "/shot.png", w, hgt, px));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(hgt, 480);
  EXPECT_EQ(px, m.screen().pixels());
}

// The machine writes screenshots through the writer it was given; without
// one the step fails as an unwritable file does, and the run goes no further.
TEST(Script, AScreenshotWithoutAWriterFailsAsUnwritable) {
  const std::string dir = testing::TempDir();
  vx::platform::MachineOptions mo;
  mo.workDir = dir;
  Machine m(mo, vx::platform::makeHeadlessBackend());
  std::string error;
  ASSERT_TRUE(m.loadScriptText("screenshot none.png\nkey a\n", error)) << error;
  try {
    sample(m);
    FAIL() << "no failure";
  } catch (const ScriptFailure& e) {
    EXPECT_NE(std::string(e.what()).find("line 1: cannot write the screenshot"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/none.png"));
}

TEST(Script, BadScriptsAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"move 1\n", "line 1"},          {"wait\njump 3\n", "line 2: unknown step jump"},
      {"key Enterr\n", "unknown key"}, {"press\n", "line 1"},
      {"click left 5\n", "line 1"},    {"expect-text 0 1 X\n", "line 1"},
      {"wait x\n", "line 1"},          {"screenshot\n", "line 1"},
      {"wheel\n", "wheel needs up"},   {"wheel left\n", "wheel needs up"},
      {"wheel up 0\n", "1..100"},       {"wheel down 2 3 4 5\n", "line 1"},
      {"# note\n\n  RELEASE 1\n", "line 3: release takes no argument"},
      {"press up\n", "line 1: unknown button up"},
      {"press left 1 2\n", "line 1: press takes one button"},
      {"click 1 x\n", "line 1: click needs X Y as numbers"},
      {"click right 1 2 3\n", "line 1: click takes [left|right] [X Y]"},
      {"key A B\n", "line 1: key takes one name (a blank is Space)"},
      {"key\n", "line 1: key needs a name"},
      {"wheel up 2 x 4\n", "line 1: wheel needs X Y as numbers"},
      {"wait 1 2\n", "line 1: wait takes a count"},
      {"expect-text 1 81 X\n", "line 1: expect-text needs ROW (1..25) COL (1..80) TEXT"},
  };
  for (const Case& c : cases) {
    vx::test::Harness h;
    std::string error;
    EXPECT_FALSE(h.machine().loadScriptText(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
  vx::test::Harness h;
  std::string error;
  EXPECT_FALSE(h.machine().loadScript(h.workDir() + "/missing.txt", error));
  EXPECT_FALSE(error.empty());
}

TEST(Script, HeadlessWithoutScriptEndsAtTheFirstPoll) {
  vx::test::Harness h;
  EXPECT_THROW(h.machine().keyWaiting(), QuitRequest);
}

}  // namespace
