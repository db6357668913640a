// Stroke text: advance rules, angle, the blank, codes outside the font, and
// loading the font's memory image.
#include <gtest/gtest.h>

#include <fstream>

#include "machine/dos.h"
#include "render/fixtures.h"
#include "render/primitives.h"
#include "render/text.h"
#include "support/harness.h"
#include "support/recording_output.h"

using namespace vx;
using namespace vx::render;

namespace {

struct Text : ::testing::Test {
  test::Harness h;
  Session& c = h.ctx();
  void SetUp() override {
    c.view() = {10, 0, 0};
    auto& f = c.font;
    // A: one stroke along the baseline to x = 50; B: a stroke up at x 0..20.
    f.set('A', 0, 1, 1);
    f.set('A', 1, 1, 0), f.set('A', 1, 2, 0), f.set('A', 1, 3, 50), f.set('A', 1, 4, 0);
    f.set('B', 0, 1, 1);
    f.set('B', 1, 1, 20), f.set('B', 1, 2, 0), f.set('B', 1, 3, 0), f.set('B', 1, 4, 30);
    // The blank has a stroke of its own that is drawn but does not decide its advance.
    f.set(' ', 0, 1, 1);
    f.set(' ', 1, 1, 0), f.set(' ', 1, 2, 0), f.set(' ', 1, 3, 10), f.set(' ', 1, 4, 10);
  }
};

}  // namespace

TEST_F(Text, AdvanceAngleBlankAndForeignCodes) {
  const float u = 0.014f;  // height 1
  struct Case { const char* text; float angle; float penX, penY; } cases[] = {
      {"AB", 0, 50 * u, 30 * u},      // B after A's largest x, ending at its (0, 30)
      {"AB", 90, -30 * u, 50 * u},    // the same text running upward
      {" B", 0, 60 * u, 30 * u},      // the blank advances 60 units
      {"\x01\xff" "B", 0, 0, 30 * u},  // codes outside the font neither draw nor advance
  };
  for (const auto& k : cases) {
    penTo(c, 9, 9);
    drawText(c, k.text, 0, 0, k.angle, 1, 14);
    EXPECT_NEAR(c.pen.penX, k.penX, 1e-5) << k.text << " " << k.angle;
    EXPECT_NEAR(c.pen.penY, k.penY, 1e-5) << k.text << " " << k.angle;
  }
}

TEST_F(Text, EmptyTextLeavesThePenAndColourAlone) {
  penTo(c, 3, 4);
  setColor(c, 9);
  drawText(c, "", 0, 0, 0, 1, 14);
  EXPECT_EQ(c.pen.penX, 3);
  EXPECT_EQ(c.pen.penY, 4);
  drawText(c, "A", 1, 1, 0, 1, 14);
  EXPECT_EQ(c.pen.currentColor, 9);
  EXPECT_GT(test::countColor(c.screen, 14), 0);
}

TEST_F(Text, ChangesToTheTableShowInTheNextText) {
  // 'C' has no strokes when first drawn (alone, and after A); then it gets
  // one, and A's is moved.
  penTo(c, 9, 9);
  drawText(c, "C", 0, 0, 0, 1, 14);
  EXPECT_EQ(c.pen.penX, 9);
  c.font.set('C', 0, 1, 1);
  c.font.set('C', 1, 3, 10);
  drawText(c, "C", 0, 0, 0, 1, 14);
  EXPECT_NEAR(c.pen.penX, 10 * 0.014f, 1e-5);
  c.font.set('C', 0, 1, 0);
  drawText(c, "AC", 0, 0, 0, 1, 14);
  EXPECT_NEAR(c.pen.penX, 50 * 0.014f, 1e-5);
  c.font.set('C', 0, 1, 1);
  c.font.set('C', 1, 3, 10);
  c.font.set('C', 1, 4, 20);
  c.font.set('A', 1, 3, 40);
  penTo(c, 9, 9);
  drawText(c, "AC", 0, 0, 0, 1, 14);
  EXPECT_NEAR(c.pen.penX, (40 + 10) * 0.014f, 1e-5);  // C after A's new end, to its (10, 20)
  EXPECT_NEAR(c.pen.penY, 20 * 0.014f, 1e-5);
  // A whole font loaded over it: the blank now has no stroke.
  std::vector<uint8_t> words(2 * 136, 0);
  const auto image = platform::makeMemoryImage(words);
  std::ofstream(h.workDir() + "/txt.fnt", std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                                    std::streamsize(image.size()));
  ASSERT_TRUE(loadFont(c, 0));
  penTo(c, 9, 9);
  drawText(c, " ", 0, 0, 0, 1, 14);
  EXPECT_EQ(c.pen.penX, 9);
}

// An output hears of each run before its strokes; one that takes runs as
// text gets none of them. The pen ends where the screen's drawing leaves
// it either way (a symbol's program draws on from there).
TEST_F(Text, AnOutputIsOfferedTheRunBeforeItsStrokes) {
  setLineType(c, 3);
  penTo(c, 0, 0);
  drawText(c, "AB\x01", 1, 2, 90, 0.5f, 12);
  const PenState onScreen = c.canvas.pen;
  for (const bool take : {false, true}) {
    test::RecordingOutput sink;
    sink.takeText = take;
    Canvas out(c.canvas, c.canvas.view, sink);
    penTo(out, 0, 0);
    drawText(out, c.font, "AB\x01", 1, 2, 90, 0.5f, 12);
    EXPECT_EQ(out.pen.penX, onScreen.penX) << take;
    EXPECT_EQ(out.pen.penY, onScreen.penY) << take;
    ASSERT_EQ(sink.entries.size(), take ? 1u : 3u) << take;
    const auto& run = sink.entries[0];
    EXPECT_EQ(run.kind, "text");
    EXPECT_EQ(run.text, "AB\x01");
    EXPECT_EQ(run.v, (std::vector<float>{1, 2, 0.5f, 90, 1}));
    EXPECT_EQ(run.color, 12);
    EXPECT_EQ(run.lineType, 3);
    if (!take) {
      EXPECT_EQ(sink.entries[1].kind, "line");
      EXPECT_EQ(sink.entries[2].color, 12);
    }
  }
}

TEST_F(Text, HeightScalesTheFontUnits) {
  drawText(c, "A", 0, 0, 0, 0.1f, 14);
  EXPECT_NEAR(c.pen.penX, 50 * 0.0014f, 1e-6);
}

TEST_F(Text, BlankStrokesAreDrawn) {
  c.screen.clear();
  drawText(c, " ", 1, 1, 0, 10, 14);  // its stroke (0,0)-(10,10) at height 10: 1.4 units
  EXPECT_GT(test::countColor(c.screen, 14), 10);
}

TEST_F(Text, LoadFontFillsTheTableInStorageOrder) {
  // Word w is FontTable[32 + w mod 135, (w div 135) mod 55, 1 + w div 7425];
  // a short file fills only the start of the table.
  std::vector<uint8_t> data;
  auto word = [&](int v) { data.push_back(uint8_t(v & 0xFF)), data.push_back(uint8_t((v >> 8) & 0xFF)); };
  for (int w = 0; w < 7425 + 136; ++w) word(w == 1 ? 3 : w == 135 + 1 ? -7 : w == 7425 + 135 ? 1234 : 0);
  const auto image = platform::makeMemoryImage(data);
  std::ofstream(h.workDir() + "/txt.fnt", std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                                    std::streamsize(image.size()));
  c.font.set(166, 54, 4, 99);
  ASSERT_TRUE(loadFont(c, 0));
  EXPECT_EQ(c.font.at(33, 0, 1), 3);
  EXPECT_EQ(c.font.at(33, 1, 1), -7);
  EXPECT_EQ(c.font.at(32, 1, 2), 1234);
  EXPECT_EQ(c.font.at('A', 0, 1), 0);  // overwritten by the file
  EXPECT_EQ(c.font.at(166, 54, 4), 99);  // beyond the file: kept
  EXPECT_STREQ(fontFileName(3), "italic.fnt");
  EXPECT_FALSE(loadFont(c, 4));  // no such file
}
