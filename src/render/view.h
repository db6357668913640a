// The view: how drawing coordinates map to screen pixels in each screen
// mode, the culling window of the redraw, and the snap settings.
#pragma once

#include <cmath>

#include "model/drawing.h"

namespace vx::render {

using model::ViewState;

// Set when the screen mode is chosen; the file browser shrinks it for its
// preview window.
struct ScreenGeometry {
  int bottomRow = 480;    // screen height in pixels; drawing y = originY falls here
  int screenWidth = 640;
  float yAspect = 1.0f;   // real rows per virtual row (480 virtual rows)
};

// Geometry of a screen mode (12, 11, 9, 8, 2, 7, 1); false for other modes.
bool geometryForMode(int mode, ScreenGeometry& out);

struct SnapState {
  bool snapOn = true;
  float snapStep = 1.0f / 32.0f;
};

struct Pixel {
  int x = 0, y = 0;
  bool operator==(const Pixel&) const = default;
};

// px = zoom (x - originX), py = bottomRow - yAspect zoom (y - originY),
// each to the nearest integer.
Pixel worldToScreen(const ViewState& v, const ScreenGeometry& g, float x, float y);
// Real-valued pixel position before rounding (for radii and sub-pixel work).
void worldToScreenF(const ViewState& v, const ScreenGeometry& g, float x, float y, double& px, double& py);
void screenToWorld(const ViewState& v, const ScreenGeometry& g, int px, int py, float& x, float& y);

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
  int px(float x) const { return nearestPixel(zoom_ * (double(x) - ox_)); }
  int py(float y) const { return nearestPixel(bottom_ - yk_ * (double(y) - oy_)); }
  Pixel operator()(float x, float y) const { return {px(x), py(y)}; }

 private:
  double zoom_, ox_, oy_, bottom_, yk_;
};

// The open culling rectangle: origin - 2 .. origin + 640/zoom (480/zoom) + 2.
struct CullWindow {
  float xmin, xmax, ymin, ymax;
  bool containsX(float x) const { return xmin < x && x < xmax; }
  bool containsY(float y) const { return ymin < y && y < ymax; }
  bool contains(float x, float y) const { return containsX(x) && containsY(y); }
};
CullWindow visibleWindow(const ViewState& v);

// v = step * floor(v / step + 0.5) when snapping is on.
float snap(const SnapState& s, float v);

}  // namespace vx::render
