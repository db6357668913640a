// Symbol interpreter and redraw (first stand-in).
#include "render/symbols.h"

#include "shell/context.h"

namespace vx::render {

void renderInstance(Context&, int, int, int, int, float, float, int) {}
void redrawAll(Context&) {}
void previewAt(Context&, int, int, int, int, int&, float&, float&) {}

}  // namespace vx::render
