// Drawing primitives: line types, the box's side order and pen, arc angles,
// the pen after each primitive, and the dot grid's threshold and snap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/fixtures.h"
#include "render/primitives.h"
#include "render/stroker.h"
#include "support/harness.h"
#include "support/recording_output.h"

using namespace vx;
using namespace vx::render;

namespace {

struct Prim : ::testing::Test {
  test::Harness h;
  Session& c = h.ctx();
  void SetUp() override {
    c.view() = {10, 0, 0};
    c.screen.clear();
  }
  int at(float x, float y) {
    const Pixel p = worldToScreen(c.view(), c.geometry, x, y);
    return c.screen.getPixel(p.x, p.y);
  }
};

}  // namespace

TEST_F(Prim, LineTypesSetTheirPatterns) {
  struct Case { int type; uint16_t given; int typeAfter; uint16_t pattern; } cases[] = {
      {0, 0, 0, 0xFFFF}, {1, 0, 1, 0x8888}, {2, 0, 2, 0xFF18}, {3, 0, 3, 0xFFF0},  {4, 0, 4, 0xF8F8},
      {5, 0, 5, 0xFCCC}, {6, 0, 6, 0xE4E4}, {7, 0, 7, 0xF788}, {8, 0, 8, 0xF888},  {9, 0, 9, 0xF924},
      {10, 0x1111, 10, 0x1111}, {10, 0, 10, 0},
      // Any other type changes only the type: the pattern of the previous case stays.
      {12, 0, 12, 0}, {-1, 0xABCD, -1, 0},
  };
  for (const auto& k : cases) {
    setLineType(c, k.type, k.given);
    EXPECT_EQ(c.pen.lineType, k.typeAfter) << k.type;
    EXPECT_EQ(c.pen.linePattern, k.pattern) << k.type;
  }
  setLineType(c, 4, 0);
  setLineType(c, 12, 0);
  EXPECT_EQ(c.pen.linePattern, 0xF8F8);
}

TEST_F(Prim, BoxDrawsBottomRightTopLeftAndEndsAtItsFirstCorner) {
  // A pattern of two dots shows where and in which direction each side starts.
  c.view() = {10, -1, -1};  // (0, 0) at pixel (10, 470)
  setLineType(c, 10, 0xC000);
  setColor(c, 14);
  box(c, 0, 0, 2, 1);
  EXPECT_EQ(c.pen.penX, 0);
  EXPECT_EQ(c.pen.penY, 0);
  const struct { int x, y; } lit[] = {
      {10, 470}, {11, 470},  // bottom from (0, 0) to the right
      {30, 470}, {30, 469},  // right side from (2, 0) upward
      {30, 460}, {29, 460},  // top from (2, 1) to the left
      {10, 460}, {10, 461},  // left side from (0, 1) downward
  };
  for (const auto& p : lit) EXPECT_EQ(c.screen.getPixel(p.x, p.y), 14) << p.x << "," << p.y;
  // The other order (left side first, up from (0, 0)) would light these.
  EXPECT_EQ(c.screen.getPixel(10, 469), 0);
  EXPECT_EQ(c.screen.getPixel(11, 460), 0);
  EXPECT_EQ(test::countColor(c.screen, 14), 12);  // the 21-pixel sides start the pattern again at 16
}

TEST_F(Prim, ArcAnglesAreNormalised) {
  struct Case { float in, out; } cases[] = {
      {-90, 270}, {450, 90}, {360, 360}, {0, 0}, {720, 0}, {90, 90}, {-3600, 0}, {359.5f, 359.5f}};
  for (const auto& k : cases) EXPECT_FLOAT_EQ(normalizeAngle(k.in), k.out) << k.in;
}

TEST_F(Prim, PenAfterEachPrimitive) {
  penTo(c, 1, 2);
  penBy(c, 0.5f, -1);
  EXPECT_EQ(c.pen.penX, 1.5f);
  EXPECT_EQ(c.pen.penY, 1.0f);
  lineBy(c, 1, 1);
  EXPECT_EQ(c.pen.penX, 2.5f);
  EXPECT_EQ(c.pen.penY, 2.0f);
  line(c, 3, 3, 4, 5);
  EXPECT_EQ(c.pen.penX, 4);
  EXPECT_EQ(c.pen.penY, 5);
  point(c, 6, 7, 9);
  EXPECT_EQ(c.pen.penX, 6);
  EXPECT_EQ(at(6, 7), 9);
  circle(c, 10, 10, 1);
  EXPECT_EQ(c.pen.penX, 10);
  EXPECT_EQ(c.pen.penY, 10);
  arc(c, 20, 20, 0, 90, 1);
  EXPECT_EQ(c.pen.penX, 20);
  penTo(c, 1, 1);
  fill(c, 30, 30, 15);
  EXPECT_EQ(c.pen.penX, 1);
  setColor(c, 5);
  EXPECT_EQ(c.pen.currentColor, 5);
}

TEST_F(Prim, LinesUseTheCurrentColourAndPattern) {
  setColor(c, 12);
  setLineType(c, 1);  // 0x8888: one dot in four
  line(c, 1, 10, 4.1f, 10);
  const Pixel a = worldToScreen(c.view(), c.geometry, 1, 10);
  for (int i = 0; i <= 31; ++i) EXPECT_EQ(c.screen.getPixel(a.x + i, a.y), i % 4 == 0 ? 12 : 0) << i;
}

TEST_F(Prim, CircleIsRoundInDrawingUnitsInEga) {
  test::HarnessOptions o;
  o.mode = 9;
  test::Harness ega(o);
  Session& e = ega.ctx();
  e.view() = {100, 0, 0};
  setColor(e, 15);
  circle(e, 2, 2, 1);
  int top = 999, bottom = -1, left = 999, right = -1;
  for (int y = 0; y < e.screen.height(); ++y)
    for (int x = 0; x < e.screen.width(); ++x)
      if (e.screen.getPixel(x, y) == 15) top = std::min(top, y), bottom = std::max(bottom, y),
                                         left = std::min(left, x), right = std::max(right, x);
  EXPECT_NEAR(right - left, 200, 2);
  EXPECT_NEAR(bottom - top, 200 * 350.0 / 480.0, 2);
}

TEST_F(Prim, GridIsDrawnAboveEightPixelsAndAlwaysSetsTheSnap) {
  struct Case { float zoom; bool visible; bool drawn; } cases[] = {
      {64, true, false}, {65, true, true}, {196.0f / 3.0f, true, true}, {100, false, false}};
  for (const auto& k : cases) {
    c.screen.clear();
    c.view() = {k.zoom, 0, 0};
    drawGrid(c, c.snap, k.visible, 1.0f / 8.0f, false);
    EXPECT_EQ(c.snap.snapStep, 1.0f / 8.0f);
    EXPECT_FALSE(c.snap.snapOn);
    EXPECT_EQ(test::countColor(c.screen, 7) > 0, k.drawn) << k.zoom;
    drawGrid(c, c.snap, false, 1.0f / 32.0f, true);
    EXPECT_EQ(c.snap.snapStep, 1.0f / 32.0f);
    EXPECT_TRUE(c.snap.snapOn);
  }
  // At zoom 80 the dots are 10 pixels apart, from the origin's column on.
  c.screen.clear();
  c.view() = {80, 0, 0};
  drawGrid(c, c.snap, true, 1.0f / 8.0f, true);
  EXPECT_EQ(c.screen.getPixel(0, 470), 7);
  EXPECT_EQ(c.screen.getPixel(10, 470), 7);
  EXPECT_EQ(c.screen.getPixel(5, 470), 0);
  EXPECT_EQ(c.screen.getPixel(630, 0), 7);
}

TEST(NearestPixel, RoundsHalvesAwayFromZeroAsLround) {
  // Around every kind of half: a few steps of the double either side of
  // k, k + 1/4, k + 1/2 and k + 3/4, for small k and up to the clamp.
  std::vector<double> bases = {0.0, 1e9 - 1};
  for (int k = 0; k <= 40; ++k) bases.push_back(k);
  for (int e = 5; e <= 29; ++e) bases.push_back(std::ldexp(1.0, e) - 1), bases.push_back(std::ldexp(1.0, e));
  for (const double k : bases)
    for (const double frac : {0.0, 0.25, 0.5, 0.75})
      for (const double sign : {1.0, -1.0}) {
        double up = sign * (k + frac), down = up;
        for (int step = 0; step < 6; ++step) {
          for (const double v : {up, down}) ASSERT_EQ(nearestPixel(v), std::lround(v)) << std::hexfloat << v;
          up = std::nextafter(up, INFINITY);
          down = std::nextafter(down, -INFINITY);
        }
      }
  for (const double v : {0x1p-1074, -0x1p-1074, 0.49999999999999994, -0.49999999999999994, -0.0})
    EXPECT_EQ(nearestPixel(v), std::lround(v)) << std::hexfloat << v;
  // Far off the screen, and not a number: clamped, never wrapped around.
  EXPECT_EQ(nearestPixel(3e9), 1000000000);
  EXPECT_EQ(nearestPixel(-1e300), -1000000000);
  EXPECT_EQ(nearestPixel(INFINITY), 1000000000);
  EXPECT_EQ(nearestPixel(std::nan("")), -1000000000);
}

TEST_F(Prim, PrimitivesHitThePixelsOfTheViewMapping) {
  // Halves, quarter steps and odd zooms, in VGA and EGA geometry.
  struct View { float zoom, ox, oy; } views[] = {{2, 0, 0}, {10, -0.05f, 0.05f}, {196.0f / 3, 1.3f, -2.7f}, {37.5f, 0, 0}};
  for (int mode : {12, 9}) {
    test::HarnessOptions o;
    o.mode = mode;
    test::Harness hh(o);
    Session& k = hh.ctx();
    for (const View& v : views) {
      k.view() = {v.zoom, v.ox, v.oy};
      for (int i = 0; i < 400; ++i) {
        const float x = v.ox + float(i % 20) * 0.25f + float(i / 20) * 0.0125f, y = v.oy + float(i / 20) * 0.375f;
        k.screen.clear();
        point(k, x, y, 9);
        const Pixel p = worldToScreen(k.view(), k.geometry, x, y);
        if (k.screen.getPixel(p.x, p.y) >= 0) {
          EXPECT_EQ(k.screen.getPixel(p.x, p.y), 9) << mode << " " << x << "," << y;
        }
        EXPECT_LE(test::countColor(k.screen, 9), 1);
        // A line is the screen line between the mapped pixels of its two
        // ends, also from an end off the screen's left or top edge.
        const float x2 = x + float(i % 7) * 0.0625f - 0.1875f, y2 = y - float(i % 5) * 0.125f + 0.25f;
        const float x0 = i % 3 == 0 ? x - 3.0f : x, y0 = i % 4 == 0 ? y + 50.0f : y;
        const Pixel p0 = worldToScreen(k.view(), k.geometry, x0, y0), q = worldToScreen(k.view(), k.geometry, x2, y2);
        k.screen.clear();
        setLineType(k, 2);
        line(k, x0, y0, x2, y2);
        const auto drawn = k.screen.pixels();
        k.screen.clear();
        k.screen.line(p0.x, p0.y, q.x, q.y, k.pen.currentColor, k.pen.linePattern);
        EXPECT_EQ(k.screen.pixels(), drawn) << mode << " " << x0 << "," << y0 << " " << x2 << "," << y2;
        setLineType(k, 0);
      }
    }
  }
}

TEST_F(Prim, IntoAnOutputEachStrokeAndFillReachesItOnce) {
  test::RecordingOutput sink;
  Canvas out(c.canvas, c.canvas.view, sink);
  line(c, 0, 0, 1, 1);  // the screen's: not the output's
  line(out, 0, 0, 1, 1);
  lineBy(out, 1, 0);
  box(out, 0, 0, 2, 1);
  point(out, 1, 1, 4);
  circle(out, 2, 2, 1);
  arc(out, 2, 2, -90, 450, 1);
  setColor(out, 3);
  setLineType(out, 2);
  penTo(out, 5, 5);
  penBy(out, 1, 1);
  fill(out, 5, 5, 3);
  drawGrid(out, c.snap, false, 0.5f, true);
  line(c, 0, 0, 1, 1);
  EXPECT_EQ(sink.count("line"), 6);
  EXPECT_EQ(sink.count("point"), 1);
  EXPECT_EQ(sink.count("circle"), 1);
  EXPECT_EQ(sink.count("arc"), 1);
  ASSERT_EQ(sink.count("fill"), 1);
  EXPECT_EQ(sink.entries.size(), 10u);
  EXPECT_EQ(sink.entries[7].v, (std::vector<float>{2, 2, 1}));
  // The arc carries its normalised angles, the fill its border and colour.
  EXPECT_EQ(sink.entries[8].v, (std::vector<float>{2, 2, 270, 90, 1}));
  EXPECT_EQ(sink.entries[9].v, (std::vector<float>{5, 5, 3}));
  EXPECT_EQ(sink.entries[9].color, 3);
}
