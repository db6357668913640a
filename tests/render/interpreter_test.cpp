// The symbol interpreter on small in-code libraries: opcodes and operands,
// the rotation and flip of offsets, arcs under flip, line types that stay in
// force, pins in each render mode and damaged programs.
#include <gtest/gtest.h>

#include "render/fixtures.h"
#include "render/primitives.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "support/harness.h"

using namespace vx;
using namespace vx::render;
using model::RenderMode;

namespace {

// Symbols from 300 up carry neither label nor attribute text.
constexpr int kSym = 300;

struct Interp : ::testing::Test {
  test::Harness h;
  Session& c = h.ctx();
  void SetUp() override {
    c.view() = {10, 0, 0};
    c.drawing.instances.scale[0] = 1;
  }
  void draw(int flip, int rotation, float x = 0, float y = 0, int color = 15) {
    renderInstance(c, 0, kSym, flip, rotation, x, y, color);
  }
};

}  // namespace

TEST_F(Interp, LineThenPinExample) {
  // 80, 1280, 0: a line by (1280, 0); -800, 0, 0: a pin of kind -10 at the insertion point.
  test::setLibrary(c, {{kSym, {80, 1280, 0, -800, 0, 0}}});
  c.flags.renderMode = RenderMode::Place;
  setColor(c, 7);
  draw(1, 1, 2, 3, 14);
  EXPECT_EQ(c.pen.penX, 3);
  EXPECT_EQ(c.pen.penY, 3);
  EXPECT_EQ(c.pen.currentColor, 7);  // the caller's colour comes back
  ASSERT_EQ(c.drawing.nodeCount, 1);
  EXPECT_EQ(c.drawing.nodes.kind[1], -10);
  EXPECT_EQ(c.drawing.nodes.x[1], 2);
  EXPECT_EQ(c.drawing.nodes.y[1], 3);
  EXPECT_EQ(c.screen.getPixel(20, 450), 14);
  EXPECT_EQ(c.screen.getPixel(30, 450), 14);
  draw(1, 2, 2, 3);
  EXPECT_EQ(c.pen.penX, 2);
  EXPECT_EQ(c.pen.penY, 4);
  EXPECT_EQ(c.drawing.nodeCount, 2);
}

TEST_F(Interp, OpcodeIsTheWordDividedBy80TowardZero) {
  // 95 is op 1 (a line); 79 and -79 are op 0 and take no operands; -800 a pin.
  test::setLibrary(c, {{kSym, {79, -79, 95, 640, 0, -800, 128, 256}}});
  c.flags.renderMode = RenderMode::Place;
  draw(1, 1, 1, 1);
  EXPECT_EQ(c.pen.penX, 1.5f);
  ASSERT_EQ(c.drawing.nodeCount, 1);
  EXPECT_EQ(c.drawing.nodes.kind[1], -10);
  EXPECT_FLOAT_EQ(c.drawing.nodes.x[1], 1.1f);
  EXPECT_FLOAT_EQ(c.drawing.nodes.y[1], 1.2f);
}

TEST_F(Interp, OffsetsTurnWithRotationAndMirrorWithFlip) {
  struct Case { int flip, rotation, dx, dy; float x, y; } cases[] = {
      {1, 1, 10, 0, 10, 0},  {-1, 1, 10, 0, -10, 0}, {1, 2, 10, 0, 0, 10},  {-1, 2, 10, 0, 0, 10},
      {1, 2, 0, 10, -10, 0}, {-1, 2, 0, 10, 10, 0},  {1, 3, 10, 5, -10, -5}, {-1, 3, 10, 5, 10, -5},
      {1, 4, 10, 5, 5, -10}, {-1, 4, 10, 5, -5, -10},
      // Flips other than 1 and -1 (a damaged drawing) scale the offset as the matrix has it.
      {0, 1, 10, 5, 0, 5},   {2, 3, 10, 5, -20, -5}, {-3, 2, 10, 5, 15, 10},
  };
  for (const auto& k : cases) {
    test::setLibrary(c, {{kSym, {160, k.dx * 128, k.dy * 128}}});  // a pen move by (dx, dy) / 10 units
    draw(k.flip, k.rotation);
    EXPECT_FLOAT_EQ(c.pen.penX, k.x / 10) << k.flip << " " << k.rotation << " " << k.dx << "," << k.dy;
    EXPECT_FLOAT_EQ(c.pen.penY, k.y / 10) << k.flip << " " << k.rotation << " " << k.dx << "," << k.dy;
  }
}

TEST_F(Interp, OffsetsAndRadiiScaleWithTheRow) {
  test::setLibrary(c, {{kSym, {160, 1280, 640}}});
  c.drawing.instances.scale[0] = 2;
  draw(1, 1);
  EXPECT_EQ(c.pen.penX, 2);
  EXPECT_EQ(c.pen.penY, 1);
}

TEST(WordUnits, AreTheQuotientByTheWordsPerUnit) {
  // Every offset a program word can give, turned or mirrored.
  for (int v = -32768; v <= 32768; ++v) ASSERT_EQ(wordUnits(v), float(v) / 1280.0f) << v;
}

TEST_F(Interp, ArcUnderFlipAndRotation) {
  // An arc from 0 to 90 degrees in rotation 2 with flip -1 is drawn from 0 to 90.
  test::setLibrary(c, {{kSym, {31 * 80, 1280, 0, 90 * 80}}});
  draw(-1, 2, 20, 20, 14);
  test::Harness ref;
  ref.ctx().view() = c.view();
  setColor(ref.ctx(), 14);
  arc(ref.ctx(), 20, 20, 0, 90, 1);
  EXPECT_GT(test::countColor(c.screen, 14), 10);
  EXPECT_EQ(c.screen.pixels(), ref.machine().screen().pixels());
  // In rotation 2 with flip 1 it runs from 90 to 180.
  c.screen.clear();
  ref.ctx().screen.clear();
  draw(1, 2, 20, 20, 14);
  arc(ref.ctx(), 20, 20, 90, 180, 1);
  EXPECT_EQ(c.screen.pixels(), ref.machine().screen().pixels());
}

TEST_F(Interp, EveryOperationStartsWhereThePenStands) {
  // Move by (1, 0), circle of radius 1/2, line up by 1, arc 0..90 of
  // radius 1/2, fill, move by (1, 0), line by (0, -1): the circle, the
  // line, the arc and the fill each start where the pen was left, and the
  // pen ends where the last line ended.
  test::setLibrary(c, {{kSym, {160, 1280, 0, 240, 640, 80, 0, 1280, 31 * 80, 640, 0, 7200, 320, 160, 1280, 0, 80, 0, -1280}}});
  draw(1, 1, 20, 20, 14);
  EXPECT_EQ(c.pen.penX, 22);
  EXPECT_EQ(c.pen.penY, 20);
  test::Harness ref;
  Session& r = ref.ctx();
  r.view() = c.view();
  setColor(r, 14);
  circle(r, 21, 20, 0.5f);
  line(r, 21, 20, 21, 21);
  arc(r, 21, 21, 0, 90, 0.5f);
  fill(r, 21, 21, 14);
  line(r, 22, 21, 22, 20);
  EXPECT_GT(test::countColor(c.screen, 14), 20);
  EXPECT_EQ(c.screen.pixels(), ref.machine().screen().pixels());
}

TEST_F(Interp, ChangesToTheLibraryShowInTheNextDrawing) {
  // Rows 1..3: a move by (1, 0); the program ends at row 3.
  test::setLibrary(c, {{kSym, {160, 1280, 0}}});
  auto& lib = c.library;
  struct Step { int row, value; bool start; float x, y; } steps[] = {
      {0, 0, false, 1, 0},        // as set
      {2, 2560, false, 2, 0},     // a word of the program
      {kSym + 1, 1, true, 2, 0},  // the program ends at row 1: its operands reach past the end
      {3, 1280, false, 2, 1},     // such an operand
      {kSym, 1, true, 0, 0},      // the program starts where it ends: nothing
  };
  for (const auto& k : steps) {
    if (k.row) (k.start ? lib.symbolStart : lib.shapeWords)[size_t(k.row)] = int16_t(k.value);
    draw(1, 1);
    EXPECT_EQ(c.pen.penX, k.x) << k.row << " " << k.value;
    EXPECT_EQ(c.pen.penY, k.y) << k.row << " " << k.value;
  }
}

TEST_F(Interp, LineTypeStaysInForceAfterTheInstance) {
  test::setLibrary(c, {{kSym, {400, 4}}, {kSym + 1, {400, 10}}});
  setLineType(c, 0);
  draw(1, 1);
  EXPECT_EQ(c.pen.lineType, 4);
  EXPECT_EQ(c.pen.linePattern, 0xF8F8);
  renderInstance(c, 0, kSym + 1, 1, 1, 0, 0, 15);
  EXPECT_EQ(c.pen.linePattern, 0);  // type 10 from a program: an empty pattern
}

TEST_F(Interp, CircleAndFill) {
  // A ring of radius 1 around (10, 10), filled from its centre.
  test::setLibrary(c, {{kSym, {240, 1280, 320}}});
  draw(1, 1, 10, 10, 12);
  EXPECT_EQ(c.screen.getPixel(100, 380), 12);
  EXPECT_EQ(c.screen.getPixel(105, 380), 12);
  EXPECT_EQ(c.screen.getPixel(115, 380), 0);  // outside the ring
  EXPECT_EQ(c.pen.penX, 10);
}

TEST_F(Interp, PreviewMakesADottedOutline) {
  // Circle, fill, line type and arc: in preview mode a box, nothing, nothing, nothing.
  test::setLibrary(c, {{kSym, {240, 1280, 320, 400, 4, 31 * 80, 640, 0, 7200}}});
  setLineType(c, 10, 0xFFFF);
  c.flags.previewMode = true;
  draw(1, 1, 10, 10, 12);
  c.flags.previewMode = false;
  EXPECT_EQ(c.pen.lineType, 10);
  EXPECT_EQ(c.pen.penX, 10);
  EXPECT_EQ(c.pen.penY, 10);
  EXPECT_EQ(c.screen.getPixel(90, 370), 12);  // the box's corners
  EXPECT_EQ(c.screen.getPixel(110, 390), 12);
  EXPECT_EQ(c.screen.getPixel(100, 380), 0);  // not filled
  EXPECT_EQ(test::countColor(c.screen, 12), 80);
}

TEST_F(Interp, PinsInEachMode) {
  // Pins A (1, 0), B (2, 0), A again.
  test::setLibrary(c, {{kSym, {-400, 1280, 0, -400, 2560, 0, -400, 1280, 0}}});
  auto& d = c.drawing;
  // Node rows: 1 B, 2 elsewhere, 3 A, 4 B, 5 A.
  test::addNode(c, -5, 2, 0);
  test::addNode(c, -5, 7, 7);
  test::addNode(c, -5, 1, 0);
  test::addNode(c, -5, 2, 0);
  test::addNode(c, -5, 1, 0);

  c.flags.renderMode = RenderMode::Redraw;
  draw(1, 1);
  EXPECT_EQ(d.nodeCount, 5);
  EXPECT_EQ(d.pinList, "");

  // The first node at a pin's position, searched from the previous pin's node on.
  c.flags.renderMode = RenderMode::CollectPins;
  draw(1, 1);
  EXPECT_EQ(d.pinList, " 3 4 5");

  // Moved up by 1: the listed nodes follow their pins, in order.
  c.flags.renderMode = RenderMode::MovePins;
  draw(1, 1, 0, 1);
  EXPECT_EQ(d.pinList, "");
  EXPECT_EQ(d.nodes.y[3], 1);
  EXPECT_EQ(d.nodes.y[4], 1);
  EXPECT_EQ(d.nodes.y[5], 1);
  EXPECT_EQ(d.nodes.y[1], 0);

  // A list that runs out leaves the remaining pins' nodes alone.
  d.pinList = " 1";
  draw(1, 1, 0, 5);
  EXPECT_EQ(d.nodes.x[1], 1);
  EXPECT_EQ(d.nodes.y[1], 5);
  EXPECT_EQ(d.nodes.y[4], 1);

  // Place appends a node per pin while there is room.
  c.flags.renderMode = RenderMode::Place;
  d.nodeCount = d.nodeCapacity() - 1;
  draw(1, 1);
  EXPECT_EQ(d.nodeCount, d.nodeCapacity());
  EXPECT_EQ(d.nodes.x[size_t(d.nodeCount)], 1);
}

TEST_F(Interp, APinWithoutANodeKeepsThePairing) {
  // Pins A (1, 0), B (2, 0), C (3, 0); B's node was never made (the table was full).
  test::setLibrary(c, {{kSym, {-400, 1280, 0, -400, 2560, 0, -400, 3840, 0}}});
  auto& d = c.drawing;
  test::addNode(c, -5, 1, 0);
  test::addNode(c, -5, 3, 0);
  c.flags.renderMode = RenderMode::CollectPins;
  draw(1, 1);
  EXPECT_EQ(d.pinList, " 1 0 2");
  c.flags.renderMode = RenderMode::MovePins;
  draw(1, 1, 10, 10);
  EXPECT_EQ(d.nodes.x[1], 11);
  EXPECT_EQ(d.nodes.x[2], 13);  // C's node went with C, not with B
  EXPECT_EQ(d.nodes.y[2], 10);
  EXPECT_EQ(d.pinList, "");
}

TEST_F(Interp, DamagedProgramsStopSafely) {
  auto& lib = c.library;
  test::setLibrary(c, {});
  c.flags.renderMode = RenderMode::Place;
  // A pin word as the very last word of the array: its operands are missing.
  lib.symbolStart[kSym] = int16_t(model::SymbolLibrary::kWordRows - 1);
  lib.symbolStart[kSym + 1] = int16_t(model::SymbolLibrary::kWordRows);
  lib.shapeWords[size_t(model::SymbolLibrary::kWordRows)] = -400;
  draw(1, 1);
  EXPECT_EQ(c.drawing.nodeCount, 0);
  // Operands that reach past the program's last word: it stops after them.
  test::setLibrary(c, {{kSym, {160, 1280}}, {kSym + 1, {0, -400, 0, 0}}});
  draw(1, 1);
  EXPECT_EQ(c.pen.penX, 1);
  EXPECT_EQ(c.drawing.nodeCount, 0);
  // A start beyond the next symbol's start, or a symbol out of range: nothing.
  lib.symbolStart[kSym] = 10;
  lib.symbolStart[kSym + 1] = 5;
  draw(1, 1, 4, 4);
  renderInstance(c, 0, 0, 1, 1, 4, 4, 15);
  renderInstance(c, 0, 999, 1, 1, 4, 4, 15);
  renderInstance(c, 0, -3, 1, 1, 4, 4, 15);
  EXPECT_EQ(test::countLit(c.screen), 0);
}
