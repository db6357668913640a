// The editing commands driven by scripted clicks: the value cycles, the
// highlight, picking, deletion with renumbering, nodes and wires following
// a changed instance, and the attribute form chosen by EDIT.
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "edit/editcmd.h"
#include "model/drawing.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "support/harness.h"

namespace vx {
namespace {

using namespace vx::test::edit;
using edit::Picked;

using edit::EditMode;
constexpr EditMode kMove = EditMode::Move, kFlip = EditMode::Flip, kRotate = EditMode::Rotate,
                   kScale = EditMode::Scale, kColor = EditMode::Color, kDelete = EditMode::Delete,
                   kEdit = EditMode::Edit;

class Editing : public ::testing::Test {
 protected:
  Editing() : h(rigOptions()) { installLibrary(h.ctx()); }
  Session& c() { return h.ctx(); }
  // An instance placed as placement does it: the row, then drawn in Place mode.
  int place(int symbol, float x, float y, int color = 15) {
    const int r = addInstance(c(), symbol, x, y, 1, 1, color);
    c().flags.renderMode = model::RenderMode::Place;
    render::renderInstance(c(), r, symbol, 1, 1, x, y, color);
    return r;
  }
  // One pick at (x, y) under the command, then the right button.
  void pickOnce(EditMode mode, float x, float y, const std::string& more = "") {
    h.script(clickAt(c(), x, y) + more + "click right\n");
    edit::editCommand(c(), mode);
  }
  test::Harness h;
};

TEST_F(Editing, ScaleCycles) {
  struct Case {
    int symbol;
    float start;
    std::vector<float> steps;
  } cases[] = {
      {1, 1, {2, 4, 8, 0.125f, 0.25f, 0.5f, 1}},
      {1, 3, {6, 12, 24, 48}},
      {200, 0.25f, {0.25f, 0.25f}},  // text keeps its height
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.start);
    c().drawing.clear();
    const int r = place(k.symbol, 3, 3);
    c().drawing.instances.scale[size_t(r)] = k.start;
    for (float expected : k.steps) {
      pickOnce(kScale, 3, 3);
      EXPECT_EQ(c().drawing.instances.scale[size_t(r)], expected);
    }
  }
}

TEST_F(Editing, RotateFourTimesAndFlipTwiceComeBack) {
  const int r = place(1, 3, 3);
  const size_t i = size_t(r);
  // The second pin (0.5, -0.25) turns 90 degrees counter-clockwise each time.
  const float pinX[] = {3.25f, 2.5f, 2.75f, 3.5f}, pinY[] = {3.5f, 3.25f, 2.5f, 2.75f};
  for (int step = 0; step < 4; ++step) {
    pickOnce(kRotate, 3, 3);
    EXPECT_EQ(c().drawing.instances.rotation[i], step == 3 ? 1 : step + 2);
    EXPECT_EQ(c().drawing.nodes.x[2], pinX[step]) << step;
    EXPECT_EQ(c().drawing.nodes.y[2], pinY[step]) << step;
  }
  pickOnce(kFlip, 3, 3);
  EXPECT_EQ(c().drawing.instances.flip[i], -1);
  EXPECT_EQ(c().drawing.nodes.x[2], 2.5f);  // mirrored
  pickOnce(kFlip, 3, 3);
  EXPECT_EQ(c().drawing.instances.flip[i], 1);
  EXPECT_EQ(c().drawing.nodes.x[1], 2.5f);
  EXPECT_EQ(c().drawing.nodes.x[2], 3.5f);
  EXPECT_EQ(c().drawing.nodeCount, 2);
}

TEST_F(Editing, ColorStepsAndWraps) {
  const int r = place(1, 3, 3, 14);
  render::redrawAll(c());
  pickOnce(kColor, 3, 3);
  EXPECT_EQ(c().drawing.instances.color[size_t(r)], 15);
  EXPECT_EQ(pixelAt(c(), 3, 2.75f), 15);  // drawn over itself in the new colour
  pickOnce(kColor, 3, 3);
  EXPECT_EQ(c().drawing.instances.color[size_t(r)], 0);
  EXPECT_EQ(pixelAt(c(), 3, 2.75f), 0);
}

// The picked instance is shown in its highlight colour while MOVE waits for
// the new position; the run ends there (the script runs out).
TEST(EditHighlight, Colours) {
  struct Case {
    int color, lit;
  } cases[] = {{15, 5}, {9, 15}, {10, 0}, {2, 8}, {0, 6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.color);
    test::Harness h(rigOptions());
    Session& c = h.ctx();
    installLibrary(c);
    addInstance(c, 1, 3, 3, 1, 1, k.color);
    render::redrawAll(c);
    ASSERT_EQ(pixelAt(c, 2.5f, 2.75f), k.color);
    h.script(clickAt(c, 3, 3) + moveTo(c, 7, 6) + moveTo(c, 7.5f, 6));
    EXPECT_THROW(edit::editCommand(c, kMove), platform::QuitRequest);
    EXPECT_EQ(pixelAt(c, 2.5f, 2.75f), k.lit);
    EXPECT_EQ(pixelAt(c, 3.5f, 2.75f), k.lit);
  }
}

TEST_F(Editing, MoveTakesTheWireAlong) {
  const int a = place(1, 3, 3);
  place(1, 6, 5);
  c().drawing.appendWire(2, 3, 11);  // a's right pin to the other's left pin
  pickOnce(kMove, 3, 3, clickAt(c(), 3, 1.5f));
  EXPECT_EQ(c().drawing.instances.x[size_t(a)], 3);
  EXPECT_EQ(c().drawing.instances.y[size_t(a)], 1.5f);
  EXPECT_EQ(c().drawing.nodes.x[2], 3.5f);
  EXPECT_EQ(c().drawing.nodes.y[2], 1.25f);
  EXPECT_EQ(c().drawing.nodes.x[3], 5.5f);  // the far end stays
  EXPECT_EQ(c().drawing.nodes.y[3], 4.75f);
  EXPECT_EQ(c().drawing.wireCount, 1);
  // Redrawn from its new end: along y = 1.25 to x = 5.5, then up.
  EXPECT_EQ(pixelAt(c(), 4.5f, 1.25f), 11);
  EXPECT_EQ(pixelAt(c(), 5.5f, 3), 11);
  EXPECT_NE(pixelAt(c(), 4.5f, 2.75f), 11);
}

TEST_F(Editing, MoveIgnoresTheRightButtonWhileChoosing) {
  const int a = place(1, 3, 3);
  pickOnce(kMove, 3, 3, moveTo(c(), 5, 5) + "click right\n" + clickAt(c(), 6, 4));
  EXPECT_EQ(c().drawing.instances.x[size_t(a)], 6);
  EXPECT_EQ(c().drawing.instances.y[size_t(a)], 4);
  EXPECT_EQ(c().drawing.nodes.x[1], 5.5f);
}

TEST_F(Editing, ASharedPinPositionMovesTheEarlierNode) {
  place(1, 3, 3);      // nodes 1 (2.5, 2.75), 2 (3.5, 2.75)
  place(1, 4, 3);      // nodes 3 (3.5, 2.75), 4 (4.5, 2.75)
  pickOnce(kMove, 4, 3, clickAt(c(), 4, 5));
  EXPECT_EQ(c().drawing.nodes.y[2], 4.75f);  // the earlier instance's node followed
  EXPECT_EQ(c().drawing.nodes.y[3], 2.75f);  // its own stayed
  EXPECT_EQ(c().drawing.nodes.y[4], 4.75f);
}

TEST_F(Editing, DeleteRemovesNodesAndTheirWires) {
  // Ten nodes; the instance's pins sit on nodes 5 and 6.
  const float px[] = {1, 2, 3, 4, 4.5f, 5.5f, 7, 8, 9, 9.5f};
  for (int n = 0; n < 10; ++n) addNode(c(), -5, px[n], n == 4 || n == 5 ? 4.75f : 1);
  addInstance(c(), 1, 5, 5);
  addInstance(c(), 1, 8, 6);
  c().drawing.appendWire(5, 9, 11);
  c().drawing.appendWire(1, 2, 11);
  c().drawing.appendWire(8, 6, 11);
  pickOnce(kDelete, 5, 5);
  auto& d = c().drawing;
  EXPECT_EQ(d.instanceCount, 1);
  EXPECT_EQ(d.instances.x[1], 8);
  EXPECT_EQ(d.nodeCount, 8);
  ASSERT_EQ(d.wireCount, 1);
  EXPECT_EQ(d.wires.fromNode[1], 1);
  EXPECT_EQ(d.wires.toNode[1], 2);
  EXPECT_EQ(d.nodes.x[7], 9);  // the former node 9
  EXPECT_EQ(d.nodes.x[4], 4);
  EXPECT_TRUE(d.consistent());
}

TEST_F(Editing, DeleteKeepsOtherRecords) {
  auto& d = c().drawing;
  const int r1 = addInstance(c(), 1, 2, 2);
  const int r12 = addInstance(c(), 1, 4, 4);
  const int r120 = addInstance(c(), 1, 6, 6);
  d.instances.number[size_t(r12)] = 12;
  d.instances.number[size_t(r120)] = 120;
  (void)r1;
  model::appendRecord(d.textStore, 120, "C");
  model::appendRecord(d.textStore, 12, "B");
  model::appendRecord(d.textStore, 1, "A");
  const std::string before120 = model::wholeRecord(d.textStore, 120), before1 = model::wholeRecord(d.textStore, 1);
  pickOnce(kDelete, 4, 4);  // its pins found no nodes: nothing else goes
  EXPECT_EQ(d.textStore, before120 + before1);
  EXPECT_EQ(d.instanceCount, 2);
  EXPECT_EQ(d.instances.number[2], 120);
}

TEST_F(Editing, DeletingTheLastInstanceKeepsTheCommandUntilTheRightButton) {
  place(1, 3, 3);
  h.script(clickAt(c(), 3, 3) + clickAt(c(), 3, 3) + clickAt(c(), 5, 5) + "click right\n");
  edit::editCommand(c(), kDelete);
  EXPECT_EQ(c().drawing.instanceCount, 0);
  EXPECT_EQ(c().drawing.nodeCount, 0);
  edit::editCommand(c(), kDelete);  // an empty drawing: returns at once
}

TEST_F(Editing, WiresArePickedOnlyForDelete) {
  place(1, 1, 1);
  addNode(c(), -5, 4, 2);
  addNode(c(), -5, 8, 6);
  c().drawing.appendWire(3, 4, 11);  // corner (8, 2)
  for (EditMode mode : {kMove, kFlip, kRotate, kScale, kColor, kEdit}) {
    SCOPED_TRACE(int(mode));
    pickOnce(mode, 7.9f, 2.1f);
    EXPECT_EQ(c().drawing.wireCount, 1);
    EXPECT_EQ(c().drawing.instances.x[1], 1);
    EXPECT_EQ(c().drawing.instances.rotation[1], 1);
    EXPECT_EQ(c().drawing.instances.color[1], 15);
    EXPECT_EQ(c().drawing.textStore, "");
  }
  pickOnce(kDelete, 7.9f, 2.1f);
  EXPECT_EQ(c().drawing.wireCount, 0);
  EXPECT_EQ(c().drawing.nodeCount, 4);  // its end nodes stay
  EXPECT_EQ(c().drawing.instanceCount, 1);
}

TEST_F(Editing, EditChoosesTheFormBySymbol) {
  struct Case {
    int symbol;
    const char* keys;
    std::string record;
  } cases[] = {
      {200, "type NOTE\nkey Enter\n", "NOTE"},
      {151, "type K1\nkey Enter\n", "K1"},
      {127, "type S2\nkey Enter\n", std::string("S2") + char(248) + char(249)},
      {1, "type 74LS00\nkey Enter\n", std::string(1, char(248)) + "74LS00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.symbol);
    c().drawing.clear();
    const int r = addInstance(c(), k.symbol, 3, 3);
    pickOnce(kEdit, 3, 3, k.keys);
    EXPECT_EQ(model::recordText(c().drawing.textStore, c().drawing.instances.number[size_t(r)]), k.record);
  }
}

// A pin that found no room in the node table has no node: the others still
// move with their own pins and deleting takes only the instance's nodes.
TEST_F(Editing, PinsWithoutNodes) {
  addNode(c(), -5, 8, 6);                // an unrelated node
  const int r = addInstance(c(), 1, 3, 3);
  addNode(c(), -5, 3.5f, 2.75f);         // only the second pin has its node
  pickOnce(kRotate, 3, 3);
  EXPECT_EQ(c().drawing.instances.rotation[size_t(r)], 2);
  EXPECT_EQ(c().drawing.nodes.x[1], 8);
  EXPECT_EQ(c().drawing.nodes.y[1], 6);
  EXPECT_EQ(c().drawing.nodes.x[2], 3.25f);
  EXPECT_EQ(c().drawing.nodes.y[2], 3.5f);
  pickOnce(kDelete, 3, 3);
  EXPECT_EQ(c().drawing.nodeCount, 1);
  EXPECT_EQ(c().drawing.nodes.x[1], 8);
}

// Two pins of one instance at the same point both find the first node
// there: deleting the instance removes that node once, and no other
// instance's node goes with it.
TEST_F(Editing, DeleteWithTwoPinsOnOneNode) {
  place(1, 2, 2);  // nodes 1, 2
  place(5, 5, 5);  // nodes 3, 4, both at (5, 5)
  place(1, 7, 2);  // nodes 5, 6
  c().drawing.appendWire(2, 5, 11);
  pickOnce(kDelete, 5, 5);
  const auto& d = c().drawing;
  ASSERT_EQ(d.instanceCount, 2);
  ASSERT_EQ(d.nodeCount, 5);  // node 3 went; its twin stays behind, unwired
  EXPECT_EQ(d.nodes.x[2], 2.5f);
  EXPECT_EQ(d.nodes.x[3], 5);
  EXPECT_EQ(d.nodes.x[4], 6.5f);
  ASSERT_EQ(d.wireCount, 1);
  EXPECT_EQ(d.wires.fromNode[1], 2);
  EXPECT_EQ(d.wires.toNode[1], 4);
  EXPECT_TRUE(d.consistent());
}

TEST(Picking, NearestWithTiesToInstances) {
  test::Harness h(rigOptions());
  Session& c = h.ctx();
  EXPECT_EQ(edit::pickNearestObject(c.drawing, 1, 1).kind, Picked::None);
  addInstance(c, 1, 0, 0);
  addNode(c, -5, 0, 0);
  addNode(c, -5, 4, 4);
  addNode(c, -5, -3, 0);
  c.drawing.appendWire(1, 2, 11);  // corner (4, 0)
  c.drawing.appendWire(3, 1, 11);  // corner (0, 0), the instance's place
  struct Case {
    float x, y;
    Picked::Kind kind;
    int row;
  } cases[] = {{0, 0, Picked::Instance, 1}, {-5, 5, Picked::Instance, 1}, {3.9f, 0.1f, Picked::Wire, 1},
               {0.5f, 0.5f, Picked::Instance, 1}, {2, 0, Picked::Instance, 1}, {2.01f, 0, Picked::Wire, 1},
               {400, 0, Picked::Wire, 1}};
  for (const Case& k : cases) {
    const Picked p = edit::pickNearestObject(c.drawing, k.x, k.y);
    EXPECT_EQ(p.kind, k.kind) << k.x << " " << k.y;
    EXPECT_EQ(p.row, k.row) << k.x << " " << k.y;
  }
  addInstance(c, 1, 4, 0);  // as near as the wire's corner: the instance
  EXPECT_EQ(edit::pickNearestObject(c.drawing, 4, 0).kind, Picked::Instance);
  EXPECT_EQ(edit::pickNearestObject(c.drawing, 4, 0).row, 2);
}

}  // namespace
}  // namespace vx
