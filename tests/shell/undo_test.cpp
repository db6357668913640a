// Undo and redo in scripted sessions: each kind of change undone and
// redone, compared byte for byte with the drawing files saved before and
// after it; undo between the picks of a running command, which goes on on
// the restored drawing; the history's depth and its redo steps; the keys
// in forms; the window's title; the autosave; the wheel's zoom in the side
// menu.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "edit/history.h"
#include "files/block_file.h"
#include "files/drawing_file.h"
#include "shell/app.h"
#include "shell/fixtures.h"
#include "shell/menu.h"
#include "support/counting_backend.h"
#include "support/harness.h"

namespace vx {
namespace {

std::string menuRow(int row) { return "580 " + std::to_string((row - 1) * 16 + 8); }
std::string pickerCell(int k, int r) {
  return std::to_string((k - 1) * kPickerCellWidth + 50) + " " + std::to_string(r * kPickerCellHeight + 30);
}
std::string save(const std::string& name) {
  return "click " + menuRow(2) + "\ntype " + name + "\nkey Enter\nwait 3\n";
}
const std::string kUndo = "key Ctrl+Z\nwait 3\n";
const std::string kRedo = "key Ctrl+Y\nwait 3\n";

// COMPONENTS, symbol 13 at each pixel, then the right button.
std::string place(std::initializer_list<const char*> at) {
  std::string s = "click " + menuRow(8) + "\nclick " + pickerCell(3, 2) + "\nwait 3\n";
  for (const char* p : at) s += "click " + std::string(p) + "\nwait 3\n";
  return s + "click right 10 470\nwait 3\n";
}
// Symbol 13 at (200, 240) and (300, 240), and a wire from the first's
// left pin to the second's right one: a horizontal line at y = 240 whose
// corner (333, 240) is nearer to no instance.
const std::string kTwoAndAWire =
    place({"200 240", "300 240"}) + "click " + menuRow(11) + "\nclick 200 240\nwait 3\nclick 333 240\nwait 3\n" +
    "click right 10 470\nwait 3\n";

model::Drawing parsed(const std::string& text) {
  model::Drawing d;
  d.allocate(1365);
  EXPECT_EQ(files::parseDrawing(text, d), files::LoadOutcome::Loaded);
  return d;
}

// A drawing of one instance of symbol 7, for LOAD to replace the user's by.
std::string otherDrawing() {
  model::Drawing d;
  d.allocate(1365);
  d.view.zoom = 8.0f / 3.0f * 24.5f;
  test::appendInstance(d, 7, 1, 1);
  test::appendNode(d, -5, 1, 1);
  return files::drawingText(d);
}

// A block of two instances of symbol 9 joined by a wire.
std::string blockFile() {
  files::Block b;
  b.instances.push_back({9, 1, 1, 15, 0, 0, 1, 1});
  b.instances.push_back({9, 1, 1, 15, 1, 0, 1, 2});
  b.nodes.push_back({1, -5, 0.5f, 0});
  b.nodes.push_back({2, -5, 1, 0});
  b.wires.push_back({1, 2, 11});
  return files::blockText(b);
}

TEST(Undo, EachKindOfChangeIsOneStepBackAndForth) {
  struct Case {
    const char* what;
    std::string change;
  } cases[] = {
      {"placement", place({"250 300"})},
      {"wire", "click " + menuRow(11) + "\nclick 233 240\nwait 3\nclick 300 240\nwait 3\nclick right 10 470\nwait 3\n"},
      {"splice", "click " + menuRow(8) + "\nkey 2\nwait 3\nclick " + pickerCell(2, 0) +
                     "\nwait 3\nclick 260 240\nwait 3\nclick right 10 470\nwait 3\n"},
      {"move", "click " + menuRow(12) + "\nclick 200 240\nwait 3\nclick 150 100\nwait 3\nclick right 10 470\nwait 3\n"},
      {"flip", "click " + menuRow(13) + "\nclick 200 240\nwait 3\nclick right 10 470\nwait 3\n"},
      {"rotate", "click " + menuRow(14) + "\nclick 300 240\nwait 3\nclick right 10 470\nwait 3\n"},
      {"scale", "click " + menuRow(15) + "\nclick 200 240\nwait 3\nclick right 10 470\nwait 3\n"},
      {"colour", "click " + menuRow(16) + "\nclick 200 240\nwait 3\nclick right 10 470\nwait 3\n"},
      {"delete", "click " + menuRow(17) + "\nclick 300 240\nwait 3\nclick right 10 470\nwait 3\n"},
      {"wire delete", "click " + menuRow(17) + "\nclick 333 240\nwait 3\nclick right 10 470\nwait 3\n"},
      {"attribute form", "click " + menuRow(18) + "\nclick 200 240\nwait 3\ntype 4711\nkey Enter\nwait 3\n" +
                             "click right 10 470\nwait 3\n"},
      {"text", "click " + menuRow(10) + "\nwait 3\nclick 100 400\nwait 3\ntype HELLO\nkey Enter\nwait 3\n" +
                   "click right 10 470\nwait 3\n"},
      {"block load", "click " + menuRow(5) + "\nwait 5\nclick 50 5\nwait 5\nclick 100 100\nwait 5\n"},
      {"block move", "click " + menuRow(7) + "\nmove 150 200\npress left\nmove 250 280\nrelease\nwait 3\n" +
                         "move 200 240\npress left\nmove 200 100\nrelease\nwait 5\n"},
      {"load", "click " + menuRow(1) + "\nwait 5\nclick 50 5\nwait 5\n"},
  };
  for (const Case& k : cases) {
    test::StartedProgram p;
    test::writeText(p.path("0LOAD.#00"), otherDrawing());
    test::writeText(p.path("BLK.CIR"), blockFile());
    ASSERT_EQ(p.start(kTwoAndAWire + save("B") + k.change + save("A") + kUndo + save("U") + kRedo + save("R") +
                      kUndo + "key Ctrl+Shift+Z\nwait 3\n" + save("S")),
              0);
    p.loop();
    const std::string before = test::readFile(p.path("B.#00")), after = test::readFile(p.path("A.#00"));
    ASSERT_FALSE(before.empty()) << k.what;
    EXPECT_NE(before, after) << k.what << ": the change changed nothing";
    EXPECT_EQ(test::readFile(p.path("U.#00")), before) << k.what << ": undo";
    EXPECT_EQ(test::readFile(p.path("R.#00")), after) << k.what << ": redo (Ctrl+Y)";
    EXPECT_EQ(test::readFile(p.path("S.#00")), after) << k.what << ": redo (Ctrl+Shift+Z)";
  }
}

// An undo between two picks takes back the last change and leaves the
// command running: its next pick works on the restored drawing.
TEST(Undo, InsideARunningCommand) {
  struct Case {
    const char* what;
    std::string session;
    int instances, wires;
    float x1;  // instance 1's x afterwards, in pixels of the start view
  } cases[] = {
      // Two placements, the second undone, a third: instances 1 and "3".
      {"components", "click " + menuRow(8) + "\nclick " + pickerCell(3, 2) +
                         "\nwait 3\nclick 100 100\nwait 3\nclick 400 100\nwait 3\n" + kUndo +
                         "click 400 300\nwait 3\nclick right 10 470\nwait 3\n",
       4, 1, 200},
      // A wire, undone, and another from the first's left pin.
      {"line", "click " + menuRow(11) + "\nclick 233 240\nwait 3\nclick 300 240\nwait 3\n" + kUndo +
                   "click 200 240\nwait 3\nclick 300 240\nwait 3\nclick right 10 470\nwait 3\n",
       2, 2, 200},
      // A move, undone, and the same instance moved elsewhere.
      {"move", "click " + menuRow(12) + "\nclick 200 240\nwait 3\nclick 100 100\nwait 3\n" + kUndo +
                   "click 200 240\nwait 3\nclick 150 240\nwait 3\nclick right 10 470\nwait 3\n",
       2, 1, 150},
  };
  for (const Case& k : cases) {
    test::StartedProgram p;
    ASSERT_EQ(p.start(kTwoAndAWire + k.session + save("F")), 0);
    p.loop();
    const model::Drawing d = parsed(test::readFile(p.path("F.#00")));
    EXPECT_EQ(d.instanceCount, k.instances) << k.what;
    EXPECT_EQ(d.wireCount, k.wires) << k.what;
    float x = 0, y = 0;
    render::screenToWorld(d.view, p.ctx().geometry, int(k.x1), 240, x, y);
    EXPECT_FLOAT_EQ(d.instances.x[1], render::snap(p.ctx().snap, x)) << k.what;
    if (std::string(k.what) == "line") {
      // The wire drawn after the undo runs from the first's left pin.
      EXPECT_EQ(d.wires.fromNode[2], 1) << k.what;
      EXPECT_EQ(d.wires.toNode[2], 3) << k.what;
    }
    if (std::string(k.what) == "components") {
      EXPECT_EQ(d.lastInstanceNumber, 4) << "the undone placement's number is given again";
    }
  }
}

// Ctrl+Z pressed during a drag, where no undo is taken, waits in the
// keyboard buffer and is taken when the menu comes back: it undoes the
// BLOCK MOVE the drag was part of.
TEST(Undo, KeyPressedDuringADragIsTakenWhenTheMenuComesBack) {
  test::StartedProgram p;
  ASSERT_EQ(p.start(kTwoAndAWire + save("B") + "click " + menuRow(7) + "\nmove 150 200\npress left\n" + kUndo +
                    "move 250 280\nrelease\nwait 3\nmove 200 240\npress left\nmove 200 100\nrelease\nwait 5\n" +
                    save("U")),
            0);
  p.loop();
  EXPECT_EQ(test::readFile(p.path("U.#00")), test::readFile(p.path("B.#00")));
  EXPECT_EQ(p.ctx().history.redoSteps(), 1u) << "the block move is the step undone";
}

// A change after an undo forgets the redo steps; with nothing to undo or
// redo the keys change nothing.
TEST(Undo, NewChangeForgetsRedoAndEmptyHistoryChangesNothing) {
  test::StartedProgram p;
  ASSERT_EQ(p.start(kUndo + kRedo + place({"100 100", "200 100"}) + kUndo + place({"300 100"}) + kRedo + save("F")),
            0);
  p.loop();
  const model::Drawing d = parsed(test::readFile(p.path("F.#00")));
  ASSERT_EQ(d.instanceCount, 2);
  EXPECT_LT(d.instances.x[1], d.instances.x[2]);
  float x = 0, y = 0;
  render::screenToWorld(d.view, p.ctx().geometry, 300, 100, x, y);
  EXPECT_FLOAT_EQ(d.instances.x[2], render::snap(p.ctx().snap, x));
  EXPECT_EQ(p.ctx().history.redoSteps(), 0u);
}

// Forms and dialogs read the keys as the control characters they were: a
// file name typed with Ctrl+Z in the middle is the name, nothing undone.
TEST(Undo, FormsTakeTheKeysAsTheirCharacters) {
  test::StartedProgram p;
  ASSERT_EQ(p.start(place({"100 100"}) + "click " + menuRow(2) + "\ntype PL\nkey Ctrl+Z\nkey Ctrl+Y\ntype AN\n" +
                    "key Enter\nwait 3\n"),
            0);
  p.loop();
  EXPECT_EQ(parsed(test::readFile(p.path("PLAN.#00"))).instanceCount, 1);
}

// The title names the drawing's file and marks changes since SAVE or LOAD;
// an undo back to the saved state takes the mark away.
TEST(Undo, WindowTitleFollowsSaveAndChanges) {
  test::StartedProgram p;
  ASSERT_EQ(p.start(place({"100 100"}) + save("PLAN") + place({"200 100"}) + kUndo + kRedo +
                    "click " + menuRow(21) + "\nwait 3\n"),
            0);
  std::vector<std::string> titles{p.machine().title()};
  p.ctx().afterCommand = [&](Session& c) { titles.push_back(c.machine.title()); };
  p.loop();
  const std::vector<std::string> want{"VELLUMAX", "VELLUMAX *", "VELLUMAX - PLAN.#00", "VELLUMAX - PLAN.#00 *",
                                      "VELLUMAX - PLAN.#00", "VELLUMAX - PLAN.#00 *", "VELLUMAX - PLAN.#00 *"};
  EXPECT_EQ(titles, want);
}

// The history on its own: 200 steps kept, the oldest dropped, states
// restored exactly, the redo steps forgotten by a new change.
TEST(History, KeepsTwoHundredStepsAndDropsTheOldest) {
  model::Drawing d;
  d.allocate(300);
  edit::History h;
  h.reset(d);
  std::vector<std::string> texts{files::drawingText(d)};
  for (int i = 1; i <= 205; ++i) {
    test::appendInstance(d, 1 + i % 400, float(i), float(-i));
    if (i % 3 == 0) d.textStore += std::string(1, model::kRecStart) + "x";
    ASSERT_TRUE(h.commit(d));
    texts.push_back(files::drawingText(d));
  }
  EXPECT_FALSE(h.commit(d)) << "no change, no step";
  EXPECT_EQ(h.undoSteps(), edit::History::kSteps);
  for (int i = 204; i >= 5; --i) {
    ASSERT_TRUE(h.undo(d));
    ASSERT_EQ(files::drawingText(d), texts[size_t(i)]) << i;
  }
  EXPECT_FALSE(h.undo(d)) << "the oldest five are gone";
  EXPECT_EQ(files::drawingText(d), texts[5]);
  ASSERT_TRUE(h.redo(d));
  EXPECT_EQ(files::drawingText(d), texts[6]);
  // A change not committed yet is the step an undo takes back.
  d.instances.color[1] = 3;
  ASSERT_TRUE(h.undo(d));
  EXPECT_EQ(files::drawingText(d), texts[6]);
  EXPECT_EQ(h.redoSteps(), 1u);
  d.instances.x[1] = 99;
  EXPECT_TRUE(h.commit(d));
  EXPECT_EQ(h.redoSteps(), 0u);
  EXPECT_FALSE(h.redo(d));
}

// Autosave counts polls in a script run (given an interval), writes only
// while there are changes not written yet, and QUIT removes the file.
TEST(Autosave, WrittenWhileChangedAndRemovedAtQuit) {
  test::StartedProgram p;
  platform::MachineOptions mo;
  mo.autosaveInterval = 200;
  ASSERT_EQ(p.start(place({"100 100"}) + "wait 400\n", mo), 0);
  p.loop();
  EXPECT_FALSE(std::filesystem::exists(p.path(edit::kAutosaveFile))) << "QUIT removes it";
  test::StartedProgram q;
  ASSERT_EQ(q.start(place({"100 100"}) + "wait 400\n", mo), 0);
  try {
    mainLoop(q.ctx());
  } catch (const platform::QuitRequest&) {
  }
  // The run ended without QUIT: the autosave holds the placement.
  const model::Drawing d = parsed(test::readFile(q.path(edit::kAutosaveFile)));
  EXPECT_EQ(d.instanceCount, 1);
  // LOAD's list shows it.
  const auto names = q.machine().dos().search("*.#*");
  EXPECT_NE(std::find(names.begin(), names.end(), "AUTOSAVE.###"), names.end());
}

TEST(Autosave, NoneInAScriptRunByDefault) {
  test::StartedProgram p;
  ASSERT_EQ(p.start(place({"100 100"}) + "wait 100000\n"), 0);
  try {
    mainLoop(p.ctx());
  } catch (const platform::QuitRequest&) {
  }
  EXPECT_FALSE(std::filesystem::exists(p.path(edit::kAutosaveFile)));
}

// With nothing to undo or redo the keys beep and change nothing; an
// autosave into a folder that cannot be written says nothing.
TEST(Undo, NothingToStepBeepsAndAFailedAutosaveIsSilent) {
  int beeps = 0;
  platform::MachineOptions mo;
  mo.workDir = "/no/such/folder";
  mo.autosaveInterval = 1;
  platform::Machine m(mo, std::make_unique<test::CountingBackend>(beeps));
  Session c(m);
  c.drawing.allocate(15);
  m.screen().setMode(12);
  render::geometryForMode(12, c.geometry);
  c.history.reset(c.drawing);
  EXPECT_FALSE(edit::stepHistory(c, platform::EditKey::Undo));
  EXPECT_FALSE(edit::stepHistory(c, platform::EditKey::Redo));
  EXPECT_EQ(beeps, 2);
  test::appendNode(c.drawing, -5, 1, 1);
  EXPECT_TRUE(edit::stepHistory(c, platform::EditKey::Undo));
  EXPECT_EQ(c.drawing.nodeCount, 0);
  EXPECT_TRUE(edit::stepHistory(c, platform::EditKey::Redo));
  EXPECT_EQ(c.drawing.nodeCount, 1);
  EXPECT_FALSE(edit::stepHistory(c, platform::EditKey::Redo));
  EXPECT_EQ(beeps, 3);
  EXPECT_NO_THROW(edit::autosaveIfDue(c));  // a message would wait for a key: none comes here
  EXPECT_EQ(m.screen().textAt(1, 1, 20), std::string(20, ' '));
}

// The wheel in the side menu zooms by 2 a step about the pointer, kept in
// ZOOM SCALE's limits; the drawing is no part of it (no undo step).
TEST(Wheel, ZoomsAboutThePointerInTheMenu) {
  struct Case {
    std::string steps;
    float factor;  // of the start zoom; 0: the upper limit
    int px, py;    // the pixel that keeps its drawing point (factor != 0)
  } cases[] = {
      {"wheel up 200 240\n", 2, 200, 240},
      {"wheel down 2 450 100\n", 0.25f, 450, 100},
      {"wheel up 200 240\nwait 3\nwheel up 10 90 300\n", 0, 0, 0},
  };
  for (const Case& k : cases) {
    test::StartedProgram p;
    ASSERT_EQ(p.start("wait 3\n" + k.steps + "wait 5\n"), 0);
    Session& c = p.ctx();
    const model::ViewState v0 = c.view();
    p.loop();
    const model::ViewState& v = c.view();
    EXPECT_FLOAT_EQ(v.zoom, k.factor == 0 ? 600.0f : v0.zoom * k.factor) << k.steps;
    if (k.factor != 0) {
      float x0, y0, x1, y1;
      render::screenToWorld(v0, c.geometry, k.px, k.py, x0, y0);
      render::screenToWorld(v, c.geometry, k.px, k.py, x1, y1);
      EXPECT_NEAR(x1, x0, 1e-4) << k.steps;
      EXPECT_NEAR(y1, y0, 1e-4) << k.steps;
    }
    EXPECT_EQ(c.history.undoSteps(), 0u) << "the view is no step";
  }
}

}  // namespace
}  // namespace vx
