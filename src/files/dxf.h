// DXF export: the header copied from "dxf.inc", one ENTITIES section filled
// by the ordinary redraw while the primitives write their entities.
#pragma once

#include <string>

namespace vx {
struct Context;
}

namespace vx::files {

// DXF colour number of a screen colour (1, 9 -> 5; 2, 10 -> 3; ...; 0, 8 -> 0).
int dxfColor(int screenColor);

// Entity writers, called by the primitives while flags.dxfOutput is on;
// they append to flags.dxfText with the pen's colour and line type.
void dxfLine(Context& c, float x1, float y1, float x2, float y2);
void dxfPoint(Context& c, float x, float y, int color);
void dxfCircle(Context& c, float x, float y, float r);
// a1, a2 already normalised, in degrees.
void dxfArc(Context& c, float x, float y, float a1, float a2, float r);

// Writes the drawing as DXF (empty name: only redraws).
void exportDxf(Context& c, const std::string& name);

}  // namespace vx::files
