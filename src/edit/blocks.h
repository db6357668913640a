// Blocks: saving a window's instances to a block file, inserting block
// files with fresh numbers, and moving a window's instances.
#pragma once

#include <string>

namespace vx {
struct Context;
}

namespace vx::edit {

void blockSave(Context& c, const std::string& name);
// Mode 1: replace the drawing, insertion at (0, 0); mode 2: insert at a picked point.
void blockLoad(Context& c, const std::string& name, int mode);
void blockMove(Context& c);

}  // namespace vx::edit
