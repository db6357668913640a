// The export fixture drawing.
#include "support/export_fixture.h"

#include <vector>

#include "files/drawing_file.h"
#include "model/drawing.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "support/harness.h"

namespace vx::test {

namespace {

struct Placed {
  int symbol, flip, rotation, color;
  float x, y;
  const char* record;  // the record text, nullptr for none
};

// The first node of that kind made by the instance placed at `first`.. `last`.
int pinOfKind(const model::Drawing& d, int first, int last, float kind, int skip = 0) {
  for (int n = first; n <= last; ++n)
    if (d.nodes.kind[size_t(n)] == kind && skip-- == 0) return n;
  return 0;
}

}  // namespace

std::string buildExportFixture(Session& c) {
  model::Drawing& d = c.drawing;
  d.clear();
  d.view = {40, 0, 0};
  const std::string part1 = std::string("KESTRIL") + model::kSep1 + "KS-001-A31";
  const std::string part2 = std::string("ORLANDT") + model::kSep1 + "OR-002-A52";
  const std::string unknown = std::string("NOBODY") + model::kSep1 + "X-1";
  const std::string step = std::string("S1") + model::kSep1 + "START" + model::kSep2 + "LAMP ON";
  const std::vector<Placed> placed = {
      {1, 1, 1, 15, 1.0f, 10.0f, part1.c_str()},       // cylinder
      {2, -1, 2, 14, 3.5f, 10.0f, part1.c_str()},      // cylinder, turned and flipped
      {8, 1, 3, 10, 6.0f, 10.0f, part2.c_str()},       // pump
      {33, -1, 4, 11, 8.5f, 10.0f, unknown.c_str()},   // air preparation
      {37, 1, 1, 12, 11.0f, 10.0f, nullptr},           // pressure valve
      {45, -1, 1, 13, 13.5f, 10.0f, nullptr},          // flow valve
      {60, 1, 2, 15, 1.5f, 7.0f, part2.c_str()},       // directional valve
      {95, 1, 3, 9, 4.5f, 7.0f, nullptr},              // indicator
      {127, 1, 1, 15, 7.5f, 7.0f, step.c_str()},       // step with its three texts
      {137, 1, 2, 14, 10.5f, 7.0f, step.c_str()},      // step action
      {134, 1, 1, 10, 13.0f, 7.0f, nullptr},           // fluid logic
      {130, -1, 4, 11, 14.5f, 4.5f, nullptr},          // electronic logic
      {152, 1, 1, 15, 1.5f, 4.0f, "S1"},               // contact with its reference
      {152, -1, 3, 12, 3.5f, 4.0f, "K2"},              // turned and flipped
      {178, 1, 1, 14, 5.5f, 4.0f, "X3"},               // wire tag
      {200, 1, 1, 15, 7.0f, 3.0f, "TEXT 0"},           // texts at the four angles
      {200, 1, 2, 10, 9.5f, 3.0f, "TEXT 90"},
      {200, 1, 3, 11, 11.5f, 3.5f, "TEXT 180"},
      {200, 1, 4, 13, 12.5f, 1.0f, "TEXT 270"},
      {250, 1, 2, 15, 1.5f, 1.0f, nullptr},            // custom symbol
      {26, 1, 1, 15, 3.5f, 1.0f, nullptr},             // pressure source
  };
  std::vector<int> firstNode, lastNode;
  c.flags.renderMode = model::RenderMode::Place;
  for (const Placed& p : placed) {
    const int row = appendInstance(d, p.symbol, p.x, p.y, p.flip, p.rotation, p.color);
    if (p.record) model::appendRecord(d.textStore, d.instances.number[size_t(row)], p.record);
    firstNode.push_back(d.nodeCount + 1);
    render::renderInstance(c, row, p.symbol, p.flip, p.rotation, p.x, p.y, p.color);
    lastNode.push_back(d.nodeCount);
  }
  auto pin = [&](size_t i, float kind, int skip = 0) { return pinOfKind(d, firstNode[i], lastNode[i], kind, skip); };
  auto wire = [&](int a, int b) {
    if (a > 0 && b > 0) d.appendWire(a, b, model::lineClassFor(d.nodes.kind[size_t(a)] + d.nodes.kind[size_t(b)]));
  };
  // Main lines between the cylinders, the pump and the valves.
  wire(pin(0, -5), pin(6, -5));
  wire(pin(1, -5), pin(6, -5, 1));
  wire(pin(2, -5), pin(4, -5));
  wire(pin(3, -5), pin(5, -5));
  // A pilot line (dashed).
  wire(pin(6, -15) ? pin(6, -15) : pin(5, -15), pin(2, -5, 1));
  // Electrical lines between the contacts.
  wire(pin(12, -55), pin(13, -55));
  wire(pin(12, -55, 1), pin(13, -55, 1));
  // Two crossing lines of free nodes: the second hops over the first.
  const int a1 = appendNode(d, -5, 0.5f, 5.5f), a2 = appendNode(d, -5, 6.5f, 8.5f);
  const int b1 = appendNode(d, -5, 2.5f, 6.5f), b2 = appendNode(d, -5, 9.0f, 5.0f);
  wire(a1, a2);
  wire(b1, b2);
  // A junction joining three wires (drawn) and one joining two (not drawn).
  const int j3 = appendInstance(d, 27, 9.5f, 5.5f);
  firstNode.push_back(d.nodeCount + 1);
  render::renderInstance(c, j3, 27, 1, 1, 9.5f, 5.5f, 15);
  const int jn3 = d.nodeCount;
  wire(jn3, appendNode(d, -5, 11.0f, 6.0f));
  wire(jn3, appendNode(d, -5, 10.5f, 4.5f));
  wire(appendNode(d, -5, 8.0f, 4.75f), jn3);
  const int j2 = appendInstance(d, 27, 14.0f, 2.0f);
  render::renderInstance(c, j2, 27, 1, 1, 14.0f, 2.0f, 15);
  const int jn2 = d.nodeCount;
  wire(jn2, appendNode(d, -5, 15.0f, 3.0f));
  wire(appendNode(d, -5, 13.0f, 0.5f), jn2);
  c.flags.renderMode = model::RenderMode::Place;
  return files::drawingText(d);
}

}  // namespace vx::test
