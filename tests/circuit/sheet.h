// Small drawings for the circuit tests, made as the program makes them:
// each instance drawn once in Place mode (which appends its pin nodes),
// wires between those nodes with the class LINE gives them, junctions
// spliced into the wire under them.
#pragma once

#include <map>
#include <string>

#include "circuit/circuit.h"
#include "circuit/ports.h"
#include "circuit/rules.h"
#include "edit/place.h"
#include "model/drawing.h"
#include "render/interpreter.h"
#include "support/harness.h"

namespace vx::test {

class Sheet {
 public:
  Sheet() : h_(options()) {
    ports_ = circuit::parsePortTable(readFile(dataDir() + "/" + circuit::kPortFile));
  }
  model::Drawing& d() { return h_.ctx().drawing; }
  Session& ctx() { return h_.ctx(); }
  const circuit::PortTable& ports() const { return ports_; }
  const std::string& workDir() const { return h_.workDir(); }
  // Replaces the remaining script input.
  void script(const std::string& text) { h_.script(text); }

  // Places a symbol; returns its row. A junction cuts the wire under it.
  int place(int symbol, float x, float y, int flip = 1, int rotation = 1) {
    const int first = d().nodeCount + 1;
    const int r = appendInstance(d(), symbol, x, y, flip, rotation);
    render::renderInstance(ctx(), r, symbol, flip, rotation, x, y, 15);
    firstNode_[r] = first;
    if (model::isJunction(symbol)) edit::spliceIntoWire(ctx(), symbol);
    return r;
  }
  // The node the instance in row r made for its pin i (0-based).
  int node(int r, int i) { return firstNode_.at(r) + i; }
  // A wire from pin a of row ra to pin b of row rb, as LINE makes it.
  int wire(int ra, int a, int rb, int b) { return wireNodes(node(ra, a), node(rb, b)); }
  int wireNodes(int na, int nb) {
    int cls = 0;
    EXPECT_TRUE(edit::joinable(d().nodes.kind[size_t(na)], d().nodes.kind[size_t(nb)], cls)) << na << "-" << nb;
    d().appendWire(na, nb, cls);
    return d().wireCount;
  }
  void record(int r, const std::string& text) { model::appendRecord(d().textStore, d().instances.number[size_t(r)], text); }
  void reference(int r, const std::string& ref) { record(r, ref); }
  void step(int r, const std::string& step, const std::string& condition, const std::string& action) {
    record(r, step + model::kSep1 + condition + model::kSep2 + action);
  }

  circuit::Circuit circuit() { return circuit::buildCircuit(d(), circuit::libraryPins(ctx().library)); }
  std::vector<circuit::Violation> violations(const circuit::PartLookup& parts = {}) {
    return circuit::checkRules(d(), circuit(), ports_, parts);
  }

 private:
  static HarnessOptions options() {
    HarnessOptions o;
    o.capacity = 200;
    o.loadLibrary = true;
    return o;
  }
  Harness h_;
  circuit::PortTable ports_;
  std::map<int, int> firstNode_;
};

// Rails with one coil K1 and its contact between them: a sound ladder the
// electrical faults below are seeded into.
struct Ladder {
  Sheet& s;
  int plus, minus;
  int tap = 1;
  explicit Ladder(Sheet& sheet) : s(sheet), plus(s.place(171, 0, 0)), minus(s.place(172, 6, 0)) {}
  // A two-terminal device on the next rung, wired to both rails.
  int rung(int symbol, const std::string& ref, bool wireRight = true) {
    const int r = s.place(symbol, 3, -0.5f * float(tap));
    if (!ref.empty()) s.reference(r, ref);
    s.wire(plus, tap, r, 0);
    if (wireRight) s.wire(r, 1, minus, tap);
    ++tap;
    return r;
  }
};

// The drawing of docs/trial.md, finished: the cylinder on the 5/2 valve's
// outputs, the valve's pilot on the 3/2 push-button valve's output, both
// valves fed from the supply through a junction, the exhausts open as the
// valves allow; an electrical rung and a step chart beside it that name
// what the drawing has.
inline void pneumaticExample(Sheet& s) {
  const int cyl = s.place(2, 4, 4);         // A (4.125, 3.625), B (5.375, 3.625)
  const int valve = s.place(82, 5, 2);      // 5/2 pilot: 5 1 3 4 2, pilot 14
  const int push = s.place(58, 1, 1);       // 3/2: 1 2 3
  const int source = s.place(26, 5, -1);    // port at (5, -0.75)
  s.wire(valve, 3, cyl, 0);
  s.wire(valve, 4, cyl, 1);
  s.wire(push, 1, valve, 5);                // the dashed pilot line
  s.wire(source, 0, valve, 1);              // (5, -0.75) up to the valve's port 1 at (5, 1.625)
  const int junction = s.place(27, 5, 0);   // on the vertical leg
  ASSERT_EQ(s.d().wireCount, 5);
  s.wire(junction, 0, push, 0);
  s.place(29, 4.75, 1.625);                 // a silencer on the exhaust 5
  // Electrical control and a step chart naming the cylinder and the switch.
  Ladder l(s);
  l.rung(162, "S1");
  l.rung(155, "K1");
  l.rung(151, "K1");
  l.rung(157, "Y1");
  const int step1 = s.place(127, 12, 0);
  const int step2 = s.place(128, 12, -2);
  s.wire(step1, 1, step2, 0);
  s.step(step1, "1", "S1", "C1+");
  s.step(step2, "2", "", "C 1-");
}

}  // namespace vx::test
