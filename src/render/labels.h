// Reference labels and attribute texts: the interpreter draws them after a
// symbol's program at scale 1.
#pragma once

#include "render/canvas.h"
#include "render/state.h"

namespace vx::render {

// Draws the reference label ("C", "PM", ... and the instance number) or
// the attribute texts of the instance in `row` of d, at the offsets its
// symbol's rules give for the rotation (1..4; any other puts them at the
// insertion point) and flip, in the font and colour; symbols without rules
// draw nothing.
void drawLabels(Canvas& c, const FontTable& font, const model::Drawing& d, int row, int symbol, int flip, int rotation,
                float x, float y, int color);

}  // namespace vx::render
