// DXF export (first stand-in).
#include "files/dxf.h"

#include "shell/context.h"

namespace vx::files {

int dxfColor(int) { return 0; }
void dxfLine(Context&, float, float, float, float) {}
void dxfPoint(Context&, float, float, int) {}
void dxfCircle(Context&, float, float, float) {}
void dxfArc(Context&, float, float, float, float, float) {}
void exportDxf(Context&, const std::string&) {}

}  // namespace vx::files
