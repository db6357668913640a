// The recorded picture's fills: the region a closed outline of the border
// colour holds, and none where the outline is open. Its shapes, and the
// PDF file that draws a recurring one once. What a new output written
// against the interface alone gets of a drawing.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "files/cairo_pages.h"
#include "files/picture.h"
#include "render/redraw.h"
#include "support/harness.h"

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

void square(files::PictureOutput& s, float x, float y, float side, int color) {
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
    files::PictureOutput s;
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
  files::PictureOutput s;
  s.circle(0, 0, 0.1f, in(15));
  s.line(-0.1f, 0, 0.1f, 0, in(15));
  s.fill(0, 0.05f, 15, 15);  // the upper half disc
  const double half = 3.14159265 * 0.01 / 2;
  EXPECT_GT(fillArea(s.picture()), half * 0.95);
  EXPECT_LT(fillArea(s.picture()), half * 1.15);
  files::PictureOutput t;
  t.line(0, 0, 1, 0, in(15));
  t.fill(0.5f, 0, 15, 15);  // on the stroke itself: the screen paints nothing either
  EXPECT_EQ(fillArea(t.picture()), 0);
  EXPECT_EQ(t.openFills(), 0);
}

TEST(PictureFill, OutlinesOfLongLinesAndOfArcsMetBefore) {
  // A long line through the fill's window closes a square's bottom side;
  // circles and arcs like ones filled earlier elsewhere close as those did.
  struct Case {
    const char* what;
    void (*draw)(files::PictureOutput&);
    float x, y;      // the last fill's point
    double lo, hi;   // the area of all fills
    bool open;       // the last fill left out
  };
  const double disc = 3.14159265 * 0.01;
  const Case cases[] = {
      {"a square on a long wire",
       [](files::PictureOutput& s) {
         s.line(-500, 1, 700, 1, in(14));
         s.line(1.2f, 1, 1.2f, 1.2f, in(14));
         s.line(1.2f, 1.2f, 1, 1.2f, in(14));
         s.line(1, 1.2f, 1, 1, in(14));
       },
       1.1f, 1.1f, 0.2 * 0.2, 0.21 * 0.21, false},
      {"a triangle on a long slanted wire",
       [](files::PictureOutput& s) {
         s.line(-400, -400, 600, 600, in(14));
         s.line(1, 1, 1.2f, 1, in(14));
         s.line(1.2f, 1, 1.2f, 1.2f, in(14));
       },
       1.15f, 1.05f, 0.2 * 0.2 / 2, 0.21 * 0.21 / 2, false},
      {"a second circle like the first",
       [](files::PictureOutput& s) {
         s.circle(0, 0, 0.1f, in(14));
         s.fill(0, 0, 14, 14);
         s.circle(5, 3, 0.1f, in(14));
       },
       5, 3, 2 * disc * 0.95, 2 * disc * 1.15, false},
      {"a half circle after a full one, below its line",
       [](files::PictureOutput& s) {
         s.circle(0, 0, 0.1f, in(14));
         s.fill(0, 0, 14, 14);
         s.arc(5, 3, 0, 180, 0.1f, in(14));
         s.line(4.9f, 3, 5.1f, 3, in(14));
       },
       5, 2.95f, disc * 0.95, disc * 1.15, true},
      // The outlines of symbols scaled far up and placed far off: only the
      // stretch in the window counts.
      {"a square on the top of a ring of radius 1e6",
       [](files::PictureOutput& s) {
         s.circle(1.1f, 1 - 1e6f, 1e6f, in(14));
         s.line(1.2f, 0.99f, 1.2f, 1.2f, in(14));
         s.line(1.2f, 1.2f, 1, 1.2f, in(14));
         s.line(1, 1.2f, 1, 0.99f, in(14));
       },
       1.1f, 1.1f, 0.2 * 0.2, 0.21 * 0.21, false},
      {"a square on the top of a half ring of radius 1e20",
       [](files::PictureOutput& s) {
         s.arc(1.1f, -1e20f, 0, 180, 1e20f, in(14));
         s.line(1.2f, -0.01f, 1.2f, 0.2f, in(14));
         s.line(1.2f, 0.2f, 1, 0.2f, in(14));
         s.line(1, 0.2f, 1, -0.01f, in(14));
       },
       1.1f, 0.1f, 0.2 * 0.2, 0.21 * 0.21, false},
      {"the same square above the other half of that ring, which leaves it open",
       [](files::PictureOutput& s) {
         s.arc(1.1f, -1e20f, 180, 360, 1e20f, in(14));
         s.line(1.2f, -0.01f, 1.2f, 0.2f, in(14));
         s.line(1.2f, 0.2f, 1, 0.2f, in(14));
         s.line(1, 0.2f, 1, -0.01f, in(14));
       },
       1.1f, 0.1f, 0, 0, true},
      {"a square on a wire across the whole single-precision range",
       [](files::PictureOutput& s) {
         s.line(-3e38f, 1, 3e38f, 1, in(14));
         s.line(1.2f, 1, 1.2f, 1.2f, in(14));
         s.line(1.2f, 1.2f, 1, 1.2f, in(14));
         s.line(1, 1.2f, 1, 1, in(14));
       },
       1.1f, 1.1f, 0.2 * 0.2, 0.21 * 0.21, false},
      {"an outline beyond single precision, which is not recorded",
       [](files::PictureOutput& s) {
         s.circle(1.1f, 1.1f, std::numeric_limits<float>::infinity(), in(14));
         s.line(-std::numeric_limits<float>::infinity(), 1, 1.2f, 1, in(14));
         s.line(1.2f, 1, 1.2f, 1.2f, in(14));
         s.line(1.2f, 1.2f, 1, 1.2f, in(14));
         s.line(1, 1.2f, 1, 1, in(14));
       },
       1.1f, 1.1f, 0, 0, true},
  };
  for (const Case& k : cases) {
    files::PictureOutput s;
    k.draw(s);
    s.fill(k.x, k.y, 14, 14);
    const double a = fillArea(s.picture());
    EXPECT_GE(a, k.lo) << k.what;
    EXPECT_LE(a, k.hi) << k.what;
    EXPECT_EQ(s.openFills(), k.open ? 1 : 0) << k.what;
  }
}

namespace {

// A symbol of two squares and a text of one character in them, as an
// instance draws it.
void symbol(files::PictureOutput& s, float x, float y, float character) {
  s.beginShape(x, y);
  square(s, x, y, 1, 14);
  square(s, x + 0.1f, y + 0.1f, 0.8f, 14);
  s.line(x, y, x + 1, y + 1, in(14));
  s.beginShape(x + 0.2f, y + 0.2f);
  s.line(x + 0.2f, y + 0.2f, x + 0.2f + character, y + 0.4f, in(14));
  s.endShape();
  s.line(x + 1, y, x, y + 1, in(14));
  s.endShape();
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The forms in the PDF file of one page that shows p (none: an empty page).
size_t formsIn(const files::Picture* p) {
  files::Page page;
  files::PagePart part;
  part.picture = p;
  if (p) part.region = p->bounds;
  part.width_mm = 200, part.height_mm = 100;
  page.parts.push_back(part);
  std::string error;
  const std::optional<std::string> pdf = files::pdfFile({page}, files::PageStyle{}, error);
  EXPECT_TRUE(pdf) << error;
  return pdf ? count(*pdf, "/Subtype /Form") : 0;
}

}  // namespace

TEST(PictureShapes, ATextInsideASymbolSplitsItAroundTheText) {
  files::PictureOutput s;
  s.line(0, 0, 5, 5, in(11));  // in no shape
  symbol(s, 2, 3, 0.1f);
  const auto& shapes = s.picture().shapes;
  ASSERT_EQ(shapes.size(), 3u);
  const uint32_t first[] = {1, 10, 11}, counts[] = {9, 1, 1};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(shapes[k].first, first[k]) << k;
    EXPECT_EQ(shapes[k].count, counts[k]) << k;
  }
  EXPECT_EQ(shapes[1].x, 2.2f);
  EXPECT_EQ(shapes[2].x, 2.0f);
  EXPECT_EQ(shapes[2].y, 3.0f);
}

TEST(PdfForms, ASymbolThatRecursIsInTheFileOnceWhateverItsTexts) {
  struct Case {
    const char* what;
    float secondX;       // where the second instance stands
    float secondBigger;  // its square's extra size
    size_t forms;
  };
  const Case cases[] = {
      {"two alike, texts apart", 7, 0, 1},
      {"the second bigger", 7, 0.5f, 0},
  };
  for (const Case& c : cases) {
    files::PictureOutput s;
    symbol(s, 1, 1, 0.1f);
    if (c.secondBigger > 0) {
      s.beginShape(c.secondX, 1);
      square(s, c.secondX, 1, 1 + c.secondBigger, 14);
      square(s, c.secondX + 0.1f, 1.1f, 0.8f, 14);
      s.line(c.secondX, 1, c.secondX + 1, 2, in(14));
      s.endShape();
    } else {
      symbol(s, c.secondX, 1, 0.3f);
    }
    // The symbol's strokes before its text (those after it are too few
    // to be worth a form), beyond the forms of a page with nothing on it.
    EXPECT_EQ(formsIn(&s.picture()), formsIn(nullptr) + c.forms) << c.what;
  }
}

// An output written against the interface alone (its four drawing calls,
// nothing else) gets from the redraw every stroke, point, circle and arc
// that the recorded picture keeps, in the same order, colours, patterns and
// places: symbols of every page with their labels and texts, crossing wires
// with their hops (drawn by the interface's own drawing of a hop) and
// instances outside the view.
TEST(PictureOutputs, AnOutputOfTheInterfaceAloneGetsWhatThePictureRecords) {
  test::HarnessOptions o;
  o.capacity = 1365;
  o.loadLibrary = true;
  test::Harness h(o);
  Session& c = h.ctx();
  c.view() = {30, 0, 0};
  test::addSymbolsAndCrossingWires(c, 3, -15);
  test::addInstance(c, 12, 500, -300);
  using Item = files::Picture::Item;
  using Kind = files::Picture::Kind;
  struct Plain : render::Output {
    std::vector<Item> items;
    void line(float x1, float y1, float x2, float y2, const render::StrokeStyle& s) override {
      items.push_back({Kind::Line, uint8_t(s.color & 15), s.pattern, x1, y1, x2, y2, 0, 0, 0, 0, 0});
    }
    void point(float x, float y, int color) override {
      items.push_back({Kind::Point, uint8_t(color & 15), 0xFFFF, x, y, x, y, 0, 0, 0, 0, 0});
    }
    void circle(float x, float y, float r, const render::StrokeStyle& s) override {
      items.push_back({Kind::Circle, uint8_t(s.color & 15), s.pattern, x, y, x, y, r, 0, 360, 0, 0});
    }
    void arc(float x, float y, float a1, float a2, float r, const render::StrokeStyle& s) override {
      items.push_back({Kind::Arc, uint8_t(s.color & 15), s.pattern, x, y, x, y, r, a1, a2, 0, 0});
    }
  };
  for (const bool hops : {false, true}) {
    Plain plain;
    render::redrawInto(c, plain, {false, hops, true});
    files::PictureOutput recorded;
    render::redrawInto(c, recorded, {false, hops, true});
    std::vector<Item> kept;
    for (const Item& it : recorded.picture().items)
      if (it.kind != Kind::Fill) kept.push_back(it);
    ASSERT_GT(kept.size(), 1000u);
    EXPECT_FALSE(recorded.picture().texts.empty());
    ASSERT_EQ(plain.items.size(), kept.size()) << hops;
    int arcs = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
      const Item &a = plain.items[i], &b = kept[i];
      arcs += a.kind == Kind::Arc;
      ASSERT_TRUE(a.kind == b.kind && a.color == b.color && a.pattern == b.pattern && a.x1 == b.x1 &&
                  a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.r == b.r && a.a1 == b.a1 && a.a2 == b.a2)
          << "item " << i << (hops ? " with hops" : "");
    }
    if (hops) {
      EXPECT_GT(arcs, 300);  // (20 x 20 crossings)
    }
  }
}
