// The instances of the redraw benchmarks' drawing, shared by the native
// redraw benchmark and the web page's (built natively and for the page), so
// that all of them draw the same symbols in the same places.
#pragma once

#include "edit/session.h"

namespace vx::bench {

// Places 1365 instances on a 39 x 35 grid over the view at 26 pixels a
// unit, every symbol group, all flips and rotations, into `c`'s drawing
// (allocated to the largest size); placing them makes their nodes.
void placeRedrawInstances(Session& c);

}  // namespace vx::bench
