// The cost of a full redraw of a full drawing: 1365 instances of mixed
// symbols and 5460 wires that cross each other often, all in view, with
// hops. The hop search through the index of wire legs is timed beside the
// plain reference search of the tests (every earlier wire against every
// wire); the set-up checks that both find the same hops before timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

#include "circuit/circuit.h"
#include "machine/machine.h"
#include "render/redraw.h"
#include "render/text.h"
#include "render/view.h"
#include "edit/session.h"
#include "full_drawing.h"
#include "redraw_drawing.h"
#include "support/plain_hops.h"

namespace {

using namespace vx;

struct Fixture {
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<Session> ctx;
  bool realLibrary = false;
  long hops = 0;
};

// A stand-in symbol when the library has not been built: a box with a
// circle and four pins.
void syntheticLibrary(Session& c) {
  auto& lib = c.library;
  const int words[] = {160, -640, -320, 80, 1280, 0, 80, 0, 640, 80, -1280, 0, 80, 0, -640, 160, 640, 320, 240, 160,
                       -400, -960, 0, -400, 960, 0, -1200, 0, 640, -1200, 0, -640};
  int p = 0;
  for (int s = 1; s <= model::SymbolLibrary::kStartRows; ++s) {
    lib.symbolStart[size_t(s)] = int16_t(p);
    if (s <= 400)
      for (int w : words) lib.shapeWords[size_t(++p)] = int16_t(w);
  }
}

// The number of hops the redraw draws (the crossing rule, counted once).
long countHops(const Session& c) {
  const auto& d = c.drawing;
  long n = 0;
  for (int k = 2; k <= d.wireCount; ++k) {
    const auto& N = d.nodes;
    const int a = d.wires.fromNode[size_t(k)], b = d.wires.toNode[size_t(k)];
    const float x1 = N.x[size_t(a)], y1 = N.y[size_t(a)], x2 = N.x[size_t(b)], y2 = N.y[size_t(b)];
    for (int m = 1; m < k; ++m) {
      const int e = d.wires.fromNode[size_t(m)], f = d.wires.toNode[size_t(m)];
      const float p1 = N.x[size_t(e)], q1 = N.y[size_t(e)], p2 = N.x[size_t(f)], q2 = N.y[size_t(f)];
      const float v1 = p2 - std::min(x1, x2), v2 = y1 - std::min(q1, q2);
      n += 0 < v1 && v1 < std::fabs(x2 - x1) && 0 < v2 && v2 < std::fabs(q2 - q1);
      const float h1 = q1 - std::min(y1, y2), h2 = x2 - std::min(p1, p2);
      n += 0 < h1 && h1 < std::fabs(y2 - y1) && 0 < h2 && h2 < std::fabs(p2 - p1);
    }
  }
  return n;
}

// The drawing, with wires whose ends lie at most spanEighths / 8 units apart
// each way (made once per span).
Fixture& fixture(int spanEighths) {
  // Kept for the whole run (never torn down: the program ends right after).
  static std::map<int, Fixture*> made;
  auto it = made.find(spanEighths);
  if (it != made.end()) return *it->second;
  const float span = float(spanEighths) / 8;
  Fixture& f = *(made[spanEighths] = new Fixture([&] {
    Fixture x;
    platform::MachineOptions mo;
    mo.dataDirs = {VX_BUILD_DATA_DIR};
    x.machine = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
    x.ctx = std::make_unique<Session>(*x.machine);
    Session& c = *x.ctx;
    c.drawing.allocate(model::kMaxInstances);
    x.machine->screen().setMode(12);
    render::geometryForMode(12, c.geometry);
    auto a = x.machine->dos().loadMemoryImage("piecea.hyd");
    auto b = x.machine->dos().loadMemoryImage("pieceb.hyd");
    if (a && b) {
      c.library.setStarts(*a);
      c.library.setWords(*b);
      x.realLibrary = true;
    } else {
      syntheticLibrary(c);
    }
    render::loadFont(c, 0);

    bench::placeRedrawInstances(c);
    auto& d = c.drawing;
    // Fill the node table with free points where the pins did not.
    std::mt19937 rng(1365);
    std::uniform_real_distribution<float> ux(0.2f, 24.4f), uy(0.2f, 18.2f);
    while (d.nodeCount < d.nodeCapacity()) {
      const size_t r = size_t(++d.nodeCount);
      d.nodes.kind[r] = -5;
      d.nodes.x[r] = std::round(ux(rng) * 32) / 32;
      d.nodes.y[r] = std::round(uy(rng) * 32) / 32;
    }
    // 5460 wires, each between two nodes at most `span` units apart each way.
    std::uniform_int_distribution<int> pick(1, d.nodeCount);
    while (d.wireCount < d.nodeCapacity()) {
      const int n1 = pick(rng);
      int n2 = pick(rng);
      for (int t = 0; t < 5000; ++t, n2 = pick(rng)) {
        const float dx = d.nodes.x[size_t(n1)] - d.nodes.x[size_t(n2)];
        const float dy = d.nodes.y[size_t(n1)] - d.nodes.y[size_t(n2)];
        if (n1 != n2 && std::fabs(dx) <= span && std::fabs(dy) <= span) break;
      }
      d.appendWire(n1, n2, model::lineClassFor(d.nodes.kind[size_t(n1)] + d.nodes.kind[size_t(n2)]));
    }
    c.flags.showHops = true;
    c.flags.showLabels = true;
    x.hops = countHops(c);

    if (test::plainHopPairs(d, c.view(), true) != render::hopPairs(c)) {
      std::fprintf(stderr, "the indexed hop search and the plain reference found different hops\n");
      std::abort();
    }
    return x;
  }()));
  return f;
}

// One timed redraw, kept out of line so that a profiler can collect the
// timed redraws alone (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*timedRedraw*'), without the set-up.
[[gnu::noinline]] void timedRedraw(Session& c) { render::redrawAll(c); }

void report(benchmark::State& st, const Fixture& f) {
  st.counters["hops"] = double(f.hops);
  st.counters["wires"] = f.ctx->drawing.wireCount;
  st.counters["nodes"] = f.ctx->drawing.nodeCount;
  st.counters["span/8"] = double(st.range(0));
  st.SetLabel(f.realLibrary ? "library" : "stand-in symbols (library not built)");
}

void BM_FullRedraw_IndexedHops(benchmark::State& st) {
  Fixture& f = fixture(int(st.range(0)));
  for (auto _ : st) timedRedraw(*f.ctx);
  report(st, f);
}
BENCHMARK(BM_FullRedraw_IndexedHops)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The hop search alone (what the redraw adds to find the hops, no
// drawing), in work space kept from one search to the next as the
// redraw's is; the hops found are forgotten each time, as when the wires
// have changed (otherwise they are kept and not searched again).
void BM_HopSearch_Indexed(benchmark::State& st) {
  Fixture& f = fixture(int(st.range(0)));
  render::RedrawScratch scratch;
  for (auto _ : st) {
    scratch.hopsFound = false;
    benchmark::DoNotOptimize(render::hopPairs(*f.ctx, scratch));
  }
  report(st, f);
}
BENCHMARK(BM_HopSearch_Indexed)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_HopSearch_Plain(benchmark::State& st) {
  Fixture& f = fixture(int(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(test::plainHopPairs(f.ctx->drawing, f.ctx->view(), true));
  report(st, f);
}
BENCHMARK(BM_HopSearch_Plain)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// For reference: the same drawing without hops.
void BM_FullRedraw_NoHops(benchmark::State& st) {
  Fixture& f = fixture(int(st.range(0)));
  f.ctx->flags.showHops = false;
  for (auto _ : st) timedRedraw(*f.ctx);
  f.ctx->flags.showHops = true;
  report(st, f);
}
BENCHMARK(BM_FullRedraw_NoHops)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The circuit model of the same drawing (every pin placed, the points, the
// nets with their classes), against the hop-free redraw above in the same
// run: at most half of it. The library's pin words are read once, as a
// session reads its library once.
void BM_Circuit_FullDrawing(benchmark::State& st) {
  Fixture& f = fixture(int(st.range(0)));
  const circuit::LibraryPins pins = circuit::libraryPins(f.ctx->library);
  size_t nets = 0, pinCount = 0;
  for (auto _ : st) {
    circuit::Circuit c = circuit::buildCircuit(f.ctx->drawing, pins);
    nets = c.nets.size();
    pinCount = c.pins.size();
    benchmark::DoNotOptimize(c);
  }
  st.counters["nets"] = double(nets);
  st.counters["pins"] = double(pinCount);
  report(st, f);
}
BENCHMARK(BM_Circuit_FullDrawing)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the records cost: the same drawing (hops and labels on) with a
// record for every instance, and with an empty text store. Each
// instance's record is looked up through the store's index.
void BM_FullRedraw_Records(benchmark::State& st) {
  Fixture& f = fixture(4);
  model::Drawing& d = f.ctx->drawing;
  bench::addRecords(d);
  for (auto _ : st) timedRedraw(*f.ctx);
  st.counters["records"] = double(d.instanceCount);
  st.counters["store bytes"] = double(d.textStore.size());
  d.textStore.clear();
  report(st, f);
}
BENCHMARK(BM_FullRedraw_Records)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FullRedraw_NoRecords(benchmark::State& st) {
  Fixture& f = fixture(4);
  f.ctx->drawing.textStore.clear();
  for (auto _ : st) timedRedraw(*f.ctx);
  report(st, f);
}
BENCHMARK(BM_FullRedraw_NoRecords)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
