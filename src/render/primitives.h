// Pen-based drawing primitives in drawing coordinates, the line types and
// the dot grid. Every line, box, point, circle, arc and fill goes to the
// canvas's output.
#pragma once

#include <cstdint>

#include "render/canvas.h"

namespace vx::render {

// The pen's settings and moves, in line: the interpreter and the redraw
// call them for nearly every op.

inline constexpr uint16_t kLinePatterns[10] = {0xFFFF, 0x8888, 0xFF18, 0xFFF0, 0xF8F8,
                                               0xFCCC, 0xE4E4, 0xF788, 0xF888, 0xF924};

// The screen pattern of line types 0..9 (type 10 takes the caller's).
inline uint16_t patternForLineType(int type) { return type >= 0 && type <= 9 ? kLinePatterns[type] : 0xFFFF; }

inline void setColor(Canvas& c, int color) { c.pen.currentColor = color; }
// Types 0..9 set their pattern, 10 the given one; any other value changes
// only lineType.
inline void setLineType(Canvas& c, int type, uint16_t pattern = 0) {
  c.pen.lineType = type;
  if (type >= 0 && type <= 9)
    c.pen.linePattern = kLinePatterns[type];
  else if (type == 10)
    c.pen.linePattern = pattern;
}
inline void penTo(Canvas& c, float x, float y) {
  c.pen.penX = x;
  c.pen.penY = y;
}
inline void penBy(Canvas& c, float dx, float dy) {
  c.pen.penX += dx;
  c.pen.penY += dy;
}
void line(Canvas& c, float x1, float y1, float x2, float y2);
void lineBy(Canvas& c, float dx, float dy);
// Sides in the order bottom, right, top, left; the pen ends at (x1, y1).
void box(Canvas& c, float x1, float y1, float x2, float y2);
void point(Canvas& c, float x, float y, int color);
void circle(Canvas& c, float x, float y, float r);
// Counter-clockwise from a1 to a2 degrees (normalised by normalizeAngle).
void arc(Canvas& c, float x, float y, float a1, float a2, float r);
// The same as arc(c, x, y, a1, a2, r) for angles = arcAngles(a1, a2).
void arc(Canvas& c, float x, float y, const ArcAngles& angles, float r);
// arc(c, x, y, angles, r) and then point(c, x, y, pen colour).
void arcAndCentre(Canvas& c, float x, float y, const ArcAngles& angles, float r);
void fill(Canvas& c, float x, float y, int border);
// 360 stays 360; any other angle a becomes 360 * frac((a + 3600) / 360).
float normalizeAngle(float a);

// Sets snapStep and snapOn; when visible and step * zoom > 8 pixels draws
// the dot grid in colour 7.
void drawGrid(Canvas& c, SnapState& s, bool visible, float step, bool snap);

}  // namespace vx::render
