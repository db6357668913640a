// The emulated display adapter: modes per adapter, styled lines, blocks,
// viewports, flood fill, circles, text cells and the indexed PNG form.
#include "machine/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

#include "machine/glyphs.h"
#include "host/png_file.h"
#include "support/harness.h"

namespace vx::platform {
namespace {

constexpr double kPi = std::numbers::pi;

// Counts the pixels of one colour in a rectangle of screen pixels.
int countColor(const Screen& s, int color, int x1 = 0, int y1 = 0, int x2 = -1, int y2 = -1) {
  if (x2 < 0) x2 = s.width() - 1;
  if (y2 < 0) y2 = s.height() - 1;
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += s.pixels()[size_t(y) * size_t(s.width()) + size_t(x)] == color;
  return n;
}

Screen vgaScreen(int mode = 12) {
  Screen s(Adapter::Vga);
  EXPECT_TRUE(s.setMode(mode));
  return s;
}

TEST(ScreenModes, EachAdapterHasItsModesAndRefusesTheRest) {
  struct Case {
    Adapter adapter;
    std::vector<int> modes;
  };
  const Case cases[] = {
      {Adapter::Vga, {0, 1, 2, 7, 8, 9, 10, 11, 12}},
      {Adapter::Ega, {0, 1, 2, 7, 8, 9}},
      {Adapter::Mono, {0, 1, 2, 7, 8, 9, 10}},
      {Adapter::Cga, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    Screen s(c.adapter);
    for (int m = -1; m <= 20; ++m) {
      bool has = std::find(c.modes.begin(), c.modes.end(), m) != c.modes.end();
      EXPECT_EQ(s.hasMode(m), has) << "adapter " << int(c.adapter) << " mode " << m;
      s.setMode(0);
      s.setPixel(1, 1, 5);
      EXPECT_EQ(s.setMode(m), has) << "adapter " << int(c.adapter) << " mode " << m;
      // A refused mode changes nothing.
      if (!has) {
        EXPECT_EQ(s.mode(), 0);
        EXPECT_EQ(s.getPixel(1, 1), 5);
      }
    }
  }
}

TEST(ScreenModes, SizesCellsAndDefaultColours) {
  struct Case {
    int mode, width, height, cell, color;
  };
  const Case cases[] = {{0, 640, 400, 16, 0},  {1, 320, 200, 8, 3},   {2, 640, 200, 8, 1},
                        {7, 320, 200, 8, 15},  {8, 640, 200, 8, 15},  {9, 640, 350, 14, 15},
                        {10, 640, 350, 14, 0}, {11, 640, 480, 16, 1}, {12, 640, 480, 16, 15}};
  Screen s(Adapter::Vga);
  for (const Case& c : cases) {
    ASSERT_TRUE(s.setMode(c.mode));
    EXPECT_EQ(s.width(), c.width) << c.mode;
    EXPECT_EQ(s.height(), c.height) << c.mode;
    EXPECT_EQ(s.pixels().size(), size_t(c.width) * size_t(c.height)) << c.mode;
    EXPECT_EQ(s.cellHeight(), c.cell) << c.mode;
    EXPECT_EQ(s.defaultColor(), c.color) << c.mode;
  }
}

TEST(ScreenModes, SetModeClearsAndResetsViewportCursorAndCells) {
  Screen s = vgaScreen();
  s.filledBox(0, 0, 639, 479, 4);
  s.printAt(3, 5, "AB");
  s.setViewport(100, 100, 200, 200);
  s.locate(7, 9);
  ASSERT_TRUE(s.setMode(9));
  EXPECT_EQ(countColor(s, 0), 640 * 350);
  EXPECT_EQ(s.charAt(3, 5), 0);
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorCol(), 1);
  EXPECT_EQ(s.getPixel(639, 349), 0);  // the whole screen again, no offset
  EXPECT_EQ(s.getPixel(0, 350), -1);
}

TEST(ScreenLines, StyleMaskStartsAtBit15AndRestartsEachCall) {
  struct Case {
    uint16_t mask;
    const char* first20;  // pixels x = 0..19 of a line from (0, 0) to (19, 0)
  };
  const Case cases[] = {
      {0xFFFF, "####################"}, {0x8888, "#...#...#...#...#..."}, {0xF0F0, "####....####....####"},
      {0x0001, "...............#...."}, {0x8000, "#...............#..."}, {0x0000, "...................."},
  };
  for (const Case& c : cases) {
    Screen s = vgaScreen();
    s.line(0, 0, 19, 0, 9, c.mask);
    std::string got;
    for (int x = 0; x < 20; ++x) got += s.getPixel(x, 0) == 9 ? '#' : '.';
    EXPECT_EQ(got, c.first20) << std::hex << c.mask;
    // A second call starts the mask afresh.
    s.line(0, 2, 3, 2, 9, c.mask);
    s.line(4, 2, 19, 2, 9, c.mask);
    EXPECT_EQ(s.getPixel(4, 2) == 9, (c.mask & 0x8000) != 0);
  }
}

TEST(ScreenLines, ClearBitsLeavePixelsAndLinesAreReversible) {
  Screen s = vgaScreen();
  s.filledBox(0, 0, 40, 0, 2);
  s.line(0, 0, 40, 0, 11, 0x8888);
  EXPECT_EQ(s.getPixel(0, 0), 11);
  EXPECT_EQ(s.getPixel(1, 0), 2);
  // Drawing the same line in the background colour erases exactly it (the
  // rubber band relies on that), also on a slant.
  Screen t = vgaScreen();
  t.line(10, 300, 600, 17, 11, 0x1010);
  EXPECT_GT(countColor(t, 11), 0);
  t.line(10, 300, 600, 17, 0, 0x1010);
  EXPECT_EQ(countColor(t, 0), 640 * 480);
}

TEST(ScreenLines, EndPointsAndConnectedSteps) {
  const int cases[][4] = {{5, 5, 100, 37}, {100, 37, 5, 5}, {300, 10, 290, 400}, {7, 7, 7, 7}, {0, 479, 639, 0}};
  for (const auto& c : cases) {
    Screen s = vgaScreen();
    s.line(c[0], c[1], c[2], c[3], 14);
    EXPECT_EQ(s.getPixel(c[0], c[1]), 14);
    EXPECT_EQ(s.getPixel(c[2], c[3]), 14);
    int n = std::max(std::abs(c[2] - c[0]), std::abs(c[3] - c[1])) + 1;
    EXPECT_EQ(countColor(s, 14), n) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
  }
}

TEST(ScreenLines, FarOffScreenLinesAreClippedAndCheap) {
  Screen s = vgaScreen();
  s.line(-2000000000, 240, 2000000000, 240, 3);
  EXPECT_EQ(countColor(s, 3), 640);
  EXPECT_EQ(countColor(s, 3, 0, 240, 639, 240), 640);
  s.line(-5000, -5000, -10, 400, 3);  // wholly off the screen
  EXPECT_EQ(countColor(s, 3), 640);
}

TEST(ScreenBoxes, OutlineAndFilled) {
  Screen s = vgaScreen();
  s.box(10, 20, 30, 25, 12);
  EXPECT_EQ(countColor(s, 12), 2 * 21 + 2 * 4);
  EXPECT_EQ(s.getPixel(30, 25), 12);
  EXPECT_EQ(s.getPixel(20, 22), 0);
  s.filledBox(30, 25, 10, 20, 6);  // corners in either order
  EXPECT_EQ(countColor(s, 6), 21 * 6);
  s.filledBox(600, 470, 700, 500, 5);  // clipped at the screen's edge
  EXPECT_EQ(countColor(s, 5), 40 * 10);
}

TEST(ScreenPixels, GetPixelIsMinusOneOutside) {
  Screen s = vgaScreen();
  s.setPixel(639, 479, 13);
  EXPECT_EQ(s.getPixel(639, 479), 13);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-100000, 100000}}) EXPECT_EQ(s.getPixel(x, y), -1);
  s.setPixel(640, 10, 13);  // outside: nothing happens
  EXPECT_EQ(countColor(s, 13), 1);
  s.setPixel(5, 5, 31);  // colours wrap into 0..15
  EXPECT_EQ(s.getPixel(5, 5), 15);
}

TEST(ScreenBlocks, SizeFormula) {
  EXPECT_EQ(Screen::blockBytes(121, 400), 25604u);
  EXPECT_EQ(Screen::blockBytes(1, 1), 8u);
  EXPECT_EQ(Screen::blockBytes(8, 2), 12u);
  EXPECT_EQ(Screen::blockBytes(9, 2), 20u);
  Screen s = vgaScreen();
  EXPECT_EQ(s.capture(519, 0, 639, 399).size(), 25604u);
}

TEST(ScreenBlocks, PlanarLayoutPlane3First) {
  Screen s = vgaScreen();
  // Colours 0..15 across x = 0..15 of row 0; row 1 all colour 9.
  for (int x = 0; x < 16; ++x) s.setPixel(x, 0, x);
  s.line(0, 1, 9, 1, 9);
  std::vector<uint8_t> b = s.capture(0, 0, 9, 1);
  ASSERT_EQ(b.size(), Screen::blockBytes(10, 2));
  const std::vector<uint8_t> want = {10, 0, 2, 0,
                                     // row 0: plane 3, 2, 1, 0 of colours 0..9, two bytes each
                                     0x00, 0xC0, 0x0F, 0x00, 0x33, 0x00, 0x55, 0x40,
                                     // row 1: colour 9 = planes 3 and 0
                                     0xFF, 0xC0, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC0};
  EXPECT_EQ(b, want);
}

TEST(ScreenBlocks, CaptureAndPutRoundTrip) {
  Screen s = vgaScreen();
  std::mt19937 rng(7);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) s.setPixel(x, y, int(rng() % 16));
  const std::vector<uint8_t> before = s.pixels();
  std::vector<uint8_t> menu = s.capture(519, 0, 639, 399);
  s.filledBox(519, 0, 639, 399, 0);
  s.box(519, 0, 639, 399, 15);
  ASSERT_TRUE(s.put(519, 0, menu));
  EXPECT_EQ(s.pixels(), before);
  // Put elsewhere copies the block exactly and leaves the rest alone.
  std::vector<uint8_t> small = s.capture(3, 4, 15, 9);  // 13 x 6: spare bits in each plane row
  ASSERT_TRUE(s.put(100, 200, small));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(s.getPixel(100 + x, 200 + y), before[size_t(4 + y) * 640 + size_t(3 + x)]);
  EXPECT_EQ(s.getPixel(113, 200), before[200 * 640 + 113]);
  EXPECT_EQ(s.getPixel(99, 200), before[200 * 640 + 99]);
}

TEST(ScreenBlocks, PutRefusesBlocksThatDoNotFitOrAreMalformed) {
  Screen s = vgaScreen();
  s.filledBox(0, 0, 120, 399, 7);
  const std::vector<uint8_t> menu = s.capture(0, 0, 120, 399);
  ASSERT_EQ(menu.size(), Screen::blockBytes(121, 400));
  const std::vector<uint8_t> truncated(menu.begin(), menu.end() - 1);
  std::vector<uint8_t> zeroWidth = menu;
  zeroWidth[0] = zeroWidth[1] = 0;
  struct Case {
    int x, y;
    const std::vector<uint8_t>* block;
  };
  const std::vector<uint8_t> tiny = {1, 0};
  const Case cases[] = {{520, 0, &menu},       {519, 81, &menu},  {-1, 0, &menu},   {0, -1, &menu},
                        {0, 0, &truncated}, {0, 0, &zeroWidth}, {0, 0, &tiny}};
  Screen t = vgaScreen();
  for (const Case& c : cases) {
    EXPECT_FALSE(t.put(c.x, c.y, *c.block)) << c.x << "," << c.y;
    EXPECT_EQ(countColor(t, 0), 640 * 480) << "drew something at " << c.x << "," << c.y;
  }
  EXPECT_TRUE(t.put(519, 80, menu));  // the last position where it fits
  EXPECT_TRUE(s.capture(600, 0, 640, 10).empty());
}

TEST(ScreenViewport, OffsetsClipsAndClearsOnlyItself) {
  Screen s = vgaScreen();
  s.filledBox(0, 0, 639, 479, 1);
  s.setViewport(100, 50, 199, 149);
  s.setPixel(0, 0, 14);
  EXPECT_EQ(s.getPixel(0, 0), 14);
  EXPECT_EQ(s.pixels()[50 * 640 + 100], 14);  // offset to the corner
  EXPECT_EQ(s.getPixel(100, 0), -1);          // outside the viewport
  EXPECT_EQ(s.getPixel(-1, 0), -1);
  s.line(-50, 10, 500, 10, 14);  // clipped
  EXPECT_EQ(countColor(s, 14), 1 + 100);
  EXPECT_EQ(countColor(s, 14, 100, 60, 199, 60), 100);
  s.clear();
  EXPECT_EQ(countColor(s, 0), 100 * 100);
  EXPECT_EQ(countColor(s, 0, 100, 50, 199, 149), 100 * 100);
  s.resetViewport();
  EXPECT_EQ(s.getPixel(100, 50), 0);
  EXPECT_EQ(s.getPixel(99, 50), 1);
  s.clear();
  EXPECT_EQ(countColor(s, 0), 640 * 480);
}

TEST(ScreenFill, BoundedByBorderColourOnly) {
  Screen s = vgaScreen();
  s.box(100, 100, 200, 150, 15);
  s.line(101, 125, 199, 125, 3);  // another colour inside is painted over
  s.setPixel(150, 110, 4);        // the paint colour inside too
  s.floodFill(150, 120, 4, 15);
  EXPECT_EQ(countColor(s, 4), 99 * 49);
  EXPECT_EQ(countColor(s, 15), 2 * 101 + 2 * 49);
  EXPECT_EQ(s.getPixel(99, 120), 0);
  // Starting on the border, or outside, paints nothing.
  s.floodFill(100, 120, 6, 15);
  s.floodFill(-5, 120, 6, 15);
  EXPECT_EQ(countColor(s, 6), 0);
}

TEST(ScreenFill, LeaksThroughAGapAndStopsAtTheViewport) {
  Screen s = vgaScreen();
  s.box(100, 100, 200, 150, 15);
  s.setPixel(200, 130, 0);  // a gap in the border
  s.setViewport(0, 0, 319, 239);
  s.floodFill(150, 120, 2, 15);
  s.resetViewport();
  EXPECT_EQ(countColor(s, 2), 320 * 240 - (2 * 101 + 2 * 49 - 1));
  EXPECT_EQ(s.getPixel(320, 10), 0);
}

TEST(ScreenFill, TerminatesOnAnyInput) {
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    Screen s = vgaScreen(9);
    for (int i = 0; i < 3000; ++i) s.setPixel(int(rng() % 640), int(rng() % 350), int(rng() % 4));
    int paint = int(rng() % 4), border = int(rng() % 4);
    s.floodFill(int(rng() % 640), int(rng() % 350), paint, border);
    s.floodFill(320, 175, paint, paint);  // paint equal to border
    s.floodFill(320, 175, 5, 99);         // a border colour that never occurs: fills everything
    EXPECT_EQ(countColor(s, 5), 640 * 350);
  }
}

TEST(ScreenCircles, FullCircleIsSymmetricAndClosed) {
  Screen s = vgaScreen();
  s.circle(320, 240, 50, 50, 10);
  for (auto [x, y] : {std::pair{370, 240}, {270, 240}, {320, 190}, {320, 290}}) EXPECT_EQ(s.getPixel(x, y), 10);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (s.getPixel(x, y) == 10) {
        ASSERT_EQ(s.getPixel(640 - x, y), 10);
        ASSERT_EQ(s.getPixel(x, 480 - y), 10);
        double r = std::hypot(x - 320, y - 240);
        ASSERT_NEAR(r, 50, 1.0);
      }
  // Closed: a fill from the centre stays inside.
  s.floodFill(320, 240, 4, 10);
  EXPECT_EQ(s.getPixel(0, 0), 0);
  EXPECT_NEAR(countColor(s, 4), kPi * 50 * 50, 400);
}

TEST(ScreenCircles, EllipseUsesBothRadii) {
  Screen s = vgaScreen(9);
  s.circle(320, 175, 100, 100 * 350.0 / 480, 10);
  EXPECT_EQ(s.getPixel(420, 175), 10);
  EXPECT_EQ(s.getPixel(320, 175 - 73), 10);
  EXPECT_EQ(s.getPixel(320, 175 + 73), 10);
  EXPECT_EQ(countColor(s, 10, 0, 0, 639, 100), 0);
}

TEST(ScreenCircles, ArcsRunCounterClockwiseAndWrap) {
  struct Case {
    double a1, a2;
    bool right, top, left, bottom;  // which of the four axis points are drawn
  };
  const Case cases[] = {
      {0, kPi / 2, true, true, false, false},           {kPi / 2, kPi, false, true, true, false},
      {kPi, 2 * kPi, true, false, true, true},          {3 * kPi / 2, kPi / 4, true, false, false, true},
      {0, 2 * kPi, true, true, true, true},             {kPi / 4, kPi / 3, false, false, false, false},
  };
  for (const Case& c : cases) {
    Screen s = vgaScreen();
    s.arc(320, 240, 40, 40, c.a1, c.a2, 12);
    EXPECT_EQ(s.getPixel(360, 240) == 12, c.right) << c.a1 << ".." << c.a2;
    EXPECT_EQ(s.getPixel(320, 200) == 12, c.top) << c.a1 << ".." << c.a2;
    EXPECT_EQ(s.getPixel(280, 240) == 12, c.left) << c.a1 << ".." << c.a2;
    EXPECT_EQ(s.getPixel(320, 280) == 12, c.bottom) << c.a1 << ".." << c.a2;
  }
  Screen s = vgaScreen();
  s.arc(320, 240, 40, 40, kPi / 4, kPi / 3, 12);
  EXPECT_EQ(s.getPixel(int(std::lround(320 + 40 * std::cos(kPi / 4))), int(std::lround(240 - 40 * std::sin(kPi / 4)))),
            12);
  EXPECT_GT(countColor(s, 12), 1);
}

TEST(ScreenCircles, AStampedSmallArcDrawsWhatTheArcDraws) {
  struct Shape {
    double rx, ry, a1, a2;
  };
  // Halves as the hops use them, a wrapping arc, a whole ellipse, a point.
  const Shape shapes[] = {{1.625, 1.625, 3 * kPi / 2, kPi / 2}, {1.625, 1.3, 0, kPi},    {7.5, 3.25, 5.5, 0.4},
                          {32, 1, 0, 2 * kPi},                  {-4.5, 6, kPi / 3, kPi / 3}};
  // Well inside, across every edge of the viewport, wholly off it.
  const std::pair<int, int> centres[] = {{320, 240}, {0, 0}, {2, 150}, {150, 1}, {199, 100}, {100, 149}, {-40, 60}};
  // The viewport at the screen's corner and away from it.
  for (const int x0 : {0, 37}) {
    for (const Shape& sh : shapes) {
      for (const auto& [cx, cy] : centres) {
        Screen a = vgaScreen(), b = vgaScreen();
        for (Screen* s : {&a, &b}) s->setViewport(x0, x0 / 2, x0 + 199, x0 / 2 + 149);
        a.arc(cx, cy, sh.rx, sh.ry, sh.a1, sh.a2, 13);
        const auto shape = b.smallArc(sh.rx, sh.ry, sh.a1, sh.a2);
        ASSERT_NE(shape, nullptr) << sh.rx << " " << sh.ry;
        b.stampArc(cx, cy, *shape, 13);
        EXPECT_EQ(a.pixels(), b.pixels()) << sh.rx << " " << sh.ry << " " << sh.a1 << " at " << cx << ", " << cy;
        a = vgaScreen();
        Screen c = vgaScreen();
        for (Screen* s : {&a, &c}) s->setViewport(x0, x0 / 2, x0 + 199, x0 / 2 + 149);
        // With its centre, as a hop draws it (in a colour past 15), over
        // what is there.
        a.setPixel(cx, cy, 4);
        c.setPixel(cx, cy, 4);
        a.arc(cx, cy, sh.rx, sh.ry, sh.a1, sh.a2, 29);
        a.setPixel(cx, cy, 29);
        c.stampArcAndCentre(cx, cy, *c.smallArc(sh.rx, sh.ry, sh.a1, sh.a2), 29);
        EXPECT_EQ(c.pixels(), a.pixels()) << sh.rx << " " << sh.ry << " " << sh.a1 << " at " << cx << ", " << cy;
      }
    }
  }
  Screen s = vgaScreen();
  EXPECT_EQ(s.smallArc(0.5, 2, 0, kPi), nullptr);  // below a pixel: worked out afresh
  EXPECT_EQ(s.smallArc(40, 2, 0, kPi), nullptr);
  EXPECT_EQ(s.smallArc(2, 2, std::nan(""), kPi), nullptr);
}

TEST(ScreenCircles, HugeAndDegenerateRadii) {
  Screen s = vgaScreen();
  s.circle(320, -1000000, 1000240, 1000240, 9);  // its bottom crosses the middle of the screen
  EXPECT_EQ(countColor(s, 9, 0, 240, 639, 240), 640);
  Screen t = vgaScreen();
  t.circle(10, 10, 0, 0, 9);
  EXPECT_EQ(countColor(t, 9), 1);
  t.circle(100, 100, 0, 5, 9);
  EXPECT_EQ(countColor(t, 9, 100, 95, 100, 105), 11);
  t.circle(300, 300, std::nan(""), 5, 9);  // ignored
  EXPECT_EQ(countColor(t, 9), 12);
}

TEST(ScreenText, CellsAreOpaqueGlyphsInTheTextColour) {
  for (int mode : {12, 9, 8}) {
    Screen s = vgaScreen(mode);
    const int h = s.cellHeight();
    const uint8_t* glyph = h == 16 ? kGlyphs8x16['A'] : h == 14 ? kGlyphs8x14['A'] : kGlyphs8x8['A'];
    s.filledBox(0, 0, 639, s.height() - 1, 2);
    s.setTextColor(14);
    s.printAt(3, 5, "A ");
    int x0 = 8 * 4, y0 = h * 2;
    for (int r = 0; r < h; ++r)
      for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(s.getPixel(x0 + i, y0 + r), (glyph[r] << i) & 0x80 ? 14 : 0) << "mode " << mode;
        ASSERT_EQ(s.getPixel(x0 + 8 + i, y0 + r), 0) << "a blank erases its cell";
      }
    EXPECT_EQ(countColor(s, 2), s.width() * s.height() - 2 * 8 * h) << "mode " << mode;
  }
}

TEST(ScreenText, GlyphsCoverCodePage437) {
  // Every code but 0 and 32 and 255 has ink, at every height.
  for (int c = 1; c < 255; ++c) {
    if (c == 32) continue;
    int ink16 = 0, ink14 = 0, ink8 = 0;
    for (int r = 0; r < 16; ++r) ink16 += kGlyphs8x16[c][r] != 0;
    for (int r = 0; r < 14; ++r) ink14 += kGlyphs8x14[c][r] != 0;
    for (int r = 0; r < 8; ++r) ink8 += kGlyphs8x8[c][r] != 0;
    EXPECT_GT(ink16 * ink14 * ink8, 0) << "code " << c;
  }
  // The full block fills its cell; code 0 is blank.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(kGlyphs8x16[219][r], 0xFF);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(kGlyphs8x16[0][r], 0);
}

TEST(ScreenText, CursorAndRememberedCharacters) {
  Screen s = vgaScreen();
  s.locate(2, 10);
  s.print("HELLO");
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorCol(), 1);
  s.print("AB", true);
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorCol(), 3);
  EXPECT_EQ(s.textAt(2, 10, 5), "HELLO");
  EXPECT_EQ(s.charAt(3, 2), 'B');
  EXPECT_EQ(s.charAt(3, 3), 0);
  EXPECT_EQ(s.textAt(2, 8, 4), "  HE");
  EXPECT_EQ(s.textAt(2, 78, 10), "   ");  // stops at column 80
  // Printing past column 80 goes on at the next row.
  s.printAt(5, 79, "XYZ");
  EXPECT_EQ(s.charAt(5, 80), 'Y');
  EXPECT_EQ(s.charAt(6, 1), 'Z');
  // Row 25 never scrolls.
  s.locate(25, 1);
  s.print("LAST");
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.charAt(25, 1), 'L');
  EXPECT_EQ(s.charAt(2, 10), 'H');
  // Drawing over a cell keeps its character; clearing forgets it.
  s.filledBox(0, 0, 639, 479, 3);
  EXPECT_EQ(s.charAt(2, 10), 'H');
  s.clear();
  EXPECT_EQ(s.charAt(2, 10), 0);
  EXPECT_EQ(s.charAt(25, 1), 0);
  EXPECT_EQ(s.charAt(0, 1), 0);
  EXPECT_EQ(s.charAt(26, 1), 0);
}

TEST(ScreenText, ViewportClearForgetsOnlyCellsItTouches) {
  Screen s = vgaScreen();
  s.printAt(1, 1, "STATUS");
  s.printAt(10, 10, "DRAWING");
  s.setViewport(0, 16, 639, 479);  // below the status line
  s.clear();
  s.resetViewport();
  EXPECT_EQ(s.textAt(1, 1, 6), "STATUS");
  EXPECT_EQ(s.charAt(10, 10), 0);
  EXPECT_GT(countColor(s, 15, 0, 0, 639, 15), 0);
}

TEST(ScreenText, GenerationChangesWithEveryDrawing) {
  Screen s = vgaScreen();
  uint64_t g = s.generation();
  s.setPixel(1, 1, 1);
  EXPECT_GT(s.generation(), g);
  g = s.generation();
  s.printAt(1, 1, "x");
  EXPECT_GT(s.generation(), g);
  // After a clear the change rectangles hold the whole viewport, and
  // writes through it are not noted one by one: each reading must still
  // see the writes made since the one before (an idle poll would wait
  // in the middle of a redraw otherwise).
  s.setViewport(0, 0, 479, 479);
  s.clear();
  for (int i = 0; i < 3; ++i) {
    g = s.generation();
    s.line(i, 0, i, 10, 2);
    EXPECT_GT(s.generation(), g) << "line " << i;
    g = s.generation();
    s.shortLine(i, 20, i + 1, 21, 3);
    EXPECT_GT(s.generation(), g) << "short line " << i;
    g = s.generation();
    EXPECT_EQ(s.generation(), g) << "nothing written";
  }
  // A smaller viewport inside the cleared one starts afresh.
  s.setViewport(10, 10, 20, 20);
  s.forgetChanges();
  s.setPixel(1, 1, 4);
  ASSERT_EQ(s.changes().size(), 1u);
  EXPECT_EQ(s.changes()[0].x1, 11);
}

// The window converts only the changed rectangles: every pixel a service
// writes must lie in one of them, whatever the viewport and however far
// off the screen the arguments go, and a small write must not cover much
// more than itself (a present would then cost a whole frame).
TEST(ScreenChanges, EveryWrittenPixelLiesInAChangedRectangle) {
  std::mt19937 rng(21);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int mode : {12, 9, 1}) {
    Screen s = vgaScreen(mode);
    const int w = s.width(), h = s.height();
    for (int step = 0; step < 3000; ++step) {
      if (step % 40 == 0) {
        s.resetViewport();
        if (any(0, 1)) s.setViewport(any(-20, w), any(-20, h), any(0, w + 20), any(0, h + 20));
      }
      const std::vector<uint8_t> before = s.pixels();
      s.forgetChanges();
      const int kind = any(0, 11), c = any(1, 15);
      const int x1 = any(-60, w + 60), y1 = any(-60, h + 60);
      const int x2 = any(0, 3) ? x1 + any(-20, 20) : any(-100000, 100000), y2 = any(0, 3) ? y1 + any(-20, 20) : any(-900, 900);
      switch (kind) {
        case 0: s.line(x1, y1, x2, y2, c, uint16_t(any(1, 0xFFFF))); break;
        case 1: s.shortLine(x1, y1, x1 + any(-1, 1), y1 + any(-1, 1), c); break;
        case 2: s.box(x1, y1, x2, y2, c, uint16_t(any(1, 0xFFFF))); break;
        case 3: s.filledBox(x1, y1, x1 + any(-30, 30), y1 + any(-30, 30), c); break;
        case 4: s.setPixel(x1, y1, c); break;
        case 5: s.circle(x1, y1, any(0, 40), any(0, 40), c); break;
        case 6: s.arc(x1, y1, any(0, 400), any(0, 300), any(0, 6), any(0, 6), c); break;
        case 7:
          if (auto shape = s.smallArc(any(1, 30), any(1, 30), any(0, 6) * 0.7, any(0, 6) * 0.9)) {
            if (any(0, 1)) s.stampArcAndCentre(x1, y1, *shape, c);
            else s.stampArc(x1, y1, *shape, c);
          }
          break;
        case 8: s.floodFill(x1, y1, c, any(0, 15)); break;
        case 9: s.put(x1, y1, s.capture(any(0, w - 1), any(0, h - 1), any(0, w - 1), any(0, h - 1))); break;
        case 10: s.locate(any(1, 25), any(1, 80)); s.print(std::string(size_t(any(0, 100)), char(any(1, 255))), any(0, 1)); break;
        default: s.clear(); break;
      }
      ASSERT_LE(s.changes().size(), size_t(Screen::kChangeRects));
      long covered = 0;
      for (const ScreenRect& r : s.changes()) {
        ASSERT_TRUE(r.x1 >= 0 && r.y1 >= 0 && r.x1 <= r.x2 && r.y1 <= r.y2 && r.x2 < w && r.y2 < h);
        covered += long(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const size_t i = size_t(y) * size_t(w) + size_t(x);
          if (before[i] == s.pixels()[i]) continue;
          bool in = false;
          for (const ScreenRect& r : s.changes()) in = in || (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2);
          ASSERT_TRUE(in) << "mode " << mode << " step " << step << " kind " << kind << ": (" << x << ", " << y
                          << ") written outside the changed rectangles";
        }
      if (kind == 4 || kind == 1) {
        EXPECT_LE(covered, 4) << "kind " << kind;
      }
      if (kind == 5) {
        EXPECT_LE(covered, 83L * 83) << "a small circle";
      }
    }
  }
}

// shortLine is a faster way to the pixels of line: the same strokes with
// any mask, inside the viewport, at its edges and beyond, after a clear
// (when writes go unnoted) and after the changes were forgotten (when
// each is noted and drawn as a line).
TEST(ScreenChanges, ShortLineDrawsWhatLineDraws) {
  std::mt19937 rng(7);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (bool afterClear : {true, false}) {
    Screen a = vgaScreen(), b = vgaScreen();
    for (Screen* s : {&a, &b}) {
      s->setViewport(100, 50, 299, 149);
      s->clear();
      if (!afterClear) s->forgetChanges();
    }
    for (int i = 0; i < 4000; ++i) {
      const int x = any(-3, 202), y = any(-3, 102), dx = any(-2, 2), dy = any(-2, 2), c = any(0, 15);
      const uint16_t mask = uint16_t(any(0, 3) ? any(0, 0xFFFF) : 0xFFFF);
      a.shortLine(x, y, x + dx, y + dy, c, mask);
      b.line(x, y, x + dx, y + dy, c, mask);
    }
    EXPECT_EQ(a.pixels(), b.pixels()) << (afterClear ? "after a clear" : "with every write noted");
  }
}

TEST(ScreenChanges, ModeChangeCoversTheScreenAndForgetEmptiesTheList) {
  Screen s = vgaScreen();
  ASSERT_EQ(s.changes().size(), 1u);
  EXPECT_EQ(s.changes()[0].x2, 639);
  EXPECT_EQ(s.changes()[0].y2, 479);
  s.forgetChanges();
  EXPECT_TRUE(s.changes().empty());
  // Writes far apart stay apart; near ones are one rectangle.
  s.setPixel(10, 10, 1);
  s.setPixel(12, 11, 1);
  s.setPixel(600, 400, 1);
  ASSERT_EQ(s.changes().size(), 2u);
  EXPECT_EQ(s.changes()[0].x1, 10);
  EXPECT_EQ(s.changes()[0].x2, 12);
  // More scattered writes than rectangles: they merge, and still cover all.
  for (int i = 0; i < 40; ++i) s.setPixel(40 * (i % 16), 30 * i % 480, 2);
  EXPECT_EQ(s.changes().size(), size_t(Screen::kChangeRects));
}

// One picture of every service in the two modes the program uses, compared
// exactly with the reviewed golden image.
void drawSampler(Screen& s) {
  const int h = s.height();
  const uint16_t masks[] = {0xFFFF, 0x8888, 0xFF18, 0xFFF0, 0xF8F8, 0xFCCC, 0xE4E4, 0xF788, 0xF888, 0xF924};
  for (int i = 0; i < 10; ++i) s.line(10, 40 + 8 * i, 200, 40 + 8 * i + 3 * i, 1 + i, masks[i]);
  s.line(210, 40, 260, h / 2, 15);
  s.line(260, 40, 210, h / 2, 14, 0x1010);
  const double aspect = h / 480.0;
  s.circle(330, 100, 50, 50 * aspect, 10);
  s.circle(450, 100, 60, 25 * aspect, 11);
  s.arc(330, 250 * aspect, 50, 50 * aspect, kPi / 6, 4 * kPi / 3, 12);
  s.arc(450, 250 * aspect, 50, 50 * aspect, 3 * kPi / 2, kPi / 4, 13);
  s.box(520, 40, 630, 120, 15);
  s.box(525, 45, 625, 115, 9, 0xF0F0);
  s.filledBox(540, 60, 610, 100, 4);
  s.circle(575, 80, 15, 15 * aspect, 15);
  s.floodFill(575, 80, 14, 15);
  s.setViewport(20, h - 120, 300, h - 60);
  s.filledBox(-10, -10, 400, 400, 8);
  s.line(0, 0, 400, 100, 15);
  s.resetViewport();
  std::vector<uint8_t> b = s.capture(300, 60, 370, 140);
  s.put(330, h - 110, b);
  std::string all;
  for (int c = 1; c < 256; ++c) all += char(c);
  s.setTextColor(13);
  s.printAt(1, 1, "Status line in colour 13");
  s.setTextColor(15);
  s.locate(22, 1);
  s.print(all);
}

TEST(ScreenGolden, SamplerInModes12And9) {
  for (int mode : {12, 9}) {
    Screen s = vgaScreen(mode);
    drawSampler(s);
    EXPECT_TRUE(vx::test::matchesGolden(s, std::string(VX_TEST_DIR) + "/golden/screen_mode" + std::to_string(mode) + ".png"));
  }
}

class ScreenPng : public ::testing::Test {
 protected:
  std::string path(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() / ("vx-screen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    return (dir_ / name).string();
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

TEST_F(ScreenPng, RoundTripKeepsColourIndices) {
  for (int mode : {12, 9, 1}) {
    Screen s = vgaScreen(mode);
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, (x / 3 + y * 7) % 16);
    std::string p = path("shot.png");
    ASSERT_TRUE(writeScreenPng(p, s));
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(readIndexedPng(p, w, h, px));
    EXPECT_EQ(w, s.width());
    EXPECT_EQ(h, s.height());
    EXPECT_EQ(px, s.pixels());
  }
}

TEST_F(ScreenPng, FailuresComeBackAsFalse) {
  Screen s = vgaScreen();
  EXPECT_FALSE(writeScreenPng("/nonexistent-folder/x.png", s));
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  EXPECT_FALSE(readIndexedPng(path("missing.png"), w, h, px));
  std::string junk = path("junk.png");
  FILE* f = std::fopen(junk.c_str(), "wb");
  std::fputs("\x89PNG\r\n\x1a\nnot really", f);
  std::fclose(f);
  EXPECT_FALSE(readIndexedPng(junk, w, h, px));
  EXPECT_FALSE(writeIndexedPng(path("short.png"), 10, 10, std::vector<uint8_t>(99)));
}

}  // namespace
}  // namespace vx::platform
