// The outputs' shared parts: a hop as its gap line, arc and point, the arc
// angles the screen takes, the screen's arc in degrees, and the output
// that feeds two others.
#include "render/output.h"

#include <numbers>

#include "render/primitives.h"
#include "render/screen_output.h"

namespace vx::render {

namespace {

// Degrees to radians as the screen arc takes them: the angle in radians is
// first rounded to single precision.
double arcRadians(float degrees) {
  const float r = float(std::numbers::pi * double(degrees) / 180.0);
  return double(r);
}

}  // namespace

ArcAngles arcAngles(float a1, float a2) {
  const float n1 = normalizeAngle(a1), n2 = normalizeAngle(a2);
  return {n1, n2, arcRadians(n1), arcRadians(n2)};
}

const ArcAngles& hopHalf(int kind) {
  static const ArcAngles halves[2] = {arcAngles(270, 90), arcAngles(0, 180)};
  return halves[kind & 1];
}

void Output::hop(int wire, int kind, float x, float y, const StrokeStyle& style) {
  (void)wire;
  const StrokeStyle gap{0, 0, 0xFFFF};
  if (kind == 0)
    line(x, y - kHop, x, y + kHop, gap);
  else
    line(x - kHop, y, x + kHop, y, gap);
  const ArcAngles& half = hopHalf(kind);
  arc(x, y, half.n1, half.n2, kHop, style);
  point(x, y, style.color);
}

void ScreenOutput::arc(float x, float y, float a1, float a2, float r, const StrokeStyle& style) {
  arc(x, y, ArcAngles{a1, a2, arcRadians(a1), arcRadians(a2)}, r, style.color);
}

void TeeOutput::clear() {
  first_.clear();
  second_.clear();
}
void TeeOutput::line(float x1, float y1, float x2, float y2, const StrokeStyle& style) {
  if (!firstTook_) first_.line(x1, y1, x2, y2, style);
  if (!secondTook_) second_.line(x1, y1, x2, y2, style);
}
void TeeOutput::point(float x, float y, int color) {
  first_.point(x, y, color);
  second_.point(x, y, color);
}
void TeeOutput::circle(float x, float y, float r, const StrokeStyle& style) {
  first_.circle(x, y, r, style);
  second_.circle(x, y, r, style);
}
void TeeOutput::arc(float x, float y, float a1, float a2, float r, const StrokeStyle& style) {
  first_.arc(x, y, a1, a2, r, style);
  second_.arc(x, y, a1, a2, r, style);
}
void TeeOutput::fill(float x, float y, int border, int color) {
  first_.fill(x, y, border, color);
  second_.fill(x, y, border, color);
}
bool TeeOutput::text(const TextRun& run) {
  firstTook_ = first_.text(run);
  secondTook_ = second_.text(run);
  // Both took it: no strokes and no end follow.
  if (firstTook_ && secondTook_) {
    firstTook_ = secondTook_ = false;
    return true;
  }
  return false;
}
void TeeOutput::endText() {
  if (!firstTook_) first_.endText();
  if (!secondTook_) second_.endText();
  firstTook_ = secondTook_ = false;
}
void TeeOutput::beginItem(const DrawnItem& item) {
  first_.beginItem(item);
  second_.beginItem(item);
}
void TeeOutput::beginShape(float x, float y) {
  if (!firstTook_) first_.beginShape(x, y);
  if (!secondTook_) second_.beginShape(x, y);
}
void TeeOutput::endShape() {
  if (!firstTook_) first_.endShape();
  if (!secondTook_) second_.endShape();
}
void TeeOutput::beginHops() {
  first_.beginHops();
  second_.beginHops();
}
void TeeOutput::hop(int wire, int kind, float x, float y, const StrokeStyle& style) {
  first_.hop(wire, kind, x, y, style);
  second_.hop(wire, kind, x, y, style);
}
void TeeOutput::endHops() {
  first_.endHops();
  second_.endHops();
}

}  // namespace vx::render
