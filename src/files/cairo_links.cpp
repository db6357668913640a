// The links of a PDF page.
#include "files/cairo_links.h"

#include <cmath>
#include <cstdio>

#include "files/cairo_text.h"

namespace vx::files {

void addPdfLinks(cairo_t* cr, const Page& page, int pageNumber) {
  for (const PagePart& part : page.parts) {
    if (!part.picture || part.picture->links.empty() || !part.region.any) continue;
    const Mapping m = mappingFor(part);
    if (!(m.scale > 0) || !std::isfinite(m.scale) || !std::isfinite(m.ox) || !std::isfinite(m.oy)) continue;
    for (const Picture::Link& l : part.picture->links) {
      const double x = m.x(l.area.xmin), y = m.y(l.area.ymax);
      const double w = m.scale * (double(l.area.xmax) - l.area.xmin), h = m.scale * (double(l.area.ymax) - l.area.ymin);
      const double tx = m.x(l.toX), ty = m.y(l.toY);
      if (!std::isfinite(x + y + w + h + tx + ty)) continue;
      char attrs[200];
      std::snprintf(attrs, sizeof attrs, "rect=[%.3f %.3f %.3f %.3f] page=%d pos=[%.3f %.3f]", x, y, w, h, pageNumber,
                    tx, ty);
      // (The attributes are read by cairo in the "C" locale's form, which
      // snprintf keeps for the program: its locale is never set.)
      cairo_tag_begin(cr, CAIRO_TAG_LINK, attrs);
      cairo_tag_end(cr, CAIRO_TAG_LINK);
    }
  }
}

}  // namespace vx::files
