// The undo history on a full drawing (1365 instances, 5460 nodes, 5460
// wires, a record for each instance): a step taken and undone, for a MOVE
// (a few columns change) and for a change of every column (a LOAD), beside
// a full redraw of the same drawing in the same run; and the memory that
// 200 steps of each kind hold.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "edit/history.h"
#include "render/symbols.h"
#include "render/text.h"
#include "render/view.h"
#include "render/context.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

struct FullDrawing {
  std::string dir;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<Context> ctx;

  FullDrawing() {
    std::string tmpl = (fs::temp_directory_path() / "vx-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data()) ? tmpl : ".";
    platform::MachineOptions mo;
    mo.workDir = dir;
    mo.dataDirs = {VX_BUILD_DATA_DIR};
    machine = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
    ctx = std::make_unique<Context>(*machine);
    Context& c = *ctx;
    c.drawing.allocate(1365);
    machine->screen().setMode(12);
    render::geometryForMode(12, c.geometry);
    if (auto a = machine->dos().loadMemoryImage("piecea.hyd")) c.library.setStarts(*a);
    if (auto b = machine->dos().loadMemoryImage("pieceb.hyd")) c.library.setWords(*b);
    render::loadFont(c, 0);
    c.view() = {12.0f, 0, 0};
    const int symbols[] = {1, 3, 7, 31, 37, 42, 55, 61, 72, 95, 151, 160, 165, 127, 27, 126, 205, 230};
    model::Drawing& d = c.drawing;
    for (int i = 1; i <= 1365; ++i) {
      d.instanceCount = i;
      d.lastInstanceNumber = i;
      d.instances.symbol[i] = int16_t(symbols[i % std::size(symbols)]);
      d.instances.flip[i] = i % 5 ? 1 : -1;
      d.instances.rotation[i] = int16_t(1 + i % 4);
      d.instances.color[i] = int16_t(1 + i % 15);
      d.instances.x[i] = float(1 + (i - 1) % 39) * 1.25f;
      d.instances.y[i] = float(1 + (i - 1) / 39) * 1.0f;
      d.instances.scale[i] = 1;
      d.instances.number[i] = float(i);
      c.flags.renderMode = model::RenderMode::Place;
      render::renderInstance(c, i, d.instances.symbol[i], d.instances.flip[i], d.instances.rotation[i],
                             d.instances.x[i], d.instances.y[i], d.instances.color[i]);
    }
    std::mt19937 rng(7);
    const int pins = d.nodeCount;
    while (d.nodeCount < d.nodeCapacity()) {
      const int n = ++d.nodeCount, from = 1 + (n - 1) % pins;
      d.nodes.kind[n] = d.nodes.kind[from];
      d.nodes.x[n] = d.nodes.x[from] + float(n % 7) * 0.0625f + 0.1f;
      d.nodes.y[n] = d.nodes.y[from] - float(n % 5) * 0.03125f;
    }
    std::uniform_int_distribution<int> node(1, std::max(2, d.nodeCount));
    while (d.wireCount < d.nodeCapacity()) d.appendWire(node(rng), node(rng), 11);
    for (int i = 1; i <= d.instanceCount; ++i) model::appendRecord(d.textStore, float(i), "S" + std::to_string(i));
  }
  ~FullDrawing() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

FullDrawing& full() {
  static FullDrawing f;
  return f;
}

// What MOVE changes: one instance's position and its nodes' (here four).
void moveOne(model::Drawing& d, int i, float dx) {
  d.instances.x[size_t(i)] += dx;
  for (int n = 4 * i - 3; n <= 4 * i; ++n) d.nodes.x[size_t(n)] += dx;
}

// What a LOAD of another drawing of the same size changes: every column.
void changeEverything(model::Drawing& d, int k) {
  const float dx = float(k % 2 ? 1 : -1) * 0.5f;
  for (int i = 1; i <= d.instanceCount; ++i) {
    auto& in = d.instances;
    in.x[size_t(i)] += dx, in.y[size_t(i)] += dx, in.scale[size_t(i)] = k % 2 ? 2.0f : 1.0f;
    in.number[size_t(i)] += dx;
    in.symbol[size_t(i)] = int16_t(1 + (in.symbol[size_t(i)] + k) % 400);
    in.flip[size_t(i)] = int16_t(-in.flip[size_t(i)]);
    in.rotation[size_t(i)] = int16_t(1 + in.rotation[size_t(i)] % 4);
    in.color[size_t(i)] = int16_t((in.color[size_t(i)] + 1) % 16);
  }
  for (int n = 1; n <= d.nodeCount; ++n) {
    d.nodes.x[size_t(n)] += dx, d.nodes.y[size_t(n)] += dx;
    d.nodes.kind[size_t(n)] = d.nodes.kind[size_t(n)] == -5 ? -15 : -5;
  }
  for (int w = 1; w <= d.wireCount; ++w) {
    std::swap(d.wires.fromNode[size_t(w)], d.wires.toNode[size_t(w)]);
    d.wires.lineClass[size_t(w)] = int16_t(d.wires.lineClass[size_t(w)] == 11 ? 15 : 11);
  }
  d.textStore.back() = k % 2 ? 'x' : 'y';
}

void BM_History_MoveStepAndUndo(benchmark::State& st) {
  model::Drawing d = full().ctx->drawing;
  edit::History h;
  h.reset(d);
  for (auto _ : st) {
    moveOne(d, 700, 0.25f);
    benchmark::DoNotOptimize(h.commit(d));
    benchmark::DoNotOptimize(h.undo(d));
  }
}
BENCHMARK(BM_History_MoveStepAndUndo)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_History_EveryColumnStepAndUndo(benchmark::State& st) {
  model::Drawing d = full().ctx->drawing;
  edit::History h;
  h.reset(d);
  int k = 0;
  for (auto _ : st) {
    st.PauseTiming();
    changeEverything(d, ++k);
    st.ResumeTiming();
    benchmark::DoNotOptimize(h.commit(d));
    benchmark::DoNotOptimize(h.undo(d));
  }
}
BENCHMARK(BM_History_EveryColumnStepAndUndo)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The redraw an undo is followed by, of the same drawing, for the ratio.
void BM_History_FullRedraw(benchmark::State& st) {
  Context& c = *full().ctx;
  for (auto _ : st) render::redrawAll(c);
}
BENCHMARK(BM_History_FullRedraw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The memory 200 steps of the full drawing hold (counters, in MB), for
// MOVE steps and for steps that change every column.
void BM_History_MemoryOf200Steps(benchmark::State& st) {
  for (auto _ : st) {
    model::Drawing d = full().ctx->drawing;
    edit::History moves, loads;
    moves.reset(d);
    for (int k = 1; k <= 200; ++k) {
      moveOne(d, 1 + k * 6, 0.25f);
      moves.commit(d);
    }
    loads.reset(d);
    for (int k = 1; k <= 200; ++k) {
      changeEverything(d, k);
      loads.commit(d);
    }
    st.counters["move_MB"] = double(moves.bytes()) / 1e6;
    st.counters["every_column_MB"] = double(loads.bytes()) / 1e6;
  }
}
BENCHMARK(BM_History_MemoryOf200Steps)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
