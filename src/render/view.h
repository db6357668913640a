// The view: how drawing coordinates map to screen pixels in each screen
// mode, the culling window of the redraw, and the snap settings.
#pragma once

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
