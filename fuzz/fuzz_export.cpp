// Fuzz target: the export path, from a drawing or block file to every
// vector format (svg, pdf, dxf; pdf and svg of the saved view too) and a
// small png, through the same reading, drawing and writers as `vellumax
// export`. Whatever the file holds, nothing aborts, a file that is not
// converted says why, and every output stays bounded (libFuzzer's time and
// memory limits see to the rest: fuzz/fuzz_export.options).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/export.h"
#include "shell/export_worker.h"

namespace {

// The largest output any one conversion may give.
constexpr size_t kLargestOutput = size_t(64) << 20;

std::string dataDir() {
  const char* dir = std::getenv("VX_DATA_DIR");
  return dir ? dir : VX_BUILD_DATA_DIR;
}

// The input's bytes go to a file of the target's own, as the export reads
// files: a temporary one removed at once and named through its descriptor,
// so that no run (killed or not) leaves it behind.
int inputFile() {
  static const int fd = [] {
    char name[] = "/tmp/vx-fuzz-export-XXXXXX";
    const int f = ::mkstemp(name);
    if (f < 0) std::abort();
    ::unlink(name);
    return f;
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vx;
  static ExportWorker worker({dataDir()});
  if (!worker.haveLibrary()) {
    // A run without the library would test nothing.
    std::fprintf(stderr, "fuzz_export: no symbol library in %s (VX_DATA_DIR)\n", dataDir().c_str());
    std::exit(2);
  }
  const int fd = inputFile();
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
  const std::string input = "/proc/self/fd/" + std::to_string(fd);
  struct Run {
    ExportFormat format;
    bool savedView;
  };
  for (const Run run : {Run{ExportFormat::Svg, false}, Run{ExportFormat::Svg, true}, Run{ExportFormat::Pdf, false},
                        Run{ExportFormat::Pdf, true}, Run{ExportFormat::Dxf, false}, Run{ExportFormat::Png, true}}) {
    ExportRequest r;
    r.command = "export";
    r.format = run.format;
    r.inputs = {input};
    r.savedView = run.savedView;
    r.dpi = 10;
    std::string bytes;
    const ExportOutcome o = convertInput(worker, r, input, bytes);
    if (o.failure.empty() && bytes.empty()) std::abort();
    if (bytes.size() > kLargestOutput) std::abort();
    // A file that cannot be read is so for every format: the first answer does.
    if (o.failure.find("damaged") != std::string::npos || o.failure.find("not a drawing") != std::string::npos ||
        o.failure.find("too large") != std::string::npos)
      break;
  }
  return 0;
}
