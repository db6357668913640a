// Pick and pin marks in the machine's overlay.
#include "edit/marks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "edit/editcmd.h"
#include "edit/place.h"
#include "edit/session.h"
#include "edit/xref_marks.h"
#include "render/view.h"

namespace vx::edit {

namespace {

// The drawing position's pixel, when it lies near enough to the screen to
// show a mark.
bool pixelOf(const Session& c, float x, float y, int& px, int& py) {
  double fx, fy;
  render::worldToScreenF(c.view(), c.geometry, x, y, fx, fy);
  if (!(std::fabs(fx) < 10000 && std::fabs(fy) < 10000)) return false;
  px = int(std::lround(fx));
  py = int(std::lround(fy));
  return true;
}

void drawTarget(platform::Overlay& o, const MarkTarget& t, int px, int py) {
  const uint8_t color = uint8_t(t.color & 15);
  switch (t.shape) {
    case MarkTarget::Shape::Instance:
      // A square around the insertion point, with a gap of one pixel
      // between two outlines so that it shows on any colour.
      for (int d = -5; d <= 5; ++d) {
        for (const int r : {5, 6}) {
          o.set(px + d, py - r, color), o.set(px + d, py + r, color);
          o.set(px - r, py + d, color), o.set(px + r, py + d, color);
        }
      }
      o.set(px + 6, py - 6, color), o.set(px - 6, py + 6, color), o.set(px + 6, py + 6, color),
          o.set(px - 6, py - 6, color);
      break;
    case MarkTarget::Shape::WireCorner:
      // A diagonal cross over the corner.
      for (int d = -5; d <= 5; ++d) {
        o.set(px + d, py + d, color), o.set(px + d, py - d, color);
        o.set(px + d + 1, py + d, color), o.set(px + d + 1, py - d, color);
      }
      break;
    case MarkTarget::Shape::Pin:
      // A ring of a square around the pin.
      for (int d = -4; d <= 4; ++d) {
        for (const int r : {4, 5}) {
          o.set(px + d, py - r, color), o.set(px + d, py + r, color);
          o.set(px - r, py + d, color), o.set(px + r, py + d, color);
        }
      }
      break;
  }
}

// A pin of the drawing: a small upright cross in its kind's colour.
void drawPin(platform::Overlay& o, int px, int py, uint8_t color) {
  for (int d = -2; d <= 2; ++d) o.set(px + d, py, color), o.set(px, py + d, color);
}

// The zoom from which the port names are written beside the pins (below
// it they would cover one another).
constexpr float kNamesFromZoom = 40;

// What the marks are drawn for, as pieces of bytes: compared with the
// bytes kept (SameBytes) or appended to them (Append).
class SameBytes {
 public:
  explicit SameBytes(const std::string& kept) : kept_(kept) {}
  void operator()(const void* bytes, size_t n) {
    if (!same_ || n == 0) return;
    same_ = n <= kept_.size() - at_ && std::memcmp(kept_.data() + at_, bytes, n) == 0;
    at_ += n;
  }
  bool same() const { return same_ && at_ == kept_.size(); }

 private:
  const std::string& kept_;
  size_t at_ = 0;
  bool same_ = true;
};

struct Append {
  std::string& out;
  void operator()(const void* bytes, size_t n) const {
    if (n) out.append(static_cast<const char*>(bytes), n);
  }
};

// The screen's side: the rectangle kept clear, which marks are on, the
// view, the geometry and the screen's size.
template <class Piece>
void screenPieces(const Session& c, platform::ScreenRect keepClear, Piece&& piece) {
  const float values[] = {float(keepClear.x1), float(keepClear.y1), float(keepClear.x2), float(keepClear.y2),
                          float(c.state.pinsShown), float(c.state.xrefShown), c.view().zoom, c.view().originX,
                          c.view().originY, float(c.geometry.bottomRow), c.geometry.yAspect,
                          float(c.screen.width()), float(c.screen.height())};
  piece(values, sizeof values);
}

// Rows 1..count of a column (row 0 is no part of the drawing).
template <class T, class Piece>
void rowsInUse(const std::vector<T>& column, int count, Piece& piece) {
  const size_t n = column.empty() ? 0 : std::min(size_t(std::max(count, 0)), column.size() - 1);
  piece(column.data() + (n ? 1 : 0), n * sizeof(T));
}

template <class Piece>
void drawingPieces(const model::Drawing& d, Piece&& piece) {
  const int counts[] = {d.instanceCount, d.nodeCount, d.wireCount};
  piece(counts, sizeof counts);
  const auto& in = d.instances;
  for (const auto* column : {&in.symbol, &in.flip, &in.rotation, &in.color}) rowsInUse(*column, d.instanceCount, piece);
  for (const auto* column : {&in.x, &in.y, &in.scale, &in.number}) rowsInUse(*column, d.instanceCount, piece);
  for (const auto* column : {&d.nodes.kind, &d.nodes.x, &d.nodes.y}) rowsInUse(*column, d.nodeCount, piece);
  for (const auto* column : {&d.wires.fromNode, &d.wires.toNode, &d.wires.lineClass})
    rowsInUse(*column, d.wireCount, piece);
  piece(d.textStore.str().data(), d.textStore.size());
}

}  // namespace

int pinKindColor(float kind) {
  if (kind == -5) return 12;
  if (kind == -15) return 13;
  if (kind == -55) return 9;
  if (kind == -75) return 2;
  return 4;
}

std::vector<MarkTarget> objectPickMarks(const model::Drawing& d, float x, float y) {
  const Picked p = pickNearestObject(d, x, y);
  if (p.kind == Picked::Instance)
    return {{MarkTarget::Shape::Instance, d.instances.x[size_t(p.row)], d.instances.y[size_t(p.row)], 14}};
  if (p.kind == Picked::Wire) {
    const int a = d.wires.fromNode[size_t(p.row)], b = d.wires.toNode[size_t(p.row)];
    return {{MarkTarget::Shape::WireCorner, d.nodes.x[size_t(b)], d.nodes.y[size_t(a)], 14}};
  }
  return {};
}

std::vector<MarkTarget> pinPickMarks(const model::Drawing& d, float x, float y) {
  const int n = findNearestNode(d, x, y);
  if (n == 0) return {};
  return {{MarkTarget::Shape::Pin, d.nodes.x[size_t(n)], d.nodes.y[size_t(n)], pinKindColor(d.nodes.kind[size_t(n)])}};
}

std::vector<MarkTarget> windowPickMarks(const model::Drawing& d, float x1, float y1, float x2, float y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  std::vector<MarkTarget> out;
  for (int i = 1; i <= d.instanceCount; ++i) {
    const float x = d.instances.x[size_t(i)], y = d.instances.y[size_t(i)];
    if (x1 < x && x < x2 && y1 < y && y < y2) out.push_back({MarkTarget::Shape::Instance, x, y, 13});
  }
  return out;
}

const circuit::PortTable* portNames(Session& c) {
  MarkState& m = c.marks;
  if (!m.portsRead) {
    m.portsRead = true;
    if (const std::optional<std::string> text = c.machine.dos().readSupport(circuit::kPortFile)) {
      m.ports = std::make_unique<circuit::PortTable>(circuit::parsePortTable(*text));
      m.libraryPins = std::make_unique<circuit::LibraryPins>(circuit::libraryPins(c.library));
    }
  }
  return m.ports.get();
}

void appendDrawingBytes(const model::Drawing& d, std::string& out) {
  drawingPieces(d, Append{out});
}

void showMarks(Session& c, const std::vector<MarkTarget>& wanted, platform::ScreenRect keepClear) {
  static const std::vector<MarkTarget> none;
  const std::vector<MarkTarget>& pick = c.state.pickMarks ? wanted : none;
  MarkState& m = c.marks;
  const model::Drawing& d = c.drawing;
  // Compared at every poll against what the overlay was drawn for, piece
  // by piece, and written out again only when it changed.
  const bool drawn = c.state.pinsShown || c.state.xrefShown;
  if (pick == m.pick && drawn == m.pinsDrawn) {
    SameBytes screen(m.shownFor);
    screenPieces(c, keepClear, screen);
    if (screen.same()) {
      if (!drawn) return;
      SameBytes tables(m.tablesFor);
      drawingPieces(d, tables);
      if (tables.same()) return;
    }
  }
  if (pick.empty() && !drawn && !m.pinsDrawn && m.pick.empty()) return;
  m.pick = pick;
  m.pinsDrawn = drawn;
  m.shownFor.clear();
  screenPieces(c, keepClear, Append{m.shownFor});
  m.tablesFor.clear();
  if (drawn) drawingPieces(d, Append{m.tablesFor});

  platform::Overlay& o = c.machine.overlay();
  o.resize(c.screen.width(), c.screen.height());
  o.clear();
  int px, py;
  if (c.state.pinsShown) {
    for (int n = 1; n <= d.nodeCount; ++n)
      if (pixelOf(c, d.nodes.x[size_t(n)], d.nodes.y[size_t(n)], px, py))
        drawPin(o, px, py, uint8_t(pinKindColor(d.nodes.kind[size_t(n)])));
    if (portNames(c) && c.view().zoom >= kNamesFromZoom) {
      const auto& in = d.instances;
      for (int i = 1; i <= d.instanceCount; ++i) {
        const size_t r = size_t(i);
        const std::vector<circuit::PinWord>& pins = m.libraryPins->of(in.symbol[r]);
        const circuit::SymbolPorts& named = m.ports->of(in.symbol[r]);
        if (named.pins.size() != pins.size()) continue;
        for (size_t k = 0; k < pins.size(); ++k) {
          if (named.pins[k].name.empty()) continue;
          const circuit::Point p = circuit::pinPlace(pins[k], in.flip[r], in.rotation[r], in.scale[r], in.x[r], in.y[r]);
          if (pixelOf(c, p.x, p.y, px, py))
            o.text(named.pins[k].name, px + 3, py - 10, uint8_t(pinKindColor(float(pins[k].kind))));
        }
      }
    }
  }
  if (c.state.xrefShown) drawXrefMarks(c, o);
  for (const MarkTarget& t : pick)
    if (pixelOf(c, t.x, t.y, px, py)) drawTarget(o, t, px, py);
  for (int y = std::max(keepClear.y1, 0); y <= std::min(keepClear.y2, o.height() - 1); ++y)
    for (int x = std::max(keepClear.x1, 0); x <= std::min(keepClear.x2, o.width() - 1); ++x)
      if (o.at(x, y) != platform::Overlay::kClear) o.unset(x, y);
  o.finish();
}

void hideMarks(Session& c) {
  MarkState& m = c.marks;
  if (m.pick.empty() && !m.pinsDrawn) return;
  m.pick.clear();
  m.pinsDrawn = false;
  m.shownFor.clear();
  m.tablesFor.clear();
  platform::Overlay& o = c.machine.overlay();
  o.clear();
  o.finish();
}

}  // namespace vx::edit
