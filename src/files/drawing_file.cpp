// The drawing file (first stand-in).
#include "files/drawing_file.h"

#include "shell/context.h"

namespace vx::files {

std::string drawingText(const model::Drawing&) { return {}; }
LoadOutcome parseDrawing(const std::string&, model::Drawing&) { return LoadOutcome::NotDrawing; }
bool saveDrawing(Context&, const std::string&) { return true; }
void loadDrawing(Context&, const std::string&) {}

}  // namespace vx::files
