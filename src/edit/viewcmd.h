// The view commands and the two-point rubber band.
#pragma once

namespace vx {
struct Session;
}

namespace vx::edit {

// Mode 0: a box (returned lower-left first); other modes: a line. A right
// click cancels and gives both points (0, 0). With `markInside` (the block
// commands) the pick marks show, while the box is dragged, the instances
// that lie inside it.
void pickTwoPoints(Session& c, int mode, float& x1, float& y1, float& x2, float& y2, bool markInside = false);
// Fits every instance's insertion point; the caller redraws.
void zoomAll(Session& c);
// Zooms about the point 320 pixels right of and above the origin (zoom kept
// in 8..600), then redraws; factor <= 0 only redraws.
void zoomScale(Session& c, float factor);
// The wheel in the side menu: zooms by 2 per step (steps > 0 in, < 0
// out, at most 16 either way), kept in 8..600 as zoomScale keeps it, about
// the drawing point under pixel (px, py), which stays under it; then
// redraws.
void zoomAbout(Session& c, int steps, int px, int py);
void zoomWindow(Session& c);
void pan(Session& c);

}  // namespace vx::edit
