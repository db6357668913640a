// Stroke-font text (first stand-in).
#include "render/text.h"

#include "shell/context.h"

namespace vx::render {

const char* fontFileName(int) { return "txt.fnt"; }
bool loadFont(Context&, int) { return true; }
void drawText(Context&, const std::string&, float, float, float, float, int) {}

}  // namespace vx::render
