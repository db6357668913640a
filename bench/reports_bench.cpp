// The parts reports (parts list and purchase order) of 1365 listed parts,
// priced from a catalogue "PART.DAT" of 50 KB and from one of 5 MB that
// holds the same lines among many others: the report reads the catalogue
// once and looks every part up in it, so the large catalogue should cost
// little more than reading it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/drawing.h"
#include "edit/session.h"
#include "shell/reports.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

constexpr int kParts = 1365;
constexpr int kCatalogueParts = 1000;  // the lines the parts are found on

std::string partLine(int i) {
  char b[96];
  std::snprintf(b, sizeof b, "MAKER%03d,P-%05d,Valve of kind %d with its fittings,%d.%02d\r\n", i % 37, i, i, 10 + i % 90,
                i % 100);
  return b;
}

struct ReportSetup {
  std::string dir;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<Session> ctx;
  explicit ReportSetup(int fillerPerLine) {
    std::string tmpl = (fs::temp_directory_path() / "vx-bench-reports-XXXXXX").string();
    dir = mkdtemp(tmpl.data()) ? tmpl : ".";
    {
      std::ofstream cat(dir + "/PART.DAT", std::ios::binary);
      for (int i = 0; i < kCatalogueParts; ++i) {
        // Other makers' lines around each one the parts use.
        for (int k = 0; k < fillerPerLine; ++k) {
          char b[96];
          std::snprintf(b, sizeof b, "OTHER%03d,Q-%05d-%03d,Fitting of another maker,%d.50\r\n", k % 53, i, k, k % 70);
          cat << b;
        }
        cat << partLine(i);
      }
    }
    platform::MachineOptions mo;
    mo.workDir = dir;
    mo.printerDestination = "/dev/null";
    machine = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
    ctx = std::make_unique<Session>(*machine);
    model::Drawing& d = ctx->drawing;
    d.allocate(kParts);
    for (int i = 1; i <= kParts; ++i) {
      d.instanceCount = i;
      d.instances.symbol[size_t(i)] = 82;
      d.instances.number[size_t(i)] = float(i);
      // Parts spread over the catalogue, some of them many times, a few not in it.
      const int part = (i * 7) % (kCatalogueParts + 20);
      char maker[16], number[16];
      std::snprintf(maker, sizeof maker, "MAKER%03d", part % 37);
      std::snprintf(number, sizeof number, "P-%05d", part);
      model::appendRecord(d.textStore, float(i), std::string(maker) + model::kSep1 + number);
    }
  }
  ~ReportSetup() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void report(benchmark::State& st, ReportSetup& s) {
  st.counters["catalogue_bytes"] = double(fs::file_size(s.dir + "/PART.DAT"));
  for (auto _ : st) {
    printPartsReports(*s.ctx);
    benchmark::DoNotOptimize(s.machine->printer().pendingJob().size());
    s.machine->printer().endJob();
  }
}

void BM_PartsReports_Catalogue50KB(benchmark::State& st) {
  static ReportSetup s(0);
  report(st, s);
}
BENCHMARK(BM_PartsReports_Catalogue50KB)->Unit(benchmark::kMillisecond);

void BM_PartsReports_Catalogue5MB(benchmark::State& st) {
  static ReportSetup s(99);
  report(st, s);
}
BENCHMARK(BM_PartsReports_Catalogue5MB)->Unit(benchmark::kMillisecond);

}  // namespace
