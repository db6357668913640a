// The page mapping and the texts of the cairo pages: drawing units to page
// points, the texts of a PDF file as invisible real text and those of an
// SVG file as text elements that paint nothing. Shared by the page writers
// of files/ alone.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <array>
#include <numbers>
#include <string>
#include <vector>

#include "files/cairo_pages.h"
#include "files/picture.h"

namespace vx::files {

inline constexpr double kPointsPerMm = 72.0 / 25.4;
inline constexpr double kRadians = std::numbers::pi / 180.0;

// Maps drawing units to page points for one part.
struct Mapping {
  double scale, x0, y0, ox, oy;  // page = (ox + scale (x - x0), oy + scale (y0 - y))
  double x(double u) const { return ox + scale * (u - x0); }
  double y(double v) const { return oy + scale * (y0 - v); }
};

inline Mapping mappingFor(const PagePart& p) {
  // (In double: a region across the whole single-precision range is wider
  // than a float holds.)
  const double w = std::max(1e-6, double(p.region.xmax) - p.region.xmin);
  const double h = std::max(1e-6, double(p.region.ymax) - p.region.ymin);
  const double s = std::min(p.width_mm / w, p.height_mm / h) * kPointsPerMm;
  // Centred in the rectangle.
  const double left = p.x_mm * kPointsPerMm + (p.width_mm * kPointsPerMm - s * w) / 2;
  const double top = p.y_mm * kPointsPerMm + (p.height_mm * kPointsPerMm - s * h) / 2;
  return {s, double(p.region.xmin), double(p.region.ymax), left, top};
}

// The texts of a PDF file as real text that nothing shows: a font of its
// own whose glyphs are boxes of the stroke characters' widths (so that a
// viewer's selection covers the strokes), painted in the page's own colour
// right after the page's background, before any stroke of any part, so
// that they lie on nothing but the background. A viewer's search, a
// selection and pdftotext find the texts; the page looks as before to the
// last pixel. (cairo drops what a source of no colour at all paints, and
// one it keeps, an image of a transparent pixel, costs a pattern object
// for every text: a file twice as large.) The font's matrix is mirrored
// top to bottom: text readers then take a turned text the right way round
// in every direction.
class SearchableText {
 public:
  // The glyph widths and the capital height from the texts of every page.
  explicit SearchableText(const std::vector<Page>& pages);
  SearchableText(const SearchableText&) = delete;
  SearchableText& operator=(const SearchableText&) = delete;
  ~SearchableText();

  // The picture's texts, drawn with mapping m in the colour (r, g, b),
  // the page's background.
  void draw(cairo_t* cr, const Picture& pic, const Mapping& m, double r, double g, double b);

 private:
  static SearchableText* of(cairo_scaled_font_t* font);
  static cairo_status_t init(cairo_scaled_font_t* font, cairo_t*, cairo_font_extents_t* e);
  static cairo_status_t renderGlyph(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr, cairo_text_extents_t* e);

  static inline cairo_user_data_key_t key_;
  std::array<double, 256> em_{};
  std::array<bool, 256> known_{};
  double cap_ = 0.7;
  bool haveCap_ = false, any_ = false;
  cairo_font_face_t* face_ = nullptr;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string utf8_;
};

// The texts of a page's parts as SVG text elements that paint nothing, at
// their places on the page (points, as the page's own units), each in a
// part only where its start lies inside the part's rectangle when the
// part is clipped.
std::string svgTexts(const Page& page);

}  // namespace vx::files
