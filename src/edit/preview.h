// The placement preview: the dotted outline of the symbol being placed,
// following the pointer.
#pragma once

namespace vx {
struct Session;
}

namespace vx::edit {

// Reads the pointer into buttons, x, y (snapped) and moves the dotted
// outline of the symbol (scale of `row`) there when the position changed:
// the outline at the last position is drawn over in colour 0, the new one
// drawn in colour 12 (pattern 0x1111, circles as boxes; no arcs, fills,
// texts, labels or line types); the pen's line type comes back as it was.
void previewAt(Session& c, int symbol, int flip, int rotation, int row, int& buttons, float& x, float& y);

}  // namespace vx::edit
