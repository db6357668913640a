// The editing commands on what is already drawn: MOVE, FLIP, ROTATE, SCALE,
// COLOR, DELETE and EDIT share one pick loop that takes the nearest instance
// or wire at each left click until the right button. An instance that
// changes takes its nodes along (collected at its old pins, moved to its new
// ones), so the wires on them follow.
#include "edit/editcmd.h"

#include <algorithm>
#include <vector>

#include "edit/history.h"
#include "edit/preview.h"
#include "edit/dialogs.h"
#include "model/symbol_groups.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "edit/session.h"
#include "edit/pointer.h"

namespace vx::edit {

namespace {

constexpr int kMove = int(EditMode::Move), kFlip = int(EditMode::Flip), kRotate = int(EditMode::Rotate),
              kScale = int(EditMode::Scale), kColor = int(EditMode::Color), kDelete = int(EditMode::Delete),
              kEdit = int(EditMode::Edit);

// The result differs from the colour given and stays within 0 to 15: 12 becomes 2, 15 becomes 5.
int highlight(int color) { return (color + 6) % 16; }

bool isReferenceSymbol(int s) {
  return model::inGroup(s, model::kElectricalDevices) || model::inGroup(s, model::kTerminalTags);
}
bool isStepSymbol(int s) {
  return model::inGroup(s, model::kStepChartSteps) || model::inGroup(s, model::kStepChartActions);
}

void openAttributeForm(Session& c, int row, int symbol) {
  // The text symbol is tested first, and whatever falls in none of the groups gets the part
  // information form.
  if (symbol == model::kTextSymbol) {
    edit::editTextAndHeight(c, row);
  } else if (isReferenceSymbol(symbol)) {
    edit::editReference(c, row);
  } else if (isStepSymbol(symbol)) {
    edit::editStepConditionAction(c, row);
  } else {
    edit::editPartInfo(c, row);
    // The form puts back the screen it covered, so this path leaves Redraw mode and returns
    // without redrawing the drawing.
    c.flags.renderMode = model::RenderMode::Place;
    return;
  }
  render::redrawAll(c);
}

// MOVE, FLIP, ROTATE, SCALE and DELETE on instance row r.
void changeInstance(Session& c, int mode, int r) {
  model::Drawing& d = c.drawing;
  auto& t = d.instances;
  const size_t i = size_t(r);
  // The old pose is copied before the table changes, since the pins have to be collected where
  // they were.
  const int symbol = t.symbol[i], flip = t.flip[i], rotation = t.rotation[i], color = t.color[i];
  const float x = t.x[i], y = t.y[i];
  const int lit = highlight(color);

  render::renderInstance(c, r, symbol, flip, rotation, x, y, lit);
  showPointer(c);

  float newX = x, newY = y;
  if (mode == kMove) {
    int buttons = 0;
    float px = x, py = y;
    // The preview updates px and py until a left click fixes the place; the right button does not
    // end this loop.
    do {
      previewAt(c, symbol, flip, rotation, r, buttons, px, py);
    } while (buttons != kLeftButton);
    newX = px;
    newY = py;
    waitRelease(c);
  }

  // Pins left from an earlier command would bring foreign nodes into this change, so the list
  // starts empty. Rendering in CollectPins mode at the old pose fills it, and rendering in
  // MovePins mode at the new pose then takes those nodes along. The collecting pass must come
  // before the table is changed, above all for the scale, which is not passed as an argument.
  d.pinList.clear();
  c.flags.renderMode = model::RenderMode::CollectPins;
  hidePointer(c);
  render::renderInstance(c, r, symbol, flip, rotation, x, y, lit);
  c.flags.renderMode = model::RenderMode::MovePins;

  if (mode == kDelete) {
    // Uses the pins just collected to find the nodes and wires that go with the instance.
    deleteInstance(c, r);
  } else {
    switch (mode) {
      // The flip is held as a sign, so a second FLIP restores the first state.
      case kFlip: t.flip[i] = int16_t(-flip); break;
      // Rotation runs through 1, 2, 3, 4 and back to 1.
      case kRotate: t.rotation[i] = int16_t(rotation == 4 ? 1 : rotation + 1); break;
      case kScale:
        // A text's scale is its height, set in its form, so SCALE leaves it alone.
        if (symbol != model::kTextSymbol) {
          // Doubling goes on up to 8; the next step sets 0.0625, which the line below doubles to
          // 0.125, the smallest step of the cycle.
          if (t.scale[i] == 8) t.scale[i] = 0.0625f;
          t.scale[i] *= 2;
        }
        break;
      default: break;
    }
    t.x[i] = newX;
    t.y[i] = newY;
    // Drawn in MovePins mode with the new pose and the instance's own colour, which ends the
    // highlight and brings the nodes to the new pins.
    render::renderInstance(c, r, symbol, t.flip[i], t.rotation[i], t.x[i], t.y[i], color);
  }
  c.flags.renderMode = model::RenderMode::Place;
  render::redrawAll(c);
  showPointer(c);
}

}  // namespace

// Repeats until a right click. Each round picks afresh and keeps no row number from the round
// before, because a deletion can change the numbering.
void editCommand(Session& c, EditMode editMode) {
  const int mode = int(editMode);
  model::Drawing& d = c.drawing;
  if (d.instanceCount == 0) return;
  float x = c.flags.previewX, y = c.flags.previewY;
  for (;;) {
    int buttons = waitForPick(c, x, y, PickMarks::Object);
    // Waiting for the release keeps one click from counting as several picks, or as the click that
    // places a moved instance.
    waitRelease(c);
    if (buttons == kRightButton) return;
    if (buttons != kLeftButton) continue;

    const Picked pick = pickNearestObject(d, x, y);
    if (pick.kind == Picked::None) continue;
    if (pick.kind == Picked::Wire) {
      // Wires answer only to DELETE; under the other commands a click nearest to a wire does
      // nothing.
      if (mode == kDelete) {
        deleteWire(c, pick.row);
        render::redrawAll(c);
        showPointer(c);
      }
      continue;
    }

    const int r = pick.row;
    auto& t = d.instances;
    const size_t i = size_t(r);
    // Set for the direct rendering below; the colour and change branches return to Place mode when
    // they are done.
    c.flags.renderMode = model::RenderMode::Redraw;
    hidePointer(c);
    switch (mode) {
      case kColor:
        // Steps through 0 to 15 and round to 0. The pose stays as it is, so the instance is drawn
        // over itself and no nodes are touched.
        t.color[i] = int16_t(t.color[i] == 15 ? 0 : t.color[i] + 1);
        render::renderInstance(c, r, t.symbol[i], t.flip[i], t.rotation[i], t.x[i], t.y[i], t.color[i]);
        c.flags.renderMode = model::RenderMode::Place;
        showPointer(c);
        break;
      case kEdit:
        openAttributeForm(c, r, t.symbol[i]);
        showPointer(c);
        break;
      case kMove:
      case kFlip:
      case kRotate:
      case kScale:
      case kDelete:
        changeInstance(c, mode, r);
        break;
      default:
        c.flags.renderMode = model::RenderMode::Place;
        showPointer(c);
        break;
    }
  }
}

Picked pickNearestObject(const model::Drawing& d, float x, float y) {
  Picked best;
  // Distances are compared squared, so 1e12 means that nothing a million units away or further is
  // picked.
  double bestDist = 1e12;
  auto consider = [&](double px, double py, Picked::Kind kind, int row) {
    const double dx = px - x, dy = py - y;
    const double dist = dx * dx + dy * dy;
    // The strict comparison lets the first candidate win a tie: an instance before a wire, and a
    // lower row before a higher one.
    if (dist < bestDist) {
      bestDist = dist;
      best = {kind, row};
    }
  };
  for (int r = 1; r <= d.instanceCount; ++r)
    consider(d.instances.x[size_t(r)], d.instances.y[size_t(r)], Picked::Instance, r);
  for (int w = 1; w <= d.wireCount; ++w) {
    const int a = d.wires.fromNode[size_t(w)], b = d.wires.toNode[size_t(w)];
    // A wire whose ends are not valid node rows has no corner to measure, and its numbers must not
    // index the node table.
    if (a < 1 || a > d.nodeCount || b < 1 || b > d.nodeCount) continue;
    // The corner where the horizontal leg turns into the vertical one.
    consider(d.nodes.x[size_t(b)], d.nodes.y[size_t(a)], Picked::Wire, w);
  }
  return best;
}

// Expects d.pinList to hold the instance's pins, collected by rendering it in CollectPins mode
// beforehand; with an empty list the instance goes but its nodes and wires stay.
void deleteInstance(Session& c, int row) {
  model::Drawing& d = c.drawing;
  if (row < 1 || row > d.instanceCount) return;
  // The record is found by the instance's number, which has to be read before the row is deleted.
  model::removeRecord(d.textStore, d.instances.number[size_t(row)]);
  d.deleteInstanceRow(row);

  // The nodes collected at the instance's pins. Deleting them from the
  // highest row down keeps every lower row where it is, even when two pins
  // found the same node.
  const std::vector<int> nodes = model::pinListRows(d.pinList, d.nodeCount);
  d.pinList.clear();
  if (nodes.empty()) return;
  // Wires are marked while their ends still carry the old node numbers; once node rows are
  // deleted, those numbers could no longer be compared with `nodes`. The binary search needs
  // `nodes` in ascending order.
  for (int w = 1; w <= d.wireCount; ++w) {
    const int a = d.wires.fromNode[size_t(w)], b = d.wires.toNode[size_t(w)];
    if (std::binary_search(nodes.begin(), nodes.end(), a) || std::binary_search(nodes.begin(), nodes.end(), b))
      d.wires.fromNode[size_t(w)] = -1;
  }
  for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) d.deleteNodeRow(*n);
  // Marked wires are taken out together at the end, so the loop above runs over rows that do not
  // shift.
  d.removeMarkedWires();
}

void deleteWire(Session& c, int row) { c.drawing.deleteWireRow(row); }

}  // namespace vx::edit
