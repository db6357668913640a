// Pen-based drawing primitives and the dot grid. Every primitive takes
// drawing coordinates and draws into the canvas's output with the pen's
// colour (the screen maps them through the view to its pixels).
#include "render/primitives.h"

#include <algorithm>
#include <cmath>

#include "render/stroker.h"

namespace vx::render {

namespace {

// The pen's colour and line type as an output receives them.
inline StrokeStyle penStyle(const Canvas& c) { return {c.pen.currentColor, c.pen.lineType, c.pen.linePattern}; }

}  // namespace

void line(Canvas& c, float x1, float y1, float x2, float y2) { Stroker(c).line(x1, y1, x2, y2); }

void lineBy(Canvas& c, float dx, float dy) {
  const float x1 = c.pen.penX, y1 = c.pen.penY;
  line(c, x1, y1, x1 + dx, y1 + dy);
}

void box(Canvas& c, float x1, float y1, float x2, float y2) {
  line(c, x1, y1, x2, y1);
  line(c, x2, y1, x2, y2);
  line(c, x2, y2, x1, y2);
  line(c, x1, y2, x1, y1);
}

void point(Canvas& c, float x, float y, int color) {
  withOutput(c, [&](auto& out) { out.point(x, y, color); });
  c.pen.penX = x;
  c.pen.penY = y;
}

void circle(Canvas& c, float x, float y, float r) {
  withOutput(c, [&](auto& out) { out.circle(x, y, r, penStyle(c)); });
  c.pen.penX = x;
  c.pen.penY = y;
}

float normalizeAngle(float a) {
  if (a == 360.0f) return a;
  const float t = (a + 3600.0f) / 360.0f;
  return 360.0f * (t - std::trunc(t));
}

void arc(Canvas& c, float x, float y, const ArcAngles& angles, float r) {
  if (c.screenOnly())
    c.onScreen.arc(x, y, angles, r, c.pen.currentColor);
  else
    c.output->arc(x, y, angles.n1, angles.n2, r, penStyle(c));
  c.pen.penX = x;
  c.pen.penY = y;
}

void arcAndCentre(Canvas& c, float x, float y, const ArcAngles& angles, float r) {
  arc(c, x, y, angles, r);
  point(c, x, y, c.pen.currentColor);
}

void arc(Canvas& c, float x, float y, float a1, float a2, float r) { arc(c, x, y, arcAngles(a1, a2), r); }

void fill(Canvas& c, float x, float y, int border) {
  withOutput(c, [&](auto& out) { out.fill(x, y, border, c.pen.currentColor); });
}

void drawGrid(Canvas& c, SnapState& s, bool visible, float step, bool snap) {
  s.snapStep = step;
  s.snapOn = snap;
  const float zoom = c.view.zoom;
  if (!visible || !(step * zoom > 8.0f)) return;
  const float x0 = step * std::floor(c.view.originX / step);
  const float y0 = step * std::floor(c.view.originY / step);
  const float xEnd = x0 + 660.0f / zoom, yEnd = y0 + 500.0f / zoom;
  // The loops step by repeated addition, as the grid always has. Far from
  // the drawing's origin a step adds less than itself, or nothing, so they
  // also end after the most columns and rows the span can hold.
  const double cells = 1.0 / (double(step) * zoom);
  const int columns = int(std::min(660.0 * cells, 4096.0)) + 3, rows = int(std::min(500.0 * cells, 4096.0)) + 3;
  int i = 0;
  for (float x = x0; x <= xEnd && i < columns; x += step, ++i) {
    int j = 0;
    for (float y = y0; y <= yEnd && j < rows; y += step, ++j) point(c, x, y, 7);
  }
}

}  // namespace vx::render
