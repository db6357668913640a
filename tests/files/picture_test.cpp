// The recorded picture's fills: the region a closed outline of the border
// colour holds, and none where the outline is open.
#include <gtest/gtest.h>

#include "files/picture.h"

using namespace vx;

namespace {

render::StrokeStyle in(int color) {
  render::StrokeStyle s;
  s.color = color;
  return s;
}

// The area of a fill's runs.
double fillArea(const files::Picture& p) {
  double a = 0;
  for (const auto& it : p.items)
    if (it.kind == files::Picture::Kind::Fill)
      for (uint32_t r = it.first; r < it.first + it.count; ++r) a += double(p.runs[r].w) * p.runs[r].h;
  return a;
}

void square(files::PictureSink& s, float x, float y, float side, int color) {
  s.line(x, y, x + side, y, in(color));
  s.line(x + side, y, x + side, y + side, in(color));
  s.line(x + side, y + side, x, y + side, in(color));
  s.line(x, y + side, x, y, in(color));
}

}  // namespace

TEST(PictureFill, TheRegionTheOutlineOfTheBorderColourCloses) {
  struct Case {
    const char* what;
    float side;      // of the square outline in colour 14
    int border;      // the fill's border colour
    bool open;       // the square's last side left out
    double lo, hi;   // the area expected
  };
  const Case cases[] = {
      {"a small square", 0.2f, 14, false, 0.2 * 0.2, 0.21 * 0.21},
      {"a large square, on the coarser grid", 1.5f, 14, false, 1.5 * 1.5, 1.53 * 1.53},
      {"an outline of another colour", 0.2f, 12, false, 0, 0},
      {"an open outline", 0.2f, 14, true, 0, 0},
  };
  for (const Case& k : cases) {
    files::PictureSink s;
    if (k.open) {
      s.line(1, 1, 1 + k.side, 1, in(14));
      s.line(1 + k.side, 1, 1 + k.side, 1 + k.side, in(14));
      s.line(1 + k.side, 1 + k.side, 1, 1 + k.side, in(14));
    } else {
      square(s, 1, 1, k.side, 14);
    }
    s.fill(1 + k.side / 3, 1 + k.side / 2, k.border, 14);
    const double a = fillArea(s.picture());
    EXPECT_GE(a, k.lo) << k.what;
    EXPECT_LE(a, k.hi) << k.what;
    EXPECT_EQ(s.openFills(), k.lo == 0 ? 1 : 0) << k.what;
  }
}

TEST(PictureFill, ACircleAndItsSideOfALineAndNothingOnTheOutline) {
  files::PictureSink s;
  s.circle(0, 0, 0.1f, in(15));
  s.line(-0.1f, 0, 0.1f, 0, in(15));
  s.fill(0, 0.05f, 15, 15);  // the upper half disc
  const double half = 3.14159265 * 0.01 / 2;
  EXPECT_GT(fillArea(s.picture()), half * 0.95);
  EXPECT_LT(fillArea(s.picture()), half * 1.15);
  files::PictureSink t;
  t.line(0, 0, 1, 0, in(15));
  t.fill(0.5f, 0, 15, 15);  // on the stroke itself: the screen paints nothing either
  EXPECT_EQ(fillArea(t.picture()), 0);
  EXPECT_EQ(t.openFills(), 0);
}
