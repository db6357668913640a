// Placing symbols, splicing junctions into wires, and drawing wires.
#pragma once

#include "model/drawing.h"

namespace vx {
struct Session;
}

namespace vx::edit {

// Whether nodes of these kinds may be joined, and the wire's class.
bool joinable(float kindA, float kindB, int& lineClass);
void placeComponents(Session& c, int symbol);
void spliceIntoWire(Session& c, int symbol);
void lineCommand(Session& c);
// Nearest node row (lowest row on ties); 0 when there are no nodes.
int findNearestNode(const model::Drawing& d, float x, float y);

}  // namespace vx::edit
