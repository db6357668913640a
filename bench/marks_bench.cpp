// F3's cross-references over the full drawing (1365 instances, 5460
// wires, a record each): the overlay drawn again after a pan, over the
// region it keeps, against after a change of one symbol's colour, when the
// region is recorded again from the whole drawing. Their ratio is what a
// view change saves.
#include <benchmark/benchmark.h>

#include "edit/marks.h"
#include "full_drawing.h"

namespace {

using namespace vx;

bench::FullDrawing& drawing() {
  static bench::FullDrawing d;
  return d;
}

void BM_XrefMarks_AfterPan(benchmark::State& st) {
  Session& c = *drawing().ctx;
  c.state.xrefShown = true;
  const float step = 1 / c.view().zoom;
  edit::showMarks(c, {});
  bool right = false;
  for (auto _ : st) {
    c.view().originX += (right = !right) ? step : -step;
    edit::showMarks(c, {});
  }
  c.state.xrefShown = false;
  edit::hideMarks(c);
}
BENCHMARK(BM_XrefMarks_AfterPan)->Unit(benchmark::kMillisecond);

void BM_XrefMarks_AfterEdit(benchmark::State& st) {
  Session& c = *drawing().ctx;
  c.state.xrefShown = true;
  int16_t& color = c.drawing.instances.color[1];
  const int16_t was = color;
  edit::showMarks(c, {});
  for (auto _ : st) {
    color = color == was ? int16_t(was == 14 ? 13 : 14) : was;
    edit::showMarks(c, {});
  }
  color = was;
  c.state.xrefShown = false;
  edit::hideMarks(c);
}
BENCHMARK(BM_XrefMarks_AfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace
