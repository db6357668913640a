// What `--xref` adds to a page export: the zone grid along the edges of
// the region the page shows (columns numbered along the top and bottom,
// rows lettered along the sides), under each coil its contact mirror (a
// line a contact: its kind and its zone) and beside each contact the zone
// of its coil. A picture of its own, laid over the drawing's part.
#pragma once

#include "circuit/ports.h"
#include "files/cairo_pages.h"
#include "files/picture.h"
#include "render/scene.h"

namespace vx::print {

files::Picture xrefPicture(render::Stage c, const circuit::PortTable& ports, const files::Box& region);

// Lays the picture over the drawing's part of the page (the page's first
// part), with the same region and place.
void addOverDrawing(files::Page& page, const files::Picture& over);

}  // namespace vx::print
