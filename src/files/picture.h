// A drawing as vector entities, recorded from the renderer through its
// output interface: the strokes in drawing order with their colour and line
// pattern, points, and the regions the symbols' flood fills paint, found
// as closed outlines. The SVG, PDF and PNG writers draw from it, so one
// redraw serves any number of pages and the page can be fitted to the
// picture's bounds before anything is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/output.h"

namespace vx::files {

// A rectangle in drawing units (y upward).
struct Box {
  bool any = false;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  void add(float x, float y);
  void add(const Box& b);
  float width() const { return xmax - xmin; }
  float height() const { return ymax - ymin; }
};

struct Picture {
  enum class Kind : uint8_t { Line, Circle, Arc, Point, Fill };
  // One entity. Line: (x1, y1)-(x2, y2). Circle: centre (x1, y1), radius r.
  // Arc: the same, from angle a1 to a2 degrees counter-clockwise. Point:
  // (x1, y1). Fill: the rectangles runs[first .. first + count).
  struct Item {
    Kind kind;
    uint8_t color;  // 0..15
    uint16_t pattern;
    float x1, y1, x2, y2;
    float r, a1, a2;
    uint32_t first, count;
  };
  struct Run {
    float x, y, w, h;  // lower-left corner and size
  };
  // The items of one shape the renderer drew (a symbol's program for one
  // instance, a character of text): items[first .. first + count), with
  // the shape's origin in drawing units, in drawing order. A shape inside
  // another splits it: the items before and after the inner one are two
  // shapes with the outer one's origin. Items outside every shape belong
  // to none.
  struct Shape {
    uint32_t first, count;
    float x, y;
  };
  // A run of stroke text, kept also as text (its strokes are items all
  // the same), so that a page can carry it for search and copying: the
  // characters (code page 437), the baseline's start, the text's height
  // and a capital's, the angle in degrees counter-clockwise, the colour,
  // and how far each character moves the next one (drawing units).
  struct Text {
    std::string text;
    float x, y, height, capHeight, angle;
    uint8_t color;
    std::vector<float> advances;
  };
  // A place of the picture that a PDF page makes clickable: a click in
  // `area` goes to the point (toX, toY) of the same page (both in drawing
  // units). The other outputs leave them out.
  struct Link {
    Box area;
    float toX, toY;
  };
  std::vector<Item> items;
  std::vector<Run> runs;
  std::vector<Shape> shapes;
  std::vector<Text> texts;
  std::vector<Link> links;
  Box bounds;  // of every stroke and fill (not of colour 0, which only erases)
};

// The box an item covers: a line's or a point's ends, a circle's or an
// arc's whole circle, a fill's runs (of pic).
Box itemBox(const Picture& pic, const Picture::Item& it);

// For a circle's or an arc's ring far larger than a window (x0..x1 by
// y0..y1, drawing units): its points near the window, along the ring from
// its point nearest the window's centre as far as the window's diagonal
// on either side, at most `spacing` apart and never more than
// `most` + 1 of them, only those within an arc's angles. `at` gets each in
// order, `first` true where a run of them begins (after an arc's gap).
void ringStretch(const Picture::Item& it, double x0, double y0, double x1, double y1, double spacing, int most,
                 const std::function<void(double x, double y, bool first)>& at);

// The output that records a picture (the hops as their gap line, arc and
// point). Fills: the region around the fill's
// point that the strokes of the border colour recorded so far close off,
// found on a fine grid (1/256 unit, then 1/64 unit over a wider window)
// and kept as horizontal runs of cells grown by one cell, so that they
// meet the outline's strokes. A fill whose region is not closed within
// the wider window (on the screen it would flood far beyond the symbol)
// is left out, and so is one past the runs a picture keeps (kMostRuns).
// A stroke whose coordinates are beyond single precision (a symbol scaled
// past it) is not recorded. Whatever the coordinates, a fill samples at
// most a few window widths of each stroke.
class PictureOutput final : public render::Output {
 public:
  void line(float x1, float y1, float x2, float y2, const render::StrokeStyle& style) override;
  void point(float x, float y, int color) override;
  void circle(float x, float y, float r, const render::StrokeStyle& style) override;
  void arc(float x, float y, float a1, float a2, float r, const render::StrokeStyle& style) override;
  void fill(float x, float y, int border, int color) override;
  void beginShape(float x, float y) override;
  void endShape() override;
  // Keeps the run in the picture's texts; its strokes are recorded too.
  bool text(const render::TextRun& run) override;

  Picture& picture() { return picture_; }
  // Fills left out because their region was not closed.
  int openFills() const { return openFills_; }

 private:
  void addStroke(const Picture::Item& item);
  bool fillRegion(float x, float y, int border, int color, float cell, int half);

  Picture picture_;
  // Strokes by colour, for the fills: each an index into picture_.items,
  // with the box it covers.
  struct StrokeRef {
    uint32_t item;
    Box box;
  };
  std::vector<StrokeRef> byColor_[16];
  int openFills_ = 0;
  // The origins of the shapes the renderer is in, innermost last, and
  // where the innermost one's present run of items began.
  void endSegment();
  std::vector<Picture::Shape> shapeOrigins_;
  uint32_t segmentStart_ = 0;
  // The samples of an arc, about its centre, by radius, angles and step.
  struct ArcSample {
    double dx, dy;
  };
  struct ArcKey {
    uint32_t r;
    uint64_t a1, a2, step;
    bool operator==(const ArcKey&) const = default;
  };
  struct ArcKeyHash {
    size_t operator()(const ArcKey& k) const {
      return std::hash<uint64_t>()(k.a1 * 0x9E3779B97F4A7C15ull ^ k.a2 * 0xC2B2AE3D27D4EB4Full ^ k.step ^ k.r);
    }
  };
  static constexpr size_t kMostArcSamples = size_t(1) << 22;
  // An arc with more samples than this is sampled only where a fill's
  // window sees it, not kept.
  static constexpr size_t kMostSamplesAnArc = size_t(1) << 16;
  // A line with more samples than this (2^40) is sampled from the fill's
  // window, not from its end.
  static constexpr double kMostSamplesALine = 1099511627776.0;
  // The runs a picture's fills may hold (16 MB; twenty times what a
  // drawing of 1365 filled symbols needs); fills beyond are left out.
  static constexpr size_t kMostRuns = size_t(1) << 20;
  const std::vector<ArcSample>& arcSamples(const Picture::Item& it, double step);
  std::unordered_map<ArcKey, std::vector<ArcSample>, ArcKeyHash> arcSamples_;
  size_t arcSampleCount_ = 0;
  // The flood fill's work space, kept between fills.
  std::vector<uint8_t> grid_;
  std::vector<int> stack_;
};

}  // namespace vx::files
