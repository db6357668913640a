// Inputs that fuzzing found to break a reader or the drawing services,
// kept so the fault cannot come back. Each is checked under the sanitizer
// build too, where undefined arithmetic stops the test.
#include <gtest/gtest.h>

#include <climits>

#include "machine/screen.h"
#include "shell/reports.h"

using namespace vx;

// A stroke of a damaged font at a huge height ends billions of pixels off
// the screen: the line is clipped without overflowing its step arithmetic,
// and only pixels on the screen are set.
TEST(Regressions, LinesFromFarOffTheScreen) {
  platform::Screen s(platform::Adapter::Vga);
  ASSERT_TRUE(s.setMode(12));
  struct Case { int x1, y1, x2, y2; };
  const Case cases[] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, INT_MIN + 7, INT_MIN, INT_MAX - 3},
      {-2087298754, 2099832666, 320, 240},
      {320, 240, INT_MAX, -5},
      {0, INT_MIN, 1, INT_MAX},
  };
  for (const Case& c : cases) {
    s.clear();
    s.line(c.x1, c.y1, c.x2, c.y2, 14, 0xFFFF);
    s.box(c.x1, c.y1, c.x2, c.y2, 14, 0xF0F0);
  }
  // The third case passes through its on-screen end point.
  s.clear();
  s.line(-2087298754, 2099832666, 320, 240, 14, 0xFFFF);
  EXPECT_EQ(s.getPixel(320, 240), 14);
}

// Catalogue lines that are only prefixes of the key, keys with no cost,
// a line without a line end, an empty catalogue.
TEST(Regressions, CatalogueLookUpOnOddLines) {
  struct Case { const char* catalogue; const char* description; double cost; };
  const Case cases[] = {
      {"", "", 0},
      {"ME,R-1", "", 0},
      {"ME,R-1,", "", 0},
      {"ME,R-1,,", "", 0},
      {"ME,R-1,,7.5", "", 7.5},
      {"ME,R-1,DIODE", "DIODE", 0},
      {"ME,R-1,DIODE\r", "DIODE", 0},
      {"X\r\nME,R-1,DIODE,.25,9\r\n", "DIODE", 0.25},
      {"ME,R-1,A,x\nME,R-1,B,2", "A", 0},
  };
  for (const Case& c : cases) {
    const CataloguePart p = lookUpPart(c.catalogue, "ME", "R-1");
    EXPECT_EQ(p.description, c.description) << c.catalogue;
    EXPECT_DOUBLE_EQ(p.unitCost, c.cost) << c.catalogue;
  }
}
