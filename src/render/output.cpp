// The outputs' shared parts: a hop as its gap line, arc and point, the arc
// angles the screen takes and the screen's arc in degrees.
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

}  // namespace vx::render
