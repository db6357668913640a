// The stroke path of the renderer: drawing coordinates mapped through the
// view to screen pixels and drawn with the pen. Every line of a redraw
// passes through here, so the view is taken once per symbol, text or wire
// run instead of once per stroke, and a caller that knows where a stroke
// starts (the pen's pixel after a line, a wire's corner) maps that end once.
#pragma once

#include "render/canvas.h"
#include "render/output.h"
#include "render/view.h"

namespace vx::render {

// Lines as render::line draws them, for one run of strokes under one view.
// Which output they go to is settled once, when the run starts: the
// canvas's screen output, called directly with the ends already mapped,
// or any other through the interface.
class Stroker {
 public:
  explicit Stroker(Canvas& c) : Stroker(c, c.output) {}
  // The same, with the strokes going to `out` (null: nowhere, the pen
  // moves alone) instead of the canvas's output.
  Stroker(Canvas& c, Output* out)
      : c_(c), map_(c.map()), screen_(out == &c.onScreen ? &c.onScreen : nullptr), other_(screen_ ? nullptr : out) {}
  const ViewMap& map() const { return map_; }

  void line(float x1, float y1, float x2, float y2) { line(x1, y1, x2, y2, map_(x1, y1), map_(x2, y2)); }
  // The same, with the ends already mapped (a = map(x1, y1), b = map(x2, y2)).
  void line(float x1, float y1, float x2, float y2, Pixel a, Pixel b) {
    segment(x1, y1, x2, y2, a, b);
    penAt(x2, y2);
  }
  // The same, leaving the pen to the caller.
  void segment(float x1, float y1, float x2, float y2, Pixel a, Pixel b) {
    if (screen_) [[likely]]
      screen_->line(a, b, c_.pen.currentColor, c_.pen.linePattern);
    else
      other(x1, y1, x2, y2);
  }
  // The same as line, for strokes mostly of a pixel or less (small text).
  void shortLine(float x1, float y1, float x2, float y2, Pixel a, Pixel b) {
    if (screen_) [[likely]]
      screen_->shortLine(a, b, c_.pen.currentColor, c_.pen.linePattern);
    else
      other(x1, y1, x2, y2);
    penAt(x2, y2);
  }

 private:
  void other(float x1, float y1, float x2, float y2) {
    if (other_) other_->line(x1, y1, x2, y2, {c_.pen.currentColor, c_.pen.lineType, c_.pen.linePattern});
  }
  void penAt(float x, float y) {
    c_.pen.penX = x;
    c_.pen.penY = y;
  }
  Canvas& c_;
  const ViewMap map_;
  ScreenOutput* const screen_;  // the canvas's screen output, or null
  Output* const other_;         // any other output, or null
};

}  // namespace vx::render
