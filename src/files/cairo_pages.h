// Pages of recorded pictures drawn with cairo: one SVG, a PDF of several
// pages, or an anti-aliased PNG. A page is a size in millimetres with
// pictures placed on it, each a region of drawing units fitted into a
// rectangle of the page. The files carry no dates or counters, so the same
// pages give the same bytes from run to run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/picture.h"

namespace vx::files {

// How strokes look: on paper (white, colour 0 in white, every other colour
// black) or in the screen's 16 colours on black.
struct PageStyle {
  bool screenColors = false;
  double lineWidth_mm = 0.25;
  // The length, in drawing units, of one bit of a line's 16-bit pattern
  // (one screen pixel at the zoom the pattern is seen at).
  double patternBit_units = 1.0 / 40.0;
};

// A picture's region drawn into a rectangle of the page (millimetres from
// the top-left corner), with one scale for both axes, centred; clipped to
// the rectangle when `clip`.
struct PagePart {
  const Picture* picture = nullptr;
  Box region;
  double x_mm = 0, y_mm = 0, width_mm = 0, height_mm = 0;
  bool clip = true;
};

struct Page {
  double width_mm = 210, height_mm = 297;
  std::vector<PagePart> parts;
};

// The file bytes, or nullopt with a reason when cairo fails (a page too
// big for an image, memory).
std::optional<std::string> svgFile(const Page& page, const PageStyle& style, std::string& error);
std::optional<std::string> pdfFile(const std::vector<Page>& pages, const PageStyle& style, std::string& error);
// The PNG is drawn in horizontal bands of `bandRows` rows (0: as many as
// 16 MB hold), each written out before the next: 8-bit grey on paper, RGB
// in the screen's colours.
std::optional<std::string> pngFile(const Page& page, double dpi, const PageStyle& style, std::string& error,
                                   int bandRows = 0);

// The drawing units per millimetre a part is drawn at (its fitted scale).
double partScale_mmPerUnit(const PagePart& part);

// A picture's region alone on a page of the region's size at mmPerUnit
// millimetres a drawing unit (svg and png without a sheet, the step diagram).
inline Page drawingOnly(const Picture& p, const Box& region, double mmPerUnit) {
  Page page;
  page.width_mm = double(region.width()) * mmPerUnit;
  page.height_mm = double(region.height()) * mmPerUnit;
  PagePart part;
  part.picture = &p;
  part.region = region;
  part.width_mm = page.width_mm;
  part.height_mm = page.height_mm;
  page.parts.push_back(part);
  return page;
}

}  // namespace vx::files
