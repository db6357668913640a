// A picture's lines and texts as line and text symbols of a block: lines
// across and up scaled to their length from their lower or left end, a
// slope as a staircase whose steps end on the line, a thick slope's
// strokes as two staircases, the strokes inside shapes left to their
// texts, a text's quarter turns as the text symbol's rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "files/line_block.h"
#include "model/drawing.h"

using namespace vx;
using files::Picture;

namespace {

Picture::Item line(float x1, float y1, float x2, float y2, uint8_t color = 15) {
  Picture::Item it{};
  it.kind = Picture::Kind::Line;
  it.color = color;
  it.pattern = 0xFFFF;
  it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
  return it;
}

}  // namespace

TEST(LineBlock, LinesAcrossAndUpFromTheirLowerOrLeftEnd) {
  Picture p;
  p.items = {line(3, 1, 1, 1, 7), line(2, 5, 2, 2), line(0, 0, 0, 0)};
  const files::Block b = files::lineBlock(p);
  ASSERT_EQ(b.instances.size(), 2u);  // the point-long line is nothing
  EXPECT_EQ(b.instances[0].symbol, 304);
  EXPECT_EQ(b.instances[0].dx, 1);
  EXPECT_EQ(b.instances[0].dy, 1);
  EXPECT_EQ(b.instances[0].scale, 2);
  EXPECT_EQ(b.instances[0].color, 7);
  EXPECT_EQ(b.instances[1].symbol, 305);
  EXPECT_EQ(b.instances[1].dx, 2);
  EXPECT_EQ(b.instances[1].dy, 2);
  EXPECT_EQ(b.instances[1].scale, 3);
  EXPECT_EQ(b.instances[0].number, 1);
  EXPECT_EQ(b.instances[1].number, 2);
}

TEST(LineBlock, SlopesAsStaircasesAlongTheLine) {
  for (const Picture::Item& slope : {line(1, 0, 2, 1), line(1, 1, 2, 0), line(2, 0, 1, -1), line(0, 0, 1, 0.5f)}) {
    Picture p;
    p.items = {slope};
    const files::Block b = files::lineBlock(p);
    const float run = std::fabs(slope.x2 - slope.x1), rise = std::fabs(slope.y2 - slope.y1);
    const size_t treads = size_t(std::ceil(std::max(run, rise) / files::kStairTread));
    ASSERT_EQ(b.instances.size(), 2 * treads);
    float across = 0, up = 0;
    for (size_t i = 0; i < b.instances.size(); ++i) {
      const files::BlockInstance& in = b.instances[i];
      EXPECT_EQ(in.symbol, i % 2 ? 305 : 304) << i;
      EXPECT_LE(in.scale, files::kStairTread + 1e-6f);
      (in.symbol == 304 ? across : up) += in.scale;
      // Each step's corner lies on the line.
      if (in.symbol == 305) {
        const float t = (in.dx - slope.x1) / (slope.x2 - slope.x1);
        const float onLine = slope.y1 + t * (slope.y2 - slope.y1);
        EXPECT_TRUE(std::fabs(in.dy - onLine) < 1e-5f || std::fabs(in.dy + in.scale - onLine) < 1e-5f) << i;
      }
    }
    EXPECT_NEAR(across, run, 1e-4);
    EXPECT_NEAR(up, rise, 1e-4);
  }
}

TEST(LineBlock, ThickSlopeIsTwoStaircasesAndShapesAreLeftToTheirTexts) {
  Picture p;
  p.items = {line(0, -0.02f, 1, 0.98f), line(0, 0, 1, 1), line(0, 0.02f, 1, 1.02f),  // one thick slope
             line(0, 0.5f, 1, 1.5f),                                                // another, apart
             line(5, 5, 6, 6)};                                                      // a character's stroke
  p.shapes.push_back({4, 1, 5, 5});
  Picture::Text t;
  t.text = "C 1";
  t.x = 0.5f, t.y = -1, t.height = 0.25f, t.angle = 90, t.color = 15;
  p.texts.push_back(t);
  const files::Block b = files::lineBlock(p);
  const size_t stairs = 2 * size_t(std::ceil(1 / files::kStairTread));
  ASSERT_EQ(b.instances.size(), 3 * stairs + 1);
  EXPECT_FLOAT_EQ(b.instances[0].dy, -0.02f);          // the lowest stroke's
  EXPECT_FLOAT_EQ(b.instances[stairs].dy, 0.02f);      // and the highest
  EXPECT_FLOAT_EQ(b.instances[2 * stairs].dy, 0.5f);   // the other slope
  const files::BlockInstance& text = b.instances.back();
  EXPECT_EQ(text.symbol, 200);
  EXPECT_EQ(text.rotation, 2);
  EXPECT_EQ(text.scale, 0.25f);
  EXPECT_EQ(text.dx, 0.5f);
  // Its record, keyed by its number in the block.
  EXPECT_EQ(model::recordText(b.texts, text.number), "C 1");
}
