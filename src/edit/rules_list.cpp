// The list of the drawing's rule violations and the look onto each.
#include "edit/rules_list.h"

#include <algorithm>
#include <optional>

#include "circuit/circuit.h"
#include "circuit/ports.h"
#include "edit/marks.h"
#include "edit/pointer.h"
#include "edit/session.h"
#include "model/numtext.h"
#include "render/redraw.h"
#include "render/view.h"

namespace vx::edit {

namespace {

constexpr int kRows = 24;         // as the file browser's columns
constexpr int kColumns = 78;      // characters of a line
constexpr float kLookZoom = 120;  // pixels a unit at least, looking onto a violation
constexpr int kMarkRadius = 10;
constexpr const char* kEscape = "\x1b";

std::string numberOf(float v) {
  std::string t = model::numberText(v);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  return t;
}

// The view that shows the place in the middle of the screen, at least at
// kLookZoom; nullopt when no sound view does.
std::optional<model::ViewState> viewOnto(const Session& c, float x, float y) {
  model::ViewState v = c.view();
  v.zoom = std::max(v.zoom, kLookZoom);
  const auto& g = c.geometry;
  v.originX = float(double(x) - double(g.screenWidth) / 2 / v.zoom);
  v.originY = float(double(y) - double(g.bottomRow) / 2 / (double(g.yAspect) * v.zoom));
  if (!model::soundView(v)) return std::nullopt;
  return v;
}

// Shows page `page` of the lines; the last row says how to turn the page
// when there are more.
void showPage(Session& c, const std::vector<std::string>& lines, int page, int perPage, int pages) {
  platform::Screen& s = c.screen;
  const int h = s.cellHeight();
  const int right = 8 * (kColumns + 1) + 3;
  hidePointer(c);
  s.filledBox(0, 0, right, kRows * h, 0);
  s.box(0, 0, right, kRows * h, 15);
  s.setTextColor(15);
  const int first = page * perPage;
  for (int i = 0; i < perPage && first + i < int(lines.size()); ++i) s.printAt(i + 1, 2, lines[size_t(first + i)]);
  if (pages > 1) {
    s.setTextColor(13);
    s.printAt(kRows, 2,
              "-- page " + std::to_string(page + 1) + " of " + std::to_string(pages) +
                  ": a click here or any key for the next --");
    s.setTextColor(15);
  }
  showPointer(c);
}

// The violation's mark in the machine's overlay (shown like the pointer,
// never in the screen's pixels): two square rings around the pixel, in
// yellow. Only where the session shows marks (in a window; in a script run
// only when asked for), as the pick marks.
void markAt(Session& c, int x, int y) {
  platform::Overlay& o = c.machine.overlay();
  o.resize(c.screen.width(), c.screen.height());
  o.clear();
  if (c.state.pickMarks)
    for (int r : {kMarkRadius, kMarkRadius + 3})
      for (int k = -r; k <= r; ++k) {
        o.set(x + k, y - r, 14);
        o.set(x + k, y + r, 14);
        o.set(x - r, y + k, 14);
        o.set(x + r, y + k, 14);
      }
  o.finish();
  c.marks = {};  // the pick and pin marks are drawn again at their next poll
}

void clearMark(Session& c) {
  c.machine.overlay().clear();
  c.machine.overlay().finish();
  c.marks = {};
}

// Zooms onto the violation and marks it until a click or Escape: true for
// a left click (back to the list), false for the right button or Escape.
bool lookAt(Session& c, const circuit::Violation& v, const std::string& line) {
  if (const std::optional<model::ViewState> onto = viewOnto(c, v.x, v.y)) c.view() = *onto;
  hidePointer(c);
  render::redrawAll(c);
  const render::Pixel p = render::worldToScreen(c.view(), c.geometry, v.x, v.y);
  markAt(c, p.x, p.y);
  showPrompt(c, line.substr(0, 39).c_str());
  showPointer(c);
  int b = 0, x = 0, y = 0;
  for (;;) {
    readMouse(c, b, x, y);
    if (c.machine.readKey() == kEscape) {
      b = kRightButton;
      break;
    }
    if (b == kLeftButton || b == kRightButton) break;
  }
  waitRelease(c);
  clearMark(c);
  return b == kLeftButton;
}

}  // namespace

std::vector<circuit::Violation> drawingViolations(Session& c, const circuit::PartLookup& knownPart) {
  circuit::PortTable ports;
  if (const std::optional<std::string> text = c.machine.dos().readSupport(circuit::kPortFile))
    ports = circuit::parsePortTable(*text);
  const circuit::Circuit circ = circuit::buildCircuit(c.drawing, circuit::libraryPins(c.library));
  return circuit::checkRules(c.drawing, circ, ports, knownPart);
}

std::string violationLine(const Session& c, const circuit::Violation& v) {
  std::string name;
  if (v.row) {
    name = circuit::referenceOf(c.drawing, v.row);
    if (name.empty()) name = circuit::labelOf(c.drawing, v.row);
    if (name.empty()) name = "instance " + numberOf(c.drawing.instances.number[size_t(v.row)]);
  } else {
    name = "wire " + std::to_string(v.wire);
  }
  std::string line = std::string(v.rule) + " " + name + ": " + v.message;
  if (line.size() > size_t(kColumns)) line.resize(size_t(kColumns));
  return line;
}

void violationList(Session& c, const circuit::PartLookup& knownPart) {
  const std::vector<circuit::Violation> found = drawingViolations(c, knownPart);
  std::vector<std::string> lines;
  for (const circuit::Violation& v : found) lines.push_back(violationLine(c, v));
  if (lines.empty()) lines.push_back("No rule of the circuit is broken.");
  const int count = int(lines.size());
  const int perPage = count > kRows ? kRows - 1 : kRows;
  const int pages = (count + perPage - 1) / perPage;
  const model::ViewState saved = c.view();
  const int h = c.screen.cellHeight();
  const int right = 8 * (kColumns + 1) + 3;
  c.machine.discardKey();

  int page = 0;
  bool done = false;
  while (!done) {
    showPage(c, lines, page, perPage, pages);
    int highlighted = -1, b = 0, x = 0, y = 0;
    int picked = -1;
    for (;;) {
      readMouse(c, b, x, y);
      const int row = x <= right ? y / h : -1;
      const int shown = std::min(perPage, count - page * perPage);
      const int over = (row >= 0 && row < shown) || (pages > 1 && row == kRows - 1) ? row : -1;
      if (over != highlighted) {
        hidePointer(c);
        if (highlighted >= 0) c.screen.box(1, h * highlighted, right - 1, h * (highlighted + 1) - 1, 0);
        if (over >= 0) c.screen.box(1, h * over, right - 1, h * (over + 1) - 1, 14);
        highlighted = over;
        showPointer(c);
      }
      const std::string key = c.machine.readKey();
      if (key == kEscape) {
        done = true;
        break;
      }
      if (!key.empty() && pages > 1) {
        page = (page + 1) % pages;
        break;
      }
      if (b == kRightButton) {
        waitRelease(c);
        done = true;
        break;
      }
      if (b == kLeftButton) {
        waitRelease(c);
        if (pages > 1 && row == kRows - 1) {
          page = (page + 1) % pages;
          break;
        }
        if (over >= 0 && !found.empty()) {
          picked = page * perPage + over;
          break;
        }
      }
    }
    if (picked >= 0) {
      done = !lookAt(c, found[size_t(picked)], lines[size_t(picked)]);
      c.view() = saved;
      if (!done) {
        hidePointer(c);
        render::redrawAll(c);
        showPointer(c);
      }
    }
  }
  c.view() = saved;
  hidePointer(c);
  render::redrawAll(c);
  showPointer(c);
}

}  // namespace vx::edit
