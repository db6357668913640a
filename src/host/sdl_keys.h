// The DOS key code of a window key press (SDL key symbol and modifier
// state): control keys, function keys with Shift, Ctrl and Alt, the cursor
// block and the keypad without Num Lock, Ctrl with a letter. Empty for keys
// that arrive as text instead (printable characters) or not at all.
// Called by the window backend for every key press.
#pragma once

#include <cstdint>
#include <string>

namespace vx::platform {

std::string dosKeyForSdl(int32_t sym, uint16_t mod);

}  // namespace vx::platform
