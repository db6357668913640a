// The displacement-step diagram drawn: one row a cylinder, one column a
// step, a thick line sloped across a step where the cylinder moves and
// flat where it rests, the step numbers along the top, each step's
// condition above its column and, where it names sensors, a signal line
// from the end of the previous step's movement to the moves it starts.
// Drawn through the renderer's primitives and
// stroke font, recorded as a picture for the page writers (svg, pdf, png).
#pragma once

#include "circuit/step_diagram.h"
#include "files/picture.h"
#include "render/scene.h"

namespace vx::print {

// The diagram with each step's condition above its column, drawn from the
// origin: x to the right a step a unit after the names' column, rows one
// unit high, 1.5 units apart, downward.
files::Picture stepDiagramPicture(render::Stage c, const circuit::StepDiagram& d);

}  // namespace vx::print
