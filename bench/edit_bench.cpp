// The linear scans behind every pick on a full drawing (1365 instances,
// 5460 nodes, 5460 wires): the nearest node of LINE, the nearest object of
// the editing commands, the wire scan of a junction splice, and DELETE of
// one instance with its nodes and wires (rows moved down, wire ends
// renumbered).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "edit/editcmd.h"
#include "edit/place.h"
#include "model/numtext.h"
#include "machine/machine.h"
#include "edit/session.h"

namespace {

using namespace vx;

struct FullDrawing {
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<Session> ctx;

  FullDrawing() {
    platform::MachineOptions mo;
    machine = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
    ctx = std::make_unique<Session>(*machine);
    model::Drawing& d = ctx->drawing;
    d.allocate(model::kMaxInstances);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(0, 100);
    for (int r = 1; r <= d.instanceCapacity; ++r) {
      const size_t i = size_t(r);
      d.instances.symbol[i] = 1;
      d.instances.flip[i] = d.instances.rotation[i] = 1;
      d.instances.color[i] = 15;
      d.instances.x[i] = coord(rng);
      d.instances.y[i] = coord(rng);
      d.instances.scale[i] = 1;
      d.instances.number[i] = float(r);
      d.instanceCount = d.lastInstanceNumber = r;
      for (int k = 0; k < 4; ++k) {  // four pins around it
        const size_t n = size_t(++d.nodeCount);
        d.nodes.kind[n] = -5;
        d.nodes.x[n] = d.instances.x[i] + (k % 2 ? 0.5f : -0.5f);
        d.nodes.y[n] = d.instances.y[i] + (k / 2 ? 0.25f : -0.25f);
      }
    }
    std::uniform_int_distribution<int> node(1, d.nodeCount);
    while (d.wireCount < d.nodeCapacity()) d.appendWire(node(rng), node(rng), 11);
  }
};

void BM_FindNearestNode(benchmark::State& state) {
  FullDrawing f;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(0, 100);
  for (auto _ : state) benchmark::DoNotOptimize(edit::findNearestNode(f.ctx->drawing, coord(rng), coord(rng)));
}
BENCHMARK(BM_FindNearestNode);

void BM_PickNearestObject(benchmark::State& state) {
  FullDrawing f;
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> coord(0, 100);
  for (auto _ : state) benchmark::DoNotOptimize(edit::pickNearestObject(f.ctx->drawing, coord(rng), coord(rng)));
}
BENCHMARK(BM_PickNearestObject);

// A junction that lies on no wire: the whole wire table is scanned.
void BM_SpliceScan(benchmark::State& state) {
  FullDrawing f;
  model::Drawing& d = f.ctx->drawing;
  d.wireCount -= 1;  // room for the cut
  d.instances.x[size_t(d.instanceCount)] = -7;
  d.instances.y[size_t(d.instanceCount)] = -7;
  for (auto _ : state) {
    edit::spliceIntoWire(*f.ctx, 27);
    benchmark::DoNotOptimize(d.wireCount);
  }
}
BENCHMARK(BM_SpliceScan);

// DELETE of an instance in the middle of the table, its four nodes listed.
void BM_DeleteInstance(benchmark::State& state) {
  FullDrawing f;
  const model::Drawing full = f.ctx->drawing;
  const int row = full.instanceCount / 2;
  std::string pins;
  for (int k = 0; k < 4; ++k) pins += model::numberText(float(4 * (row - 1) + 1 + k));
  for (auto _ : state) {
    state.PauseTiming();
    f.ctx->drawing = full;
    f.ctx->drawing.pinList = pins;
    state.ResumeTiming();
    edit::deleteInstance(*f.ctx, row);
    benchmark::DoNotOptimize(f.ctx->drawing.wireCount);
  }
}
BENCHMARK(BM_DeleteInstance);

}  // namespace
