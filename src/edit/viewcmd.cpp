// The view commands (zoom all, zoom scale, zoom window, pan) and the
// two-point rubber band with which the user picks a line or a window.
#include "edit/viewcmd.h"

#include <algorithm>
#include <utility>

#include "edit/marks.h"
#include "edit/pointer.h"
#include "edit/session.h"
#include "render/primitives.h"
#include "render/redraw.h"

namespace vx::edit {

using namespace render;

namespace {

void drawFigure(Session& c, int mode, float x1, float y1, float x2, float y2, int color) {
  setColor(c, color);
  if (mode == 0)
    box(c, x1, y1, x2, y2);
  else
    line(c, x1, y1, x2, y2);
}

}  // namespace

// One drag gives both points: the press sets the first, the release the second. A right click
// before the press returns four zeros, which callers see as a window or shift of no size. The last
// figure stays on the screen until the caller redraws.
void pickTwoPoints(Session& c, int mode, float& x1, float& y1, float& x2, float& y2, bool markInside) {
  int b = 0;
  float px = 0, py = 0;
  for (;;) {
    readPointer(c, b, px, py);
    if (b == kRightButton) {
      x1 = y1 = x2 = y2 = 0;
      return;
    }
    if (b == kLeftButton) break;
  }
  x1 = px;
  y1 = py;
  const PenState saved = c.pen;
  setLineType(c, 10, 0x1010);
  float lastX = x1, lastY = y1;
  while (b != 0) {
    readPointer(c, b, px, py);
    if (markInside && c.state.pickMarks) showMarks(c, windowPickMarks(c.drawing, x1, y1, px, py));
    if (px != lastX || py != lastY) {
      hidePointer(c);
      drawFigure(c, mode, x1, y1, lastX, lastY, 0);
      drawFigure(c, mode, x1, y1, px, py, 11);
      showPointer(c);
      lastX = px;
      lastY = py;
    }
  }
  c.pen = saved;
  if (markInside) hideMarks(c);
  x2 = lastX;
  y2 = lastY;
  // Only a window is put in order; a line keeps its direction, which pan needs for the sign of the
  // shift.
  if (mode == 0) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
  }
}

// Sets the view without redrawing, which is left to the caller. Only the instances' own positions
// are measured, not their extents or the wires.
void zoomAll(Session& c) {
  const auto& d = c.drawing;
  if (d.instanceCount < 1) return;
  float xmin = 10000, xmax = -10000, ymin = 10000, ymax = -10000;
  for (int i = 1; i <= d.instanceCount; ++i) {
    const float x = d.instances.x[size_t(i)], y = d.instances.y[size_t(i)];
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  // The margin also keeps w and h above zero: a single instance gives 3 by 3 units and a zoom of
  // 160.
  xmin -= 1.5f;
  xmax += 1.5f;
  ymin -= 1.5f;
  ymax += 1.5f;
  const float w = xmax - xmin, h = ymax - ymin;
  auto& v = c.view();
  const model::ViewState before = v;
  // The tighter side decides. 20 by 10 units has ratio 0.5, so the width gives 640 / 20 = 32; 10
  // by 10 has ratio 1, so the height gives 480 / 10 = 48.
  v.zoom = h / w > 0.75f ? 480.0f / h : 640.0f / w;
  v.originX = xmin;
  v.originY = ymin;
  // A drawing spread too far for any view keeps the view it has.
  if (!model::soundView(v)) v = before;
}

namespace {
float clampZoom(float zoom) { return std::clamp(zoom, 8.0f, 600.0f); }
}  // namespace

void zoomScale(Session& c, float factor) {
  if (factor > 0) {
    auto& v = c.view();
    const model::ViewState before = v;
    // The point 320 pixels' worth of units from the origin on both axes stays fixed. From zoom 40
    // with factor 2, d is 8 and d2 is 4, so the origin moves by 4.
    const float d = 320.0f / v.zoom;
    const float fx = v.originX + d, fy = v.originY + d;
    v.zoom = clampZoom(v.zoom * factor);
    const float d2 = 320.0f / v.zoom;
    v.originX = fx - d2;
    v.originY = fy - d2;
    if (!model::soundView(v)) v = before;
  }
  redrawAll(c);
}

void zoomAbout(Session& c, int steps, int px, int py) {
  // Bounds the shift below: 3 steps give factor 8, -2 give 0.25.
  steps = std::clamp(steps, -16, 16);
  auto& v = c.view();
  float wx = 0, wy = 0;
  screenToWorld(v, c.geometry, px, py, wx, wy);
  const float factor = steps > 0 ? float(1 << steps) : 1.0f / float(1 << -steps);
  const float zoom = clampZoom(v.zoom * factor);
  if (zoom == v.zoom) {  // at the limit already: the view stays exactly as it is
    redrawAll(c);
    return;
  }
  // The drawing point under the pointer stays under it.
  v.originX = float(double(wx) - double(px) / zoom);
  // Pixel rows count downwards from the top while the origin is at the bottom, hence the distance
  // from bottomRow.
  v.originY = float(double(wy) - (double(c.geometry.bottomRow) - py) / c.geometry.yAspect / zoom);
  v.zoom = zoom;
  redrawAll(c);
}

void zoomWindow(Session& c) {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  pickTwoPoints(c, 0, x1, y1, x2, y2);
  const float w = x2 - x1, h = y2 - y1;
  // Zero width means a cancelled pick or a drag without sideways movement; the view is then only
  // redrawn. Zero height is harmless, as the width then sets the zoom.
  if (w != 0) {
    auto& v = c.view();
    const model::ViewState before = v;
    v.zoom = h / w > 0.75f ? 480.0f / h : 640.0f / w;
    v.originX = x1;
    v.originY = y1;
    if (v.zoom > 600) v.zoom = 600;
    if (!model::soundView(v)) v = before;
  }
  redrawAll(c);
}

void pan(Session& c) {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  pickTwoPoints(c, 1, x1, y1, x2, y2);
  auto& v = c.view();
  // The origin moves against the drag, so the drawing follows the pointer: dragging from 10 to 14
  // lowers originX by 4, within the limits.
  v.originX = std::clamp(v.originX - (x2 - x1), -50.0f, 120.0f);
  v.originY = std::clamp(v.originY - (y2 - y1), -50.0f, 120.0f);
  redrawAll(c);
}

}  // namespace vx::edit
