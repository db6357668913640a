// Benchmarks of the file paths on a full drawing (every table full: 1365
// instances, 5460 nodes, 5460 wires, a record for each instance): saving
// and loading the drawing file, each beside a plain std::to_chars writer
// and std::from_chars reader of the same values, and exporting DXF beside
// dxflib writing the same entities; and the headless start-up of the
// program to its notice.
#include <benchmark/benchmark.h>
#include <dxflib/dl_dxf.h>
#include <spawn.h>
#include <sys/wait.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/drawing_file.h"
#include "files/dxf.h"
#include "full_drawing.h"
#include "shell/browser.h"
#include "edit/session.h"
#include "edit/pointer.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

bench::FullDrawing& full() {
  static bench::FullDrawing f;
  return f;
}

void BM_SaveFullDrawing(benchmark::State& st) {
  Session& c = *full().ctx;
  for (auto _ : st) benchmark::DoNotOptimize(files::saveDrawing(c, "FULL.#00"));
  st.counters["bytes"] = double(files::drawingText(c.drawing).size());
}
BENCHMARK(BM_SaveFullDrawing)->Unit(benchmark::kMillisecond);

void BM_LoadFullDrawing(benchmark::State& st) {
  Session& c = *full().ctx;
  files::saveDrawing(c, "FULL.#00");
  const std::string text = files::drawingText(c.drawing);
  model::Drawing d;
  d.allocate(1365);
  files::LoadOutcome outcome = files::LoadOutcome::Missing;
  for (auto _ : st) benchmark::DoNotOptimize(outcome = files::parseDrawing(text, d));
  if (outcome != files::LoadOutcome::Loaded || d.instanceCount != 1365 || d.nodeCount != d.nodeCapacity() ||
      d.wireCount != d.nodeCapacity())
    st.SkipWithError("the full drawing did not load back");
  st.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_LoadFullDrawing)->Unit(benchmark::kMillisecond);

// The same values as the save writes, each by std::to_chars (shortest form),
// comma separated in CR LF lines, written to the same file.
std::string plainText(const model::Drawing& d) {
  std::string out;
  out.reserve(400000);
  char buf[64];
  auto put = [&](double v, char after) {
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    if (after == '\n') out += "\r\n";
    else out += after;
  };
  const auto& in = d.instances;
  out += "150\r\n";
  put(d.view.zoom, ',');
  put(d.view.originX, ',');
  put(d.view.originY, '\n');
  put(d.lastInstanceNumber, ',');
  put(d.instanceCount, '\n');
  for (int i = 1; i <= d.instanceCount; ++i) {
    put(in.symbol[i], ',');
    put(in.flip[i], ',');
    put(in.rotation[i], ',');
    put(in.color[i], ',');
    put(in.x[i], ',');
    put(in.y[i], '\n');
  }
  put(0, '\n');
  put(d.nodeCount, '\n');
  for (int i = 1; i <= d.nodeCount; ++i) {
    put(d.nodes.kind[i], ',');
    put(d.nodes.x[i], ',');
    put(d.nodes.y[i], '\n');
  }
  put(0, '\n');
  put(d.wireCount, '\n');
  for (int i = 1; i <= d.wireCount; ++i) {
    put(d.wires.fromNode[i], ',');
    put(d.wires.toNode[i], '\n');
  }
  put(0, '\n');
  for (int i = 1; i <= d.instanceCount; ++i) {
    put(in.scale[i], ',');
    put(in.number[i], '\n');
  }
  for (int i = 1; i <= d.wireCount; ++i) put(d.wires.lineClass[i], '\n');
  out += "\"" + d.textStore.str() + "\"\r\n";
  return out;
}

void BM_SaveFullDrawing_PlainToChars(benchmark::State& st) {
  Session& c = *full().ctx;
  for (auto _ : st) benchmark::DoNotOptimize(c.machine.dos().writeFile("PLAIN.#00", plainText(c.drawing)).ok);
  st.counters["bytes"] = double(plainText(c.drawing).size());
}
BENCHMARK(BM_SaveFullDrawing_PlainToChars)->Unit(benchmark::kMillisecond);

// Every value of the saved file read by std::from_chars, the quoted text
// line passed over whole.
void BM_LoadFullDrawing_PlainFromChars(benchmark::State& st) {
  Session& c = *full().ctx;
  const std::string text = files::drawingText(c.drawing);
  size_t count = 0;
  for (auto _ : st) {
    double sum = 0;
    count = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
      const char ch = *p;
      if (ch == ',' || ch == '\r' || ch == '\n' || ch == ' ') {
        ++p;
      } else if (ch == '"') {
        while (p < end && *p != '\n') ++p;
      } else {
        double v = 0;
        const auto r = std::from_chars(p, end, v);
        if (r.ptr == p) {
          ++p;
          continue;
        }
        p = r.ptr;
        sum += v;
        ++count;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  st.counters["values"] = double(count);
}
BENCHMARK(BM_LoadFullDrawing_PlainFromChars)->Unit(benchmark::kMillisecond);

// LOAD's browser over 26 copies of the full drawing, driven by a script:
// the pointer on the first two names (two previews worked out), then on 24
// more names (each worked out), or back and forth over the first two (each
// shown again from what was kept). Each step's cost is the difference from
// the first two alone, divided by 24.
struct BrowserFiles : bench::BenchProgram {
  BrowserFiles() {
    const std::string text = files::drawingText(full().ctx->drawing);
    for (int i = 0; i < 26; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "/F%02d.#00", i);
      std::ofstream(dir + name, std::ios::binary) << text;
    }
    mouseReset(*ctx);
  }
};

BrowserFiles& browserFiles() {
  static BrowserFiles f;
  return f;
}

// The list's cell of name i (rows of 16 pixels, columns of 24 names).
std::string cellOf(int i) { return "move " + std::to_string((i / 24) * 104 + 20) + " " + std::to_string((i % 24) * 16 + 8) + "\n"; }

void browse(benchmark::State& st, const std::string& steps) {
  BrowserFiles& b = browserFiles();
  for (auto _ : st) {
    std::string error;
    if (!b.machine->loadScriptText("release\n" + steps + "click right\n", error)) {
      st.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(browseFiles(*b.ctx, "*.#*"));
  }
  if (b.ctx->drawing.instanceCount != 1365) st.SkipWithError("the previews did not load the drawing");
}

void BM_BrowserTwoPreviews(benchmark::State& st) { browse(st, cellOf(0) + cellOf(1)); }
BENCHMARK(BM_BrowserTwoPreviews)->Unit(benchmark::kMillisecond);

void BM_BrowserTwoPreviewsAnd24New(benchmark::State& st) {
  std::string steps = cellOf(0) + cellOf(1);
  for (int i = 2; i < 26; ++i) steps += cellOf(i);
  browse(st, steps);
}
BENCHMARK(BM_BrowserTwoPreviewsAnd24New)->Unit(benchmark::kMillisecond);

void BM_BrowserTwoPreviewsAnd24Again(benchmark::State& st) {
  std::string steps = cellOf(0) + cellOf(1);
  for (int i = 0; i < 24; ++i) steps += cellOf(i % 2);
  browse(st, steps);
}
BENCHMARK(BM_BrowserTwoPreviewsAnd24Again)->Unit(benchmark::kMillisecond);

void BM_DxfExportFullDrawing(benchmark::State& st) {
  Session& c = *full().ctx;
  for (auto _ : st) files::exportDxf(c, "FULL.DXF");
}
BENCHMARK(BM_DxfExportFullDrawing)->Unit(benchmark::kMillisecond);

// The entities of our export, as dxflib would be given them.
struct Entity {
  char kind;  // L line, C circle, A arc, P point
  int color;
  std::string lineType;
  double v[6];
};

std::vector<Entity> readEntities(const std::string& path) {
  std::ifstream f(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  std::vector<Entity> out;
  size_t i = 0;
  while (i < lines.size() && lines[i] != "ENTITIES") ++i;
  for (; i + 1 < lines.size(); ++i) {
    if (lines[i] != "  0") continue;
    const std::string& name = lines[i + 1];
    if (name != "LINE" && name != "CIRCLE" && name != "ARC" && name != "POINT") continue;
    Entity e{name == "LINE" ? 'L' : name == "CIRCLE" ? 'C' : name == "ARC" ? 'A' : 'P', 0, "LT0", {}};
    size_t j = i + 2;
    int k = 0;
    for (; j + 1 < lines.size() && lines[j] != "  0"; j += 2) {
      const std::string& g = lines[j];
      if (g == "  6") e.lineType = lines[j + 1];
      else if (g == " 62") e.color = std::atoi(lines[j + 1].c_str());
      else if (g != "  8" && k < 6) e.v[k++] = std::atof(lines[j + 1].c_str());
    }
    out.push_back(e);
    i = j - 1;
  }
  return out;
}

void BM_DxflibSameEntities(benchmark::State& st) {
  Session& c = *full().ctx;
  files::exportDxf(c, "FULL.DXF");
  const std::vector<Entity> ents = readEntities(full().dir + "/FULL.DXF");
  const std::string out = full().dir + "/DXFLIB.DXF";
  for (auto _ : st) {
    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> dw(dxf.out(out.c_str(), DL_Codes::AC1009));
    dw->sectionEntities();
    for (const Entity& e : ents) {
      DL_Attributes a("0", e.color, 0, e.lineType, 1.0);
      switch (e.kind) {
        case 'L': dxf.writeLine(*dw, DL_LineData(e.v[0], e.v[1], 0, e.v[2], e.v[3], 0), a); break;
        case 'C': dxf.writeCircle(*dw, DL_CircleData(e.v[0], e.v[1], 0, e.v[2]), a); break;
        case 'A': dxf.writeArc(*dw, DL_ArcData(e.v[0], e.v[1], 0, e.v[2], e.v[3], e.v[4]), a); break;
        default: dxf.writePoint(*dw, DL_PointData(e.v[0], e.v[1], 0), a); break;
      }
    }
    dw->sectionEnd();
    dw->dxfEOF();
    dw->close();
  }
  st.counters["entities"] = double(ents.size());
}
BENCHMARK(BM_DxflibSameEntities)->Unit(benchmark::kMillisecond);

// The program started headless with a script that ends at the notice's key
// wait: process start, capacity rule, tables, notice, exit.
void BM_HeadlessStartToNotice(benchmark::State& st) {
  const std::string dir = full().dir;
  const std::string script = dir + "/notice.txt";
  std::ofstream(script) << "expect-text 25 10 Press any key when ready\n";
  const std::string program = VX_PROGRAM_PATH;
  std::string scriptArg = "--script=" + script;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--headless"), scriptArg.data(), nullptr};
  for (auto _ : st) {
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
      st.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      st.SkipWithError("the program did not reach its notice");
      break;
    }
  }
}
BENCHMARK(BM_HeadlessStartToNotice)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_DrawingTextFullDrawing(benchmark::State& st) {
  Session& c = *full().ctx;
  for (auto _ : st) benchmark::DoNotOptimize(files::drawingText(c.drawing));
}
BENCHMARK(BM_DrawingTextFullDrawing)->Unit(benchmark::kMillisecond);

void BM_DrawingTextFullDrawing_PlainToChars(benchmark::State& st) {
  Session& c = *full().ctx;
  for (auto _ : st) benchmark::DoNotOptimize(plainText(c.drawing));
}
BENCHMARK(BM_DrawingTextFullDrawing_PlainToChars)->Unit(benchmark::kMillisecond);
}  // namespace
