// The pictures' links of a page as a PDF's link annotations (cairo's link
// tags): each link's area in page points, its destination a place on the
// same page.
#pragma once

#include <cairo.h>

#include "files/cairo_pages.h"

namespace vx::files {

// Called between drawing a page and showing it; pageNumber from 1.
void addPdfLinks(cairo_t* cr, const Page& page, int pageNumber);

}  // namespace vx::files
