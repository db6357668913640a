// What the web page backend turns into the DOS program's view: a key of
// the page's keyboard events into a DOS key code, and the driver's arrow
// pointer combined with a frame of colour indices. Plain C++ (no browser
// calls), so the native tests check it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::platform {

// The DOS key code of a key-down event of the page: `key` and `code` as the
// browser names them ("F7", "ArrowLeft", "a", "KeyA"), with the modifier
// states. Function keys with Shift, Ctrl and Alt, the control and cursor
// keys (the keypad's too: with Num Lock off the browser names its keys as
// the cursor block), Ctrl with a letter, the edit keys (Ctrl+Z undo,
// Ctrl+Y and Ctrl+Shift+Z redo), and printable characters as code page 437.
// Empty for every key the program does not know (F11, F12, Alt with a
// character, a lone modifier): those stay with the browser.
std::string dosKeyForDom(const std::string& key, const std::string& code, bool ctrl, bool shift, bool alt);

// Puts the driver's default arrow, hot spot at (x, y), over `pixels` (a
// width x height frame of colour indices) as the driver does on the EGA
// planes: AND with the screen mask, then XOR with the pointer mask. Parts
// off the frame are left out.
void overlayPointer(std::vector<uint8_t>& pixels, int width, int height, int x, int y);

}  // namespace vx::platform
