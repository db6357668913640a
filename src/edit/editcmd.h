// The editing commands on placed instances and wires.
#pragma once

#include "model/drawing.h"

namespace vx {
struct Session;
}

namespace vx::edit {

// The instance commands of the side menu, by the mode numbers they have
// always had.
enum class EditMode { Delete = -1, Color = 0, Move = 1, Flip = 2, Rotate = 3, Edit = 4, Scale = 5 };
void editCommand(Session& c, EditMode mode);

struct Picked {
  enum Kind { None, Instance, Wire } kind = None;
  int row = 0;
};
Picked pickNearestObject(const model::Drawing& d, float x, float y);
// Removes the instance, its record, the nodes in the pin list and the wires on them.
void deleteInstance(Session& c, int row);
void deleteWire(Session& c, int row);

}  // namespace vx::edit
