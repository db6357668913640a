// Editing commands (first stand-in).
#include "edit/editcmd.h"

#include "shell/context.h"

namespace vx::edit {

void editCommand(Context&, int) {}
Picked pickNearestObject(const model::Drawing&, float, float) { return {}; }
void deleteInstance(Context&, int) {}
void deleteWire(Context&, int) {}

}  // namespace vx::edit
