// How the costs grow with the drawing: the redraw, SAVE, LOAD, the DXF
// file and the PDF page of drawings that fill 10, 25, 50 and 100 % of the
// tables (instances, nodes, wires, a record for each instance), each
// beside its own work (the strokes drawn, the bytes written or read).
// The time of the largest over the smallest against the work of the
// largest over the smallest: 1 when a cost grows as its work does.
// Run with --benchmark_enable_random_interleaving so that every size is
// measured in the same spells of the host.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "edit/session.h"
#include "files/cairo_pages.h"
#include "files/drawing_file.h"
#include "files/dxf.h"
#include "full_drawing.h"
#include "print/pdf_page.h"
#include "render/redraw.h"

using namespace vx;

namespace {

struct Sized {
  std::unique_ptr<bench::BenchProgram> program;
  std::string text;  // the drawing file
  size_t strokes = 0;
};

// `percent` of the tables: instances of mixed symbols with their pins,
// the node rows up to four an instance near them, as many wires, each
// between two nodes made one after the other (near one another, as the
// wires of a drawing are), and a record for every instance.
Sized& sized(int percent) {
  static std::map<int, Sized> made;
  auto it = made.find(percent);
  if (it != made.end()) return it->second;
  Sized& s = made[percent];
  s.program = std::make_unique<bench::BenchProgram>();
  Session& c = *s.program->ctx;
  const int n = model::kMaxInstances * percent / 100;
  bench::placeMixedInstances(c, n);
  model::Drawing& d = c.drawing;
  const int pins = d.nodeCount;
  while (d.nodeCount < 4 * n) {
    const int k = ++d.nodeCount, from = 1 + (k - 1) % pins;
    d.nodes.kind[size_t(k)] = d.nodes.kind[size_t(from)];
    d.nodes.x[size_t(k)] = d.nodes.x[size_t(from)] + float(k % 7) * 0.0625f + 0.1f;
    d.nodes.y[size_t(k)] = d.nodes.y[size_t(from)] - float(k % 5) * 0.03125f;
  }
  for (int k = 1; d.wireCount < 4 * n; ++k) d.appendWire(1 + (k - 1) % d.nodeCount, 1 + k % d.nodeCount, 11);
  bench::addRecords(d);
  c.flags.showHops = true;
  c.flags.showLabels = true;
  s.text = files::drawingText(d);
  int open = 0;
  const files::Picture p = print::drawingPicture(c, true, true, open);
  s.strokes = p.items.size();
  return s;
}

void report(benchmark::State& st, double work, const char* unit) {
  st.counters[unit] = work;
  st.counters["percent"] = double(st.range(0));
}

// Out of line, so that a profiler can count the timed redraws alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*growthRedraw*').
[[gnu::noinline]] void growthRedraw(Session& c) { render::redrawAll(c); }

void BM_Growth_Redraw(benchmark::State& st) {
  Sized& s = sized(int(st.range(0)));
  for (auto _ : st) growthRedraw(*s.program->ctx);
  report(st, double(s.strokes), "strokes");
}

void BM_Growth_Save(benchmark::State& st) {
  Sized& s = sized(int(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(files::saveDrawing(*s.program->ctx, "GROWTH.#00"));
  report(st, double(s.text.size()), "bytes");
}

void BM_Growth_Load(benchmark::State& st) {
  Sized& s = sized(int(st.range(0)));
  model::Drawing d;
  d.allocate(model::kMaxInstances);
  for (auto _ : st) benchmark::DoNotOptimize(files::parseDrawing(s.text, d));
  report(st, double(s.text.size()), "bytes");
}

void BM_Growth_Dxf(benchmark::State& st) {
  Sized& s = sized(int(st.range(0)));
  size_t bytes = 0;
  for (auto _ : st) {
    const std::optional<std::string> dxf = files::dxfFileText(*s.program->ctx);
    bytes = dxf ? dxf->size() : 0;
  }
  report(st, double(bytes), "bytes");
}

void BM_Growth_Pdf(benchmark::State& st) {
  Sized& s = sized(int(st.range(0)));
  Session& c = *s.program->ctx;
  for (auto _ : st) {
    const std::unique_ptr<print::PageSet> set = print::drawingPages(c, c.state.titleBlock, print::PageRequest{});
    std::string error;
    benchmark::DoNotOptimize(files::pdfFile(set->pages, files::PageStyle{}, error));
  }
  report(st, double(s.strokes), "strokes");
}

#define VX_GROWTH(name) \
  BENCHMARK(name)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)
VX_GROWTH(BM_Growth_Redraw);
VX_GROWTH(BM_Growth_Save);
VX_GROWTH(BM_Growth_Load);
VX_GROWTH(BM_Growth_Dxf);
VX_GROWTH(BM_Growth_Pdf);

}  // namespace
