// Fuzz target: the stroke-font file. The input is written as "txt.fnt" in
// a working folder, loaded into the font table and every character 32..166
// is drawn at several heights and angles; a damaged font never crashes the
// loader or the text renderer, whatever stroke counts and coordinates it
// holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "machine/machine.h"
#include "render/text.h"
#include "render/view.h"
#include "edit/session.h"

namespace {

std::string workDir() {
  static char tmpl[] = "/tmp/vx_fuzz_font_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) std::abort();
  std::atexit([] {
    std::remove((std::string(tmpl) + "/txt.fnt").c_str());
    rmdir(tmpl);
  });
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vx;
  static const std::string dir = workDir();
  static platform::Machine m(
      [] {
        platform::MachineOptions o;
        o.workDir = dir;
        return o;
      }(),
      platform::makeHeadlessBackend());
  // Made in place: the session's canvas points into it.
  static Session c(m);
  static const bool ready = [] {
    c.drawing.allocate(15);
    m.screen().setMode(12);
    render::geometryForMode(12, c.geometry);
    return true;
  }();
  (void)ready;
  const std::string path = dir + "/txt.fnt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  c.font = render::FontTable{};
  if (!render::loadFont(c, 0)) return 0;
  // Every character small (few pixels each), and a few at a huge height,
  // which sends their strokes far past the screen on every side.
  std::string all;
  for (int ch = 1; ch < 256; ++ch) all += char(ch);
  render::drawText(c, all, 1.0f, 2.0f, 0.0f, 0.001f, 14);
  render::drawText(c, all.substr(64, 32), 3.0f, 2.0f, 33.0f, 0.05f, 14);
  std::string few;
  for (size_t i = 0; i < 4 && i < size; ++i) few += char(data[size - 1 - i]);
  render::drawText(c, few, 1.0f, 2.0f, 90.0f, 1e6f, 14);
  return 0;
}
