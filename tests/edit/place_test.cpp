// Placement, junction splicing and the LINE command, driven by scripted
// clicks at the pixels of drawing points.
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "edit/place.h"
#include "render/redraw.h"
#include "support/harness.h"

namespace vx {
namespace {

using namespace vx::test::edit;

// The command tests build a fresh session, put nodes, wires or instances straight into its
// drawing, queue a pointer script and then call the editing command, which takes its clicks from
// that queue. The script has to be queued before the call, because the command keeps control until
// the scripted right click ends it. Results are read back from the drawing's tables, whose rows
// count from 1, and from screen pixels. Joinable and findNearestNode are tested alone first; LINE
// then shows the same pairings of kinds end to end, and the splice tests show what a placed
// junction does to an existing wire.
TEST(Joinability, KindSums) {
  struct Case {
    float a, b;
    bool joins;
    int lineClass;
  } cases[] = {
      {-5, -5, true, 11},     {-10, -10, true, 15},   {-5, -15, true, 15},   {-15, -15, true, 15},
      {-25, -25, true, 15},   {-26, -25, false, 0},   {-10, -60, false, 0},  {-5, -55, false, 0},
      {-15, -55, false, 0},   {-5, -75, false, 0},    {-55, -55, true, 13},  {-50, -50, true, 13},
      {-30, -75, false, 0},   {-49, -51, false, 0},   {-60, -70, false, 0},  {-55, -75, false, 0},
      {-75, -75, true, 13},   {-100, -100, true, 13}, {-1, -2, true, 11},
  };
  // Two rules show in the table. Fluid pairs go by their sum: -25 and -25 reach -50 and join, -26
  // and -25 reach -51 and do not. From -50 down the kinds must be equal: -50/-50 and -49/-51 both
  // sum to -100, yet only the first joins.
  for (const Case& k : cases) {
    int cls = -1;
    EXPECT_EQ(edit::joinable(k.a, k.b, cls), k.joins) << k.a << " " << k.b;
    // The class is compared for joined pairs only; what a refusal leaves in cls is not fixed here.
    if (k.joins) {
      EXPECT_EQ(cls, k.lineClass) << k.a << " " << k.b;
    }
  }
}

TEST(NearestNode, LowestRowWinsTies) {
  test::Harness h(rigOptions());
  Session& c = h.ctx();
  // Node rows start at 1, so 0 is free to mean that the drawing has no node.
  EXPECT_EQ(edit::findNearestNode(c.drawing, 1, 1), 0);
  addNode(c, -5, 2, 2);
  addNode(c, -5, 0, 0);
  addNode(c, -5, 2, 2);
  addNode(c, -5, 50, 50);
  // Nodes 1 and 3 share the point (2, 2), so distance cannot separate them and the row decides.
  EXPECT_EQ(edit::findNearestNode(c.drawing, 1.9f, 2.2f), 1);
  EXPECT_EQ(edit::findNearestNode(c.drawing, 1, 1), 1);  // as near as node 2: the lower row
  // Squared distances: 1.62 to node 2 at (0, 0) against 2.42 to nodes 1 and 3.
  EXPECT_EQ(edit::findNearestNode(c.drawing, 0.9f, 0.9f), 2);
  EXPECT_EQ(edit::findNearestNode(c.drawing, 900, 900), 4);  // no maximum distance
}

// LINE between nodes of given kinds; the clicks land on the nodes.
TEST(LineCommand, JoinsOrRefuses) {
  struct Case {
    const char* what;
    float kindA, kindB;
    float bx, by;  // second node (the first is at (2, 2))
    bool sameNodeTwice;
    int wires;
    int lineClass;
  } cases[] = {
      {"-10/-10 dashed", -10, -10, 5, 4, false, 1, 15},
      {"-5/-5 solid", -5, -5, 5, 4, false, 1, 11},
      {"-55/-55 electrical", -55, -55, 5, 4, false, 1, 13},
      {"-75/-75 step chart", -75, -75, 5, 4, false, 1, 13},
      {"-30/-75 refused", -30, -75, 5, 4, false, 0, 0},
      {"-10/-60 refused", -10, -60, 5, 4, false, 0, 0},
      {"-5/-55 fluid to electrical refused", -5, -55, 5, 4, false, 0, 0},
      {"the same node twice", -5, -5, 5, 4, true, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::Harness h(rigOptions());
    Session& c = h.ctx();
    addNode(c, k.kindA, 2, 2);
    addNode(c, k.kindB, k.bx, k.by);
    addNode(c, -5, 8, 6);  // a bystander
    const float tx = k.sameNodeTwice ? 2 : k.bx, ty = k.sameNodeTwice ? 2 : k.by;
    h.script(clickAt(c, 2, 2) + clickAt(c, tx, ty) + "click right\n");
    // Must differ from 11, the colour the new wire is drawn in, or a pen that was not restored
    // would go unnoticed.
    c.pen.currentColor = 7;
    edit::lineCommand(c);
    ASSERT_EQ(c.drawing.wireCount, k.wires);
    EXPECT_EQ(c.pen.currentColor, 7);
    EXPECT_EQ(c.pen.lineType, 0);
    if (k.wires == 0) continue;
    const int second = k.sameNodeTwice ? 1 : 2;
    EXPECT_EQ(c.drawing.wires.fromNode[1], 1);
    EXPECT_EQ(c.drawing.wires.toNode[1], second);
    EXPECT_EQ(c.drawing.wires.lineClass[1], k.lineClass);
    // Drawn at once in colour 11: along (2, 2)-(5, 2) and (5, 2)-(5, 4).
    const render::Pixel a = pixelOf(c, 2, 2), corner = pixelOf(c, 5, 2);
    int lit = 0, dark = 0;
    // Node and corner pixels are left out, so only the stretch between them is counted.
    for (int x = a.x + 1; x < corner.x; ++x) (c.screen.getPixel(x, a.y) == 11 ? lit : dark) += 1;
    EXPECT_GT(lit, 0);
    if (k.lineClass == 15) {
      EXPECT_GT(dark, 0) << "dashed";
    } else {
      EXPECT_EQ(dark, 0) << "solid";
      // Checked for solid classes only: a single pixel of a dashed leg may fall into a gap.
      EXPECT_EQ(pixelAt(c, 5, 3), 11);
    }
  }
}

TEST(LineCommand, SeveralWiresUntilTheRightButton) {
  test::Harness h(rigOptions());
  Session& c = h.ctx();
  addNode(c, -5, 1, 1);
  addNode(c, -5, 3, 2);
  addNode(c, -15, 5, 5);
  // The right button during the rubber line does nothing; a left click ends it.
  h.script(clickAt(c, 1, 1) + moveTo(c, 2, 2) + "click right\n" + clickAt(c, 3, 2) + clickAt(c, 3, 2) +
           clickAt(c, 5, 5) + "click right\n");
  // (3, 2) is clicked twice because each wire needs its own first node: once to end wire 1, once
  // to start wire 2. Had the right button ended the command during the rubber line, no wire would
  // be stored.
  edit::lineCommand(c);
  ASSERT_EQ(c.drawing.wireCount, 2);
  EXPECT_EQ(c.drawing.wires.toNode[1], 2);
  EXPECT_EQ(c.drawing.wires.lineClass[1], 11);
  EXPECT_EQ(c.drawing.wires.fromNode[2], 2);
  EXPECT_EQ(c.drawing.wires.toNode[2], 3);
  // Kinds -5 and -15 sum to -20, which gives class 15; the first pair's -10 gives 11.
  EXPECT_EQ(c.drawing.wires.lineClass[2], 15);
}

TEST(LineCommand, DoesNotStartWithoutRoomOrNodes) {
  test::Harness h(rigOptions());
  Session& c = h.ctx();
  addNode(c, -5, 1, 1);
  h.script(clickAt(c, 1, 1) + clickAt(c, 1, 1));
  edit::lineCommand(c);  // one node only: returns before reading the pointer
  addNode(c, -5, 3, 3);
  while (c.drawing.wireCount < c.drawing.nodeCapacity()) c.drawing.appendWire(1, 2, 11);
  edit::lineCommand(c);  // full wire table
  // The wire table is limited by the node capacity, 60 in this rig.
  EXPECT_EQ(c.drawing.wireCount, 60);
}

class Placement : public ::testing::Test {
 protected:
  // The member h is initialised before this body runs, so the session exists when the library goes
  // into it.
  Placement() : h(rigOptions()) { installLibrary(h.ctx()); }
  test::Harness h;
};

TEST_F(Placement, TenClicksNumberedInOrder) {
  Session& c = h.ctx();
  c.drawing.lastInstanceNumber = 40;  // numbers go on from the last one given
  c.state.defaultColor = 12;
  std::string script;
  // Steps of 0.75 and 0.5 are exact in binary, so the positions that come back from the clicked
  // pixels can be compared without a tolerance.
  for (int i = 0; i < 10; ++i) script += clickAt(c, 1 + 0.75f * i, 1 + 0.5f * i);
  h.script(script + "click right\n");
  edit::placeComponents(c, 1);
  ASSERT_EQ(c.drawing.instanceCount, 10);
  EXPECT_EQ(c.drawing.nodeCount, 20);
  for (int i = 0; i < 10; ++i) {
    // Symbol 1 has two pins, so row r owns nodes 2r - 1 and 2r: the third instance, at x = 2.5,
    // has nodes 5 and 6 at x = 2 and 3.
    const size_t r = size_t(i + 1);
    EXPECT_EQ(c.drawing.instances.number[r], 41 + i);
    EXPECT_EQ(c.drawing.instances.x[r], 1 + 0.75f * i);
    EXPECT_EQ(c.drawing.instances.y[r], 1 + 0.5f * i);
    EXPECT_EQ(c.drawing.instances.symbol[r], 1);
    EXPECT_EQ(c.drawing.instances.flip[r], 1);
    EXPECT_EQ(c.drawing.instances.rotation[r], 1);
    EXPECT_EQ(c.drawing.instances.color[r], 12);
    EXPECT_EQ(c.drawing.instances.scale[r], 1);
    // The pins' nodes, in pin order.
    EXPECT_EQ(c.drawing.nodes.x[2 * r - 1], c.drawing.instances.x[r] - 0.5f);
    EXPECT_EQ(c.drawing.nodes.x[2 * r], c.drawing.instances.x[r] + 0.5f);
    EXPECT_EQ(c.drawing.nodes.kind[2 * r], -5);
  }
  EXPECT_EQ(c.drawing.lastInstanceNumber, 50);
  EXPECT_EQ(pixelAt(c, 1, 0.75f), 12);  // drawn by the closing redraw
}

TEST_F(Placement, FullTableIgnoresClicksAndStillRedraws) {
  Session& c = h.ctx();
  // These rows get no pin nodes, so a node count of 0 at the end shows that the ignored clicks
  // added none either.
  for (int i = 0; i < 15; ++i) addInstance(c, 1, 1 + 0.5f * i, 1);
  c.screen.setPixel(600, 20, 14);  // something the redraw clears
  h.script(clickAt(c, 5, 5) + clickAt(c, 6, 5) + "click right\n");
  edit::placeComponents(c, 1);
  EXPECT_EQ(c.drawing.instanceCount, 15);
  EXPECT_EQ(c.drawing.lastInstanceNumber, 15);
  EXPECT_EQ(c.drawing.nodeCount, 0);
  EXPECT_EQ(c.screen.getPixel(600, 20), 0);
  EXPECT_EQ(pixelAt(c, 1, 0.75f), 15);
}

TEST_F(Placement, TextOpensTheTextForm) {
  Session& c = h.ctx();
  // The button comes up while the form has the keyboard; the move after the
  // form is what the wait for the release sees.
  h.script(clickAt(c, 2, 2) + "type PUMP ON\nkey Down\nkey Ctrl+F3\ntype 0.5\nkey Enter\n" + moveTo(c, 3, 3) +
           "click right\n");
  edit::placeComponents(c, 200);
  ASSERT_EQ(c.drawing.instanceCount, 1);
  // The scale typed into the form takes the place of the 1 a plain placement gets.
  EXPECT_EQ(c.drawing.instances.scale[1], 0.5f);
  EXPECT_EQ(c.drawing.instances.symbol[1], 200);
  // Text is filed under the instance's number, not its row; here both are 1.
  EXPECT_EQ(model::recordText(c.drawing.textStore, 1), "PUMP ON");
}

TEST_F(Placement, RunEndingInTheTextFormLeavesNoHalfMadeRow) {
  Session& c = h.ctx();
  addInstance(c, 1, 5, 5);
  // No Enter follows, so the script runs out inside the form and QuitRequest passes up through
  // placeComponents.
  h.script(clickAt(c, 2, 2) + "type HALF\n");
  EXPECT_THROW(edit::placeComponents(c, 200), platform::QuitRequest);
  EXPECT_EQ(c.drawing.instanceCount, 1);
  // Still the number of the instance added beforehand: the abandoned placement must not use one
  // up.
  EXPECT_EQ(c.drawing.lastInstanceNumber, 1);
  EXPECT_EQ(c.drawing.textStore, "");
  EXPECT_TRUE(c.drawing.consistent());
}

// The worked wire (0, 0) -> (2, 3), class 11, cut by junctions placed on it.
TEST(Splice, JunctionOnTheWorkedWire) {
  // The wire runs along y = 0 to (2, 0) and then up to (2, 3), which is why (1, 0) and (2, 1) lie
  // on it and (1, 1) does not.
  struct Case {
    const char* what;
    int symbol;
    float x, y;
    int lineClass;  // of the wire before
    bool cuts;
    int newClass;
  } cases[] = {
      {"27 on the vertical leg", 27, 2, 1, 11, true, 11},
      {"27 on the horizontal leg", 27, 1, 0, 11, true, 11},
      {"27 off the path", 27, 1, 1, 11, false, 0},
      {"27 on a pilot line", 27, 2, 1, 15, true, 11},
      {"126 on a main line cuts nothing", 126, 2, 1, 11, false, 0},
      {"126 on an electrical line", 126, 1, 0, 13, true, 13},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::Harness h(rigOptions());
    Session& c = h.ctx();
    installLibrary(c);
    // Brings (0, 0), where the wire starts, one unit inside the view instead of onto its corner.
    c.view().originX = c.view().originY = -1;
    const float kind = k.lineClass == 13 ? -55 : -5;
    addNode(c, kind, 0, 0);
    addNode(c, kind, 2, 3);
    c.drawing.appendWire(1, 2, k.lineClass);
    h.script(clickAt(c, k.x, k.y) + "click right\n");
    edit::placeComponents(c, k.symbol);
    // The junction's own pin becomes node 3 whether or not the wire is cut.
    ASSERT_EQ(c.drawing.nodeCount, 3);
    EXPECT_EQ(c.drawing.nodes.x[3], k.x);
    EXPECT_EQ(c.drawing.nodes.y[3], k.y);
    if (!k.cuts) {
      EXPECT_EQ(c.drawing.wireCount, 1);
      EXPECT_EQ(c.drawing.wires.toNode[1], 2);
      continue;
    }
    ASSERT_EQ(c.drawing.wireCount, 2);
    // Row 1 is shortened in place and keeps its class, while the rest is appended as row 2. On the
    // pilot line the halves differ: 15 up to the junction, 11 beyond it.
    EXPECT_EQ(c.drawing.wires.fromNode[1], 1);  // (0, 0) -> the junction
    EXPECT_EQ(c.drawing.wires.toNode[1], 3);
    EXPECT_EQ(c.drawing.wires.lineClass[1], k.lineClass);
    EXPECT_EQ(c.drawing.wires.fromNode[2], 3);  // the junction -> (2, 3)
    EXPECT_EQ(c.drawing.wires.toNode[2], 2);
    EXPECT_EQ(c.drawing.wires.lineClass[2], k.newClass);
  }
}

// Both wires cover the same path. The lower row is cut to end at node 3, row 2 keeps its far end,
// and row 3 is the remainder of row 1.
TEST(Splice, OnlyOneWireIsCut) {
  test::Harness h(rigOptions());
  Session& c = h.ctx();
  installLibrary(c);
  addNode(c, -5, 1, 2);
  addNode(c, -5, 4, 2);
  c.drawing.appendWire(1, 2, 11);
  c.drawing.appendWire(1, 2, 11);
  h.script(clickAt(c, 3, 2) + "click right\n");
  edit::placeComponents(c, 27);
  ASSERT_EQ(c.drawing.wireCount, 3);
  EXPECT_EQ(c.drawing.wires.toNode[1], 3);
  EXPECT_EQ(c.drawing.wires.toNode[2], 2);
}

// A cut needs a free node row for the junction's pin and a free wire row for the second half. If
// either is lacking, the wire must stay whole, since shortening it alone would lose the connection
// to node 2.
TEST(Splice, NoCutWithoutRoom) {
  for (bool nodesFull : {true, false}) {
    SCOPED_TRACE(nodesFull ? "node table full" : "wire table full");
    test::Harness h(rigOptions());
    Session& c = h.ctx();
    installLibrary(c);
    addNode(c, -5, 1, 2);
    addNode(c, -5, 4, 2);
    c.drawing.appendWire(1, 2, 11);
    if (nodesFull)
      while (c.drawing.nodeCount < c.drawing.nodeCapacity()) addNode(c, -5, 9, 7);
    else
      while (c.drawing.wireCount < c.drawing.nodeCapacity()) c.drawing.appendWire(2, 1, 13);
    const int nodes = c.drawing.nodeCount, wires = c.drawing.wireCount;
    h.script(clickAt(c, 3, 2) + "click right\n");
    edit::placeComponents(c, 27);
    EXPECT_EQ(c.drawing.instanceCount, 1);  // placed all the same
    // With a full node table the junction stands without a node; with a full wire table its node
    // is still added.
    EXPECT_EQ(c.drawing.nodeCount, nodesFull ? nodes : nodes + 1);
    EXPECT_EQ(c.drawing.wireCount, wires);
    EXPECT_EQ(c.drawing.wires.toNode[1], 2);
  }
}

}  // namespace
}  // namespace vx
