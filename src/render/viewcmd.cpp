// View commands (first stand-in).
#include "render/viewcmd.h"

#include "shell/context.h"

namespace vx::render {

// Hands back both points as (0, 0) without reading the pointer; the zooms and pan leave the view
// unchanged.
void pickTwoPoints(Context&, int, float& x1, float& y1, float& x2, float& y2) { x1 = y1 = x2 = y2 = 0; }
void zoomAll(Context&) {}
void zoomScale(Context&, float) {}
void zoomWindow(Context&) {}
void pan(Context&) {}

}  // namespace vx::render
