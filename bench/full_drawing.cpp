// The benchmarks' shared drawings.
#include "full_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>

#include "render/interpreter.h"
#include "render/redraw.h"
#include "render/text.h"
#include "model/drawing.h"
#include "render/view.h"

namespace vx::bench {

namespace fs = std::filesystem;

// The folder comes first because the machine takes it as its working directory; the drawing is
// allocated before anything can be placed in it. A library image that does not load is passed over
// without an error.
BenchProgram::BenchProgram() {
  std::string tmpl = (fs::temp_directory_path() / "vx-bench-XXXXXX").string();
  // mkdtemp writes the final name into tmpl itself; if it fails, the current directory serves
  // instead.
  dir = mkdtemp(tmpl.data()) ? tmpl : ".";
  platform::MachineOptions mo;
  mo.workDir = dir;
  mo.dataDirs = {VX_BUILD_DATA_DIR};
  machine = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
  ctx = std::make_unique<Session>(*machine);
  Session& c = *ctx;
  c.drawing.allocate(1365);
  machine->screen().setMode(12);
  render::geometryForMode(12, c.geometry);
  if (auto a = machine->dos().loadMemoryImage("piecea.hyd")) c.library.setStarts(*a);
  if (auto b = machine->dos().loadMemoryImage("pieceb.hyd")) c.library.setWords(*b);
  render::loadFont(c, 0);
}

BenchProgram::~BenchProgram() {
  std::error_code ec;
  // The fallback folder is the caller's own current directory, so it must never be removed.
  if (dir != ".") fs::remove_all(dir, ec);
}

void placeMixedInstances(Session& c, int count) {
  c.view() = {12.0f, 0, 0};
  const int symbols[] = {1, 3, 7, 31, 37, 42, 55, 61, 72, 95, 151, 160, 165, 127, 27, 126, 205, 230};
  model::Drawing& d = c.drawing;
  for (int i = 1; i <= count; ++i) {
    d.instanceCount = i;
    d.lastInstanceNumber = i;
    d.instances.symbol[i] = int16_t(symbols[i % std::size(symbols)]);
    d.instances.flip[i] = i % 5 ? 1 : -1;
    d.instances.rotation[i] = int16_t(1 + i % 4);
    d.instances.color[i] = int16_t(1 + i % 15);
    // Instance 39 lands at x 48.75, y 1; instance 40 starts the next row at x 1.25, y 2.
    d.instances.x[i] = float(1 + (i - 1) % 39) * 1.25f;
    d.instances.y[i] = float(1 + (i - 1) / 39) * 1.0f;
    d.instances.scale[i] = 1;
    d.instances.number[i] = float(i);
    c.flags.renderMode = model::RenderMode::Place;
    render::renderInstance(c, i, d.instances.symbol[i], d.instances.flip[i], d.instances.rotation[i],
                           d.instances.x[i], d.instances.y[i], d.instances.color[i]);
  }
}

void fillNodes(model::Drawing& d) {
  // Taken before the loop, so copies come from the original pins only and their offsets don't add
  // up. It must not be zero, being the divisor: with 3000 pins, node 3001 copies node 1.
  const int pins = d.nodeCount;
  while (d.nodeCount < d.nodeCapacity()) {
    const int n = ++d.nodeCount, from = 1 + (n - 1) % pins;
    d.nodes.kind[n] = d.nodes.kind[from];
    d.nodes.x[n] = d.nodes.x[from] + float(n % 7) * 0.0625f + 0.1f;
    d.nodes.y[n] = d.nodes.y[from] - float(n % 5) * 0.03125f;
  }
}

void addRandomWires(model::Drawing& d, int wires) {
  // The fixed seed makes the wires repeatable.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> node(1, std::max(2, d.nodeCount));
  while (d.wireCount < wires) d.appendWire(node(rng), node(rng), 11);
}

void addRecords(model::Drawing& d) {
  // The record's number equals the one placeMixedInstances gave the instance.
  for (int i = 1; i <= d.instanceCount; ++i) model::appendRecord(d.textStore, float(i), "S" + std::to_string(i));
}

// Order matters: fillNodes copies the pins that placing made, and the wires draw on the filled
// node table.
FullDrawing::FullDrawing() {
  Session& c = *ctx;
  placeMixedInstances(c, 1365);
  fillNodes(c.drawing);
  addRandomWires(c.drawing, c.drawing.nodeCapacity());
  addRecords(c.drawing);
}

// Without fillNodes, wires join pins only; 300 instances get 1200.
MixedDrawing::MixedDrawing(int count) {
  placeMixedInstances(*ctx, count);
  addRandomWires(ctx->drawing, 4 * count);
}

}  // namespace vx::bench
