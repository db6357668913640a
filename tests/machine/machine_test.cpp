// The mouse driver's functions and counter, and the key names of scripts.
#include <gtest/gtest.h>

#include "machine/machine.h"
#include "support/harness.h"

using vx::platform::Machine;
using vx::platform::MouseRegs;

namespace {

vx::test::HarnessOptions withScript(const std::string& script, int mode = 12) {
  vx::test::HarnessOptions o;
  o.script = script;
  o.mode = mode;
  return o;
}

MouseRegs call(Machine& m, int ax) {
  MouseRegs r;
  r.ax = int16_t(ax);
  m.mouseCall(r);
  return r;
}

TEST(MouseDriver, ResetFindsTwoButtonsAndCentresThePointer) {
  vx::test::Harness h(withScript("wait 1", 9));
  MouseRegs r = call(h.machine(), 0);
  EXPECT_EQ(r.ax, -1);
  EXPECT_EQ(r.bx, 2);
  r = call(h.machine(), 3);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 175);  // the centre of the 350-line mode
}

TEST(MouseDriver, NoDriverWithNoMouse) {
  vx::platform::MachineOptions mo;
  mo.mousePresent = false;
  Machine m(mo, vx::platform::makeHeadlessBackend());
  MouseRegs r = call(m, 0);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx, 0);
}

TEST(MouseDriver, ShowHideCounter) {
  vx::test::Harness h;
  Machine& m = h.machine();
  call(m, 0);
  EXPECT_FALSE(m.pointerVisible());  // hidden after a reset (counter -1)
  call(m, 1);
  EXPECT_TRUE(m.pointerVisible());
  call(m, 1);  // never above 0: one hide hides again
  call(m, 2);
  EXPECT_FALSE(m.pointerVisible());
  call(m, 2);  // two hides need two shows
  call(m, 1);
  EXPECT_FALSE(m.pointerVisible());
  call(m, 1);
  EXPECT_TRUE(m.pointerVisible());
  call(m, 0);  // a reset hides it again
  EXPECT_FALSE(m.pointerVisible());
}

TEST(MouseDriver, PositionsAreClampedToTheModeAndButtonsReported) {
  vx::test::Harness h(withScript("move 900 -5\npress both\nmove 10 479\nrelease"));
  Machine& m = h.machine();
  call(m, 0);
  MouseRegs r = call(m, 3);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 0);
  r = call(m, 3);
  EXPECT_EQ(r.bx, 3);
  r = call(m, 3);
  EXPECT_EQ(r.cx, 10);
  EXPECT_EQ(r.dx, 479);
  EXPECT_EQ(r.bx, 3);
  EXPECT_EQ(call(m, 3).bx, 0);
  // In the 350-line mode the same position is clamped to row 349.
  h.machine().screen().setMode(9);
  h.script("move 10 479");
  EXPECT_EQ(call(m, 3).dx, 349);
}

// A window whose pumps report prepared batches of events, one batch a pump,
// then nothing.
class BatchWindow : public vx::platform::Backend {
 public:
  explicit BatchWindow(std::vector<vx::platform::HostInput> batches) : batches_(std::move(batches)) {}
  vx::platform::HostInput pump(bool) override {
    return next_ < batches_.size() ? batches_[next_++] : vx::platform::HostInput{};
  }
  void present(const vx::platform::Screen&, int, int, bool) override {}
  void beep() override {}
  bool realWindow() const override { return true; }

 private:
  std::vector<vx::platform::HostInput> batches_;
  size_t next_ = 0;
};

// One pump's events: button states where they happened, then the latest
// pointer position.
vx::platform::HostInput batch(std::vector<vx::platform::ButtonState> states, int x, int y) {
  vx::platform::HostInput in;
  in.buttonSequence = std::move(states);
  in.buttonsChanged = !in.buttonSequence.empty();
  if (in.buttonsChanged) in.buttons = in.buttonSequence.back().buttons;
  in.mouseMoved = true;
  in.mouseX = x;
  in.mouseY = y;
  return in;
}

TEST(MouseDriver, QuickWindowClickIsSeenByOneSample) {
  vx::platform::HostInput click;
  click.buttonSequence = {{1, 320, 240}, {0, 320, 240}};
  click.buttonsChanged = true;
  click.keys = {"x"};
  Machine m({}, std::make_unique<BatchWindow>(std::vector<vx::platform::HostInput>{{}, click}));
  call(m, 0);
  EXPECT_EQ(call(m, 3).bx, 0);
  EXPECT_EQ(m.readKey(), "x");  // the pump with the click; keys come in too
  EXPECT_EQ(call(m, 3).bx, 1);  // the press
  EXPECT_EQ(call(m, 3).bx, 0);  // then the release
  EXPECT_EQ(m.readKey(), "");   // a window never ends the run by running out of input
}

// A press, its release and a later move can reach the program in one pump:
// each button state is sampled where it happened, the move only after them.
TEST(MouseDriver, WindowButtonStatesAreSampledWhereTheyHappened) {
  struct Sample {
    int buttons, x, y;
  };
  struct Case {
    const char* what;
    std::vector<vx::platform::HostInput> pumps;
    std::vector<Sample> samples;  // from the second sample on (the first pump is empty)
  } cases[] = {
      {"click, then a move away", {{}, batch({{1, 100, 100}, {0, 100, 100}}, 120, 350)},
       {{1, 100, 100}, {0, 100, 100}, {0, 120, 350}, {0, 120, 350}}},
      {"press, then a drag", {{}, batch({{1, 50, 30}}, 200, 300)}, {{1, 50, 30}, {1, 200, 300}}},
      {"a move before the press", {{}, batch({{2, 10, 20}, {0, 11, 20}}, 11, 20)},
       {{2, 10, 20}, {0, 11, 20}, {0, 11, 20}}},
      {"a second batch while the first waits",
       {{}, batch({{1, 100, 100}}, 110, 110), batch({{0, 130, 130}}, 140, 140)},
       {{1, 100, 100}, {0, 130, 130}, {0, 140, 140}}},
      {"moves only", {{}, batch({}, 5, 6), batch({}, 7, 8)}, {{0, 5, 6}, {0, 7, 8}}},
  };
  for (const Case& c : cases) {
    Machine m({}, std::make_unique<BatchWindow>(c.pumps));
    call(m, 0);
    MouseRegs r = call(m, 3);
    EXPECT_EQ(r.cx, 320) << c.what;
    for (size_t i = 0; i < c.samples.size(); ++i) {
      r = call(m, 3);
      EXPECT_EQ(r.bx, c.samples[i].buttons) << c.what << ", sample " << i + 2;
      EXPECT_EQ(r.cx, c.samples[i].x) << c.what << ", sample " << i + 2;
      EXPECT_EQ(r.dx, c.samples[i].y) << c.what << ", sample " << i + 2;
    }
  }
}

TEST(MouseDriver, UnsampledWindowButtonsCollapseAfterKeyboardPolls) {
  // A click and a move away while only the keyboard is read: after 1000
  // keyboard polls the buttons and the pointer are as they are now.
  Machine m({}, std::make_unique<BatchWindow>(std::vector<vx::platform::HostInput>{
                    batch({{1, 100, 100}, {0, 100, 100}}, 120, 350)}));
  call(m, 0);
  for (int i = 0; i < 999; ++i) m.keyWaiting();
  Machine n({}, std::make_unique<BatchWindow>(std::vector<vx::platform::HostInput>{
                    batch({{1, 100, 100}, {0, 100, 100}}, 120, 350)}));
  call(n, 0);
  for (int i = 0; i < 1000; ++i) n.keyWaiting();
  MouseRegs r = call(m, 3);  // 999 polls: the press still waits for its sample
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 100);
  r = call(n, 3);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 120);
  EXPECT_EQ(r.dx, 350);
}

TEST(MouseDriver, ResetPutsWaitingWindowStatesAtTheCentre) {
  Machine m({}, std::make_unique<BatchWindow>(std::vector<vx::platform::HostInput>{
                    batch({{1, 100, 100}, {0, 100, 100}}, 120, 350)}));
  m.screen().setMode(12);
  m.keyWaiting();  // the batch comes in and waits
  call(m, 0);
  for (int buttons : {1, 0, 0}) {
    MouseRegs r = call(m, 3);
    EXPECT_EQ(r.bx, buttons);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 240);
  }
}

// A window that records what the machine asks of it.
class RecordingWindow : public vx::platform::Backend {
 public:
  explicit RecordingWindow(uint64_t interval_ns) : interval_(interval_ns) {}
  vx::platform::HostInput pump(bool) override { return {}; }
  vx::platform::HostInput pumpFor(int wait_ms) override {
    waits += wait_ms > 0;
    ++pumps;
    return {};
  }
  void present(const vx::platform::Screen&, int, int, bool) override { ++presents; }
  void beep() override {}
  bool realWindow() const override { return true; }
  uint64_t frameInterval_ns() const override { return interval_; }
  int pumps = 0, waits = 0, presents = 0;

 private:
  uint64_t interval_;
};

TEST(Polls, WindowPresentsChangedFramesAtMostOncePerRefresh) {
  auto owned = std::make_unique<RecordingWindow>(uint64_t(3600) * 1000000000);
  RecordingWindow& w = *owned;
  Machine m({}, std::move(owned));
  m.screen().setMode(12);
  for (int i = 0; i < 50; ++i) {
    m.screen().setPixel(i, 0, 15);
    m.keyWaiting();
  }
  EXPECT_EQ(w.pumps, 50);     // every poll takes the window's events in
  EXPECT_EQ(w.presents, 1);   // one refresh period has not passed yet
  EXPECT_EQ(w.waits, 0);      // a program that draws between polls is busy: no wait

  auto fast = std::make_unique<RecordingWindow>(0);
  RecordingWindow& f = *fast;
  Machine n({}, std::move(fast));
  n.screen().setMode(12);
  n.keyWaiting();
  const int first = f.presents;
  for (int i = 0; i < 20; ++i) n.keyWaiting();  // nothing changed: nothing presented
  EXPECT_EQ(f.presents, first);
  n.screen().setPixel(1, 1, 4);
  n.keyWaiting();
  EXPECT_EQ(f.presents, first + 1);
  // A program only polling waits for events instead of spinning.
  EXPECT_GT(f.waits, 0);
}

TEST(Polls, ScriptInAWindowNeverWaits) {
  auto owned = std::make_unique<RecordingWindow>(0);
  RecordingWindow& w = *owned;
  Machine m({}, std::move(owned));
  std::string error;
  ASSERT_TRUE(m.loadScriptText("wait 200\n", error));
  for (int i = 0; i < 200; ++i) m.keyWaiting();
  EXPECT_EQ(w.waits, 0);
  EXPECT_THROW(m.keyWaiting(), vx::platform::QuitRequest);
}

TEST(KeyNames, DosCodes) {
  const std::string x = std::string(1, '\0');
  struct Case {
    const char* name;
    std::string code;
  } cases[] = {
      {"Enter", "\r"},         {"esc", "\x1B"},          {"Backspace", "\b"},     {"Tab", "\t"},
      {"Space", " "},          {"a", "a"},               {"A", "A"},              {"#", "#"},
      {"\xC3\xBC", "\x81"},    {"Ctrl+A", "\x01"},       {"ctrl+d", "\x04"},      {"Ctrl+X", "\x18"},
      {"F1", x + char(59)},    {"F7", x + char(65)},     {"F10", x + char(68)},   {"Home", x + char(71)},
      {"Up", x + char(72)},    {"PgUp", x + char(73)},   {"Left", x + char(75)},  {"Right", x + char(77)},
      {"End", x + char(79)},   {"Down", x + char(80)},   {"PgDn", x + char(81)},  {"Ins", x + char(82)},
      {"Del", x + char(83)},   {"Ctrl+F3", x + char(96)}, {"Ctrl+F4", x + char(97)}, {"Ctrl+F5", x + char(98)},
      {"Ctrl+F10", x + char(103)}, {"Ctrl+End", x + char(117)}, {"Ctrl+Home", x + char(119)},
      {"Shift+F1", x + char(84)}, {"Alt+F10", x + char(113)},
      {"F11", x + char(133)},  {"F0", ""},              {"Ctrl+F11", ""},        {"Enterr", ""},
      {"Ctrl+1", ""},
      // The edit keys: their DOS character, marked undo (1) or redo (2).
      {"Ctrl+Z", "\x1A\x01"}, {"ctrl+y", "\x19\x02"}, {"Ctrl+Shift+Z", "\x1A\x02"},
  };
  for (const Case& c : cases) EXPECT_EQ(vx::platform::keyCodeForName(c.name), c.code) << c.name;
}

// The edit keys reach an undo point as commands and every other reader as
// the control characters they always were; an ordinary key at the head of
// the queue is left for the reader it was typed for.
TEST(EditKeys, UndoPointsTakeThemReadersSeeTheDosCharacter) {
  using vx::platform::EditKey;
  vx::test::Harness h(withScript("key Ctrl+Z\nkey Ctrl+Shift+Z\nkey Ctrl+Y\nkey a\nkey Ctrl+Z\nwait 5"));
  Machine& m = h.machine();
  EXPECT_EQ(m.takeEditKey(), EditKey::Undo);
  EXPECT_EQ(m.takeEditKey(), EditKey::Redo);
  EXPECT_EQ(m.takeEditKey(), EditKey::Redo);
  EXPECT_EQ(m.takeEditKey(), EditKey::NoKey);  // 'a' is no edit key: it stays queued
  EXPECT_EQ(m.readKey(), "a");
  EXPECT_EQ(m.readKey(), "\x1A");  // a form reads Ctrl+Z as the character 26
  EXPECT_EQ(m.takeEditKey(), EditKey::NoKey);
}

// Alt+Enter is the window's key: headless it does nothing, and the program
// never reads it (a form would take it for Enter).
TEST(EditKeys, AltEnterNeverReachesTheProgram) {
  vx::test::Harness h(withScript("key Alt+Enter\nkey a\nwait 5"));
  EXPECT_EQ(h.machine().readKey(), "a");
}

TEST(EditKeys, WheelStepsReachTheNextMouseSample) {
  vx::test::Harness h(withScript("wheel up 3 100 120\nwheel down\nwait 5"));
  Machine& m = h.machine();
  call(m, 0);
  EXPECT_EQ(m.takeWheel(), 0);
  call(m, 3);  // the move
  const MouseRegs r = call(m, 3);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 120);
  EXPECT_EQ(m.takeWheel(), 3);
  EXPECT_EQ(m.takeWheel(), 0);
  call(m, 3);
  EXPECT_EQ(m.takeWheel(), -1);
}

TEST(KeyNames, Utf8BecomesCodePage437) {
  EXPECT_EQ(vx::platform::utf8ToCp437("M\xC3\xBCller \xC2\xB1\xE2\x96\x88"), "M\x81ller \xF1\xDB");
  EXPECT_EQ(vx::platform::utf8ToCp437("\xE2\x82\xAC"), "?");      // no euro sign in the code page
  EXPECT_EQ(vx::platform::utf8ToCp437("\x81\xFF"), "\x81\xFF");  // not UTF-8: kept as bytes
}

}  // namespace
