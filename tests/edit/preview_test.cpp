// The placement preview: the dotted outline follows the pointer, erasing
// the one before, and leaves the pen and the render mode as they were.
#include <gtest/gtest.h>

#include "edit/preview.h"
#include "render/fixtures.h"
#include "render/primitives.h"
#include "support/harness.h"

using namespace vx;
using namespace vx::edit;
using model::RenderMode;

namespace {

// Symbols from 300 up carry neither label nor attribute text.
constexpr int kSym = 300;

struct Preview : ::testing::Test {
  test::Harness h;
  Session& c = h.ctx();
  void SetUp() override {
    c.view() = {10, 0, 0};
    c.drawing.instances.scale[0] = 1;
  }
};

}  // namespace

TEST_F(Preview, FollowsThePointerWithADottedOutline) {
  // A square of side 1 around the insertion point.
  test::setLibrary(c, {{kSym, {160, -640, -640, 80, 1280, 0, 80, 0, 1280, 80, -1280, 0, 80, 0, -1280}}});
  render::setLineType(c, 3);
  h.script("move 200 200\nwait 3\nmove 300 100\nwait 3\n");
  int b = 0;
  float x = 0, y = 0;
  previewAt(c, kSym, 1, 1, 0, b, x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 28);
  EXPECT_EQ(c.flags.previewX, 20);
  EXPECT_EQ(c.pen.lineType, 3);  // the caller's line type comes back
  EXPECT_EQ(c.flags.renderMode, RenderMode::Place);
  EXPECT_FALSE(c.flags.previewMode);
  const int dots = test::countColor(c.screen, 12);
  EXPECT_GT(dots, 4);
  EXPECT_LT(dots, 20);  // 0x1111: one pixel in four of the 40-pixel outline
  const auto first = c.screen.pixels();
  previewAt(c, kSym, 1, 1, 0, b, x, y);  // the pointer has not moved
  EXPECT_EQ(c.screen.pixels(), first);
  for (int i = 0; i < 4 && x == 20; ++i) previewAt(c, kSym, 1, 1, 0, b, x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 38);
  EXPECT_EQ(test::countColor(c.screen, 12), dots);  // the old outline was erased
  EXPECT_EQ(c.screen.getPixel(195, 285), 0);
}
