// The undo history on a full drawing (1365 instances, 5460 nodes, 5460
// wires, a record for each instance): a step taken and undone, for a MOVE
// (a few columns change) and for a change of every column (a LOAD), beside
// a full redraw of the same drawing in the same run; and the memory that
// 200 steps of each kind hold.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "edit/history.h"
#include "full_drawing.h"
#include "render/redraw.h"
#include "render/view.h"
#include "edit/session.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

bench::FullDrawing& full() {
  static bench::FullDrawing f;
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
  d.textStore.resize(d.textStore.size() - 1);
  d.textStore += k % 2 ? 'x' : 'y';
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
  Session& c = *full().ctx;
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
