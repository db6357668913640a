// Drawing primitives and the dot grid (first stand-in).
#include "render/primitives.h"

#include "shell/context.h"

namespace vx::render {

uint16_t patternForLineType(int) { return 0xFFFF; }
void setColor(Context& c, int color) { c.pen.currentColor = color; }
void setLineType(Context& c, int type, uint16_t) { c.pen.lineType = type; }
void penTo(Context& c, float x, float y) { c.pen.penX = x; c.pen.penY = y; }
void penBy(Context& c, float dx, float dy) { c.pen.penX += dx; c.pen.penY += dy; }
void line(Context&, float, float, float, float) {}
void lineBy(Context&, float, float) {}
void box(Context&, float, float, float, float) {}
void point(Context&, float, float, int) {}
void circle(Context&, float, float, float) {}
void arc(Context&, float, float, float, float, float) {}
void fill(Context&, float, float, int) {}
float normalizeAngle(float a) { return a; }
void drawGrid(Context& c, bool, float step, bool snap) {
  c.snap.snapStep = step;
  c.snap.snapOn = snap;
}

}  // namespace vx::render
