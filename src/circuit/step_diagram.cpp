// The step diagram's table.
#include "circuit/step_diagram.h"

#include <algorithm>
#include <map>

#include "circuit/circuit.h"
#include "circuit/steps.h"
#include "model/numtext.h"

namespace vx::circuit {

namespace {

// Turns a drawing's step chart into a table of cylinder positions and writes that table as JSON.
// stepDiagram first maps cylinder labels to rows, then reads the steps into a map sorted by
// number, and last replays those steps once for each cylinder that moves. Entries it cannot use
// are dropped with a line in problems, so one bad step does not stop the rest.
std::string numberOf(float v) {
  std::string t = model::numberText(v);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  return t;
}

// A step field that holds a whole number from 1 on (blanks around it
// allowed), else 0.
int stepNumber(const std::string& field) {
  // Six digits at most keep the sum within an int. "007" gives 7, while "0" gives 0 and so counts
  // as no number. Blanks around the number are already gone, as stepTexts trims the field.
  if (field.empty() || field.size() > 6) return 0;
  int n = 0;
  for (char ch : field) {
    if (ch < '0' || ch > '9') return 0;
    n = n * 10 + (ch - '0');
  }
  return n;
}

// A JSON string of a label (letters, digits, blanks and the number text:
// nothing to escape but what a damaged file could hold).
std::string jsonText(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\';
    // Control characters and bytes outside ASCII are dropped rather than escaped, which keeps the
    // string valid JSON.
    if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x80) continue;
    out += ch;
  }
  return out + "\"";
}

}  // namespace

StepDiagram stepDiagram(const model::Drawing& d, const PortTable& ports) {
  StepDiagram out;
  const int rows = std::clamp(d.instanceCount, 0, int(d.instances.symbol.size()) - 1);
  // The cylinders by the key of their label.
  std::map<std::string, int> cylinder;
  // When two cylinders share a label, emplace keeps the first, and the moves go to that one.
  for (int r = 1; r <= rows; ++r)
    if (ports.of(d.instances.symbol[size_t(r)]).device == Device::Cylinder)
      if (const std::string label = labelOf(d, r); !label.empty()) cylinder.emplace(nameKey(label), r);

  // The steps by number (the first instance of a number counts), each
  // with its moves on cylinder rows.
  struct Step {
    int row;
    std::vector<std::pair<int, bool>> moves;  // cylinder row, extends
    std::string condition;
  };
  std::map<int, Step> steps;
  std::map<int, bool> moved;  // cylinder rows that any step moves
  for (int r = 1; r <= rows; ++r) {
    if (!isStepSymbol(d.instances.symbol[size_t(r)])) continue;
    const std::string where = "(instance " + numberOf(d.instances.number[size_t(r)]) + ")";
    const StepTexts t = stepTexts(d, r);
    const int n = stepNumber(t.step);
    if (n == 0) {
      out.problems.push_back("a step without a number " + where +
                             (t.step.empty() ? std::string() : ": \"" + t.step + "\" is no step number"));
      continue;
    }
    // Tested before the action is parsed, so a step dropped here moves nothing and its unknown
    // names are not reported.
    if (steps.count(n)) {
      out.problems.push_back("step " + std::to_string(n) + " " + where + ": the number is given twice; instance " +
                             numberOf(d.instances.number[size_t(steps[n].row)]) + " keeps it");
      continue;
    }
    Step s{r, {}, t.condition};
    for (const Move& m : parseAction(t.action)) {
      const auto it = cylinder.find(nameKey(m.name));
      if (it == cylinder.end()) {
        out.problems.push_back("step " + std::to_string(n) + " " + where + ": " + m.name +
                               " is no cylinder of the drawing");
        continue;
      }
      s.moves.push_back({it->second, m.extends});
      moved[it->second] = true;
    }
    // A step with no usable move is kept as well: it still takes a column, in which every cylinder
    // holds its position.
    steps.emplace(n, std::move(s));
  }

  for (const auto& [n, s] : steps) {
    out.steps.push_back(n);
    out.conditions.push_back(s.condition);
  }
  std::vector<int> order;
  for (const auto& [row, any] : moved) order.push_back(row);
  // The map runs by table row; the diagram wants the order of the instance numbers, which may
  // differ.
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return d.instances.number[size_t(a)] < d.instances.number[size_t(b)]; });
  for (int row : order) {
    StepDiagram::Row line{labelOf(d, row), row, {0}};
    // With C1+ in step 1, nothing in step 2 and C1- in step 3, positions becomes 0, 1, 1, 0.
    int at = 0;
    for (const auto& [n, s] : steps) {
      for (const auto& [cyl, extends] : s.moves) {
        if (cyl != row) continue;
        const int to = extends ? 1 : 0;
        // A move to where the cylinder already stands is told but changes nothing. Within one step
        // the moves apply in turn and only the last position is stored, so "C1+ C1-" leaves a 0.
        if (to == at)
          out.problems.push_back("step " + std::to_string(n) + " (instance " +
                                 numberOf(d.instances.number[size_t(s.row)]) + "): " + line.name + " is " +
                                 (at ? "already out" : "already in"));
        at = to;
      }
      line.positions.push_back(at);
    }
    out.rows.push_back(std::move(line));
  }
  return out;
}

// Conditions and problems are not written; a caller that needs them takes them from the
// StepDiagram.
std::string stepDiagramJson(const StepDiagram& s) {
  std::string out = "{\"steps\": [";
  for (size_t i = 0; i < s.steps.size(); ++i) out += (i ? ", " : "") + std::to_string(s.steps[i]);
  out += "], \"rows\": [";
  for (size_t i = 0; i < s.rows.size(); ++i) {
    out += i ? ", " : "";
    out += "{\"name\": " + jsonText(s.rows[i].name) + ", \"positions\": [";
    for (size_t k = 0; k < s.rows[i].positions.size(); ++k)
      out += (k ? ", " : "") + std::to_string(s.rows[i].positions[k]);
    out += "]}";
  }
  return out + "]}\n";
}

}  // namespace vx::circuit
