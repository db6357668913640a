// The subcommands at work: each worker (a process of its own, or a thread)
// owns a headless machine and a program context set up as start-up leaves
// them (tables sized from the default free memory, the VGA mode, the
// library and the font), takes the next input, reads it as LOAD does,
// draws it through the ordinary redraw and writes the output through a
// temporary file. Failed inputs are told one line each, in the order
// given, with a summary at the end.
#include "shell/export.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "edit/blocks.h"
#include "files/block_file.h"
#include "files/drawing_file.h"
#include "files/dxf.h"
#include "model/numtext.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "files/cairo_pages.h"
#include "files/picture.h"
#include "platform/options.h"
#include "platform/png_file.h"
#include "print/pdf_page.h"
#include "render/primitives.h"
#include "render/redraw.h"
#include "render/text.h"
#include "render/view.h"
#include "edit/viewcmd.h"
#include "shell/app.h"
#include "render/context.h"
#include "edit/pointer.h"
#include "shell/reports.h"

namespace vx {

namespace {

constexpr int64_t kFreeMemory = 655360;  // the program's default, so every drawing it saves fits
// Polls a print job may take (its raster passes test the right button at
// every column); far more than any page needs.
constexpr const char* kPrintInput = "wait 2000000000\n";

// --- text -------------------------------------------------------------------

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A number as the drawing shows it: the number text without its blank.
std::string numberField(float v) { return trim(model::numberText(v)); }

// Money as the printed reports round it (the template's rule), two decimals.
std::string money(double v) { return trim(model::formatTemplate("##############.##", {v})); }

void csvField(std::string& row, const std::string& text, char delimiter, bool first) {
  if (!first) row += delimiter;
  const std::string t = platform::cp437ToUtf8(text);
  if (t.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos) {
    row += t;
    return;
  }
  row += '"';
  for (char ch : t) {
    if (ch == '"') row += '"';
    row += ch;
  }
  row += '"';
}

std::string csvRow(const std::vector<std::string>& fields, char delimiter) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) csvField(row, fields[i], delimiter, i == 0);
  return row + "\r\n";
}

std::string jsonString(const std::string& cp437) {
  std::string out = "\"";
  for (char ch : platform::cp437ToUtf8(cp437)) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string jsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// --- the worker ---------------------------------------------------------------

// One worker's program: a headless machine in the VGA mode with the tables,
// library and font as start-up leaves them. Nothing in it is shared.
class Worker {
 public:
  explicit Worker(const std::vector<std::string>& dataDirs) {
    platform::MachineOptions mo;
    mo.dataDirs = dataDirs;
    mo.freeMemory = kFreeMemory;
    mo.autosaveInterval = 0;  // nothing here is the user's work in progress
    machine_ = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
    ctx_ = std::make_unique<Context>(*machine_);
    Context& c = *ctx_;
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
  Context& ctx() { return *ctx_; }
  bool haveLibrary() const { return haveLibrary_; }
  // Gives the machine input for the polls of one job (print passes poll).
  void feedInput() {
    std::string err;
    machine_->loadScriptText(kPrintInput, err);
  }

 private:
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<Context> ctx_;
  bool haveLibrary_ = false;
};

// The outcome of one input.
struct Outcome {
  std::string failure;       // why the input could not be read (status 3)
  std::string writeFailure;  // why its output could not be written (status 4)
  std::string text;          // check and info: what to print on standard output
  bool ended = false;        // its worker ended before telling how it went (status 3)
  // pdf with one output for several inputs: the input's page, written
  // with the others once all are done.
  std::unique_ptr<print::PageSet> pages;
};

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

// The drawing's state just after LOAD: its saved view, drawn once.
void drawAsLoaded(Context& c) {
  c.flags.renderMode = model::RenderMode::Place;
  render::redrawAll(c);
}

std::string printJob(Worker& w, const ExportRequest& r) {
  Context& c = w.ctx();
  w.feedInput();
  for (size_t i = 0; i < 5; ++i) c.state.titleBlock[i] = r.title[i];
  c.state.titleBlock[5] = "N";
  c.options.laser = r.printer == "laser";
  c.options.pins24 = r.printer == "24";
  // As PRINT has it after its form: redrawn without the grid, no pointer.
  c.flags.renderMode = model::RenderMode::CollectPins;
  render::redrawAll(c);
  hidePointer(c);
  printPage(c);
  const std::vector<uint8_t> job = c.machine.printer().takeJob();
  c.flags.renderMode = model::RenderMode::Place;
  return std::string(job.begin(), job.end());
}

// The screen as an indexed PNG file's bytes (through a temporary file,
// as the PNG writer writes files).
std::optional<std::string> screenPng(const platform::Screen& screen, std::string& reason) {
  char path[] = "/tmp/vx-screen-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) {
    reason = "cannot make a temporary file: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  ::close(fd);
  std::optional<std::string> bytes;
  if (platform::writeScreenPng(path, screen)) bytes = readWholeFile(path, reason);
  else reason = "cannot write the screen's picture";
  ::unlink(path);
  return bytes;
}

print::PageRequest pageRequest(const ExportRequest& r) {
  print::PageRequest p;
  p.paperWidth_mm = r.paperWidth_mm;
  p.paperHeight_mm = r.paperHeight_mm;
  p.scale_mm = r.scale_mm;
  p.frame = !r.noFrame;
  p.savedView = r.savedView;
  p.hops = !r.noHops;
  p.labels = !r.noLabels;
  return p;
}

files::PageStyle pageStyle(const Context& c, const ExportRequest& r) {
  files::PageStyle st;
  st.screenColors = r.screenColors;
  // A pattern bit is a screen pixel: at the saved zoom when the saved view
  // is shown, else at zoom 40.
  st.patternBit_units = r.savedView ? 1.0 / std::max(1.0, double(c.view().zoom)) : 1.0 / 40.0;
  return st;
}

// The page set of one input: the drawing's page (pdf, and png with a paper).
std::unique_ptr<print::PageSet> drawingPages(Context& c, const ExportRequest& r) {
  const print::PageRequest pr = pageRequest(r);
  int open = 0;
  auto drawing = std::make_unique<files::Picture>(print::drawingPicture(c, pr.hops, pr.labels, open));
  const files::Box region = print::pictureRegion(c, *drawing, pr.savedView);
  for (size_t i = 0; i < 5; ++i) c.state.titleBlock[i] = r.title[i];
  std::unique_ptr<files::Picture> title;
  if (pr.frame) title = std::make_unique<files::Picture>(print::titleBlockPicture(c));
  auto set = std::make_unique<print::PageSet>();
  print::addDrawingPage(*set, std::move(drawing), region, std::move(title), pr);
  return set;
}

// The drawing alone on a page of its region's size at the scale (svg, png).
files::Page drawingOnly(const files::Picture& p, const files::Box& region, double mmPerUnit) {
  files::Page page;
  page.width_mm = double(region.width()) * mmPerUnit;
  page.height_mm = double(region.height()) * mmPerUnit;
  files::PagePart part;
  part.picture = &p;
  part.region = region;
  part.width_mm = page.width_mm;
  part.height_mm = page.height_mm;
  page.parts.push_back(part);
  return page;
}

struct Extents {
  bool any = false;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  void add(float x, float y) {
    if (!any) {
      xmin = xmax = x, ymin = ymax = y, any = true;
      return;
    }
    xmin = std::min(xmin, x), xmax = std::max(xmax, x);
    ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  }
};

std::string infoText(const std::string& path, const model::Drawing& d, bool isBlock, const std::string& failure,
                     bool json) {
  Extents e;
  for (int i = 1; i <= d.instanceCount; ++i) e.add(d.instances.x[size_t(i)], d.instances.y[size_t(i)]);
  for (int i = 1; i <= d.nodeCount; ++i) e.add(d.nodes.x[size_t(i)], d.nodes.y[size_t(i)]);
  std::vector<std::string> texts;
  int withParts = 0;
  for (int i = 1; i <= d.instanceCount; ++i) {
    const std::string t = model::recordText(d.textStore, d.instances.number[size_t(i)]);
    if (d.instances.symbol[size_t(i)] == model::kTextSymbol && !t.empty()) texts.push_back(t);
    if (t.find(model::kSep1) != std::string::npos && t != std::string(1, model::kSep1)) ++withParts;
  }
  const bool ok = failure.empty();
  std::string out;
  if (json) {
    out += "{\"file\":" + jsonString(path);
    out += ",\"kind\":\"" + std::string(isBlock ? "block" : "drawing") + "\"";
    out += ",\"check\":" + (ok ? std::string("\"ok\"") : jsonString(failure));
    if (ok) {
      out += ",\"instances\":" + std::to_string(d.instanceCount);
      out += ",\"nodes\":" + std::to_string(d.nodeCount);
      out += ",\"wires\":" + std::to_string(d.wireCount);
      out += ",\"lastInstanceNumber\":" + std::to_string(d.lastInstanceNumber);
      out += ",\"withPartInformation\":" + std::to_string(withParts);
      if (!isBlock)
        out += ",\"view\":{\"zoom\":" + jsonNumber(d.view.zoom) + ",\"originX\":" + jsonNumber(d.view.originX) +
               ",\"originY\":" + jsonNumber(d.view.originY) + "}";
      if (e.any)
        out += ",\"extents\":{\"xmin\":" + jsonNumber(e.xmin) + ",\"ymin\":" + jsonNumber(e.ymin) +
               ",\"xmax\":" + jsonNumber(e.xmax) + ",\"ymax\":" + jsonNumber(e.ymax) + "}";
      else
        out += ",\"extents\":null";
      out += ",\"texts\":[";
      for (size_t i = 0; i < texts.size(); ++i) out += (i ? "," : "") + jsonString(texts[i]);
      out += "]";
    }
    out += "}";
    return out;
  }
  out += path + ": " + (isBlock ? "block" : "drawing") + ", " + (ok ? "ok" : failure) + "\n";
  if (!ok) return out;
  out += "  instances " + std::to_string(d.instanceCount) + ", nodes " + std::to_string(d.nodeCount) + ", wires " +
         std::to_string(d.wireCount) + ", with part information " + std::to_string(withParts) + "\n";
  if (e.any) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "  extents %g %g to %g %g\n", double(e.xmin), double(e.ymin), double(e.xmax),
                  double(e.ymax));
    out += buf;
  }
  for (const std::string& t : texts) out += "  text " + platform::cp437ToUtf8(t) + "\n";
  return out;
}

// An input drawing or block file: at most what the largest tables could
// need is read; a larger file is refused without reading the rest.
std::optional<std::string> readInputFile(const std::string& path, std::string& reason) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    reason = "cannot be read: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  std::string text(files::kLargestFile + 1, '\0');
  f.read(text.data(), std::streamsize(text.size()));
  if (f.bad()) {
    reason = "cannot be read";
    return std::nullopt;
  }
  text.resize(size_t(f.gcount()));
  if (text.size() > files::kLargestFile) {
    reason = "damaged (larger than any drawing could be)";
    return std::nullopt;
  }
  return text;
}

// Runs one input through the request on the worker: the output bytes, or
// the reason it failed.
Outcome runOne(Worker& w, const ExportRequest& r, const std::string& input, std::string& bytes) {
  Outcome o;
  Context& c = w.ctx();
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
    if (!o.failure.empty()) o.text = input + ": " + o.failure + "\n";
    return o;
  }
  if (r.command == "info") {
    o.text = infoText(input, c.drawing, isBlock, o.failure, r.json);
    return o;
  }
  if (!o.failure.empty()) return o;
  if (!w.haveLibrary() && r.format != ExportFormat::Bom && r.format != ExportFormat::Order) {
    o.failure = "the symbol library (piecea.hyd, pieceb.hyd) was not found";
    return o;
  }
  switch (r.format) {
    case ExportFormat::Dxf: {
      drawAsLoaded(c);
      std::optional<std::string> dxf = files::dxfFileText(c);
      if (!dxf) o.failure = "dxf.inc was not found";
      else bytes = std::move(*dxf);
      break;
    }
    case ExportFormat::Print:
      drawAsLoaded(c);
      bytes = printJob(w, r);
      break;
    case ExportFormat::Bom:
      bytes = partsCsv(c.drawing, c.machine.dos().readSupport("PART.DAT"), r.delimiter);
      break;
    case ExportFormat::Order:
      bytes = orderCsv(c.drawing, c.machine.dos().readSupport("PART.DAT"), r.delimiter);
      break;
    case ExportFormat::Svg:
    case ExportFormat::Png: {
      std::optional<std::string> file;
      std::string error;
      if (r.format == ExportFormat::Png && r.screen) {
        drawAsLoaded(c);
        file = screenPng(c.screen, error);
      } else if (r.format == ExportFormat::Png && r.paperGiven) {
        const std::unique_ptr<print::PageSet> set = drawingPages(c, r);
        file = files::pngFile(set->pages[0], r.dpi, pageStyle(c, r), error);
      } else {
        int open = 0;
        const files::Picture p = print::drawingPicture(c, !r.noHops, !r.noLabels, open);
        const files::Box region = print::pictureRegion(c, p, r.savedView);
        const files::Page page = drawingOnly(p, region, r.scale_mm > 0 ? r.scale_mm : 25.4);
        file = r.format == ExportFormat::Svg ? files::svgFile(page, pageStyle(c, r), error)
                                             : files::pngFile(page, r.dpi, pageStyle(c, r), error);
      }
      if (!file) o.failure = error;
      else bytes = std::move(*file);
      break;
    }
    case ExportFormat::Pdf: {
      std::unique_ptr<print::PageSet> set = drawingPages(c, r);
      if (r.inputs.size() > 1 && !r.output.empty()) {
        o.pages = std::move(set);  // one file of every input's page, written at the end
        break;
      }
      std::string error;
      std::optional<std::string> file = files::pdfFile(set->pages, pageStyle(c, r), error);
      if (!file) o.failure = error;
      else bytes = std::move(*file);
      break;
    }
  }
  return o;
}

std::string outputPathFor(const ExportRequest& r, const std::string& input) {
  if (!r.output.empty()) return r.output;
  const std::string name = defaultOutputName(input, r.format);
  if (!r.outputDir.empty()) return r.outputDir + (r.outputDir.back() == '/' ? "" : "/") + name;
  const size_t slash = input.rfind('/');
  return slash == std::string::npos ? name : input.substr(0, slash + 1) + name;
}

bool writeOutput(const std::string& path, const std::string& bytes, std::string& reason) {
  if (path == "-") {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
      reason = "cannot write to standard output";
      return false;
    }
    return true;
  }
  const platform::WriteResult w = platform::writeFileAtomically(path, bytes);
  if (!w.ok) reason = w.message;
  return w.ok;
}

// The progress line on standard error, only when it is a terminal.
class Progress {
 public:
  explicit Progress(size_t total) : total_(total), on_(::isatty(2) && total > 1) {}
  void step(const std::string& name) {
    if (!on_) return;
    std::lock_guard<std::mutex> lock(m_);
    ++done_;
    std::string leaf = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    if (leaf.size() > 40) leaf = leaf.substr(0, 40);
    std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", done_, total_, leaf.c_str());
    std::fflush(stderr);
  }
  void end() {
    if (!on_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }

 private:
  std::mutex m_;
  size_t total_, done_ = 0;
  bool on_;
};

// A worker's report of one input to the parent: its index, then the
// outcome's three texts, each after its length.
std::string reportOf(size_t index, const Outcome& o) {
  std::string out;
  auto put = [&](const void* v, size_t size) { out.append(static_cast<const char*>(v), size); };
  const uint64_t i = index;
  put(&i, sizeof i);
  for (const std::string* t : {&o.failure, &o.writeFailure, &o.text}) {
    const uint32_t size = uint32_t(t->size());
    put(&size, sizeof size);
    put(t->data(), t->size());
  }
  return out;
}

// Takes the first whole report off the front of `in` into index and o;
// false (in unchanged) while it has not all come.
bool takeReport(std::string& in, uint64_t& index, Outcome& o) {
  size_t at = 0;
  auto take = [&](void* v, size_t size) {
    if (in.size() - at < size) return false;
    std::memcpy(v, in.data() + at, size);
    at += size;
    return true;
  };
  std::string texts[3];
  if (!take(&index, sizeof index)) return false;
  for (std::string& t : texts) {
    uint32_t size = 0;
    if (!take(&size, sizeof size) || in.size() - at < size) return false;
    t.assign(in, at, size);
    at += size;
  }
  in.erase(0, at);
  o.failure = std::move(texts[0]);
  o.writeFailure = std::move(texts[1]);
  o.text = std::move(texts[2]);
  return true;
}

// Converts inputs [0, n) with `jobs` workers in processes of their own:
// cairo keeps pools of its small objects for the whole process, and
// threads writing files side by side take them from one another (8 such
// threads took half as much CPU again for the same work). Each child takes
// the next input from a counter the children share, converts it (output
// written) and tells the parent how it went through a pipe. An input whose
// child ended before telling fails with a reason. False when not even one
// child could be started (nothing converted yet).
bool convertInProcesses(unsigned jobs, size_t n, const std::function<Outcome(Worker&, size_t)>& convert,
                        const std::vector<std::string>& dataDirs, const std::vector<std::string>& inputs,
                        std::vector<Outcome>& outcomes, Progress& progress) {
  void* shared = ::mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return false;
  auto* next = new (shared) std::atomic<size_t>(0);
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<pid_t> children;
  std::vector<int> pipes;
  for (unsigned k = 0; k < jobs; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) break;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      break;
    }
    if (pid == 0) {
      ::close(fds[0]);
      for (int fd : pipes) ::close(fd);
      Worker w(dataDirs);
      for (size_t i = next->fetch_add(1); i < n; i = next->fetch_add(1)) {
        if (platform::writeAll(fds[1], reportOf(i, convert(w, i))) != 0) break;
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    children.push_back(pid);
    pipes.push_back(fds[0]);
  }
  if (children.empty()) {
    ::munmap(shared, sizeof(std::atomic<size_t>));
    return false;
  }
  // The children's reports, as they come.
  std::vector<bool> told(n, false);
  std::vector<std::string> pending(pipes.size());
  std::vector<pollfd> open;
  for (int fd : pipes) open.push_back({fd, POLLIN, 0});
  size_t live = open.size();
  while (live > 0) {
    if (::poll(open.data(), open.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t k = 0; k < open.size(); ++k) {
      if (open[k].fd < 0 || open[k].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(open[k].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ::close(open[k].fd);
        open[k].fd = -1;
        --live;
        continue;
      }
      std::string& in = pending[k];
      in.append(buffer, size_t(got));
      uint64_t index = 0;
      Outcome o;
      while (takeReport(in, index, o)) {
        if (index >= n || told[index]) continue;
        told[index] = true;
        outcomes[index] = std::move(o);
        progress.step(inputs[index]);
      }
    }
  }
  for (const pollfd& p : open)
    if (p.fd >= 0) ::close(p.fd);
  for (pid_t pid : children)
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  ::munmap(shared, sizeof(std::atomic<size_t>));
  for (size_t i = 0; i < n; ++i)
    if (!told[i]) {
      outcomes[i].failure = "its conversion ended unexpectedly";
      outcomes[i].ended = true;
    }
  return true;
}

}  // namespace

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

std::string partsCsv(const model::Drawing& d, const std::optional<std::string>& catalogue, char delimiter) {
  std::string out = csvRow({"number", "symbol", "reference", "manufacturer", "part number", "description",
                            "unit cost", "in catalogue"},
                           delimiter);
  for (const PartsLine& p : partsLines(d, catalogue, true)) {
    out += csvRow({numberField(p.number), std::to_string(p.symbol), p.reference, p.manufacturer, p.partNumber,
                   p.description, p.listed ? money(p.unitCost) : "", p.listed ? (p.inCatalogue ? "yes" : "no") : ""},
                  delimiter);
  }
  return out;
}

std::string orderCsv(const model::Drawing& d, const std::optional<std::string>& catalogue, char delimiter) {
  std::string out = csvRow(
      {"item", "quantity", "part number", "manufacturer", "description", "unit cost", "cost"}, delimiter);
  double total = 0;
  const std::vector<OrderLine> lines = orderLines(partsLines(d, catalogue, false));
  for (size_t i = 0; i < lines.size(); ++i) {
    const OrderLine& e = lines[i];
    total += e.cost();
    out += csvRow({std::to_string(i + 1), std::to_string(e.quantity), e.partNumber, e.manufacturer, e.description,
                   money(e.unitCost), money(e.cost())},
                  delimiter);
  }
  out += csvRow({"TOTAL", "", "", "", "", "", money(total)}, delimiter);
  return out;
}

int runSubcommand(const std::vector<std::string>& args, const std::string& exePath) {
  static const char* const kUsage =
      "usage: vellumax export dxf|svg|pdf|png|bom|order|print [options] FILE...\n"
      "       vellumax check FILE...\n"
      "       vellumax info [--json] FILE...\n"
      "options: -o FILE, -O DIR, -j N, --printer laser|24|9, --title COMPANY=...,TITLE=...,\n"
      "  DESCRIPT=...,DATE=...,NUMBER=..., --delimiter C, --paper A4|A3|letter|WxHmm,\n"
      "  --scale MM, --dpi N, --screen, --screen-colors, --no-hops, --no-labels, --view,\n"
      "  --no-frame (see docs/export.md)\n";
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  ExportRequest r;
  std::string error;
  if (!parseExportRequest(args, r, error)) {
    std::fprintf(stderr, "vellumax: %s\n%s", error.c_str(), kUsage);
    return 1;
  }
  const size_t n = r.inputs.size();
  std::vector<std::string> outputs(n);
  if (r.command == "export") {
    std::set<std::string> seen;
    for (size_t i = 0; i < n; ++i) {
      outputs[i] = outputPathFor(r, r.inputs[i]);
      if (r.output.empty() && !seen.insert(outputs[i]).second) {
        std::fprintf(stderr, "vellumax: two inputs would both be written to %s\n", outputs[i].c_str());
        return 1;
      }
    }
  }
  if (!r.outputDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(r.outputDir, ec);
    if (ec) {
      std::fprintf(stderr, "vellumax: cannot make the folder %s: %s\n", r.outputDir.c_str(), ec.message().c_str());
      return 4;
    }
  }
  const std::vector<std::string> dataDirs = platform::defaultDataDirs(exePath);

  unsigned jobs = r.jobs > 0 ? unsigned(r.jobs) : std::max(1u, std::thread::hardware_concurrency());
  jobs = std::min<unsigned>(jobs, unsigned(n));
  std::vector<Outcome> outcomes(n);
  std::atomic<size_t> next{0};
  Progress progress(n);
  const bool onePdf = r.command == "export" && r.format == ExportFormat::Pdf && n > 1 && !r.output.empty();
  auto convert = [&](Worker& w, size_t i) {
    std::string bytes;
    Outcome o = runOne(w, r, r.inputs[i], bytes);
    if (r.command == "export" && o.failure.empty() && !onePdf) {
      std::string reason;
      if (!writeOutput(outputs[i], bytes, reason)) o.writeFailure = reason;
    }
    return o;
  };
  auto work = [&]() {
    Worker w(dataDirs);
    for (size_t i = next++; i < n; i = next++) {
      outcomes[i] = convert(w, i);
      progress.step(r.inputs[i]);
    }
  };
  // Several workers in processes of their own, but for one PDF of several
  // inputs, whose pages stay in memory until all are drawn: threads.
  if (jobs <= 1) {
    work();
  } else if (onePdf || !convertInProcesses(jobs, n, convert, dataDirs, r.inputs, outcomes, progress)) {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < jobs; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
  }
  progress.end();
  // What check and info tell of an input whose worker ended.
  for (size_t i = 0; i < n; ++i) {
    Outcome& o = outcomes[i];
    if (!o.ended) continue;
    if (r.command == "check") o.text = r.inputs[i] + ": " + o.failure + "\n";
    else if (r.command == "info") o.text = infoText(r.inputs[i], model::Drawing{}, false, o.failure, r.json);
  }

  // Several drawings on one PDF: their pages in the order given.
  std::string onePdfFailure;
  if (onePdf) {
    std::vector<files::Page> pages;
    for (const Outcome& o : outcomes)
      if (o.pages) pages.insert(pages.end(), o.pages->pages.begin(), o.pages->pages.end());
    if (!pages.empty()) {
      files::PageStyle st;
      st.screenColors = r.screenColors;
      std::string error;
      const std::optional<std::string> file = files::pdfFile(pages, st, error);
      if (!file) onePdfFailure = error;
      else writeOutput(r.output, *file, onePdfFailure);
    }
  }

  size_t bad = 0, unwritten = 0, ended = 0;
  if (r.command == "info" && r.json && n > 1) std::fputs("[", stdout);
  for (size_t i = 0; i < n; ++i) {
    const Outcome& o = outcomes[i];
    if (r.command == "info") {
      if (r.json && n > 1 && i > 0) std::fputs(",\n", stdout);
      std::fputs(o.text.c_str(), stdout);
    } else if (r.command == "check") {
      std::fputs(o.text.c_str(), stdout);
    } else if (!o.failure.empty()) {
      std::fprintf(stderr, "vellumax: %s: %s\n", r.inputs[i].c_str(), o.failure.c_str());
    } else if (!o.writeFailure.empty()) {
      std::fprintf(stderr, "vellumax: %s: %s\n", outputs[i].c_str(), o.writeFailure.c_str());
    }
    if (o.ended) ++ended;
    else if (!o.failure.empty()) ++bad;
    if (!o.writeFailure.empty()) ++unwritten;
  }
  if (r.command == "info" && r.json) std::fputs(n > 1 ? "]\n" : "\n", stdout);
  std::fflush(stdout);
  if (!onePdfFailure.empty()) {
    std::fprintf(stderr, "vellumax: %s: %s\n", r.output.c_str(), onePdfFailure.c_str());
    unwritten = n - bad - ended;
  }
  if (r.command == "export") {
    std::fprintf(stderr, "vellumax: %zu of %zu converted", n - bad - ended - unwritten, n);
    if (bad) std::fprintf(stderr, ", %zu unreadable", bad);
    if (ended) std::fprintf(stderr, ", %zu ended unexpectedly", ended);
    if (unwritten) std::fprintf(stderr, ", %zu not written", unwritten);
    std::fputs("\n", stderr);
  } else if (r.command == "check") {
    std::fprintf(stderr, "vellumax: %zu of %zu good", n - bad - ended, n);
    if (ended) std::fprintf(stderr, ", %zu ended unexpectedly", ended);
    std::fputs("\n", stderr);
  }
  if (unwritten) return 4;
  if (bad || ended) return 3;
  return 0;
}

}  // namespace vx
