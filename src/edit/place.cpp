// Placing symbols under the pointer, splicing a junction into the wire it is
// placed on, and drawing wires between the nodes of placed symbols with a
// rubber line, with the rule of which pin kinds may be joined.
#include "edit/place.h"

#include <algorithm>

#include "edit/history.h"
#include "edit/preview.h"
#include "edit/dialogs.h"
#include "render/primitives.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "edit/session.h"
#include "edit/marks.h"
#include "edit/pointer.h"

namespace vx::edit {

namespace {


bool between(float v, float a, float b) { return std::min(a, b) <= v && v <= std::max(a, b); }

}  // namespace

bool joinable(float kindA, float kindB, int& lineClass) {
  const float s = kindA + kindB;
  lineClass = 0;
  if (s > -20) {
    lineClass = 11;
  } else if (s >= -50) {
    lineClass = 15;
  } else if (s > -100) {
    return false;
  } else if (s >= -110) {
    // Electrical terminals meet each other here, a fluid pin never.
    if (!(kindA <= -50 && kindB <= -50)) return false;
    lineClass = 13;
  } else if (s > -150) {
    return false;
  } else {
    lineClass = 13;
  }
  return true;
}

int findNearestNode(const model::Drawing& d, float x, float y) {
  double best = 1e12;
  int found = 0;
  for (int n = 1; n <= d.nodeCount; ++n) {
    const double dx = double(d.nodes.x[size_t(n)]) - x, dy = double(d.nodes.y[size_t(n)]) - y;
    const double dist = dx * dx + dy * dy;
    if (dist < best) {
      best = dist;
      found = n;
    }
  }
  return found;
}

void placeComponents(Session& c, int symbol) {
  model::Drawing& d = c.drawing;
  auto& t = d.instances;
  int buttons = 0;
  float x = c.flags.previewX, y = c.flags.previewY;
  for (;;) {
    // An undo here redraws without the outline, as the command began.
    betweenPicks(c);
    previewAt(c, symbol, c.state.defaultFlip, c.state.defaultRotation, 0, buttons, x, y);
    // A full table, or no instance number left to give: the click is ignored.
    if (buttons == kLeftButton && d.instanceCount < d.instanceCapacity &&
        d.lastInstanceNumber >= 0 && d.lastInstanceNumber < model::kMaxInstanceNumber) {
      const int r = ++d.instanceCount;
      const size_t i = size_t(r);
      t.number[i] = float(++d.lastInstanceNumber);
      t.scale[i] = 1;
      if (symbol == model::kTextSymbol) {
        t.scale[i] = 0.25f;
        // The run may end in the form (the window closed, a signal, the
        // display lost): the half-made row must not reach the drawing
        // saved on the way out.
        RollBackGuard halfMade(c, [&d] {
          --d.instanceCount;
          --d.lastInstanceNumber;
        });
        edit::editTextAndHeight(c, r);
        halfMade.dismiss();
      }
      t.x[i] = x;
      t.y[i] = y;
      t.symbol[i] = int16_t(symbol);
      t.flip[i] = int16_t(c.state.defaultFlip);
      t.rotation[i] = int16_t(c.state.defaultRotation);
      t.color[i] = int16_t(c.state.defaultColor);
      const int nodesBefore = d.nodeCount;
      hidePointer(c);
      c.flags.renderMode = model::RenderMode::Place;
      render::renderInstance(c, r, symbol, t.flip[i], t.rotation[i], t.x[i], t.y[i], t.color[i]);
      showPointer(c);
      waitRelease(c);
      // A junction whose pin found no room in the node table cuts nothing.
      if (model::isJunction(symbol) && d.nodeCount > nodesBefore)
        spliceIntoWire(c, symbol);
      noteChange(c);
    } else if (buttons == kRightButton) {
      render::redrawAll(c);
      return;
    }
  }
}

void spliceIntoWire(Session& c, int symbol) {
  model::Drawing& d = c.drawing;
  if (d.instanceCount < 1 || d.nodeCount < 1) return;
  if (!model::isJunction(symbol)) return;
  const float px = d.instances.x[size_t(d.instanceCount)], py = d.instances.y[size_t(d.instanceCount)];
  const int q = d.nodeCount;
  const auto& nx = d.nodes.x;
  const auto& ny = d.nodes.y;
  for (int w = 1; w <= d.wireCount; ++w) {
    const int cls = d.wires.lineClass[size_t(w)];
    const bool candidate = symbol == model::kFluidJunction ? (cls == 11 || cls == 15) : cls == 13;
    if (!candidate) continue;
    const int a = d.wires.fromNode[size_t(w)], b = d.wires.toNode[size_t(w)];
    if (a < 1 || a > d.nodeCount || b < 1 || b > d.nodeCount) continue;
    const size_t ia = size_t(a), ib = size_t(b);
    const bool hit = (nx[ib] == px && between(py, ny[ia], ny[ib])) || (ny[ia] == py && between(px, nx[ia], nx[ib]));
    if (!hit) continue;
    int newClass = 13;
    if (symbol == model::kFluidJunction) newClass = d.nodes.kind[size_t(q)] + d.nodes.kind[ib] < -20 ? 15 : 11;
    if (d.appendWire(q, b, newClass)) d.wires.toNode[size_t(w)] = int16_t(q);
    return;
  }
}

void lineCommand(Session& c) {
  model::Drawing& d = c.drawing;
  if (d.wireCount >= d.nodeCapacity() || d.nodeCount < 2) return;
  const auto& nx = d.nodes.x;
  const auto& ny = d.nodes.y;
  float x = c.flags.previewX, y = c.flags.previewY;
  for (;;) {
    // First end: a left click picks, a right click ends the command.
    int buttons = waitForPick(c, x, y, PickMarks::Pin);
    waitRelease(c);
    if (buttons == kRightButton) return;
    if (buttons != kLeftButton) continue;
    const int a = findNearestNode(d, x, y);
    if (a == 0) return;
    const size_t ia = size_t(a);

    const render::PenState saved = c.pen;
    render::setLineType(c, 10, 0x1111);
    float lastX = x, lastY = y;
    do {
      readPointer(c, buttons, x, y);
      // The pin the second click would take.
      if (buttons == 0) showMarks(c, c.state.pickMarks ? pinPickMarks(d, x, y) : std::vector<MarkTarget>{});
      if (x != lastX || y != lastY) {
        hidePointer(c);
        render::setColor(c, 0);
        render::line(c, nx[ia], ny[ia], lastX, lastY);
        render::setColor(c, 15);
        render::line(c, nx[ia], ny[ia], x, y);
        showPointer(c);
        lastX = x;
        lastY = y;
      }
    } while (buttons != kLeftButton);
    hideMarks(c);
    hidePointer(c);
    render::setColor(c, 0);
    render::line(c, nx[ia], ny[ia], lastX, lastY);
    render::setColor(c, saved.currentColor);
    showPointer(c);
    waitRelease(c);

    const int b = findNearestNode(d, x, y);
    const size_t ib = size_t(b);
    int lineClass = 0;
    if (b != 0 && !(nx[ib] == nx[ia] && ny[ib] == ny[ia]) && joinable(d.nodes.kind[ia], d.nodes.kind[ib], lineClass)) {
      if (!d.appendWire(a, b, lineClass)) {
        c.pen.lineType = saved.lineType;
        c.pen.linePattern = saved.linePattern;
        return;
      }
      hidePointer(c);
      render::setColor(c, 11);
      render::setLineType(c, lineClass == 15 ? 4 : 0, 0);
      render::line(c, nx[ia], ny[ia], nx[ib], ny[ia]);
      render::line(c, nx[ib], ny[ia], nx[ib], ny[ib]);
      c.pen.currentColor = saved.currentColor;
      showPointer(c);
    }
    c.pen.lineType = saved.lineType;
    c.pen.linePattern = saved.linePattern;
  }
}

}  // namespace vx::edit
