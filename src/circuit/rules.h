// The rules check of a drawing's circuit: ports and terminals left open,
// references that do not pair a coil with its contacts, step texts that
// name what the drawing lacks, part numbers the catalogue lacks, stacked
// instances, and wires and junctions that make no sense. Every rule has a
// stable id (docs/circuit.md).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/ports.h"
#include "model/drawing.h"

namespace vx::circuit {

struct Rule {
  std::string_view id;
  std::string_view summary;
};
// Every rule, in the order the check reports an instance's violations.
const std::vector<Rule>& rules();

struct Violation {
  std::string_view rule;
  int row = 0;   // the instance's row; 0 for a wire's violation
  int wire = 0;  // the wire's row for a wire's violation, else 0
  int pin = -1;  // the pin (0-based) a port's violation is about, else -1
  float x = 0, y = 0;  // where: the pin, the wire end or the instance
  std::string message;
};

// Whether the catalogue holds a part (manufacturer, part number).
using PartLookup = std::function<bool(const std::string& manufacturer, const std::string& partNumber)>;

// The violations of a drawing, in instance row order (an instance's in the
// order of rules(), a port's by pin), then the wires' by row. Without a
// part lookup, part numbers are not checked.
std::vector<Violation> checkRules(const model::Drawing& d, const Circuit& c, const PortTable& ports,
                                  const PartLookup& knownPart);

}  // namespace vx::circuit
