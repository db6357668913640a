// Test harness.
#include "support/harness.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/png_file.h"
#include "render/text.h"
#include "render/view.h"

namespace fs = std::filesystem;

namespace vx::test {

// VX_DATA_DIR wins whenever it is set, even to an empty string; only an unset variable falls back
// to the build's folder.
std::string dataDir() {
  const char* e = std::getenv("VX_DATA_DIR");
  return e ? e : VX_BINARY_DIR "/data";
}

// Binary mode keeps CR LF pairs and every other byte as stored, so results can be compared byte
// for byte. A missing file and an empty one give the same result.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

int appendInstance(model::Drawing& d, int symbol, float x, float y, int flip, int rotation, int color, float scale) {
  // The count goes up before it is used, so rows start at 1 and row 0 is never written here. The
  // tables must already be allocated with room for the new row.
  const size_t r = size_t(++d.instanceCount);
  d.instances.symbol[r] = int16_t(symbol);
  d.instances.flip[r] = int16_t(flip);
  d.instances.rotation[r] = int16_t(rotation);
  d.instances.color[r] = int16_t(color);
  d.instances.x[r] = x;
  d.instances.y[r] = y;
  d.instances.scale[r] = scale;
  // The number comes from its own counter, not from the row, so the two can differ.
  d.instances.number[r] = float(++d.lastInstanceNumber);
  return int(r);
}

int appendNode(model::Drawing& d, float kind, float x, float y) {
  const size_t r = size_t(++d.nodeCount);
  d.nodes.kind[r] = kind;
  d.nodes.x[r] = x;
  d.nodes.y[r] = y;
  return int(r);
}

int appendWire(model::Drawing& d, float x1, float y1, float x2, float y2, float kind1, float kind2) {
  // Separate declarators fix the order: the first end always gets the lower node row.
  const int a = appendNode(d, kind1, x1, y1), b = appendNode(d, kind2, x2, y2);
  d.appendWire(a, b, model::lineClassFor(kind1 + kind2));
  return d.wireCount;
}

void setLibrary(Session& c, const std::map<int, std::vector<int>>& programs) {
  auto& lib = c.library;
  lib = model::SymbolLibrary{};
  // p counts the words stored so far. A start is the count before the symbol's first word: if
  // symbol 1 has three words, they fill 1 to 3, its start is 0 and symbol 2's is 3.
  int p = 0;
  for (int s = 1; s <= model::SymbolLibrary::kStartRows; ++s) {
    lib.symbolStart[size_t(s)] = int16_t(p);
    // The last row has no program; it only marks where the last symbol's words end.
    if (s == model::SymbolLibrary::kStartRows) break;
    auto it = programs.find(s);
    // Nothing is stored, so the next start equals this one, which is what makes the program empty.
    if (it == programs.end()) continue;
    for (int w : it->second) lib.shapeWords[size_t(++p)] = int16_t(w);
  }
}

std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t e = text.find("\r\n", pos);
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(pos, e - pos));
    // Without a closing CR LF this passes the end and stops the loop. "a\r\n" gives one line, not
    // a second empty one.
    pos = e + 2;
  }
  return out;
}

std::string joinCrlfLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

Harness::Harness(const HarnessOptions& o) {
  if (o.workDir.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "vx-test-XXXXXX").string();
    workDir_ = mkdtemp(tmpl.data()) ? tmpl : ".";
    ownDir_ = true;
  } else {
    workDir_ = o.workDir;
  }
  platform::MachineOptions mo;
  mo.workDir = workDir_;
  mo.dataDirs = {dataDir()};
  mo.writeScreenshot = platform::writeScreenPng;
  machine_ = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
  // The session is built on the machine, so the machine must exist first.
  ctx_ = std::make_unique<Session>(*machine_);
  Session& c = *ctx_;
  c.drawing.allocate(o.capacity);
  machine_->screen().setMode(o.mode);
  render::geometryForMode(o.mode, c.geometry);
  if (!o.script.empty()) script(o.script);
  if (o.loadLibrary) {
    // An image that does not load is skipped without a failure here, leaving that part of the
    // library as it was.
    if (auto a = machine_->dos().loadMemoryImage("piecea.hyd")) c.library.setStarts(*a);
    if (auto b = machine_->dos().loadMemoryImage("pieceb.hyd")) c.library.setWords(*b);
    render::loadFont(c, 0);
  }
}

Harness::~Harness() {
  // The session goes before the machine it refers to.
  ctx_.reset();
  machine_.reset();
  if (ownDir_) {
    std::error_code ec;
    fs::remove_all(workDir_, ec);
  }
}

void Harness::script(const std::string& text) {
  std::string err;
  // A bad script marks the test as failed but does not stop it.
  if (!machine_->loadScriptText(text, err)) ADD_FAILURE() << "script: " << err;
}

std::string testOutputFor(const std::string& goldenPath, const std::string& suffix) {
  const std::string source = VX_SOURCE_DIR "/";
  // A golden outside the source tree keeps only its file name, so two such files with the same
  // name share one output path.
  std::string rel = goldenPath.rfind(source, 0) == 0 ? goldenPath.substr(source.size())
                                                     : fs::path(goldenPath).filename().string();
  // A dot counts as an extension only if no slash follows: "v1.2/screen" stays whole, while
  // "v1.2/screen.png" loses ".png".
  if (const size_t dot = rel.rfind('.'); dot != std::string::npos && rel.find('/', dot) == std::string::npos)
    rel.resize(dot);
  const fs::path out = fs::path(VX_BINARY_DIR) / "test-output" / (rel + suffix);
  std::error_code ec;
  fs::create_directories(out.parent_path(), ec);
  return out.string();
}

::testing::AssertionResult matchesGolden(const platform::Screen& s, const std::string& goldenPath) {
  int w = 0, h = 0;
  std::vector<uint8_t> g;
  if (!platform::readIndexedPng(goldenPath, w, h, g)) {
    platform::writeScreenPng(goldenPath, s);
    return ::testing::AssertionFailure() << "golden " << goldenPath << " was missing and has been written; look at it";
  }
  if (w == s.width() && h == s.height() && g == s.pixels()) return ::testing::AssertionSuccess();
  const std::string actual = testOutputFor(goldenPath, ".actual.png"), diffPath = testOutputFor(goldenPath, ".diff.png");
  platform::writeScreenPng(actual, s);
  // The diff has the screen's size: 0 where the pixels agree, 15 where they differ.
  std::vector<uint8_t> diff(s.pixels().size(), 0);
  size_t differing = 0;
  // Pixels are paired by index up to the shorter image. With different widths an index no longer
  // means the same place, so the count is then only a rough hint.
  for (size_t i = 0; i < diff.size() && i < g.size(); ++i)
    if (g[i] != s.pixels()[i]) diff[i] = 15, ++differing;
  platform::writeIndexedPng(diffPath, s.width(), s.height(), diff);
  return ::testing::AssertionFailure() << goldenPath << ": " << differing << " pixels differ (size " << w << "x" << h
                                       << " vs " << s.width() << "x" << s.height() << "); see " << actual << " and "
                                       << diffPath;
}

}  // namespace vx::test
