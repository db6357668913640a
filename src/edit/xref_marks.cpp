// The cross-references in the overlay.
#include "edit/xref_marks.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "circuit/ports.h"
#include "circuit/xref.h"
#include "edit/session.h"
#include "files/picture.h"
#include "render/redraw.h"
#include "render/view.h"

namespace vx::edit {

namespace {

constexpr uint8_t kGridColor = 7, kXrefColor = 11;

bool pixelAt(const Session& c, double x, double y, int& px, int& py) {
  double fx, fy;
  render::worldToScreenF(c.view(), c.geometry, float(x), float(y), fx, fy);
  if (!(std::fabs(fx) < 10000 && std::fabs(fy) < 10000)) return false;
  px = int(std::lround(fx));
  py = int(std::lround(fy));
  return true;
}

// A line between two screen pixels, every second pixel (so that it reads
// as a guide, not as a wire).
void dotted(platform::Overlay& o, int x1, int y1, int x2, int y2, uint8_t color) {
  const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  if (n > 20000) return;
  for (int k = 0; k <= n; k += 2)
    o.set(x1 + (n ? (x2 - x1) * k / n : 0), y1 + (n ? (y2 - y1) * k / n : 0), color);
}

// The zone grid of the region the page exports show: the whole drawing's
// strokes and labels, a quarter unit around them (as the page export takes
// it); none when the drawing draws nothing. Recorded by a redraw only when
// the tables or the redraw's settings changed since the last time: the
// redraw draws hops only above a zoom of 25, and the library and the font
// are read once at start-up. (The redraw draws into the picture alone:
// the screen is not drawn on, and the pen is put back as it was.)
const std::optional<circuit::ZoneGrid>& xrefGrid(Session& c) {
  MarkState& m = c.marks;
  std::string& key = m.xrefGridFor;
  std::string now;
  now.reserve(key.size());
  now += char(c.view().zoom > 25), now += char(c.flags.previewMode);
  appendDrawingBytes(c.drawing, now);
  if (now == key) return m.xrefGrid;
  key = std::move(now);
  files::PictureOutput sink;
  {
    const render::PenState pen = c.canvas.pen;
    render::redrawInto(c, sink, {false, true, true});
    c.canvas.pen = pen;
  }
  const files::Box& b = sink.picture().bounds;
  m.xrefGrid.reset();
  if (b.any) m.xrefGrid = circuit::zoneGrid(b.xmin - 0.25f, b.ymin - 0.25f, b.xmax + 0.25f, b.ymax + 0.25f);
  return m.xrefGrid;
}

}  // namespace

void drawXrefMarks(Session& c, platform::Overlay& o) {
  const std::optional<circuit::ZoneGrid>& grid = xrefGrid(c);
  if (!grid) return;
  const circuit::ZoneGrid& g = *grid;
  const double w = (double(g.xmax) - g.xmin) / g.columns, h = (double(g.ymax) - g.ymin) / g.rows;

  int x1, y1, x2, y2;
  if (pixelAt(c, g.xmin, g.ymax, x1, y1) && pixelAt(c, g.xmax, g.ymin, x2, y2)) {
    dotted(o, x1, y1, x2, y1, kGridColor);
    dotted(o, x1, y2, x2, y2, kGridColor);
    dotted(o, x1, y1, x1, y2, kGridColor);
    dotted(o, x2, y1, x2, y2, kGridColor);
    for (int k = 0; k < g.columns; ++k) {
      int px, py;
      if (!pixelAt(c, g.xmin + w * (k + 0.5), g.ymax, px, py)) continue;
      const std::string n = std::to_string(k + 1);
      o.text(n, px - 4 * int(n.size()), y1 + 2, kGridColor);
      o.text(n, px - 4 * int(n.size()), y2 - 10, kGridColor);
      int ex, ey;
      if (k > 0 && pixelAt(c, g.xmin + w * k, g.ymax, ex, ey)) dotted(o, ex, y1, ex, y1 + 6, kGridColor);
    }
    for (int k = 0; k < g.rows; ++k) {
      int px, py;
      if (!pixelAt(c, g.xmin, g.ymax - h * (k + 0.5), px, py)) continue;
      const std::string a(1, char('A' + k));
      o.text(a, x1 + 2, py - 4, kGridColor);
      o.text(a, x2 - 10, py - 4, kGridColor);
    }
  }

  static const circuit::PortTable kNoNames;
  const circuit::PortTable* names = portNames(c);
  const circuit::PortTable& ports = names ? *names : kNoNames;
  const model::Drawing& d = c.drawing;
  auto zone = [&](int row) { return circuit::zoneOf(g, d.instances.x[size_t(row)], d.instances.y[size_t(row)]); };
  std::map<int, int> lines;
  for (const circuit::CrossReference& x : circuit::crossReferences(d, ports)) {
    int px, py;
    if (pixelAt(c, d.instances.x[size_t(x.contactRow)], d.instances.y[size_t(x.contactRow)], px, py))
      o.text(x.coilRow ? zone(x.coilRow) : std::string("?"), px + 28, py - 12, kXrefColor);
    if (!x.coilRow) continue;
    const int n = lines[x.coilRow]++;
    if (pixelAt(c, d.instances.x[size_t(x.coilRow)], d.instances.y[size_t(x.coilRow)], px, py))
      o.text(x.kind + " " + zone(x.contactRow), px - 20, py + 10 + 9 * n, kXrefColor);
  }
}

}  // namespace vx::edit
