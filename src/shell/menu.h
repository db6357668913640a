// The side menu and the symbol pickers. The menu's only output is the
// command code in state.commandCode, which the main loop dispatches.
#pragma once

#include <cstddef>
#include <string>

namespace vx {
struct Session;

// The 25 menu entries, exactly as stored; entry i yields code 1000 + i.
extern const char* const kMenuEntries[25];

// The picker page: a 5 x 5 grid of cells 101 x 60 pixels over x 0..504,
// y 0..299, shown from two picture halves, the second one from row 152.
inline constexpr int kPickerCellWidth = 101;
inline constexpr int kPickerCellHeight = 60;
inline constexpr int kPickerWidth = 505;
inline constexpr int kPickerHeight = 300;
inline constexpr int kPickerHalfB = 152;
// The picture buffer: 19239 16-bit words; a half that needs more is refused.
inline constexpr std::size_t kPictureBufferBytes = 19239 * 2;

// "c" or "cc" (custom), the page digit, "-a.mnu" or "-b.mnu".
std::string pictureFileName(bool custom, int page, char half);

// Called by the main loop once a pass. Shows the menu until a pick, F7..F10
// or the right button; sets state.commandCode (0 for nothing, 1000 + row for
// a menu row, 200 for TEXT, 1096..1099 for F8, F9, F10, F7, a symbol code
// 1..400 from the pickers, 1008 / 1009 when a picker was left without a
// pick). F7, F8 and F9 have already inverted their display flag.
void runMenu(Session& c);

}  // namespace vx
