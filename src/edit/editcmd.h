// The editing commands on placed instances and wires.
#pragma once

#include "model/drawing.h"

namespace vx {
struct Context;
}

namespace vx::edit {

// Modes: 1 MOVE, 2 FLIP, 3 ROTATE, 5 SCALE, 0 COLOR, -1 DELETE, 4 EDIT.
void editCommand(Context& c, int mode);

struct Picked {
  enum Kind { None, Instance, Wire } kind = None;
  int row = 0;
};
Picked pickNearestObject(const model::Drawing& d, float x, float y);
// Removes the instance, its record, the nodes in the pin list and the wires on them.
void deleteInstance(Context& c, int row);
void deleteWire(Context& c, int row);

}  // namespace vx::edit
