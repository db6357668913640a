// Costs of the screen services the program leans on most: the menu's save
// and restore (two block copies), a status-line print, long styled lines,
// circles and a flood fill of most of the screen; and the shapes a full
// redraw is made of: short strokes (text and symbols), wire legs, the small
// arcs of the hops and the fills of small symbol parts.
#include <benchmark/benchmark.h>

#include <numbers>

#include "machine/screen.h"

namespace {

using vx::platform::Adapter;
using vx::platform::Screen;

Screen mode12() {
  Screen s(Adapter::Vga);
  s.setMode(12);
  for (int y = 0; y < 480; y += 3) s.line(0, y, 639, 479 - y, y % 16, 0xF8F8);
  return s;
}

void BM_MenuSaveAndRestore(benchmark::State& st) {
  Screen s = mode12();
  for (auto _ : st) {
    std::vector<uint8_t> b = s.capture(519, 0, 639, 399);
    s.put(519, 0, b);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_MenuSaveAndRestore);

void BM_StatusLine(benchmark::State& st) {
  Screen s = mode12();
  const std::string line(80, 'W');
  for (auto _ : st) s.printAt(1, 1, line);
}
BENCHMARK(BM_StatusLine);

void BM_StyledLineAcross(benchmark::State& st) {
  Screen s = mode12();
  for (auto _ : st) s.line(-100000, 17, 100000, 460, 11, 0x8888);
}
BENCHMARK(BM_StyledLineAcross);

void BM_Circle(benchmark::State& st) {
  Screen s = mode12();
  const double r = double(st.range(0));
  for (auto _ : st) s.circle(320, 240, r, r, 10);
}
BENCHMARK(BM_Circle)->Arg(10)->Arg(200)->Arg(100000);

// 1000 strokes of 1 to 8 pixels in every direction, solid or dashed.
void BM_ShortStrokes(benchmark::State& st) {
  Screen s = mode12();
  const uint16_t mask = uint16_t(st.range(0));
  for (auto _ : st)
    for (int i = 0; i < 1000; ++i) {
      const int x = 20 + (i * 37) % 600, y = 20 + (i * 53) % 440;
      s.line(x, y, x + (i % 17) - 8, y + (i / 17) % 17 - 8, 1 + i % 15, mask);
    }
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_ShortStrokes)->Arg(0xFFFF)->Arg(0xF8F8);

// 1000 wire legs: level and upright lines of up to 40 pixels.
void BM_WireLegs(benchmark::State& st) {
  Screen s = mode12();
  for (auto _ : st)
    for (int i = 0; i < 1000; ++i) {
      const int x = 20 + (i * 37) % 560, y = 20 + (i * 53) % 400, len = (i * 7) % 41;
      if (i % 2)
        s.line(x, y, x + len, y, 11, 0xFFFF);
      else
        s.line(x, y, x, y + len, 11, 0xFFFF);
    }
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_WireLegs);

// 1000 hops: half circles of radius 1.6 pixels, half of them each way.
void BM_HopArcs(benchmark::State& st) {
  Screen s = mode12();
  const double a90 = double(float(std::numbers::pi / 2)), a180 = double(float(std::numbers::pi)),
               a270 = double(float(3 * std::numbers::pi / 2));
  for (auto _ : st)
    for (int i = 0; i < 1000; ++i) {
      const int x = 5 + (i * 37) % 630, y = 5 + (i * 53) % 470;
      if (i % 2)
        s.arc(x, y, 1.625, 1.625, a270, a90, 11);
      else
        s.arc(x, y, 1.625, 1.625, 0, a180, 11);
    }
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_HopArcs);

// Arcs of a new radius and angles every time (nothing to reuse).
void BM_FreshArcs(benchmark::State& st) {
  Screen s = mode12();
  double r = 1;
  for (auto _ : st) {
    r = r > 200 ? 1 : r * 1.001 + 0.01;
    s.arc(320, 240, r, r * 0.9, r * 0.37, r * 0.37 + 2.5, 10);
  }
}
BENCHMARK(BM_FreshArcs);

// A fill of a small closed part (a 12 x 12 box) on a busy screen.
void BM_FloodFillSmall(benchmark::State& st) {
  Screen s = mode12();
  s.box(300, 200, 313, 213, 15);
  for (auto _ : st) s.floodFill(306, 206, int(st.iterations() % 2) + 1, 15);
}
BENCHMARK(BM_FloodFillSmall);

void BM_FloodFillScreen(benchmark::State& st) {
  Screen s(Adapter::Vga);
  s.setMode(12);
  for (auto _ : st) s.floodFill(320, 240, int(st.iterations() % 2) + 1, 15);
}
BENCHMARK(BM_FloodFillScreen);

}  // namespace
