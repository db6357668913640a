// symview: draws library symbols to an indexed PNG for review by eye.
//
//   symview DATADIR OUT.png            a sheet of all 400 symbols
//   symview DATADIR OUT.png A-B        a sheet of symbols A..B, drawn larger
//   symview DATADIR OUT.png N [ZOOM]   symbol N alone on the 1/8 grid
//
// DATADIR holds piecea.hyd, pieceb.hyd and txt.fnt. Each symbol is drawn
// by the program's own renderer, unrotated and unmirrored at scale 1, with
// its reference label or attribute texts filled with samples (in blue), on
// white paper; its pins are marked in colour by kind (main red, pilot
// magenta, electrical blue, step chart green) and its insertion point by a
// grey cross, so that clearances can be checked. The larger sheets and the
// single symbol also write each pin's port name from DATADIR/ports.dat
// beside it in the pin's colour, with a "*" after a port that may stay open.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "circuit/ports.h"
#include "model/drawing.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "host/png_file.h"
#include "machine/screen.h"
#include "render/primitives.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "render/text.h"
#include "render/view.h"
#include "edit/session.h"

namespace {

// Palette indices. Paper is 15, the same index the renderer draws symbols in, which is why
// drawCell turns a 15 from the screen into kInk.
constexpr int kPaper = 15, kInk = 0, kCaption = 8, kLabel = 1, kGrid = 7;

struct Library {
  // Each table is 1-based with a zero at index 0. The program of symbol s occupies words start[s]
  // + 1 to start[s + 1].
  std::vector<int16_t> start, words, font;
};

// Reads little-endian 16-bit words into elements 1 to rows. A short image leaves zeros at the end,
// surplus words are dropped, and an unreadable or unparsable file gives nullopt.
std::optional<std::vector<int16_t>> loadWords(const std::string& path, size_t rows) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto data = vx::platform::parseMemoryImage(file);
  if (!data) return std::nullopt;
  std::vector<int16_t> w(rows + 1, 0);
  for (size_t i = 0; i + 1 < data->size() && i / 2 < rows; i += 2)
    w[i / 2 + 1] = int16_t(uint16_t((*data)[i] | ((*data)[i + 1] << 8)));
  return w;
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h), kPaper) {}
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& pixels() const { return px_; }
  void set(int x, int y, int c) {
    // The upper clip edges are exclusive and default to 1 << 30, so the canvas bounds have to be
    // tested as well.
    if (x >= clipX0 && y >= clipY0 && x < clipX1 && y < clipY1 && x >= 0 && y >= 0 && x < w_ && y < h_)
      px_[size_t(y) * size_t(w_) + size_t(x)] = uint8_t(c);
  }
  int get(int x, int y) const {
    if (x < clipX0 || y < clipY0 || x >= clipX1 || y >= clipY1 || x < 0 || y < 0 || x >= w_ || y >= h_)
      return -1;
    return px_[size_t(y) * size_t(w_) + size_t(x)];
  }
  // Bresenham's line with both ends drawn; equal ends give one pixel. The mask is a dash pattern
  // read from bit 15 downwards, one bit a pixel, starting again at 15 after bit 0.
  void line(int x1, int y1, int x2, int y2, int c, uint16_t mask = 0xFFFF) {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy, bit = 15;
    for (;;) {
      if (mask & (1u << bit)) set(x1, y1, c);
      bit = (bit + 15) % 16;
      if (x1 == x2 && y1 == y2) break;
      // Both tests below use this one value, so a single pass can step in x and in y and so move
      // diagonally.
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x1 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y1 += sy;
      }
    }
  }
  int clipX0 = 0, clipY0 = 0, clipX1 = 1 << 30, clipY1 = 1 << 30;

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

// Drawing-unit view onto the canvas.
struct View {
  // ox, oy is the pixel where drawing point (0, 0) falls. Drawing y runs up and pixel y down: with
  // oy 100 and zoom 40, y = 1 lands on row 60.
  double ox = 0, oy = 0, zoom = 40;
  int px(double x) const { return int(std::lround(ox + x * zoom)); }
  int py(double y) const { return int(std::lround(oy - y * zoom)); }
};

void drawText(Canvas& cv, const View& v, const Library& lib, const std::string& s, double x, double y,
              double height, int color) {
  if (lib.font.empty()) return;
  // The font is a table of 135 characters by 55 rows by 4 columns, characters varying fastest,
  // 29700 words in all. Row 0 of column 1 holds the stroke count, rows 1 to 54 the strokes as x1,
  // y1, x2, y2.
  auto at = [&](int ch, int j, int k) { return lib.font[size_t(((k - 1) * 55 + j) * 135 + (ch - 32)) + 1]; };
  double u = height * 0.014, a = 0;
  for (unsigned char ch : s) {
    // Codes outside 32 to 166 have no place in the table and would index another character's data.
    if (ch < 32 || ch > 166) continue;
    int n = at(ch, 0, 1);
    double w = 0;
    for (int j = 1; j <= n && j <= 54; ++j) {
      double x1 = u * at(ch, j, 1), y1 = u * at(ch, j, 2), x2 = u * at(ch, j, 3), y2 = u * at(ch, j, 4);
      // A character advances by its rightmost stroke end. A space has no such extent to go by, so
      // it gets a fixed 60 font units below.
      w = std::max({w, x1, x2});
      cv.line(v.px(x + x1 + a), v.py(y + y1), v.px(x + x2 + a), v.py(y + y2), color);
    }
    if (ch == 32) w = 60 * u;
    a += w;
  }
}

struct Box {
  // The box starts inside out, so the first add sets all four sides, and empty() holds until then.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool empty() const { return x0 > x1; }
};

// The kinds are the negative operation codes that drawSymbol collects; a code not listed here is
// drawn in 4.
int pinColor(int kind) {
  switch (kind) {
    case -5: return 12;
    case -15: return 13;
    case -55: return 9;
    case -75: return 2;
    default: return 4;
  }
}

// Interprets the program of symbol s at (x, y) drawing units, unrotated,
// scale 1, for its extent; with a canvas it marks the pins on it.
void drawSymbol(Canvas* cv, const View& v, const Library& lib, int s, double x, double y, Box& box,
                const vx::circuit::PortTable* ports = nullptr) {
  int p = lib.start[size_t(s)], end = lib.start[size_t(s) + 1];
  if (end <= p || end > 32767) return;
  double penX = x, penY = y;
  auto word = [&](int i) -> int { return i >= 1 && i <= 32767 ? lib.words[size_t(i)] : 0; };
  std::vector<std::pair<double, double>> pins;
  std::vector<int> pinKinds;
  box.add(x, y);
  while (p < end) {
    ++p;
    const int op = word(p) / 80;
    if (op == 1 || op == 2 || op < 0) {
      double dx = word(p + 1) / 1280.0, dy = word(p + 2) / 1280.0;
      if (op == 1) {
        box.add(penX, penY);
        box.add(penX + dx, penY + dy);
      }
      if (op == 1 || op == 2) {
        penX += dx;
        penY += dy;
      } else {
        pins.push_back({x + dx, y + dy});
        pinKinds.push_back(op);
        box.add(x + dx, y + dy);
      }
    } else if (op == 3 || op == 31) {
      double r = word(p + 1) / 1280.0;
      double a1 = 0, a2 = 360;
      if (op == 31) {
        a1 = word(p + 2) / 80.0;
        a2 = word(p + 3) / 80.0;
      }
      auto norm = [](double a) { return a == 360 ? 360.0 : 360.0 * std::fmod((a + 3600) / 360.0, 1.0); };
      a1 = norm(a1);
      a2 = norm(a2);
      if (a2 <= a1) a2 += 360;
      for (int i = 0; i <= 16; ++i) {
        double t = (a1 + (a2 - a1) * i / 16) * M_PI / 180;
        box.add(penX + r * std::cos(t), penY + r * std::sin(t));
      }
    }
    p += vx::model::operandCount(op);
  }
  if (!cv) return;
  for (size_t i = 0; i < pins.size(); ++i) {
    int cx = v.px(pins[i].first), cy = v.py(pins[i].second), c = pinColor(pinKinds[i]);
    for (int d = -2; d <= 2; ++d) {
      cv->set(cx + d, cy, c);
      cv->set(cx, cy + d, c);
    }
    if (ports) {
      const int n = int(pins.size()), k = int(i);
      std::string name = vx::circuit::portName(*ports, s, k, n);
      if (vx::circuit::portMayBeOpen(*ports, s, k, n)) name += "*";
      // About 9 pixels high, up and to the right of the cross.
      const double h = 9 / v.zoom;
      drawText(*cv, v, lib, name, pins[i].first + 3 / v.zoom, pins[i].second + 3 / v.zoom, h / 0.88, c);
    }
  }
}

void drawPins(Canvas& cv, const View& v, const Library& lib, int s, Box& box, const vx::circuit::PortTable* ports) {
  drawSymbol(&cv, v, lib, s, 0, 0, box, ports);
}

bool in(int s, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), s) != list.end(); }
bool between(int s, int a, int b) { return s >= a && s <= b; }

// The attribute record a sample instance (number 12) of symbol s carries.
std::string sampleRecord(int s) {
  const std::string sep1(1, vx::model::kSep1), sep2(1, vx::model::kSep2);
  if (s == vx::model::kTextSymbol) return "Text";
  if (s == 137) return " " + sep1 + " " + sep2 + "RESET Y1";
  if (in(s, {127, 128, 133, 138})) return "12" + sep1 + "S1*B2" + sep2 + "SET Y1";
  // These four lie inside 151 to 199, so they must be tested before that range.
  if (in(s, {178, 183, 190, 195})) return "X12";
  if (between(s, 151, 199)) return "-K12";
  return "";
}

constexpr int kScreenW = 640, kScreenH = 480;

// Draws symbol s into the cell at (cx0, cy0), cw x ch pixels, as large as
// fits up to maxZoom pixels a unit: the program's renderer draws it on the
// emulated screen (labels first in colour 9, then the symbol alone in 15
// over them), and the cell is copied from there onto the paper.
void drawCell(Canvas& cv, vx::Session& c, const Library& lib, int s, int cx0, int cy0, int cw, int ch,
              double maxZoom, bool caption, bool grid, const vx::circuit::PortTable* ports) {
  Box b;
  View probe;
  drawSymbol(nullptr, probe, lib, s, 0, 0, b);
  if (b.empty()) b.add(0, 0);
  const int capH = caption ? 14 : 0;
  const int areaH = std::min(ch - capH, kScreenH), areaW = std::min(cw, kScreenW);
  const double w = std::max(b.x1 - b.x0, 0.25), h = std::max(b.y1 - b.y0, 0.25);
  const double zoom = std::min({maxZoom, (areaW - 16) / w, (areaH - 16) / h});
  const double mx = (b.x0 + b.x1) / 2, my = (b.y0 + b.y1) / 2;
  View v;
  v.zoom = zoom;
  v.ox = cx0 + areaW / 2.0 - mx * zoom;
  v.oy = cy0 + areaH / 2.0 + my * zoom;
  cv.clipX0 = cx0;
  cv.clipY0 = cy0;
  cv.clipX1 = cx0 + cw;
  cv.clipY1 = cy0 + ch;
  if (grid && zoom * 0.125 > 6) {
    for (double gx = std::ceil((cx0 - v.ox) / zoom * 8) / 8; v.px(gx) < cx0 + cw; gx += 0.125)
      for (double gy = std::ceil((v.oy - cy0 - ch) / zoom * 8) / 8; v.py(gy) > cy0; gy += 0.125)
        cv.set(v.px(gx), v.py(gy), kGrid);
  }
  for (int d = -3; d <= 3; ++d) {
    cv.set(v.px(0) + d, v.py(0), kGrid);
    cv.set(v.px(0), v.py(0) + d, kGrid);
  }

  c.screen.clear();
  c.view() = {float(zoom), float(mx - kScreenW / 2.0 / zoom), float(my - kScreenH / 2.0 / zoom)};
  c.drawing.textStore.clear();
  if (std::string r = sampleRecord(s); !r.empty()) vx::model::appendRecord(c.drawing.textStore, 12, r);
  c.drawing.instances.number[0] = 12;
  c.drawing.instances.scale[0] = s == vx::model::kTextSymbol ? 0.25f : 1.0f;
  c.flags.renderMode = vx::model::RenderMode::Redraw;
  c.flags.previewMode = false;
  for (bool labels : {true, false}) {
    c.flags.showLabels = labels;
    vx::render::setLineType(c, 0);
    vx::render::renderInstance(c, 0, s, 1, 1, 0, 0, labels ? 9 : 15);
  }
  const int sx0 = kScreenW / 2 - areaW / 2, sy0 = kScreenH / 2 - areaH / 2;
  for (int j = 0; j < areaH; ++j)
    for (int i = 0; i < areaW; ++i) {
      int p = c.screen.getPixel(sx0 + i, sy0 + j);
      if (p > 0) cv.set(cx0 + i, cy0 + j, p == 15 ? kInk : p == 9 ? kLabel : p);
    }

  // Pins, from the program words.
  Box unused;
  drawPins(cv, v, lib, s, unused, ports);
  if (caption) {
    View t;
    t.zoom = 1;
    t.ox = cx0 + 3;
    t.oy = cy0 + ch - 3;
    drawText(cv, t, lib, std::to_string(s), 0, 0, 10, kCaption);
  }
  cv.clipX0 = cv.clipY0 = 0;
  cv.clipX1 = cv.clipY1 = 1 << 30;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::cerr << "usage: symview DATADIR OUT.png [SYMBOL [ZOOM] | FIRST-LAST]\n";
    return 2;
  }
  std::string dir = argv[1];
  Library lib;
  auto a = loadWords(dir + "/piecea.hyd", 405);
  auto b = loadWords(dir + "/pieceb.hyd", 32767);
  if (!a || !b) {
    std::cerr << dir << ": piecea.hyd and pieceb.hyd must be memory images\n";
    return 1;
  }
  lib.start = *a;
  lib.words = *b;
  if (auto f = loadWords(dir + "/txt.fnt", 29700)) lib.font = *f;
  std::optional<vx::circuit::PortTable> ports;
  if (std::ifstream pf(dir + "/" + vx::circuit::kPortFile); pf) {
    std::string text((std::istreambuf_iterator<char>(pf)), std::istreambuf_iterator<char>());
    ports = vx::circuit::parsePortTable(text);
  }

  // The program's session, headless, in screen mode 12, with the library and font.
  vx::platform::MachineOptions mo;
  mo.workDir = dir;
  mo.dataDirs = {dir};
  vx::platform::Machine machine(mo, vx::platform::makeHeadlessBackend());
  vx::Session c(machine);
  c.drawing.allocate(vx::model::kMinInstances);
  machine.screen().setMode(12);
  vx::render::geometryForMode(12, c.geometry);
  c.library.setStarts(*machine.dos().loadMemoryImage("piecea.hyd"));
  c.library.setWords(*machine.dos().loadMemoryImage("pieceb.hyd"));
  if (!vx::render::loadFont(c, 0)) {
    std::cerr << dir << ": no font txt.fnt\n";
    return 1;
  }

  std::string what = argc >= 4 ? argv[3] : "";
  auto sheet = [&](int first, int last, int cols, int cw, int ch, double zoom, const vx::circuit::PortTable* names) {
    int rows = (last - first) / cols + 1;
    Canvas cv(cols * cw + 1, rows * ch + 1);
    for (int s = first; s <= last; ++s) {
      int col = (s - first) % cols, row = (s - first) / cols;
      drawCell(cv, c, lib, s, col * cw, row * ch, cw, ch, zoom, true, false, names);
    }
    for (int k = 0; k <= cols; ++k) cv.line(k * cw, 0, k * cw, rows * ch, kGrid);
    for (int r = 0; r <= rows; ++r) cv.line(0, r * ch, cols * cw, r * ch, kGrid);
    return vx::platform::writeIndexedPng(argv[2], cv.width(), cv.height(), cv.pixels()) ? 0 : 1;
  };
  // (The sheet of all 400 is too small for the names.)
  if (what.empty()) return sheet(1, 400, 20, 120, 110, 40, nullptr);
  if (size_t dash = what.find('-'); dash != std::string::npos) {
    int first = std::atoi(what.substr(0, dash).c_str()), last = std::atoi(what.substr(dash + 1).c_str());
    if (first < 1 || last > 400 || last < first) {
      std::cerr << "a range within 1..400, please\n";
      return 2;
    }
    return sheet(first, last, 10, 190, 170, 60, ports ? &*ports : nullptr);
  }
  int s = std::atoi(what.c_str());
  double zoom = argc == 5 ? std::atof(argv[4]) : 120;
  if (s < 1 || s > 400 || zoom <= 0) {
    std::cerr << "symbol 1..400 and a positive zoom, please\n";
    return 2;
  }
  Canvas cv(kScreenW, kScreenH);
  drawCell(cv, c, lib, s, 0, 0, kScreenW, kScreenH, zoom, false, true, ports ? &*ports : nullptr);
  return vx::platform::writeIndexedPng(argv[2], cv.width(), cv.height(), cv.pixels()) ? 0 : 1;
}
