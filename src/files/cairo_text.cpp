// The texts of the cairo pages: invisible real text in a PDF file, text
// elements that paint nothing in an SVG file.
#include "files/cairo_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "machine/cp437.h"

namespace vx::files {

namespace {

// The characters of a text that the stroke font draws, each with the
// distance of its start from the text's start (drawing units).
template <typename Visit>
void drawnCharacters(const Picture::Text& t, Visit visit) {
  float along = 0;
  for (size_t i = 0; i < t.text.size(); ++i) {
    // Without the unsigned cast, a byte above 127 could turn negative, fail the range test below
    // and be lost.
    const int code = static_cast<unsigned char>(t.text[i]);
    const float advance = i < t.advances.size() ? t.advances[i] : 0;
    if (code >= 32 && code <= 166) visit(code, along);
    // A skipped character still takes up its width: with advances 10, 10, 10 and a code 10 in the
    // middle, the visits come at 0 and 20.
    along += advance;
  }
}

}  // namespace

SearchableText::SearchableText(const std::vector<Page>& pages) {
  em_.fill(0.6);
  for (const Page& page : pages)
    for (const PagePart& part : page.parts) {
      if (!part.picture) continue;
      for (const Picture::Text& t : part.picture->texts) {
        if (!(t.height > 0)) continue;
        if (!haveCap_ && t.capHeight > 0) cap_ = double(t.capHeight) / t.height, haveCap_ = true;
        for (size_t i = 0; i < t.text.size() && i < t.advances.size(); ++i) {
          const size_t code = static_cast<unsigned char>(t.text[i]);
          if (!known_[code] && t.advances[i] > 0) em_[code] = double(t.advances[i]) / t.height, known_[code] = true;
        }
        any_ = true;
      }
    }
  // With no usable text face_ stays null, which draw and the destructor both test.
  if (!any_) return;
  face_ = cairo_user_font_face_create();
  // The callbacks are static and get back to this object through the pointer stored here, so it
  // must stay at its address while cairo can still call them.
  cairo_font_face_set_user_data(face_, &key_, this, nullptr);
  cairo_user_font_face_set_init_func(face_, init);
  cairo_user_font_face_set_render_glyph_func(face_, renderGlyph);
}
SearchableText::~SearchableText() {
  if (face_) cairo_font_face_destroy(face_);
}

void SearchableText::draw(cairo_t* cr, const Picture& pic, const Mapping& m, double r, double g, double b) {
  if (!face_ || pic.texts.empty()) return;
  cairo_save(cr);
  cairo_set_font_face(cr, face_);
  cairo_set_source_rgb(cr, r, g, b);
  for (const Picture::Text& t : pic.texts) {
    const double em = double(t.height) * m.scale;
    // Written as !(em > 0) so that a NaN height is skipped as well as zero and negative ones.
    if (!(em > 0) || !std::isfinite(em) || !std::isfinite(m.x(t.x)) || !std::isfinite(m.y(t.y))) continue;
    glyphs_.clear(), clusters_.clear(), utf8_.clear();
    drawnCharacters(t, [&](int code, float along) {
      // A cluster ties one glyph to its UTF-8 bytes, which can be several: code 130 (é) takes two.
      // The byte counts must add up to the whole string, or cairo rejects the call.
      const size_t before = utf8_.size();
      platform::appendUtf8(utf8_, platform::kCp437ToUnicode[size_t(code)]);
      glyphs_.push_back({static_cast<unsigned long>(code), double(along) * m.scale, 0});
      clusters_.push_back({int(utf8_.size() - before), 1});
    });
    if (glyphs_.empty()) continue;
    cairo_save(cr);
    cairo_translate(cr, m.x(t.x), m.y(t.y));
    // Drawing units have y upwards and the page has y downwards, so a counter-clockwise angle is
    // negated for cairo.
    cairo_rotate(cr, -double(t.angle) * kRadians);
    cairo_matrix_t fm;
    // The negative y scale turns the boxes, which renderGlyph draws towards positive y, up from
    // the baseline.
    cairo_matrix_init_scale(&fm, em, -em);
    cairo_set_font_matrix(cr, &fm);
    cairo_show_text_glyphs(cr, utf8_.data(), int(utf8_.size()), glyphs_.data(), int(glyphs_.size()),
                           clusters_.data(), int(clusters_.size()), cairo_text_cluster_flags_t(0));
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

SearchableText* SearchableText::of(cairo_scaled_font_t* font) {
  return static_cast<SearchableText*>(cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &key_));
}
cairo_status_t SearchableText::init(cairo_scaled_font_t* font, cairo_t*, cairo_font_extents_t* e) {
  const SearchableText* t = of(font);
  e->ascent = t->cap_;
  e->descent = t->cap_ / 3;
  e->height = t->cap_ * 4 / 3;
  e->max_x_advance = *std::max_element(t->em_.begin(), t->em_.end());
  e->max_y_advance = 0;
  return CAIRO_STATUS_SUCCESS;
}
// A character's box, above the baseline in the mirrored font.
cairo_status_t SearchableText::renderGlyph(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                                           cairo_text_extents_t* e) {
  const SearchableText* t = of(font);
  const double w = t->em_[glyph & 255];
  // The box is at least 0.05 em wide, while the advance reported below stays the true width.
  cairo_rectangle(cr, 0, 0, std::max(w, 0.05), t->cap_);
  cairo_fill(cr);
  e->x_advance = w;
  return CAIRO_STATUS_SUCCESS;
}


std::string svgTexts(const Page& page) {
  std::string out;
  // Three places, as %.3f writes them in the "C" locale, whatever the
  // program's.
  char number[400];
  // The buffer has room for the largest double in fixed notation: 309 digits, a sign, the point
  // and three places.
  auto num = [&](double v) {
    return std::string(number, std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 3).ptr);
  };
  for (const PagePart& part : page.parts) {
    if (!part.picture || !part.region.any) continue;
    const Mapping m = mappingFor(part);
    const double left = part.x_mm * kPointsPerMm, top = part.y_mm * kPointsPerMm;
    const double right = left + part.width_mm * kPointsPerMm, bottom = top + part.height_mm * kPointsPerMm;
    for (const Picture::Text& t : part.picture->texts) {
      const double x = m.x(t.x), y = m.y(t.y), size = double(t.height) * m.scale;
      if (!std::isfinite(x) || !std::isfinite(y) || !(size > 0) || !std::isfinite(size)) continue;
      if (part.clip && (x < left || x > right || y < top || y > bottom)) continue;
      std::string text;
      drawnCharacters(t, [&](int code, float) {
        switch (code) {
          case '&': text += "&amp;"; break;
          case '<': text += "&lt;"; break;
          case '>': text += "&gt;"; break;
          default: platform::appendUtf8(text, platform::kCp437ToUnicode[size_t(code)]);
        }
      });
      if (text.find_first_not_of(' ') == std::string::npos) continue;
      float along = 0;
      for (float a : t.advances) along += a;
      // The font size is derived from the capital height, taken as 0.72 of it: 7.2 points give
      // size 10. textLength then fits the viewer's own font to the width of the strokes.
      out += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-size=\"" + num(double(t.capHeight) * m.scale / 0.72) +
             "\" textLength=\"" + num(double(along) * m.scale) + "\"";
      // The turn is about the text's start, so x and y stay valid unrotated.
      if (t.angle != 0) out += " transform=\"rotate(" + num(-double(t.angle)) + " " + num(x) + " " + num(y) + ")\"";
      out += ">" + text + "</text>\n";
    }
  }
  if (out.empty()) return out;
  return "<g fill=\"none\" stroke=\"none\" font-family=\"sans-serif\" xml:space=\"preserve\">\n" + out + "</g>\n";
}

}  // namespace vx::files
