// The zone grid and the cross-references of a page export.
#include "print/xref_page.h"

#include <map>
#include <string>
#include <vector>

#include "circuit/xref.h"
#include "render/primitives.h"
#include "render/text.h"

namespace vx::print {

namespace {

// Draws the zone grid and the cross-reference entries into a picture of their own, then lays that
// picture over a page's first part. The region is turned into a zone grid once, and both the
// border labels and the zone names in the entries come from that grid, so they agree. Entries are
// placed in drawing units beside the symbols they belong to, and each one also yields a link area.
constexpr int kGridColor = 7, kXrefColor = 9;
constexpr float kLabel = 0.12f;  // the grid's numbers and letters
constexpr float kEntry = 0.09f;  // a mirror's lines, a contact's coil zone

}  // namespace

files::Picture xrefPicture(render::Stage c, const circuit::PortTable& ports, const files::Box& region) {
  files::PictureOutput sink;
  model::ViewState view = c.view();
  render::Canvas out(c.canvas, view, sink);
  const render::FontTable& font = c.scene.font;
  const model::Drawing& d = c.drawing;
  const circuit::ZoneGrid g = circuit::zoneGrid(region.xmin, region.ymin, region.xmax, region.ymax);
  const float w = (g.xmax - g.xmin) / float(g.columns), h = (g.ymax - g.ymin) / float(g.rows);
  const float tick = 0.15f;

  // The grid: its border, a tick at every zone's edge, the numbers and letters.
  render::setLineType(out, 0);
  render::setColor(out, kGridColor);
  render::box(out, g.xmin, g.ymin, g.xmax, g.ymax);
  for (int k = 1; k < g.columns; ++k) {
    const float x = g.xmin + w * float(k);
    render::line(out, x, g.ymin, x, g.ymin + tick);
    render::line(out, x, g.ymax, x, g.ymax - tick);
  }
  for (int k = 1; k < g.rows; ++k) {
    // Rows count down from the top edge: with ymax 8 and h 2, k = 1 gives the line at y = 6, below
    // row A.
    const float y = g.ymax - h * float(k);
    render::line(out, g.xmin, y, g.xmin + tick, y);
    render::line(out, g.xmax, y, g.xmax - tick, y);
  }
  for (int k = 0; k < g.columns; ++k) {
    const std::string n = std::to_string(k + 1);
    const float x = g.xmin + w * (float(k) + 0.5f) - kLabel / 2;
    render::drawText(out, font, n, x, g.ymax - tick - kLabel, 0, kLabel, kGridColor);
    render::drawText(out, font, n, x, g.ymin + tick / 3, 0, kLabel, kGridColor);
  }
  for (int k = 0; k < g.rows; ++k) {
    const std::string a(1, char('A' + k));
    const float y = g.ymax - h * (float(k) + 0.5f) - kLabel / 2;
    render::drawText(out, font, a, g.xmin + tick / 3, y, 0, kLabel, kGridColor);
    render::drawText(out, font, a, g.xmax - tick - kLabel, y, 0, kLabel, kGridColor);
  }

  // The mirrors under the coils and the coils' zones beside the contacts.
  auto zone = [&](int row) { return circuit::zoneOf(g, d.instances.x[size_t(row)], d.instances.y[size_t(row)]); };
  // Each entry a link (in a PDF) to the place it names.
  std::vector<files::Picture::Link> links;
  // Draws one entry and records its link. The area allows one kEntry of width per byte and reaches
  // a little below the baseline: "B3" gets 0.18 by 0.108 units.
  auto entry = [&](const std::string& text, float x, float y, float toX, float toY) {
    render::drawText(out, font, text, x, y, 0, kEntry, kXrefColor);
    files::Picture::Link l;
    l.area.add(x, y - kEntry * 0.2f);
    l.area.add(x + kEntry * float(text.size()), y + kEntry);
    l.toX = toX;
    l.toY = toY;
    links.push_back(l);
  };
  std::map<int, int> lines;  // coil row -> mirror lines written
  for (const circuit::CrossReference& x : circuit::crossReferences(d, ports)) {
    const float cx = d.instances.x[size_t(x.contactRow)], cy = d.instances.y[size_t(x.contactRow)];
    // Row 0 means no coil was found: the contact gets a plain "?" without a link, and no mirror
    // line is written.
    if (!x.coilRow) {
      render::drawText(out, font, "?", cx + 0.45f, cy + 0.05f, 0, kEntry, kXrefColor);
      continue;
    }
    const float kx = d.instances.x[size_t(x.coilRow)], ky = d.instances.y[size_t(x.coilRow)];
    entry(zone(x.coilRow), cx + 0.45f, cy + 0.05f, kx, ky);
    // A coil's count starts at 0, so its first line sits 0.3 below the coil and the second at
    // 0.426.
    const int n = lines[x.coilRow]++;
    entry(x.kind + " " + zone(x.contactRow), kx - 0.3f, ky - 0.3f - float(n) * kEntry * 1.4f, cx, cy);
  }
  c.canvas.pen = out.pen;
  files::Picture p = std::move(sink.picture());
  p.links = std::move(links);
  return p;
}

// The copied part keeps the first part's region and place. It holds only a pointer, so `over` must
// outlive the page's use. Entries are made for symbols outside the region too, hence the clip.
void addOverDrawing(files::Page& page, const files::Picture& over) {
  if (page.parts.empty()) return;
  files::PagePart p = page.parts.front();
  p.picture = &over;
  p.clip = true;
  page.parts.push_back(p);
}

}  // namespace vx::print
