// Golden images of fixture drawings rendered headless with the real library
// and font: every symbol group with its label or attribute texts, all
// rotations and flips, wires solid and dashed, hops at 30 pixels per unit
// and none at 25, junctions hidden and shown, labels at scale 1 and none at
// scale 2, text at 0 and 90 degrees.
#include <gtest/gtest.h>

#include <functional>

#include "model/drawing.h"
#include "render/fixtures.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "edit/viewcmd.h"
#include "support/harness.h"

using namespace vx;
using namespace vx::render;

namespace {

std::string golden(const std::string& name) { return std::string(VX_TEST_DIR) + "/golden/" + name; }

test::HarnessOptions withLibrary() {
  test::HarnessOptions o;
  o.loadLibrary = true;
  return o;
}

struct Golden : ::testing::Test {
  test::Harness h{withLibrary()};
  Session& c = h.ctx();
  void SetUp() override {
    ASSERT_GT(c.library.symbolStart[401], 0) << "the symbol library was not built into " << test::dataDir();
    ASSERT_GT(c.font.at('A', 0, 1), 0) << "the font was not built into " << test::dataDir();
  }
  // Places an instance as the placement command does (its nodes are made)
  // and returns the row of its first node.
  int place(int symbol, float x, float y, int flip = 1, int rotation = 1, int color = 15, float scale = 1) {
    const int row = test::addInstance(c, symbol, x, y, flip, rotation, color, scale);
    const int first = c.drawing.nodeCount + 1;
    c.flags.renderMode = model::RenderMode::Place;
    renderInstance(c, row, symbol, flip, rotation, x, y, color);
    return first;
  }
  void text(int row, const std::string& t) { model::appendRecord(c.drawing.textStore, float(row), t); }
};

}  // namespace

TEST_F(Golden, SymbolGroupsWithLabelsAndTexts) {
  c.view() = {40, 0, 0};
  const std::string sep1(1, model::kSep1), sep2(1, model::kSep2);
  place(3, 1, 10.5f, 1, 1, 15);       // C
  place(10, 5.5f, 10.5f, 1, 1, 14);   // PM
  place(30, 8, 10.5f, 1, 1, 10);      // CND
  place(37, 11, 10.5f, 1, 1, 13);     // R
  place(45, 14, 10.5f, 1, 1, 12);     // F
  place(60, 2.2f, 7.5f, 1, 1, 11);    // D
  place(95, 6.5f, 7.5f, 1, 1, 9);     // I
  place(129, 9.5f, 7.5f, 1, 1, 15);   // FL
  place(130, 12, 7.5f, 1, 1, 14);     // EL
  place(121, 14.5f, 7.5f, 1, 1, 7);   // no label
  place(127, 2, 4.5f, 1, 1, 11);
  text(c.drawing.instanceCount, "S1" + sep1 + "B1 closed" + sep2 + "Y1 on");
  place(137, 6, 4.5f, 1, 1, 10);
  text(c.drawing.instanceCount, "a" + sep1 + "b" + sep2 + "Y2 off");
  place(138, 10, 4.5f, 1, 1, 13);
  text(c.drawing.instanceCount, "S2" + sep1 + "T1" + sep2 + "wait");
  place(151, 13.5f, 4.5f, 1, 1, 15);
  text(c.drawing.instanceCount, "K1");
  place(178, 1, 1.5f, 1, 1, 14);
  text(c.drawing.instanceCount, "X12");
  place(171, 3, 1.5f, 1, 1, 12);
  place(200, 4.5f, 1.5f, 1, 1, 15, 0.25f);
  text(c.drawing.instanceCount, "Text at 0");
  place(200, 12.5f, 0.5f, 1, 2, 11, 0.25f);
  text(c.drawing.instanceCount, "Up at 90");
  place(250, 9.5f, 1.5f, 1, 1, 9);
  place(26, 14.5f, 1.5f, 1, 1, 15);
  redrawAll(c);
  EXPECT_TRUE(test::matchesGolden(c.screen, golden("groups.png")));
}

// Whether an instance shows anything beside its strokes: the picture with
// labels on against the picture with them off. Electrical devices and tags
// show nothing until a reference is typed; the label groups show their
// number at once; rails show nothing even with a record.
TEST_F(Golden, WhatEachGroupShowsBesideItself) {
  struct Case {
    int symbol;
    const char* record;  // nullptr: no record
    bool shows;
  } cases[] = {
      {3, nullptr, true},   {60, nullptr, true}, {153, nullptr, false}, {153, "S1", true},
      {155, nullptr, false}, {155, "K1", true}, {178, nullptr, false}, {178, "X1", true},
      {171, nullptr, false}, {171, "L1", false},
  };
  c.view() = {40, 0, 0};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.symbol) + (k.record ? std::string(" ") + k.record : std::string()));
    c.drawing.clear();
    place(k.symbol, 8, 6);
    if (k.record) text(c.drawing.instanceCount, k.record);
    c.flags.showLabels = true;
    redrawAll(c);
    const std::vector<uint8_t> on = c.screen.pixels();
    c.flags.showLabels = false;
    redrawAll(c);
    EXPECT_EQ(on != c.screen.pixels(), k.shows);
  }
}

// The grid with F7 on after ZOOM ALL of a drawing 60 units wide: its dots
// would be 8 pixels apart or closer, so none is drawn; zoomed in, it is.
TEST_F(Golden, GridIsLeftOutWhenZoomedFarOut) {
  c.flags.gridVisible = true;
  place(3, 0, 0);
  place(3, 60, 40);
  edit::zoomAll(c);
  redrawAll(c);
  EXPECT_LE(c.view().zoom / 8, 8.0f);
  EXPECT_EQ(test::countColor(c.screen, 7), 0);
  c.view().zoom *= 8;
  redrawAll(c);
  EXPECT_GT(test::countColor(c.screen, 7), 0);
}

TEST_F(Golden, RotationsAndFlips) {
  // A valve (centred on its insertion point) and a cylinder (reaching about
  // 1.1 units along its axis) in every rotation, as defined and mirrored.
  c.view() = {30, 0, 0};
  const int symbols[] = {60, 3};
  for (int s = 0; s < 2; ++s)
    for (int f = 0; f < 2; ++f)
      for (int r = 1; r <= 4; ++r) {
        const int flip = f ? -1 : 1;
        const float reach = s ? 1.1f : 0;
        const float ox = r == 1 ? float(flip) * reach : r == 3 ? -float(flip) * reach : 0;
        const float oy = r == 2 ? reach : r == 4 ? -reach : 0;
        const float cx = 2.7f + float(r - 1) * 5.3f, cy = 14 - float(2 * s + f) * 4;
        place(symbols[s], cx - ox, cy - oy, flip, r, 9 + 2 * s + f);
      }
  redrawAll(c);
  EXPECT_TRUE(test::matchesGolden(c.screen, golden("orientations.png")));
}

namespace {

// Wires of every dash class, crossings, two junctions and two cylinders.
void wireFixture(Session& c, const std::function<int(int, float, float, int, float)>& place) {
  auto& d = c.drawing;
  auto node = [&](float kind, float x, float y) { return test::addNode(c, kind, x, y); };
  // The cylinder at scale 1 shows its label, the one at scale 2 does not.
  const int cyl1 = place(3, 2, 12, 15, 1);
  const int cyl2 = place(3, 10, 12, 15, 2);
  // Main lines from the cylinders' ports, solid; a pilot line, dashed.
  const int a = node(-5, 3, 6), b = node(-15, 12, 6), p = node(-15, 6, 3);
  d.appendWire(cyl1, a, 11);
  d.appendWire(cyl2, b, 15);
  d.appendWire(a, p, 15);
  // Electrical (-55) and step-chart (-75) lines are solid.
  const int e1 = node(-55, 1, 1), e2 = node(-55, 8, 2.5f), s1 = node(-75, 14, 1), s2 = node(-75, 18, 4);
  d.appendWire(e1, e2, 13);
  d.appendWire(s1, s2, 13);
  // A ladder of crossings: verticals first, then horizontals across them.
  for (int i = 0; i < 4; ++i) {
    const float x = 14.5f + float(i) * 1.0f;
    d.appendWire(node(-5, x, 7), node(-5, x, 11), 11);
  }
  d.appendWire(node(-5, 13.5f, 9), node(-15, 19, 8.5f), 15);
  d.appendWire(node(-5, 19.5f, 10), node(-5, 13.75f, 7.5f), 11);
  // A junction with two wire ends is hidden, one with three is shown.
  const int j1 = place(27, 6, 9, 14, 1), j2 = place(27, 9, 9, 14, 1);
  d.appendWire(node(-5, 4.5f, 10), j1, 11);
  d.appendWire(j1, node(-5, 7.5f, 7.5f), 11);
  d.appendWire(node(-5, 8, 10.5f), j2, 11);
  d.appendWire(j2, node(-5, 10, 7.5f), 11);
  d.appendWire(node(-5, 9, 5), j2, 11);
}

}  // namespace

TEST_F(Golden, WiresWithHopsAtThirty) {
  wireFixture(c, [&](int s, float x, float y, int color, float scale) { return place(s, x, y, 1, 1, color, scale); });
  c.view() = {30, 0, 0};
  redrawAll(c);
  EXPECT_TRUE(test::matchesGolden(c.screen, golden("wires-zoom30.png")));
}

TEST_F(Golden, WiresWithoutHopsAtTwentyFive) {
  wireFixture(c, [&](int s, float x, float y, int color, float scale) { return place(s, x, y, 1, 1, color, scale); });
  c.view() = {25, 0, 0};
  redrawAll(c);
  EXPECT_TRUE(test::matchesGolden(c.screen, golden("wires-zoom25.png")));
}

TEST_F(Golden, JunctionsHiddenWithTwoWireEndsShownWithThree) {
  auto& d = c.drawing;
  auto node = [&](float x, float y) { return test::addNode(c, -5, x, y); };
  const int j1 = place(27, 5.5f, 9, 1, 1, 14), j2 = place(27, 8, 9, 1, 1, 14);
  d.appendWire(node(4.75f, 10), j1, 11);
  d.appendWire(j1, node(6.5f, 8), 11);
  d.appendWire(node(7.25f, 10), j2, 11);
  d.appendWire(j2, node(9, 8), 11);
  d.appendWire(node(8, 7.5f), j2, 11);
  c.view() = {120, 4.5f, 7};
  redrawAll(c);
  EXPECT_TRUE(test::matchesGolden(c.screen, golden("junctions.png")));
}
