// Pages of pictures whatever the pictures hold: strokes far beyond the
// page are cut to it (their dashes going on where the cut leaves them),
// rings far larger than the page show the stretch it sees, dashes too fine
// to show are drawn solid, a picture wider than single precision still
// fits a page, and pages too large for cairo are refused with their size.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <regex>
#include <string>

#include "files/cairo_pages.h"
#include "files/picture.h"

using namespace vx;

namespace {

render::StrokeStyle in(int color, uint16_t pattern = 0xFFFF) {
  render::StrokeStyle s;
  s.color = color;
  s.pattern = pattern;
  return s;
}

files::Box box(float x0, float y0, float x1, float y1) {
  files::Box b;
  b.add(x0, y0);
  b.add(x1, y1);
  return b;
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
};

Pixels decoded(const std::string& png) {
  struct Reader {
    const std::string* bytes;
    size_t at;
  } reader{&png, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  Pixels p;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.width = cairo_image_surface_get_width(s), p.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        p.rgb.push_back(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return p;
}

// The pixels of two PNG files of one size that differ by more than a
// grey level of 64 in some channel.
int pixelsApart(const std::string& a, const std::string& b) {
  const Pixels p = decoded(a), q = decoded(b);
  EXPECT_GT(p.width, 0);
  if (p.width != q.width || p.height != q.height) return -1;
  int n = 0;
  for (size_t i = 0; i < p.rgb.size(); ++i)
    for (int shift : {0, 8, 16})
      if (std::abs(int(p.rgb[i] >> shift & 255) - int(q.rgb[i] >> shift & 255)) > 64) {
        ++n;
        break;
      }
  return n;
}

std::string png(const files::Picture& p, const files::Box& region, const files::PageStyle& style = {}) {
  std::string error;
  const std::optional<std::string> file = files::pngFile(files::drawingOnly(p, region, 25.4), 150, style, error);
  EXPECT_TRUE(file) << error;
  return file.value_or("");
}

std::string svg(const files::Picture& p, const files::Box& region, const files::PageStyle& style = {}) {
  std::string error;
  const std::optional<std::string> file = files::svgFile(files::drawingOnly(p, region, 25.4), style, error);
  EXPECT_TRUE(file) << error;
  return file.value_or("");
}

}  // namespace

TEST(PageBounds, StrokesFarOffThePageAreCutToIt) {
  files::PictureOutput s;
  s.line(-1e6f, 0, 1e6f, 0, in(15));                  // solid, through the page
  s.line(-3e38f, 0.5f, 3e38f, 0.5f, in(11, 0xF8F8));  // dashed, across the whole single-precision range
  s.line(5, -3e38f, 5, 3e38f, in(11));
  s.line(-3e38f, -3e38f, 3e38f, 3e38f, in(11));       // slanted
  s.circle(2, 0.2f, 0.1f, in(15));
  s.line(1e30f, 1e30f, 2e30f, 2e30f, in(15));         // far off: nothing of it
  const std::string file = svg(s.picture(), box(0, -1, 10, 1));
  // Every coordinate of the paths within a few points of the 720 x 144
  // point page.
  const std::regex path("d=\"([^\"]*)\"");
  const std::regex number("-?[0-9.]+(e[-+]?[0-9]+)?");
  int paths = 0;
  for (auto p = std::sregex_iterator(file.begin(), file.end(), path); p != std::sregex_iterator(); ++p) {
    ++paths;
    const std::string d = (*p)[1];
    for (auto n = std::sregex_iterator(d.begin(), d.end(), number); n != std::sregex_iterator(); ++n) {
      const double v = std::stod(n->str());
      EXPECT_GE(v, -10) << d;
      EXPECT_LE(v, 730) << d;
    }
  }
  EXPECT_GE(paths, 3) << file;
}

TEST(PageBounds, ALineCutAtItsStartGoesOnWithItsPattern) {
  // A dashed line from far left of the page against the same line begun a
  // whole number of its patterns later, just left of the page (inside the
  // margin, so not cut): the same dashes on the page.
  files::PageStyle style;
  style.patternBit_units = 1.0 / 32;  // 16 bits: half a unit
  const float start = -0.0625f;
  files::PictureOutput longOne, shortOne;
  longOne.line(start - 2000 * 0.5f, 0, 10, 0, in(11, 0xF0F0));
  shortOne.line(start, 0, 10, 0, in(11, 0xF0F0));
  const files::Box region = box(0, -0.5f, 10, 0.5f);
  EXPECT_EQ(pixelsApart(png(longOne.picture(), region, style), png(shortOne.picture(), region, style)), 0);
  // Begun a quarter of a pattern later, the dashes fall elsewhere.
  files::PictureOutput shifted;
  shifted.line(start + 0.125f, 0, 10, 0, in(11, 0xF0F0));
  EXPECT_GT(pixelsApart(png(shifted.picture(), region, style), png(shortOne.picture(), region, style)), 100);
}

TEST(PageBounds, ARingFarLargerThanThePageShowsTheStretchThePageSees) {
  // The top of a ring of radius 1e7 or 1e20 units runs along y = 0 across
  // the page: it looks like the straight line there (it bends a millionth
  // of a unit at most).
  files::PictureOutput line;
  line.line(-1, 0, 11, 0, in(15));
  const files::Box region = box(0, -1, 10, 1);
  const std::string straight = png(line.picture(), region);
  for (const float r : {1e7f, 1e20f}) {
    files::PictureOutput ring, arc, other;
    ring.circle(5, -r, r, in(15));
    arc.arc(5, -r, 80, 100, r, in(15));
    EXPECT_EQ(pixelsApart(png(ring.picture(), region), straight), 0) << r;
    EXPECT_EQ(pixelsApart(png(arc.picture(), region), straight), 0) << r;
    // The ring's part out of the arc's angles is not drawn.
    other.arc(5, -r, 200, 300, r, in(15));
    EXPECT_GT(pixelsApart(png(other.picture(), region), straight), 100) << r;
  }
}

TEST(PageBounds, DashesTooFineToShowAreDrawnSolid) {
  struct Case {
    const char* what;
    double bit_units;
    bool dashed;
  };
  const Case cases[] = {
      {"a bit of 1/40 unit: 1.8 points", 1.0 / 40, true},
      {"16 bits under the line's width", 0.0005, false},
      {"a bit of 1e-30 unit", 1e-30, false},
  };
  files::PictureOutput s;
  s.line(0, 0, 10, 0, in(11, 0xF8F8));
  for (const Case& k : cases) {
    files::PageStyle style;
    style.patternBit_units = k.bit_units;
    EXPECT_EQ(svg(s.picture(), box(0, -1, 10, 1), style).find("stroke-dasharray") != std::string::npos, k.dashed)
        << k.what;
  }
}

TEST(PageBounds, APictureWiderThanSinglePrecisionFitsAPage) {
  files::PictureOutput s;
  s.line(-3e38f, 0, 3e38f, 0, in(11, 0xF8F8));
  s.line(0, 0, 1, 1, in(11, 0xF8F8));
  s.circle(3e38f, 0, 1, in(15));
  files::Page page;
  files::PagePart part;
  part.picture = &s.picture();
  part.region = s.picture().bounds;  // wider than a float holds
  part.width_mm = 190, part.height_mm = 277;
  part.x_mm = part.y_mm = 10;
  page.parts.push_back(part);
  std::string error;
  EXPECT_TRUE(files::pdfFile({page}, files::PageStyle{}, error)) << error;
  EXPECT_TRUE(files::svgFile(page, files::PageStyle{}, error)) << error;
  EXPECT_TRUE(files::pngFile(page, 72, files::PageStyle{}, error)) << error;
}

TEST(PageBounds, PagesTooLargeAreRefusedWithTheirSize) {
  files::PictureOutput s;
  s.line(0, 0, 1, 1, in(15));
  struct Case {
    const char* what;
    double width_mm, height_mm;
    bool svg, png;  // made
    const char* says;
  };
  const Case cases[] = {
      {"a sheet", 420, 297, true, true, ""},
      {"100 m wide", 100000, 10, true, false, "pixels (at most 20000 a side"},
      {"2 m square: 139 million pixels", 2000, 2000, true, true, ""},
      {"2.2 m square: 168 million pixels", 2200, 2200, true, false, "150 million in all"},
      {"1e38 mm wide", 1e38, 10, false, false, "1e+38 x 10"},
      {"wider than a double holds", std::numeric_limits<double>::infinity(), 10, false, false, "inf x 10"},
  };
  for (const Case& k : cases) {
    files::Page page;
    page.width_mm = k.width_mm, page.height_mm = k.height_mm;
    files::PagePart part;
    part.picture = &s.picture();
    part.region = box(0, 0, 1, 1);
    part.width_mm = k.width_mm, part.height_mm = k.height_mm;
    page.parts.push_back(part);
    std::string svgError, pngError;
    EXPECT_EQ(bool(files::svgFile(page, files::PageStyle{}, svgError)), k.svg) << k.what;
    EXPECT_EQ(bool(files::pngFile(page, 150, files::PageStyle{}, pngError)), k.png) << k.what;
    EXPECT_NE((svgError + " " + pngError).find(k.says), std::string::npos) << k.what << ": " << svgError << pngError;
    EXPECT_EQ(pngError.find("-2147483648"), std::string::npos) << pngError;
  }
}

TEST(PageBounds, APngSheetIsPaperToItsLastRowAndColumn) {
  // A4 at 150 dpi is 1240.2 x 1753.9 pixels: the image's last column and
  // row are covered by the page only in part.
  files::PictureOutput s;
  s.line(0, 0, 1, 1, in(15));
  files::Page page;
  files::PagePart part;
  part.picture = &s.picture();
  part.region = box(0, 0, 1, 1);
  part.x_mm = part.y_mm = 50;
  part.width_mm = part.height_mm = 100;
  page.parts.push_back(part);
  for (const bool screenColors : {false, true}) {
    files::PageStyle style;
    style.screenColors = screenColors;
    std::string error;
    const Pixels p = decoded(files::pngFile(page, 150, style, error).value_or(""));
    ASSERT_EQ(p.width, 1241) << error;
    ASSERT_EQ(p.height, 1754);
    const uint32_t paper = screenColors ? 0x000000 : 0xFFFFFF;
    int off = 0;
    for (int x = 0; x < p.width; ++x) off += p.rgb[size_t(p.height - 1) * size_t(p.width) + size_t(x)] != paper;
    for (int y = 0; y < p.height; ++y) off += p.rgb[size_t(y) * size_t(p.width) + size_t(p.width - 1)] != paper;
    EXPECT_EQ(off, 0) << screenColors;
  }
}
