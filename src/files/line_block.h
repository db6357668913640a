// A recorded picture of lines and texts as a block file of library
// symbols, which BLOCK LOAD places into any drawing: each line a scaled
// instance of the one-unit line symbols (304 across, 305 up), each text
// run an instance of the text symbol (200) with its text. The library
// holds no sloped line, so a sloped line becomes a staircase of short
// line symbols along it, a 32nd of a unit a tread; it follows the 45
// degree slope where the line rises as far as it runs. The strokes of a
// thick sloped line (sloped lines over the same run, less than a 16th of
// a unit above or below one another) make two staircases, along its
// lowest and its highest stroke.
#pragma once

#include "files/block_file.h"
#include "files/picture.h"

namespace vx::files {

inline constexpr int kLineAcrossSymbol = 304, kLineUpSymbol = 305, kTextBlockSymbol = 200;
inline constexpr float kStairTread = 1.0f / 32.0f;

// The block of the picture's lines that belong to no shape (the strokes
// of texts and symbols are left to their text runs) and of its text runs,
// relative to the picture's origin (the base point), in their colours.
// Points, circles, arcs and fills are left out.
Block lineBlock(const Picture& p);

}  // namespace vx::files
