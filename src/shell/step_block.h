// The step diagram placed into the drawing (F4 in the side menu): written
// as the block file "STEPS.CIR" and placed as BLOCK LOAD places a block.
#pragma once

namespace vx {

struct Session;

// Writes the drawing's step diagram to "STEPS.CIR" in the working folder
// and places it: its outline follows the pointer, a click puts it there,
// the right button cancels. A drawing without a step that moves a
// cylinder, a missing "ports.dat" or an unwritable folder gets a one-line
// message instead. The caller redraws; the main loop's undo point makes
// the placement one step of undo.
void placeStepDiagram(Session& c);

}  // namespace vx
