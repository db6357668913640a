// F4 in the side menu: the drawing's step diagram written as "STEPS.CIR"
// and placed as BLOCK LOAD places a block, at a click, in one step of
// undo; the right button cancels; a drawing without moves says so.
#include <gtest/gtest.h>

#include "files/block_file.h"
#include "files/drawing_file.h"
#include "shell/fixtures.h"
#include "support/harness.h"

namespace vx {
namespace {

std::string menuRow(int row) { return "580 " + std::to_string((row - 1) * 16 + 8); }
std::string save(const std::string& name) {
  return "click " + menuRow(2) + "\ntype " + name + "\nkey Enter\nwait 3\n";
}
const std::string kLoad = "click " + menuRow(1) + "\nwait 5\nclick 50 5\nwait 5\n";

model::Drawing parsed(const std::string& text) {
  model::Drawing d;
  d.allocate(1365);
  EXPECT_EQ(files::parseDrawing(text, d), files::LoadOutcome::Loaded);
  return d;
}

// Two cylinders and the step chart C1+ C2+ C2- C1- (or no step at all).
std::string chart(bool withSteps) {
  model::Drawing d;
  d.allocate(1365);
  d.view.zoom = 8.0f / 3.0f * 24.5f;
  test::appendInstance(d, 2, 1, 1);
  test::appendInstance(d, 2, 1, 3);
  if (withSteps) {
    const char* actions[] = {"C1+", "C2+", "C2-", "C1-"};
    for (int i = 0; i < 4; ++i) {
      const int r = test::appendInstance(d, 127, 5, float(-2 * i));
      model::appendRecord(d.textStore, d.instances.number[size_t(r)],
                          std::to_string(i + 1) + model::kSep1 + model::kSep2 + actions[i]);
    }
  }
  return files::drawingText(d);
}

void prepare(test::StartedProgram& p, bool withSteps) {
  test::writeText(p.path("0LOAD.#00"), chart(withSteps));
  test::writeText(p.path("ports.dat"), "2 cylinder A B\n");
}

}  // namespace

TEST(StepBlock, F4PlacesTheDiagramAtAClickInOneStepOfUndo) {
  test::StartedProgram p;
  prepare(p, true);
  ASSERT_EQ(p.start(kLoad + save("B") + "key F4\nwait 3\nmove 300 300\nwait 3\nmove 320 310\nwait 3\n" +
                    "click 320 310\nwait 5\n" + save("A") + "key Ctrl+Z\nwait 3\n" + save("U") +
                    "key F4\nwait 3\nclick right 320 310\nwait 5\n" + save("C")),
            0);
  p.loop();
  const std::string before = test::readFile(p.path("B.#00"));
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(test::readFile(p.path("U.#00")), before) << "one undo takes the whole block back";
  EXPECT_EQ(test::readFile(p.path("C.#00")), before) << "the right button cancels";

  // The block written beside the drawing is the one placed.
  files::Block b;
  ASSERT_EQ(files::parseBlock(test::readFile(p.path("STEPS.CIR")), b), files::BlockOutcome::Read);
  const model::Drawing was = parsed(before), placed = parsed(test::readFile(p.path("A.#00")));
  ASSERT_EQ(placed.instanceCount, was.instanceCount + int(b.instances.size()));
  const size_t first = size_t(was.instanceCount) + 1;
  const float dx = placed.instances.x[first] - b.instances[0].dx, dy = placed.instances.y[first] - b.instances[0].dy;
  for (size_t i = 0; i < b.instances.size(); ++i) {
    EXPECT_EQ(placed.instances.symbol[first + i], b.instances[i].symbol) << i;
    EXPECT_FLOAT_EQ(placed.instances.x[first + i], b.instances[i].dx + dx) << i;
    EXPECT_FLOAT_EQ(placed.instances.y[first + i], b.instances[i].dy + dy) << i;
  }
  // The labels' texts came along, under the new numbers.
  EXPECT_NE(placed.textStore.str().find("C 1"), std::string::npos);
}

TEST(StepBlock, F4WithoutMovesSaysSoAndChangesNothing) {
  test::StartedProgram p;
  prepare(p, false);
  ASSERT_EQ(p.start(kLoad + save("B") + "key F4\nwait 3\nexpect-text 1 1  NO STEP OF THE DRAWING MOVES A CYLINDER \n" +
                    "key Enter\nwait 3\n" + save("A")),
            0);
  EXPECT_NO_THROW(p.loop());
  EXPECT_EQ(test::readFile(p.path("A.#00")), test::readFile(p.path("B.#00")));
  EXPECT_FALSE(std::filesystem::exists(p.path("STEPS.CIR")));
}

}  // namespace vx

namespace vx {

// Where the block cannot be had or cannot go: a folder in the way of
// STEPS.CIR (the write's message, a key goes on) and tables too small for
// the block (not placed, as BLOCK LOAD leaves a block too big). Neither
// changes the drawing.
TEST(StepBlock, F4WithAFolderInTheWayOrFullTablesChangesNothing) {
  for (const bool folderInTheWay : {true, false}) {
    SCOPED_TRACE(folderInTheWay ? "STEPS.CIR a folder" : "15 instances at most");
    test::StartedProgram p;
    prepare(p, true);
    platform::MachineOptions mo;
    if (folderInTheWay) std::filesystem::create_directories(p.path("STEPS.CIR"));
    else mo.freeMemory = 100000 + 92 * 15;
    const std::string after = folderInTheWay ? "key Enter\nwait 3\n" : "move 320 310\nwait 3\nclick 320 310\nwait 5\n";
    ASSERT_EQ(p.start(kLoad + save("B") + "key F4\nwait 3\n" + after + save("A"), mo), 0);
    EXPECT_NO_THROW(p.loop());
    const std::string before = test::readFile(p.path("B.#00"));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(test::readFile(p.path("A.#00")), before);
    // The folder stays a folder; with the small tables the block was written, then not placed.
    EXPECT_EQ(std::filesystem::is_directory(p.path("STEPS.CIR")), folderInTheWay);
    EXPECT_EQ(std::filesystem::is_regular_file(p.path("STEPS.CIR")), !folderInTheWay);
  }
}

}  // namespace vx
