// The side menu and the symbol pickers.
#pragma once

namespace vx {
struct Context;

// The 25 menu entries, exactly as stored.
extern const char* const kMenuEntries[25];

// Shows the menu until a pick, F7..F10 or the right button; sets
// state.commandCode.
void runMenu(Context& c);

}  // namespace vx
