// View transform, culling window and snap.
#include "render/view.h"

#include <cmath>

namespace vx::render {

bool geometryForMode(int mode, ScreenGeometry& g) {
  switch (mode) {
    case 11: case 12: g = {480, 640, 1.0f}; return true;
    case 9: g = {350, 640, 350.0f / 480.0f}; return true;
    case 2: case 8: g = {200, 640, 200.0f / 480.0f}; return true;
    // Columns are never scaled, so 320 of them span half the 640 virtual width; the factor 2 makes
    // 200 rows span 240 virtual rows, half of 480.
    case 1: case 7: g = {200, 320, 2 * 200.0f / 480.0f}; return true;
    default: return false;
  }
}

void worldToScreenF(const ViewState& v, const ScreenGeometry& g, float x, float y, double& px, double& py) {
  px = double(v.zoom) * (double(x) - double(v.originX));
  py = double(g.bottomRow) - double(g.yAspect) * double(v.zoom) * (double(y) - double(v.originY));
}

Pixel worldToScreen(const ViewState& v, const ScreenGeometry& g, float x, float y) {
  double px, py;
  worldToScreenF(v, g, x, y, px, py);
  return {int(std::lround(px)), int(std::lround(py))};
}

void screenToWorld(const ViewState& v, const ScreenGeometry& g, int px, int py, float& x, float& y) {
  // Inverts worldToScreenF without its rounding; zoom must not be zero.
  x = float(double(px) / v.zoom + v.originX);
  y = float((double(g.bottomRow) - py) / g.yAspect / v.zoom + v.originY);
}

CullWindow visibleWindow(const ViewState& v) {
  // Uses the virtual 640 by 480 in every mode; the margin is in drawing units: zoom 2 at origin 0
  // gives x -2..322.
  return {v.originX - 2, v.originX + 640 / v.zoom + 2, v.originY - 2, v.originY + 480 / v.zoom + 2};
}

float snap(const SnapState& s, float v) {
  if (!s.snapOn || s.snapStep <= 0) return v;
  // Halves go up, also below zero: step 0.25 takes -0.375 to -0.25.
  return float(double(s.snapStep) * std::floor(double(v) / s.snapStep + 0.5));
}

}  // namespace vx::render
