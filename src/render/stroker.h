// The stroke path of the renderer: drawing coordinates mapped through the
// view to screen pixels and drawn with the pen. Every line of a redraw
// passes through here, so the view is taken once per symbol, text or wire
// run instead of once per stroke, and a caller that knows where a stroke
// starts (the pen's pixel after a line, a wire's corner) maps that end once.
#pragma once

#include <cmath>

#include "render/canvas.h"
#include "render/entity_sink.h"
#include "render/view.h"

namespace vx::render {

// The screen pixel of a mapped coordinate: to the nearest integer, halves
// away from zero. Values beyond a billion pixels (and NaN) land far off the
// screen instead of wrapping around.
inline int nearestPixel(double v) {
  // Clamped without branches (NaN takes the lower bound).
  v = v > -1e9 ? v : -1e9;
  v = v < 1e9 ? v : 1e9;
  // Truncated after adding the largest double below a half, signed as v:
  // a fraction of a half or more carries over to the next integer (at
  // exactly a half the sum rounds up to it), anything less does not, and
  // below 2^52 no other sum rounds across an integer. One addition and one
  // conversion, no branch.
  return int(v + std::copysign(0.49999999999999994, v));
}

// The view's mapping (worldToScreen), ready for many points.
class ViewMap {
 public:
  ViewMap(const ViewState& v, const ScreenGeometry& g)
      : zoom_(double(v.zoom)),
        ox_(double(v.originX)),
        oy_(double(v.originY)),
        bottom_(double(g.bottomRow)),
        yk_(double(g.yAspect) * double(v.zoom)) {}
  explicit ViewMap(const Canvas& c) : ViewMap(c.view, c.geometry) {}
  int px(float x) const { return nearestPixel(zoom_ * (double(x) - ox_)); }
  int py(float y) const { return nearestPixel(bottom_ - yk_ * (double(y) - oy_)); }
  Pixel operator()(float x, float y) const { return {px(x), py(y)}; }

 private:
  double zoom_, ox_, oy_, bottom_, yk_;
};

// Lines as render::line draws them, for one run of strokes under one view.
class Stroker {
 public:
  explicit Stroker(Canvas& c) : Stroker(c, c.sink) {}
  // The same, with the strokes going to `sink` (null: the screen only)
  // instead of the canvas's.
  Stroker(Canvas& c, EntitySink* sink) : c_(c), map_(c), sink_(sink) {}
  const ViewMap& map() const { return map_; }

  void line(float x1, float y1, float x2, float y2) { line(x1, y1, x2, y2, map_(x1, y1), map_(x2, y2)); }
  // The same, with the ends already mapped (a = map(x1, y1), b = map(x2, y2)).
  void line(float x1, float y1, float x2, float y2, Pixel a, Pixel b) {
    begin(x1, y1, x2, y2);
    c_.screen.line(a.x, a.y, b.x, b.y, c_.pen.currentColor, c_.pen.linePattern);
  }
  // The same, leaving the pen to the caller.
  void segment(float x1, float y1, float x2, float y2, Pixel a, Pixel b) {
    entity(x1, y1, x2, y2);
    c_.screen.line(a.x, a.y, b.x, b.y, c_.pen.currentColor, c_.pen.linePattern);
  }
  // The same, for strokes mostly of a pixel or less (small text).
  void shortLine(float x1, float y1, float x2, float y2, Pixel a, Pixel b) {
    begin(x1, y1, x2, y2);
    c_.screen.shortLine(a.x, a.y, b.x, b.y, c_.pen.currentColor, c_.pen.linePattern);
  }

 private:
  void entity(float x1, float y1, float x2, float y2) {
    if (sink_) [[unlikely]]
      sink_->line(x1, y1, x2, y2, {c_.pen.currentColor, c_.pen.lineType, c_.pen.linePattern});
  }
  // The entity first, so that nothing of the line need be kept over the
  // screen's drawing call; then the pen to the line's end.
  void begin(float x1, float y1, float x2, float y2) {
    entity(x1, y1, x2, y2);
    c_.pen.penX = x2;
    c_.pen.penY = y2;
  }
  Canvas& c_;
  const ViewMap map_;
  EntitySink* const sink_;
};

}  // namespace vx::render
