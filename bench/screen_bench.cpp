// Costs of the screen services the program leans on most: the menu's save
// and restore (two block copies), a status-line print, long styled lines,
// circles and a flood fill of most of the screen.
#include <benchmark/benchmark.h>

#include "platform/screen.h"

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

void BM_FloodFillScreen(benchmark::State& st) {
  Screen s(Adapter::Vga);
  s.setMode(12);
  for (auto _ : st) s.floodFill(320, 240, int(st.iterations() % 2) + 1, 15);
}
BENCHMARK(BM_FloodFillScreen);

}  // namespace
