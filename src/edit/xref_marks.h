// The cross-references over the screen (F3 in the side menu): the zone
// grid of the page exports along the edges of the region they show, under
// each coil its contact mirror (a line a contact: kind and zone) and
// beside each contact the zone of its coil, drawn into the machine's
// overlay in the screen's small text cells, like the pin marks: never into
// the drawing, its files or its prints.
#pragma once

#include "machine/overlay.h"

namespace vx {
struct Session;
}

namespace vx::edit {

// Draws them into `o` (sized for the screen) for the session's drawing and view.
void drawXrefMarks(Session& c, platform::Overlay& o);

}  // namespace vx::edit
