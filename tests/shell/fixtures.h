// Small support files for tests that start the program: a library in which
// every symbol is one line between two main-line pins, a blank font, blank
// picture halves, and a DXF header and catalogue of a few lines. Written
// into the test's working folder, where the program looks first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "host/png_file.h"
#include "shell/app.h"
#include "edit/session.h"

namespace vx::test {

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

inline std::vector<uint8_t> words(const std::vector<int16_t>& w) {
  std::vector<uint8_t> b;
  for (int16_t v : w) {
    b.push_back(uint8_t(uint16_t(v) & 0xFF));
    b.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return b;
}

// A blank screen-image block of that size (all colour 0).
inline std::vector<uint8_t> blankBlock(int width, int height) {
  std::vector<uint8_t> b(platform::Screen::blockBytes(width, height), 0);
  b[0] = uint8_t(width & 0xFF);
  b[1] = uint8_t(width >> 8);
  b[2] = uint8_t(height & 0xFF);
  b[3] = uint8_t(height >> 8);
  return b;
}

// A block of that size filled with one colour.
inline std::vector<uint8_t> solidBlock(int width, int height, int color) {
  std::vector<uint8_t> b = blankBlock(width, height);
  const size_t planeRow = size_t((width + 7) / 8);
  for (int y = 0; y < height; ++y)
    for (int plane = 3; plane >= 0; --plane) {
      if (!(color & (1 << plane))) continue;
      const size_t at = 4 + size_t(y) * 4 * planeRow + size_t(3 - plane) * planeRow;
      for (size_t i = 0; i < planeRow; ++i) b[at + i] = 0xFF;
    }
  return b;
}

// Every support file start-up checks, except the names in `skip`.
inline void writeSupportFixtures(const std::string& dir, const std::set<std::string>& skip = {}) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  auto want = [&](const std::string& n) { return !skip.count(n); };
  auto at = [&](const std::string& n) { return (fs::path(dir) / n).string(); };

  // Symbol s: pin of kind -5 at the insertion point, a line 1/2 unit to the
  // right, and a pin of kind -5 at its end (9 words).
  std::vector<int16_t> starts, shape;
  for (int s = 1; s <= 401; ++s) starts.push_back(int16_t(9 * (s - 1)));
  for (int s = 1; s <= 400; ++s) {
    for (int16_t w : {int16_t(-400), int16_t(0), int16_t(0), int16_t(80), int16_t(640), int16_t(0), int16_t(-400),
                      int16_t(640), int16_t(0)})
      shape.push_back(w);
  }
  if (want("piecea.hyd")) writeBytes(at("piecea.hyd"), platform::makeMemoryImage(words(starts)));
  if (want("pieceb.hyd")) writeBytes(at("pieceb.hyd"), platform::makeMemoryImage(words(shape)));
  if (want("txt.fnt")) writeBytes(at("txt.fnt"), platform::makeMemoryImage(std::vector<uint8_t>(64, 0)));
  if (want("dxf.inc")) writeText(at("dxf.inc"), "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n");
  if (want("part.dat")) writeText(at("part.dat"), "\"ACME\",\"74LS00\",\"Gate\",1.5\r\n");
  for (const std::string& n : supportFiles()) {
    if (n.size() > 4 && n.substr(n.size() - 4) == ".mnu" && want(n))
      writeBytes(at(n), platform::makeMemoryImage(blankBlock(16, 8)));
  }
}

// The program started in-process on a headless machine over a fixture
// folder (the data folder hidden), ready for mainLoop or dispatch.
class StartedProgram {
 public:
  StartedProgram() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vx-program-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data()) ? tmpl : "";
    std::filesystem::create_directories(dir_ + "/no-data");
    writeSupportFixtures(dir_);
  }
  ~StartedProgram() {
    ctx_.reset();
    machine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Starts with these options; the script passes the notice first.
  int start(const std::string& script, platform::MachineOptions mo = {}, const std::vector<std::string>& dos = {}) {
    mo.workDir = dir_;
    mo.dataDirs = {dir_ + "/no-data"};
    mo.writeScreenshot = platform::writeScreenPng;
    machine_ = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
    std::string err;
    if (!machine_->loadScriptText("key Enter\n" + script, err)) return -1;
    ctx_ = std::make_unique<Session>(*machine_);
    parseDosOptions(*ctx_, dos);
    return startUp(*ctx_);
  }
  // Runs the main loop until QUIT or the end of the script (which quits).
  void loop() {
    try {
      mainLoop(*ctx_);
    } catch (const platform::QuitRequest&) {
      quitSave(*ctx_);
    }
  }
  Session& ctx() { return *ctx_; }
  platform::Machine& machine() { return *machine_; }
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<Session> ctx_;
};

}  // namespace vx::test
