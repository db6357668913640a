// Benchmarks of the command-line export: the PDF page of a full drawing
// (1365 instances, 5460 wires) beside its DXF file in the same run, and
// the program converting 200 drawings with -j 1, 2, 4 and 8 workers (wall
// time: the ratio of two runs is the speed-up).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/cairo_pages.h"
#include "files/drawing_file.h"
#include "files/dxf.h"
#include "full_drawing.h"
#include "print/pdf_page.h"
#include "edit/session.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

bench::MixedDrawing& full() {
  static bench::MixedDrawing f(1365);
  return f;
}

void BM_ExportFullDrawing_Dxf(benchmark::State& st) {
  Session& c = *full().ctx;
  size_t bytes = 0;
  for (auto _ : st) {
    const std::optional<std::string> dxf = files::dxfFileText(c);
    bytes = dxf ? dxf->size() : 0;
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ExportFullDrawing_Dxf)->Unit(benchmark::kMillisecond);

// What `export pdf` does for one drawing: the recorded redraw, the title
// block, the page and the PDF file's bytes.
void BM_ExportFullDrawing_Pdf(benchmark::State& st) {
  Session& c = *full().ctx;
  size_t bytes = 0;
  for (auto _ : st) {
    const std::unique_ptr<print::PageSet> set = print::drawingPages(c, c.state.titleBlock, print::PageRequest{});
    std::string error;
    const std::optional<std::string> pdf = files::pdfFile(set->pages, files::PageStyle{}, error);
    bytes = pdf ? pdf->size() : 0;
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ExportFullDrawing_Pdf)->Unit(benchmark::kMillisecond);

// What `export svg` does for one drawing: the recorded redraw and the SVG
// file's bytes of the drawing alone at 25.4 mm a unit.
void BM_ExportFullDrawing_Svg(benchmark::State& st) {
  Session& c = *full().ctx;
  size_t bytes = 0;
  for (auto _ : st) {
    int open = 0;
    const files::Picture p = print::drawingPicture(c, true, true, open);
    const files::Page page = files::drawingOnly(p, print::pictureRegion(c, p, false), 25.4);
    std::string error;
    const std::optional<std::string> svg = files::svgFile(page, files::PageStyle{}, error);
    bytes = svg ? svg->size() : 0;
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ExportFullDrawing_Svg)->Unit(benchmark::kMillisecond);

// 200 drawing files of 300 instances each, written once.
const std::string& batchFolder() {
  static bench::MixedDrawing d(300);
  static const std::string folder = [] {
    const std::string f = d.dir + "/batch";
    fs::create_directories(f);
    const std::string text = files::drawingText(d.ctx->drawing);
    for (int i = 0; i < 200; ++i) {
      std::ofstream(f + "/D" + std::to_string(1000 + i) + ".#00", std::ios::binary) << text;
    }
    return f;
  }();
  return folder;
}

// Where the batch's outputs go: a memory file system when there is one, so
// that the figure is the conversion's and not the disk's (every output is
// flushed to the disk before it is renamed, and those flushes queue up).
std::string batchOutput() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) {
    std::string tmpl = "/dev/shm/vx-export-bench-XXXXXX";
    if (mkdtemp(tmpl.data())) return tmpl;
  }
  return batchFolder() + "/out";
}

// Times whole runs of the program with `args` (the program first), its
// standard error (and with quietOutput its standard output) to /dev/null.
// A run that cannot start, or whose exit status `ok` refuses, stops the
// benchmark with `failure`.
void timeProgramRuns(benchmark::State& st, std::vector<std::string>& args, bool quietOutput, bool (*ok)(int status),
                     const char* failure) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  if (quietOutput) posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : st) {
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
      st.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || !ok(WEXITSTATUS(status))) {
      st.SkipWithError(failure);
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
}

bool doneWithoutFault(int status) { return status == 0; }

// The program converting the 200 drawings to PDF with -j N (N the argument).
void BM_ExportBatch200Pdf(benchmark::State& st) {
  const std::string folder = batchFolder();
  const std::string out = batchOutput();
  const std::string program = VX_PROGRAM_PATH;
  std::vector<std::string> args = {program, "export", "pdf", "-j", std::to_string(st.range(0)), "-O", out};
  for (int i = 0; i < 200; ++i) args.push_back(folder + "/D" + std::to_string(1000 + i) + ".#00");
  timeProgramRuns(st, args, false, doneWithoutFault, "the export failed");
  std::error_code ec;
  if (out.rfind("/dev/shm/", 0) == 0) fs::remove_all(out, ec);
  st.counters["drawings/s"] = benchmark::Counter(200.0 * double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportBatch200Pdf)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 full drawings (1365 instances each), written once.
const std::string& fullBatchFolder() {
  static bench::MixedDrawing d(1365);
  static const std::string folder = [] {
    const std::string f = d.dir + "/full-batch";
    fs::create_directories(f);
    const std::string text = files::drawingText(d.ctx->drawing);
    for (int i = 0; i < 200; ++i) std::ofstream(f + "/D" + std::to_string(1000 + i) + ".#00", std::ios::binary) << text;
    return f;
  }();
  return folder;
}

// The program checking the circuit's rules of 200 full drawings with -j N;
// the drawings break rules (status 3), their lines go nowhere.
void BM_CheckRulesBatch200(benchmark::State& st) {
  const std::string folder = fullBatchFolder();
  const std::string program = VX_PROGRAM_PATH;
  std::vector<std::string> args = {program, "check", "--rules", "-j", std::to_string(st.range(0))};
  for (int i = 0; i < 200; ++i) args.push_back(folder + "/D" + std::to_string(1000 + i) + ".#00");
  timeProgramRuns(st, args, true, [](int status) { return status == 0 || status == 3; }, "the check failed");
  st.counters["drawings/s"] = benchmark::Counter(200.0 * double(st.iterations()), benchmark::Counter::kIsRate);
  // How much the check tells of one drawing.
  const std::string lines = folder + "/lines.txt";
  const std::string count = "'" + program + "' check --rules '" + folder + "/D1000.#00' >'" + lines + "' 2>/dev/null";
  if (std::system(count.c_str()) != -1) {
    std::ifstream in(lines);
    st.counters["violations"] = double(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
  }
}
BENCHMARK(BM_CheckRulesBatch200)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program checking one of those drawings: what every run of the batch
// pays whatever its -j (the program's start, one worker, one drawing).
void BM_CheckRulesOneDrawing(benchmark::State& st) {
  const std::string folder = fullBatchFolder();
  std::vector<std::string> args = {VX_PROGRAM_PATH, "check", "--rules", folder + "/D1000.#00"};
  timeProgramRuns(st, args, true, [](int status) { return status == 3; }, "the check failed");
}
BENCHMARK(BM_CheckRulesOneDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `export png` does for one drawing at its default resolution: the
// recorded redraw, the drawing alone on a page of its size at 25.4 mm a
// unit, the PNG file's bytes at 150 dpi.
void BM_ExportFullDrawing_Png(benchmark::State& st) {
  Session& c = *full().ctx;
  size_t bytes = 0;
  for (auto _ : st) {
    int open = 0;
    const files::Picture p = print::drawingPicture(c, true, true, open);
    const files::Page page = files::drawingOnly(p, print::pictureRegion(c, p, false), 25.4);
    std::string error;
    const std::optional<std::string> png = files::pngFile(page, 150, files::PageStyle{}, error);
    bytes = png ? png->size() : 0;
  }
  st.counters["bytes"] = double(bytes);
}
// The page's bands are compressed on a second thread while the next is
// drawn: wall time.
BENCHMARK(BM_ExportFullDrawing_Png)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program exporting the full drawing's file (a process each time):
// wall time and the process's peak resident memory, PNG at 150 and 250 dpi
// (Arg) and DXF.
const std::string& fullDrawingFile() {
  static const std::string path = [] {
    const std::string f = full().dir + "/FULL.#00";
    std::ofstream(f, std::ios::binary) << files::drawingText(full().ctx->drawing);
    return f;
  }();
  return path;
}

void exportProcess(benchmark::State& st, std::vector<std::string> args) {
  const std::string program = VX_PROGRAM_PATH;
  const std::string out = batchOutput();
  args.insert(args.begin(), program);
  args.insert(args.end(), {"-O", out, fullDrawingFile()});
  timeProgramRuns(st, args, false, doneWithoutFault, "the export failed");
  // The peak resident memory, from one more run started by a small process
  // (a process's peak counts what it was before it became the program, and
  // this one holds the benchmarks' drawings).
  std::string command = "python3 -c 'import resource, subprocess, sys; subprocess.run(sys.argv[1:], "
                        "stderr=subprocess.DEVNULL); print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)'";
  for (const std::string& a : args) command += " '" + a + "'";
  if (FILE* p = popen(command.c_str(), "r")) {
    long kilobytes = 0;
    if (std::fscanf(p, "%ld", &kilobytes) == 1) st.counters["peak MB"] = double(kilobytes) / 1024;
    pclose(p);
  }
  std::error_code ec;
  if (out.rfind("/dev/shm/", 0) == 0) fs::remove_all(out, ec);
}

void BM_ExportFullDrawingFile_Png(benchmark::State& st) {
  exportProcess(st, {"export", "png", "--dpi", std::to_string(st.range(0))});
}
BENCHMARK(BM_ExportFullDrawingFile_Png)->Arg(150)->Arg(250)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportFullDrawingFile_Dxf(benchmark::State& st) { exportProcess(st, {"export", "dxf"}); }
BENCHMARK(BM_ExportFullDrawingFile_Dxf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {
// The parts of the PDF export apart: the recorded redraw alone.
void BM_ExportFullDrawing_PictureOnly(benchmark::State& st) {
  Session& c = *full().ctx;
  size_t items = 0;
  for (auto _ : st) {
    int open = 0;
    const files::Picture p = print::drawingPicture(c, true, true, open);
    items = p.items.size() + p.runs.size();
  }
  st.counters["entities"] = double(items);
}
BENCHMARK(BM_ExportFullDrawing_PictureOnly)->Unit(benchmark::kMillisecond);
}  // namespace
