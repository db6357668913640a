// Side menu and pickers (first stand-in).
#include "shell/menu.h"

#include "shell/context.h"

namespace vx {

const char* const kMenuEntries[25] = {
    "LOAD       ", "SAVE", "PRINT", "-----------", "BLOCK LOAD", "BLOCK SAVE", "BLOCK MOVE",
    "COMPONENTS", "CUSTOM SYMB", "TEXT", "LINE", "MOVE", "FLIP", "ROTATE", "SCALE", "COLOR",
    "DELETE", "EDIT", "-----------", "PAN", "ZOOM ALL", "ZOOM SCALE", "ZOOM WINDOW", "-----------",
    "QUIT       "};

void runMenu(Context& c) { c.state.commandCode = 1025; }

}  // namespace vx
