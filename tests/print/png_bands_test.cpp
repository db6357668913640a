// The PNG export drawn in bands: the same pixels as the picture drawn in
// one piece, whatever the bands' height; grey on paper, RGB in the screen's
// colours.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "files/cairo_pages.h"
#include "print/pdf_page.h"
#include "support/export_fixture.h"
#include "support/harness.h"

using namespace vx;

namespace {

// A PNG file decoded by cairo's reader: width, height and every pixel as
// 0x00RRGGBB.
struct Decoded {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

Decoded decode(const std::string& png) {
  struct Reader {
    const std::string* bytes;
    size_t at = 0;
  } r{&png};
  auto read = [](void* closure, unsigned char* data, unsigned int length) {
    auto* in = static_cast<Reader*>(closure);
    if (in->at + length > in->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, in->bytes->data() + in->at, length);
    in->at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  Decoded d;
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read, &r);
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    d.width = cairo_image_surface_get_width(s);
    d.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        d.pixels.push_back(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return d;
}

// The PNG's bit depth and colour type (from its header chunk).
std::pair<int, int> depthAndType(const std::string& png) {
  if (png.size() < 26) return {0, 0};
  return {uint8_t(png[24]), uint8_t(png[25])};
}

}  // namespace

TEST(PngBands, EveryBandHeightGivesThePixelsOfThePictureDrawnWhole) {
  test::HarnessOptions o;
  o.loadLibrary = true;
  test::Harness h(o);
  Session& c = h.ctx();
  test::buildExportFixture(c);
  int open = 0;
  const files::Picture p = print::drawingPicture(c, true, true, open);
  const files::Box region = print::pictureRegion(c, p, false);
  const files::Page page = files::drawingOnly(p, region, 25.4);

  struct Case {
    const char* what;
    bool screenColors;
    double dpi;
    int depth, type;  // of the file: 4-bit grey, 8-bit RGB
  } cases[] = {
      {"paper", false, 75, 4, 0},
      {"paper, an odd number of rows and columns", false, 61, 4, 0},
      {"screen colours", true, 75, 8, 2},
  };
  for (const Case& k : cases) {
    files::PageStyle style;
    style.screenColors = k.screenColors;
    std::string error;
    const std::optional<std::string> whole = files::pngFile(page, k.dpi, style, error, 1 << 20);
    ASSERT_TRUE(whole) << k.what << ": " << error;
    EXPECT_EQ(depthAndType(*whole), std::make_pair(k.depth, k.type)) << k.what;
    const Decoded w = decode(*whole);
    ASSERT_GT(w.width, 100) << k.what;
    // Ink on the ground, and more than one level of it (smoothed edges).
    std::set<uint32_t> levels(w.pixels.begin(), w.pixels.end());
    EXPECT_GT(levels.size(), 4u) << k.what;
    for (int rows : {3, 7, 64, 0}) {
      const std::optional<std::string> banded = files::pngFile(page, k.dpi, style, error, rows);
      ASSERT_TRUE(banded) << k.what << ": " << error;
      const Decoded b = decode(*banded);
      ASSERT_EQ(b.width, w.width);
      ASSERT_EQ(b.height, w.height);
      size_t differ = 0, first = 0;
      for (size_t i = 0; i < w.pixels.size(); ++i)
        if (b.pixels[i] != w.pixels[i] && !differ++) first = i;
      EXPECT_EQ(differ, 0u) << k.what << ", bands of " << rows << " rows; the first at row "
                            << first / size_t(w.width) << " column " << first % size_t(w.width);
      EXPECT_TRUE(*banded == *whole) << k.what << ", bands of " << rows << " rows";
    }
  }
}
