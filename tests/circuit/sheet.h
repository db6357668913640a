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

}  // namespace vx::test
