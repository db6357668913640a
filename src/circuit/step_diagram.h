// The displacement-step diagram of a drawing, from its own step chart:
// one row per cylinder that an action names, one column per step in the
// order of the step numbers, each cylinder's position before the first
// step and after each (0 retracted, 1 extended; every cylinder starts
// retracted). What cannot be read soundly is told and left out.
#pragma once

#include <string>
#include <vector>

#include "circuit/ports.h"
#include "model/drawing.h"

namespace vx::circuit {

struct StepDiagram {
  struct Row {
    std::string name;  // the cylinder's label ("C 1")
    int instanceRow = 0;
    std::vector<int> positions;  // steps.size() + 1 entries
  };
  std::vector<int> steps;  // the step numbers, ascending
  std::vector<std::string> conditions;  // each step's condition as typed, in step order
  std::vector<Row> rows;   // by the cylinders' instance numbers
  // One line a problem: "step 2 (instance 7): C9 is no cylinder of the drawing".
  std::vector<std::string> problems;
};

StepDiagram stepDiagram(const model::Drawing& d, const PortTable& ports);

// {"steps": [1, 2], "rows": [{"name": "C 1", "positions": [0, 1, 0]}]}
std::string stepDiagramJson(const StepDiagram& s);

}  // namespace vx::circuit
