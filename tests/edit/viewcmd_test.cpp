// View commands and the rubber band, driven by scripted pointer input.
#include <gtest/gtest.h>

#include "render/fixtures.h"
#include "render/primitives.h"
#include "edit/viewcmd.h"
#include "support/harness.h"

using namespace vx;
using namespace vx::render;
using namespace vx::edit;

TEST(ZoomAll, OneInstanceAndAnEmptyDrawing) {
  test::Harness h;
  Session& c = h.ctx();
  const model::ViewState before = c.view();
  zoomAll(c);
  EXPECT_EQ(c.view(), before);
  test::addInstance(c, 300, 5, 5);
  zoomAll(c);
  EXPECT_FLOAT_EQ(c.view().zoom, 160);
  EXPECT_FLOAT_EQ(c.view().originX, 3.5f);
  EXPECT_FLOAT_EQ(c.view().originY, 3.5f);
  // A wide drawing is fitted by its width: 16 x 7 units.
  test::addInstance(c, 300, -2, 1);
  test::addInstance(c, 300, 11, 2);
  zoomAll(c);
  EXPECT_FLOAT_EQ(c.view().zoom, 40);
  EXPECT_FLOAT_EQ(c.view().originX, -3.5f);
  EXPECT_FLOAT_EQ(c.view().originY, -0.5f);
}

TEST(ZoomScale, ClampedAboutTheFixedPoint) {
  struct Case { float zoom, factor, result; } cases[] = {
      {10, 1000, 600}, {10, 0.1f, 8}, {10, 0, 10}, {10, -2, 10}, {10, 2, 20}};
  for (const auto& k : cases) {
    test::Harness h;
    Session& c = h.ctx();
    c.view() = {k.zoom, 1, 2};
    zoomScale(c, k.factor);
    EXPECT_FLOAT_EQ(c.view().zoom, k.result) << k.factor;
    // The point 320 pixels right of and above the origin stays where it was.
    EXPECT_NEAR(c.view().originX + 320 / c.view().zoom, 1 + 32.0f, 1e-4) << k.factor;
    EXPECT_NEAR(c.view().originY + 320 / c.view().zoom, 2 + 32.0f, 1e-4) << k.factor;
  }
}

namespace {

// At zoom 10 and origin (0, 0), pixel (10 a, 480 - 10 b) is the point (a, b).
struct Rubber : ::testing::Test {
  test::Harness h;
  Session& c = h.ctx();
  void SetUp() override { c.view() = {10, 0, 0}; }
  void drag(int x1, int y1, int x2, int y2) {
    h.script("move " + std::to_string(x1) + " " + std::to_string(y1) + "\npress left\nmove " +
             std::to_string((x1 + x2) / 2) + " " + std::to_string((y1 + y2) / 2) + "\nmove " + std::to_string(x2) +
             " " + std::to_string(y2) + "\nrelease\nwait 20\n");
  }
};

}  // namespace

TEST_F(Rubber, BoxComesBackLowerLeftFirstAndIsErased) {
  drag(50, 440, 10, 470);  // from (5, 4) to (1, 1)
  float x1, y1, x2, y2;
  setColor(c, 3);
  pickTwoPoints(c, 0, x1, y1, x2, y2);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 1);
  EXPECT_EQ(x2, 5);
  EXPECT_EQ(y2, 4);
  EXPECT_EQ(c.pen.currentColor, 3);   // the pen comes back
  EXPECT_EQ(c.pen.linePattern, 0xFFFF);
  EXPECT_GT(test::countColor(c.screen, 11), 0);  // the last box stays until the redraw
  EXPECT_EQ(c.screen.getPixel(30, 455), 0);      // the middle box was erased
}

TEST_F(Rubber, RightButtonCancels) {
  h.script("move 100 100\npress right\nrelease\nwait 20\n");
  float x1 = 7, y1 = 7, x2 = 7, y2 = 7;
  pickTwoPoints(c, 1, x1, y1, x2, y2);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 0);
  EXPECT_EQ(y2, 0);
}

TEST_F(Rubber, ZoomWindowFitsTheBox) {
  struct Case { int x2, y2; float zoom; } cases[] = {{50, 440, 160}, {50, 430, 120}, {11, 470, 600}};
  for (const auto& k : cases) {
    c.view() = {10, 0, 0};
    drag(10, 470, k.x2, k.y2);
    zoomWindow(c);
    EXPECT_FLOAT_EQ(c.view().zoom, k.zoom) << k.x2 << " " << k.y2;
    EXPECT_FLOAT_EQ(c.view().originX, 1);
    EXPECT_FLOAT_EQ(c.view().originY, 1);
  }
  // A box with no width changes nothing.
  c.view() = {10, 0, 0};
  drag(10, 470, 10, 400);
  zoomWindow(c);
  EXPECT_EQ(c.view(), (model::ViewState{10, 0, 0}));
}

TEST_F(Rubber, PanFollowsThePointerAndIsClamped) {
  drag(100, 300, 50, 320);  // by (-5, -2)
  pan(c);
  EXPECT_FLOAT_EQ(c.view().originX, 5);
  EXPECT_FLOAT_EQ(c.view().originY, 2);
  c.view() = {1, 0, 0};
  drag(400, 240, 200, 240);  // by (-200, 0)
  pan(c);
  EXPECT_FLOAT_EQ(c.view().originX, 120);
  EXPECT_FLOAT_EQ(c.view().originY, 0);
  // Cancelled: only the clamp.
  c.view() = {10, 130, -60};
  h.script("press right\nrelease\nwait 20\n");
  pan(c);
  EXPECT_FLOAT_EQ(c.view().originX, 120);
  EXPECT_FLOAT_EQ(c.view().originY, -50);
}
