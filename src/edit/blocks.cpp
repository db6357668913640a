// Blocks (first stand-in).
#include "edit/blocks.h"

#include "shell/context.h"

namespace vx::edit {

void blockSave(Context&, const std::string&) {}
void blockLoad(Context&, const std::string&, int) {}
void blockMove(Context&) {}

}  // namespace vx::edit
