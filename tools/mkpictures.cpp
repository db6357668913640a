// mkpictures: draws the symbol pickers' picture pages with the program's own
// renderer, so the pictures always show the library's symbols.
//
//   mkpictures DATA_DIR [PNG_DIR]
//
// Reads "piecea.hyd", "pieceb.hyd" and "txt.fnt" from DATA_DIR and writes
// the 32 picture files "c1-a.mnu" .. "c8-b.mnu" and "cc1-a.mnu" ..
// "cc8-b.mnu" there; with PNG_DIR also one PNG of each page for review.
//
// A page is a grid of 5 x 5 cells of 101 x 60 pixels (x 0..504, y 0..299);
// the cell in column k (1..5) and row r (0..4) of page p shows the symbol
// (p - 1) * 25 + 5 r + k (200 more on the custom pages), scaled to fit, with
// its number small in the corner. The "-a" half is put at (0, 0) and the
// "-b" half at (0, 152), each a screen-image block that fits the picker's
// 19239-word buffer: 504 pixels wide, 152 and 148 rows. Column 504, which
// neither half covers, is left out of the drawing (the frame closes at 503).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "model/drawing.h"
#include "model/numtext.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "host/png_file.h"
#include "render/primitives.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "render/text.h"
#include "render/view.h"
#include "edit/session.h"

namespace {

using namespace vx;

constexpr int kCellW = 101, kCellH = 60;
constexpr int kPictureWidth = 504;        // columns 0..503 of the 505-pixel grid
constexpr int kHalfA = 152, kHalfB = 148;  // rows 0..151 and 152..299
constexpr size_t kBufferBytes = 19239 * 2;
constexpr int kGridColor = 8, kNumberColor = 11, kSymbolColor = 15;

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};

Box litBox(const platform::Screen& s) {
  Box b;
  const auto& px = s.pixels();
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (px[size_t(y) * size_t(s.width()) + size_t(x)]) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      }
  return b;
}

void drawSymbol(Session& c, int symbol, float x, float y) {
  render::setLineType(c, 0);
  c.flags.renderMode = model::RenderMode::Redraw;
  render::renderInstance(c, 0, symbol, 1, 1, x, y, kSymbolColor);
}

// The symbol's extent in drawing units around its insertion point at
// (0, 0): drawn alone on a cleared screen at zooms that shrink until it
// fits, then once more at the zoom that makes it large.
bool symbolExtent(Session& c, int symbol, float& xmin, float& ymin, float& xmax, float& ymax) {
  float zoom = 16;
  for (int pass = 0; pass < 6; ++pass) {
    c.screen.clear();
    c.view() = {zoom, -320 / zoom, -240 / zoom};
    drawSymbol(c, symbol, 0, 0);
    const Box b = litBox(c.screen);
    if (b.empty()) return false;
    const bool touches = b.x0 == 0 || b.y0 == 0 || b.x1 == c.screen.width() - 1 || b.y1 == c.screen.height() - 1;
    if (touches) {
      zoom /= 4;
      continue;
    }
    render::screenToWorld(c.view(), c.geometry, b.x0, b.y1 + 1, xmin, ymin);
    render::screenToWorld(c.view(), c.geometry, b.x1 + 1, b.y0, xmax, ymax);
    const float size = std::max(xmax - xmin, ymax - ymin);
    const float fine = std::min(400 / std::max(size, 1e-3f), 2000.0f);
    if (pass > 0 || fine < zoom * 1.5f) return true;
    zoom = fine;  // measure again, finer
  }
  return false;
}

void drawCell(Session& c, int code, int x0, int y0) {
  // The symbol's area inside the cell: below the number, clear of the lines.
  const int ax0 = x0 + 4, ax1 = x0 + 96, ay0 = y0 + 11, ay1 = y0 + 55;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  const bool shown = symbolExtent(c, code, xmin, ymin, xmax, ymax);
  c.screen.clear();  // the measuring leaves its drawing behind

  c.screen.setViewport(x0, y0, x0 + kCellW - 2, y0 + kCellH - 2);
  if (shown) {
    const float w = std::max(xmax - xmin, 1e-3f), h = std::max(ymax - ymin, 1e-3f);
    const float zoom = std::min({float(ax1 - ax0) / w, float(ay1 - ay0) / h, 60.0f});
    // The centre of the extent goes to the centre of the area (viewport pixels).
    const float cx = float(ax0 + ax1) / 2 - float(x0), cy = float(ay0 + ay1) / 2 - float(y0);
    c.view() = {zoom, (xmin + xmax) / 2 - cx / zoom, (ymin + ymax) / 2 - (float(c.geometry.bottomRow) - cy) / zoom};
    drawSymbol(c, code, 0, 0);
  } else if (code == model::kTextSymbol) {
    // The text symbol shows the text it is given; here a word stands for it.
    c.view() = {100, 0, 0};
    render::drawText(c, "Text", 0.25f, (480.0f - 38) / 100, 0, 0.2f, kSymbolColor);
  }
  // The number, small, in the top-left corner.
  c.view() = {100, 0, 0};
  std::string number = model::numberText(float(code));
  number.erase(0, 1);
  render::setLineType(c, 0);
  render::drawText(c, number, 0.03f, (480.0f - 9) / 100, 0, 0.1f, kNumberColor);
  c.screen.resetViewport();
}

void drawPage(Session& c, int first) {
  c.screen.clear();
  for (int r = 0; r < 5; ++r)
    for (int k = 1; k <= 5; ++k) {
      const int x0 = kCellW * (k - 1), y0 = kCellH * r;
      // Each cell is drawn alone on the page: clear the page outside it afterwards.
      std::vector<uint8_t> page = c.screen.capture(0, 0, kPictureWidth - 1, 299);
      drawCell(c, first + 5 * r + k - 1, x0, y0);
      std::vector<uint8_t> cell = c.screen.capture(x0, y0, x0 + kCellW - 2, y0 + kCellH - 2);
      c.screen.clear();
      c.screen.put(0, 0, page);
      c.screen.put(x0, y0, cell);
    }
  // Lines between the cells and a frame, all inside columns 0..503.
  for (int k = 1; k < 5; ++k) c.screen.line(kCellW * k - 1, 0, kCellW * k - 1, 299, kGridColor);
  for (int r = 1; r < 5; ++r) c.screen.line(0, kCellH * r - 1, kPictureWidth - 1, kCellH * r - 1, kGridColor);
  c.screen.box(0, 0, kPictureWidth - 1, 299, kGridColor);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mkpictures DATA_DIR [PNG_DIR]\n");
    return 2;
  }
  const std::string dataDir = argv[1];
  const std::string pngDir = argc > 2 ? argv[2] : "";
  platform::MachineOptions mo;
  mo.workDir = dataDir;
  mo.dataDirs = {dataDir};
  platform::Machine machine(mo, platform::makeHeadlessBackend());
  Session c(machine);
  c.drawing.allocate(model::kMinInstances);
  machine.screen().setMode(12);
  render::geometryForMode(12, c.geometry);
  const auto a = machine.dos().loadMemoryImage("piecea.hyd");
  const auto b = machine.dos().loadMemoryImage("pieceb.hyd");
  if (!a || !b) {
    std::fprintf(stderr, "mkpictures: no symbol library in %s\n", dataDir.c_str());
    return 1;
  }
  c.library.setStarts(*a);
  c.library.setWords(*b);
  if (!render::loadFont(c, 0)) {
    std::fprintf(stderr, "mkpictures: no font txt.fnt in %s\n", dataDir.c_str());
    return 1;
  }
  c.flags.showLabels = false;
  c.drawing.instances.scale[0] = 1;
  c.drawing.instances.number[0] = 0;

  for (const bool custom : {false, true}) {
    for (int page = 1; page <= 8; ++page) {
      const std::string stem = std::string(custom ? "cc" : "c") + std::to_string(page);
      drawPage(c, (custom ? 200 : 0) + (page - 1) * 25 + 1);
      const auto halfA = c.screen.capture(0, 0, kPictureWidth - 1, kHalfA - 1);
      const auto halfB = c.screen.capture(0, kHalfA, kPictureWidth - 1, kHalfA + kHalfB - 1);
      for (const auto* half : {&halfA, &halfB}) {
        if (half->empty() || half->size() > kBufferBytes) {
          std::fprintf(stderr, "mkpictures: a half of %s does not fit the picture buffer\n", stem.c_str());
          return 1;
        }
      }
      if (!writeBytes(dataDir + "/" + stem + "-a.mnu", platform::makeMemoryImage(halfA)) ||
          !writeBytes(dataDir + "/" + stem + "-b.mnu", platform::makeMemoryImage(halfB))) {
        std::fprintf(stderr, "mkpictures: cannot write %s in %s\n", stem.c_str(), dataDir.c_str());
        return 1;
      }
      if (!pngDir.empty()) {
        // The page as the picker shows it: both halves put back on a clear screen.
        c.screen.clear();
        c.screen.put(0, 0, halfA);
        c.screen.put(0, kHalfA, halfB);
        std::vector<uint8_t> crop;
        for (int y = 0; y < 300; ++y)
          for (int x = 0; x < 505; ++x) crop.push_back(uint8_t(c.screen.getPixel(x, y)));
        if (!platform::writeIndexedPng(pngDir + "/" + stem + ".png", 505, 300, crop)) {
          std::fprintf(stderr, "mkpictures: cannot write %s/%s.png\n", pngDir.c_str(), stem.c_str());
          return 1;
        }
      }
    }
  }
  return 0;
}
