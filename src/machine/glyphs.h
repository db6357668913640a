// The text-cell glyphs of code page 437, 8 pixels wide, one byte a pixel
// row, bit 7 leftmost. Built from the console fonts when the program is
// built (tools/cp437font); used by the screen's text cells.
#pragma once

#include <cstdint>

namespace vx::platform {

extern const uint8_t kGlyphs8x16[256][16];  // 480-line modes and text mode 0
extern const uint8_t kGlyphs8x14[256][14];  // 350-line modes
extern const uint8_t kGlyphs8x8[256][8];    // 200-line modes

}  // namespace vx::platform
