// Placement and wiring (first stand-in).
#include "edit/place.h"

#include "shell/context.h"

namespace vx::edit {

bool joinable(float, float, int& lineClass) {
  lineClass = 11;
  return false;
}
void placeComponents(Context&, int) {}
void spliceIntoWire(Context&, int) {}
void lineCommand(Context&) {}
int findNearestNode(const model::Drawing&, float, float) { return 0; }

}  // namespace vx::edit
