// Raster printing into the recording port: the byte layout of laser and
// dot-matrix pages on VGA and EGA screens, which pixels print, the doubled
// dot-matrix bytes, the title block's lines, and the right button stopping
// the passes.
#include <gtest/gtest.h>

#include "print/fixtures.h"
#include "print/print.h"
#include "support/harness.h"

using namespace vx;

namespace {

constexpr uint8_t ESC = 27;

struct Print : ::testing::Test {
  std::unique_ptr<test::Harness> h;
  Session* c = nullptr;
  void make(int mode, const std::string& script = {}) {
    h = std::make_unique<test::Harness>(test::withInput(script, mode));
    c = &h->ctx();
  }
  void SetUp() override { make(12); }
  const std::vector<uint8_t>& job() { return c->machine.printer().pendingJob(); }
  static std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
};

// The laser job cut into its parts.
struct LaserJob {
  std::vector<uint8_t> header;
  std::vector<std::vector<uint8_t>> rows;  // each raster row's command and data
  std::vector<uint8_t> trailer;
};

LaserJob splitLaser(const std::vector<uint8_t>& job) {
  LaserJob j;
  const std::string s(job.begin(), job.end());
  size_t first = s.find("\x1b*b");
  size_t end = s.rfind("\x1b*rB");
  if (first == std::string::npos || end == std::string::npos) return j;
  j.header.assign(job.begin(), job.begin() + long(first));
  size_t p = first;
  while (p < end) {
    const size_t w = s.find('W', p);
    const size_t n = size_t(std::stoi(s.substr(p + 3, w - p - 3)));
    j.rows.emplace_back(job.begin() + long(p), job.begin() + long(w + 1 + n));
    p = w + 1 + n;
  }
  j.trailer.assign(job.begin() + long(end), job.end());
  return j;
}

}  // namespace

TEST_F(Print, LaserPageHasItsRowsAndCommands) {
  for (int mode : {12, 9}) {
    make(mode);
    c->screen.filledBox(0, 0, 639, c->geometry.bottomRow - 1, 15);
    print::printLaser(*c, c->state.titleBlock);
    const LaserJob j = splitLaser(job());
    EXPECT_EQ(j.header, bytes("\x1b*t75R\x1b&a100h100V\x1b*r1A"));
    ASSERT_EQ(j.rows.size(), 19u + 640u + 58u) << mode;
    for (size_t r = 0; r < 19; ++r) EXPECT_EQ(j.rows[r], bytes(std::string("\x1b*b1W", 5) + '\0'));
    // Rows 480..527 (VGA) or 350..527 (EGA) are not on the screen.
    const size_t blankBytes = mode == 12 ? 6 : 22;
    for (size_t r = 19; r < j.rows.size(); ++r) {
      ASSERT_EQ(j.rows[r].size(), 72u);
      ASSERT_EQ(std::string(j.rows[r].begin(), j.rows[r].begin() + 6), "\x1b*b66W");
      for (size_t b = 0; b < blankBytes; ++b) ASSERT_EQ(j.rows[r][6 + b], 0) << mode << " row " << r << " byte " << b;
      if (mode == 9) {
        ASSERT_EQ(j.rows[r][6 + 22] & 0xC0, 0);
      }
    }
    // The drawing pass of the white screen is all dots below the blank part.
    EXPECT_EQ(j.rows[19 + 300][6 + blankBytes], mode == 12 ? 0xFF : 0x3F);
    EXPECT_EQ(j.rows[19 + 300][71], 0xFF);
    EXPECT_EQ(j.trailer, bytes("\x1b*rB\f"));
  }
}

TEST_F(Print, AnyColourButZeroPrintsADot) {
  // Column 100: pixel rows 0..9 in colours 0..9 (the frame does not touch it
  // except at rows 0 and 479).
  for (int y = 1; y < 10; ++y) c->screen.setPixel(100, y, y);
  c->screen.setPixel(100, 1, 0);
  c->screen.setPixel(100, 2, 1);
  print::printLaser(*c, c->state.titleBlock);
  const LaserJob j = splitLaser(job());
  ASSERT_EQ(j.rows.size(), 717u);
  // Screen rows 7..0 form the last data byte of the row: bit 0 is row 0.
  const uint8_t last = j.rows[19 + 100].back();
  EXPECT_EQ(last, 0b11111101);  // rows 7..2 lit (colours 7..3 and 1), row 1 (colour 0) white, row 0 the frame
  EXPECT_EQ(j.rows[19 + 100][71 - 1], 0b00000011);  // rows 9 and 8
}

TEST_F(Print, PageFrameLeavesTheRightEdgeOpen) {
  print::drawPageFrame(*c);
  EXPECT_EQ(c->screen.getPixel(0, 0), 15);
  EXPECT_EQ(c->screen.getPixel(320, 0), 15);
  EXPECT_EQ(c->screen.getPixel(0, 240), 15);
  EXPECT_EQ(c->screen.getPixel(320, 479), 15);
  EXPECT_EQ(c->screen.getPixel(639, 240), 0);
  EXPECT_EQ(c->screen.getPixel(320, 240), 0);
}

TEST_F(Print, TitleBlockLinesAndViewRestored) {
  const struct { int mode; int r80, r475, r1375, r3375; } cases[] = {{12, 384, 228, 66, 162}, {9, 280, 166, 48, 118}};
  for (const auto& k : cases) {
    make(k.mode);
    c->view() = {33, 4, -2};
    c->screen.filledBox(100, 100, 200, 200, 9);
    print::drawTitleBlock(*c, c->state.titleBlock);
    EXPECT_EQ(c->view(), (model::ViewState{33, 4, -2}));
    const int h = c->geometry.bottomRow;
    auto lit = [&](int x, int y) { return c->screen.getPixel(x, y) == 15; };
    EXPECT_EQ(c->screen.getPixel(150, 150), 0) << "cleared";
    EXPECT_TRUE(lit(0, 10) && lit(57, 10) && lit(30, 0) && lit(30, h - 1)) << "outer box";
    EXPECT_TRUE(lit(28, 10) && lit(28, k.r80 - 1));
    EXPECT_FALSE(lit(28, k.r80 + 5)) << "the middle line stops at the lower panel";
    EXPECT_TRUE(lit(10, k.r80) && lit(50, k.r80));
    EXPECT_TRUE(lit(10, k.r475) && !lit(40, k.r475));
    EXPECT_TRUE(lit(10, k.r1375) && !lit(40, k.r1375));
    EXPECT_TRUE(lit(40, k.r3375) && !lit(10, k.r3375));
    EXPECT_FALSE(lit(58, 10));
  }
}

TEST_F(Print, NinePinPagesOnVgaAndEga) {
  const struct { int mode; int bands, rows; uint8_t lo, hi; } cases[] = {{12, 80, 480, 192, 3}, {9, 80, 350, 188, 2}};
  for (const auto& k : cases) {
    make(k.mode);
    for (int x = 0; x < 640; x += 3) c->screen.line(x, 0, x, k.rows - 1, 1 + x % 15);
    print::printDotMatrix(*c, c->state.titleBlock, 9);
    const auto& b = job();
    const size_t band = 4 + 2 * size_t(k.rows) + 1;
    ASSERT_EQ(b.size(), 3 + (size_t(k.bands) + 8) * band + 3) << k.mode;
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 3), (std::vector<uint8_t>{ESC, '3', 24}));
    for (size_t i = 0; i < size_t(k.bands) + 8; ++i) {
      const size_t p = 3 + i * band;
      ASSERT_EQ(b[p], ESC);
      ASSERT_EQ(b[p + 1], 'L');
      ASSERT_EQ(b[p + 2], k.lo);
      ASSERT_EQ(b[p + 3], k.hi);
      for (size_t d = 0; d < size_t(k.rows); ++d) ASSERT_EQ(b[p + 4 + 2 * d], b[p + 5 + 2 * d]) << "doubled";
      ASSERT_EQ(b[p + band - 1], 10);
    }
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 3, b.end()), (std::vector<uint8_t>{12, ESC, '2'}));
  }
}

TEST_F(Print, DotMatrixBandReadsEightColumnsFromTheBottomRowUp) {
  c->screen.setPixel(8, 479 - 1, 4);   // band 1, top pin, second dot pair (row 478)
  c->screen.setPixel(15, 200, 1);      // band 1, bottom pin
  c->screen.setPixel(9, 300, 0);       // colour 0 never prints
  print::printDotMatrix(*c, c->state.titleBlock, 9);
  const auto& b = job();
  const size_t band = 965, p = 3 + band + 4;  // data of band 1
  EXPECT_EQ(b[p + 0], 0xFF);  // row 479: the frame's bottom line
  EXPECT_EQ(b[p + 2], 0x80);  // row 478
  EXPECT_EQ(b[p + 2 * (479 - 200)], 0x01);
  EXPECT_EQ(b[p + 2 * (479 - 300)], 0x00);
}

TEST_F(Print, TwentyFourPinPageHasSeventyBands) {
  print::printDotMatrix(*c, c->state.titleBlock, 24);
  EXPECT_EQ(job().size(), 3 + (70u + 8u) * 965u + 3);
}

TEST_F(Print, RightButtonHeldFromTheStartGivesTheShortPages) {
  make(12, "press right\n");
  print::printLaser(*c, c->state.titleBlock);
  EXPECT_EQ(test::jobString(job()), std::string("\x1b*t75R\x1b&a100h100V\x1b*r1A") +
                                        [] {
                                          std::string s;
                                          for (int i = 0; i < 19; ++i) s += std::string("\x1b*b1W", 5) + '\0';
                                          return s;
                                        }() +
                                        "\x1b*rB\f");
  make(12, "press right\n");
  print::printDotMatrix(*c, c->state.titleBlock, 9);
  EXPECT_EQ(job(), (std::vector<uint8_t>{ESC, '3', 24, 12, ESC, '2'}));
}

TEST_F(Print, RightButtonStopsThePassAtTheNextColumn) {
  // Three columns go out, then the button is held: the title block pass stops at once too.
  make(12, "wait 3\npress right\n");
  print::printLaser(*c, c->state.titleBlock);
  EXPECT_LT(splitLaser(job()).rows.size(), 19u + 10u);
  EXPECT_GT(splitLaser(job()).rows.size(), 19u);
}
