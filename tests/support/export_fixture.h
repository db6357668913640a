// The export fixture drawing: an instance of every group, turned and
// flipped, with labels, part information, references, step texts and
// texts at every angle; solid and dashed wires, a junction joining three
// wires and one joining two, and crossing wires that hop.
#pragma once

#include <string>

#include "edit/session.h"

namespace vx::test {

// Builds the drawing in c (the real library loaded, tables of at least 100
// instances, screen mode 12), nodes made by placing each instance, and
// sets the view to zoom 40 at the origin. Returns the drawing file text.
std::string buildExportFixture(Session& c);

}  // namespace vx::test
