// A worker of the subcommands: its program as start-up leaves it, an
// input read as LOAD reads it (a block put in at its base point), and the
// input handed to check, info or its format's writer.
#include "shell/export_worker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <fstream>
#include <sstream>

#include "edit/blocks.h"
#include "edit/viewcmd.h"
#include "files/block_file.h"
#include "files/drawing_file.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/names.h"
#include "print/pdf_page.h"
#include "edit/session.h"
#include "render/primitives.h"
#include "render/text.h"
#include "render/view.h"
#include "shell/export_circuit.h"
#include "shell/export_formats.h"

namespace vx {

namespace {

constexpr int64_t kFreeMemory = 655360;  // the program's default, so every drawing it saves fits
// Polls a print job may take (its raster passes test the right button at
// every column); far more than any page needs.
constexpr const char* kPrintInput = "wait 2000000000\n";

// What a file that is not a regular one is, for the reason it is refused.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// An input drawing or block file: opened without waiting (a FIFO or a
// device among the inputs would stop the whole batch), and refused unless
// it is a regular file; at most what the largest tables could need is
// read, a larger file refused without reading the rest.
std::optional<std::string> readInputFile(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = "cannot be read: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  struct stat st;
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    reason = !stated ? "cannot be read: " + std::string(std::strerror(errno))
                     : "cannot be read: it is " + std::string(kindOf(st.st_mode)) + ", not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  // Room for the largest file and a byte more, left uncleared: only the
  // pages the file fills are touched (clearing all of it, 4 MB, for every
  // input cost more than checking most drawings, and faulted the whole of
  // it into every worker of a batch).
  constexpr size_t kMost = files::kLargestFile + 1;
  const std::unique_ptr<char[]> room(new char[kMost]);
  size_t got = 0;
  while (got < kMost) {
    const ssize_t n = ::read(fd, room.get() + got, kMost - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = "cannot be read: " + std::string(std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  ::close(fd);
  if (got > files::kLargestFile) {
    reason = "damaged (larger than any drawing could be)";
    return std::nullopt;
  }
  return std::string(room.get(), got);
}

}  // namespace

ExportWorker::ExportWorker(const std::vector<std::string>& dataDirs) {
  platform::MachineOptions mo;
  mo.dataDirs = dataDirs;
  mo.freeMemory = kFreeMemory;
  mo.autosaveInterval = 0;  // nothing here is the user's work in progress
  machine_ = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
  ctx_ = std::make_unique<Session>(*machine_);
  Session& c = *ctx_;
  c.drawing.allocate(model::instanceCapacityFor(kFreeMemory));
  c.screen.setMode(12);
  c.screen.locate(1, 1);
  render::geometryForMode(12, c.geometry);
  c.pen = render::PenState{};
  c.pen.currentColor = c.screen.defaultColor();
  c.pen.linePattern = render::patternForLineType(0);
  if (auto a = machine_->dos().loadMemoryImage("piecea.hyd")) c.library.setStarts(*a), haveLibrary_ = true;
  if (auto b = machine_->dos().loadMemoryImage("pieceb.hyd")) c.library.setWords(*b);
  else haveLibrary_ = false;
  render::loadFont(c, 0);
  c.snap = render::SnapState{};
  c.flags.gridVisible = false;
  c.flags.showLabels = true;
  c.flags.showHops = true;
  c.flags.renderMode = model::RenderMode::Place;
  c.drawing.instances.scale[0] = 1;
}

ExportWorker::~ExportWorker() = default;

void ExportWorker::feedInput() {
  std::string err;
  machine_->loadScriptText(kPrintInput, err);
}

const std::optional<std::string>& ExportWorker::support(const std::string& name) {
  auto at = support_.find(name);
  if (at == support_.end()) at = support_.emplace(name, machine_->dos().readSupport(name)).first;
  return at->second;
}

const circuit::PortTable* ExportWorker::ports() {
  if (!ports_) {
    const std::optional<std::string>& text = support(circuit::kPortFile);
    ports_.emplace(text ? std::optional(circuit::parsePortTable(*text)) : std::nullopt);
  }
  return *ports_ ? &**ports_ : nullptr;
}

const CatalogueIndex* ExportWorker::catalogue() {
  if (!catalogue_) {
    const std::optional<std::string>& text = support("PART.DAT");  // kept: the index points into it
    catalogue_.emplace(text ? std::make_unique<CatalogueIndex>(*text) : nullptr);
  }
  return catalogue_->get();
}

const circuit::LibraryPins& ExportWorker::pins() {
  if (!pins_) pins_ = circuit::libraryPins(ctx_->library);
  return *pins_;
}

ExportOutcome::ExportOutcome() = default;
ExportOutcome::ExportOutcome(ExportOutcome&&) noexcept = default;
ExportOutcome& ExportOutcome::operator=(ExportOutcome&&) noexcept = default;
ExportOutcome::~ExportOutcome() = default;

std::optional<std::string> readWholeFile(const std::string& path, std::string& reason) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    reason = "cannot be read: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  if (f.bad()) {
    reason = "cannot be read";
    return std::nullopt;
  }
  return ss.str();
}

std::string loadInput(const std::string& text, model::Drawing& d, bool& isBlock) {
  isBlock = false;
  files::ValueReader probe(text);
  const std::optional<double> first = probe.first();
  if (first && *first == 151) {
    isBlock = true;
    files::Block b;
    const files::BlockOutcome bo = files::parseBlock(text, b);
    if (bo != files::BlockOutcome::Read) return "damaged block file (checksums or values do not hold)";
    d.instanceCount = d.nodeCount = d.wireCount = 0;
    d.lastInstanceNumber = 0;
    d.textStore.clear();
    d.view = model::ViewState{};
    if (!edit::insertBlock(d, b, 0, 0)) return "block too large for the tables";
    return {};
  }
  switch (files::parseDrawing(text, d)) {
    case files::LoadOutcome::Loaded: return {};
    case files::LoadOutcome::NotDrawing: return "not a drawing or block file";
    case files::LoadOutcome::TooLarge: return "too large for the tables";
    case files::LoadOutcome::Corrupted: return "damaged (checksums or values do not hold)";
    case files::LoadOutcome::Missing: return "cannot be read";
  }
  return "cannot be read";
}

ExportOutcome convertInput(ExportWorker& w, const ExportRequest& r, const std::string& input, std::string& bytes) {
  ExportOutcome o;
  Session& c = w.ctx();
  std::string reason;
  const std::optional<std::string> text = readInputFile(input, reason);
  bool isBlock = false;
  if (!text) {
    o.failure = reason;
  } else {
    o.failure = loadInput(*text, c.drawing, isBlock);
    // A block has no view of its own: the one ZOOM ALL gives it (the start-up
    // view when that cannot be had).
    if (o.failure.empty() && isBlock) {
      c.view() = model::ViewState{};
      c.view().zoom = 8.0f / 3.0f * 24.5f;
      edit::zoomAll(c);
    }
  }
  if (r.command == "check") {
    if (o.failure.empty() && r.rules) o.text = rulesText(w, r, input, o.failure);
    // A damaged file gets plain check's answer (with --json on the
    // standard error, which the pool's report carries as the failure).
    if (!o.failure.empty() && !(r.rules && r.json)) o.text = platform::shownText(input + ": " + o.failure) + "\n";
    return o;
  }
  if (r.command == "info") {
    o.text = infoText(input, c.drawing, isBlock, o.failure, r.json);
    return o;
  }
  if (!o.failure.empty()) return o;
  const ExportFormatRow& row = exportFormat(r.format);
  if (!w.haveLibrary() && row.needsLibrary) {
    o.failure = "the symbol library (piecea.hyd, pieceb.hyd) was not found";
    return o;
  }
  // Nothing a file holds may end the batch: should memory run out for one
  // input (the pictures and pages are bounded, but memory is shared), that
  // input fails and the others are still converted.
  try {
    row.writer(w, r, o, bytes);
  } catch (const std::bad_alloc&) {
    o.failure = "cannot be converted: out of memory";
  } catch (const std::exception& e) {
    o.failure = std::string("cannot be converted: ") + e.what();
  }
  return o;
}

}  // namespace vx
