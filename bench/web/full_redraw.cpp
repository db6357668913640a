// The full redraw of a full drawing, timed the same way in the web page and
// natively, for the page's share of the native speed: 1365 instances of
// mixed symbols and 5460 wires that cross often, all in view, with hops and
// labels. The drawing is made with a random source of its own, so that both
// builds (two standard libraries) draw the very same picture; each prints
// the median time of a redraw (samples of ten redraws each) and a hash of
// the pixels it drew.
//
//   full_redraw DATA_DIR [REDRAWS]      (natively; the page gives /data)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "edit/session.h"
#include "render/redraw.h"
#include "render/text.h"
#include "render/view.h"
#include "../redraw_drawing.h"

namespace {

using namespace vx;

// A small linear congruential source: the same numbers everywhere.
struct Lcg {
  uint64_t s;
  uint32_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(s >> 33);
  }
  float unit() { return float(next() % 1000000u) / 1000000.0f; }
  int below(int n) { return int(next() % uint32_t(n)); }
};

bool makeDrawing(Session& c, platform::Machine& m) {
  c.drawing.allocate(model::kMaxInstances);
  m.screen().setMode(12);
  render::geometryForMode(12, c.geometry);
  auto a = m.dos().loadMemoryImage("piecea.hyd");
  auto b = m.dos().loadMemoryImage("pieceb.hyd");
  if (!a || !b) return false;
  c.library.setStarts(*a);
  c.library.setWords(*b);
  render::loadFont(c, 0);
  bench::placeRedrawInstances(c);
  auto& d = c.drawing;
  Lcg rng{1365};
  while (d.nodeCount < d.nodeCapacity()) {
    const size_t r = size_t(++d.nodeCount);
    d.nodes.kind[r] = -5;
    d.nodes.x[r] = std::round((0.2f + rng.unit() * 24.2f) * 32) / 32;
    d.nodes.y[r] = std::round((0.2f + rng.unit() * 18.0f) * 32) / 32;
  }
  const float span = 0.5f;
  while (d.wireCount < d.nodeCapacity()) {
    const int n1 = 1 + rng.below(d.nodeCount);
    int n2 = 1 + rng.below(d.nodeCount);
    for (int t = 0; t < 5000; ++t, n2 = 1 + rng.below(d.nodeCount)) {
      const float dx = d.nodes.x[size_t(n1)] - d.nodes.x[size_t(n2)];
      const float dy = d.nodes.y[size_t(n1)] - d.nodes.y[size_t(n2)];
      if (n1 != n2 && std::fabs(dx) <= span && std::fabs(dy) <= span) break;
    }
    d.appendWire(n1, n2, model::lineClassFor(d.nodes.kind[size_t(n1)] + d.nodes.kind[size_t(n2)]));
  }
  c.flags.showHops = true;
  c.flags.showLabels = true;
  c.flags.renderMode = model::RenderMode::Redraw;
  return true;
}

constexpr int kBatch = 10;  // redraws timed together in one sample

}  // namespace

int main(int argc, char** argv) {
  platform::MachineOptions mo;
  mo.workDir = ".";
  mo.dataDirs = {argc > 1 ? argv[1] : "/data"};
  const int redraws = argc > 2 ? std::max(3, std::atoi(argv[2])) : 41;
  platform::Machine machine(mo, platform::makeHeadlessBackend());
  Session c(machine);
  if (!makeDrawing(c, machine)) {
    std::fprintf(stderr, "full_redraw: no symbol library in %s\n", mo.dataDirs[0].c_str());
    return 1;
  }
  render::redrawAll(c);  // warm
  // Each sample times a batch of redraws: the page's clock (the browser's)
  // counts in steps of 0.1 ms, a tenth of one native redraw.
  std::vector<double> ms;
  for (int i = 0; i < redraws; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kBatch; ++k) render::redrawAll(c);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kBatch);
  }
  std::sort(ms.begin(), ms.end());
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t p : c.screen.pixels()) hash = (hash ^ p) * 1099511628211ull;
  std::printf("{\"redraws\": %d, \"median_ms\": %.4f, \"min_ms\": %.4f, \"wires\": %d, \"pixels\": \"%016llx\"}\n",
              redraws, ms[ms.size() / 2], ms[0], c.drawing.wireCount, static_cast<unsigned long long>(hash));
  return 0;
}
