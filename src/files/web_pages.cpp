// The pages of the web page's build, which has no cairo: vector pages
// (SVG, PDF) and anti-aliased PNGs are not made there, and say so; a
// part's scale is worked out as for the real pages. Compiled to nothing
// outside the web build, which takes it in place of cairo_pages.cpp.
#if defined(__EMSCRIPTEN__)

#include <algorithm>

#include "files/cairo_pages.h"

namespace vx::files {

namespace {

constexpr const char* kNotHere = "vector pages are not made in the web page";

}  // namespace

double partScale_mmPerUnit(const PagePart& p) {
  const double w = std::max(1e-6, double(p.region.width())), h = std::max(1e-6, double(p.region.height()));
  return std::min(p.width_mm / w, p.height_mm / h);
}

std::optional<std::string> svgFile(const Page&, const PageStyle&, std::string& error) {
  error = kNotHere;
  return std::nullopt;
}

std::optional<std::string> pdfFile(const std::vector<Page>&, const PageStyle&, std::string& error) {
  error = kNotHere;
  return std::nullopt;
}

std::optional<std::string> pngFile(const Page&, double, const PageStyle&, std::string& error) {
  error = kNotHere;
  return std::nullopt;
}

}  // namespace vx::files

#endif  // __EMSCRIPTEN__
