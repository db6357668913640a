// symview: draws library symbols to an indexed PNG for review by eye.
//
//   symview DATADIR OUT.png            a sheet of all 400 symbols
//   symview DATADIR OUT.png N [ZOOM]   symbol N alone, ZOOM pixels a unit
//   symview DATADIR OUT.png A-B        a sheet of symbols A..B, drawn larger
//
// DATADIR holds piecea.hyd, pieceb.hyd and txt.fnt. Each symbol is drawn
// unrotated and unmirrored at scale 1 by a plain interpreter of its words
// (lines, moves, circles, arcs, fills, line types), with its pins marked
// in colour by kind (main red, pilot magenta, electrical blue, step chart
// green) and a sample of its reference label or attribute texts where the
// labelling rules put them, so clearances can be checked.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/screen.h"

namespace {

constexpr int kPaper = 15, kInk = 0, kCaption = 8, kLabel = 1, kGrid = 7;
constexpr uint16_t kPatterns[10] = {0xFFFF, 0x8888, 0xFF18, 0xFFF0, 0xF8F8,
                                    0xFCCC, 0xE4E4, 0xF788, 0xF888, 0xF924};

struct Library {
  std::vector<int16_t> start, words, font;
};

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
    if (x >= clipX0 && y >= clipY0 && x < clipX1 && y < clipY1 && x >= 0 && y >= 0 && x < w_ && y < h_)
      px_[size_t(y) * size_t(w_) + size_t(x)] = uint8_t(c);
  }
  int get(int x, int y) const {
    if (x < clipX0 || y < clipY0 || x >= clipX1 || y >= clipY1 || x < 0 || y < 0 || x >= w_ || y >= h_)
      return -1;
    return px_[size_t(y) * size_t(w_) + size_t(x)];
  }
  void line(int x1, int y1, int x2, int y2, int c, uint16_t mask = 0xFFFF) {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy, bit = 15;
    for (;;) {
      if (mask & (1u << bit)) set(x1, y1, c);
      bit = (bit + 15) % 16;
      if (x1 == x2 && y1 == y2) break;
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
  void fill(int x, int y, int border) {
    int target = get(x, y);
    if (target < 0 || target == border) return;
    std::vector<std::pair<int, int>> stack{{x, y}};
    std::vector<uint8_t> seen(px_.size(), 0);
    while (!stack.empty()) {
      auto [cx, cy] = stack.back();
      stack.pop_back();
      int v = get(cx, cy);
      if (v < 0 || v == border || seen[size_t(cy) * size_t(w_) + size_t(cx)]) continue;
      seen[size_t(cy) * size_t(w_) + size_t(cx)] = 1;
      set(cx, cy, border);
      stack.push_back({cx + 1, cy});
      stack.push_back({cx - 1, cy});
      stack.push_back({cx, cy + 1});
      stack.push_back({cx, cy - 1});
    }
  }
  int clipX0 = 0, clipY0 = 0, clipX1 = 1 << 30, clipY1 = 1 << 30;

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

// Drawing-unit view onto the canvas.
struct View {
  double ox = 0, oy = 0, zoom = 40;
  int px(double x) const { return int(std::lround(ox + x * zoom)); }
  int py(double y) const { return int(std::lround(oy - y * zoom)); }
};

void drawText(Canvas& cv, const View& v, const Library& lib, const std::string& s, double x, double y,
              double height, int color) {
  if (lib.font.empty()) return;
  auto at = [&](int ch, int j, int k) { return lib.font[size_t(((k - 1) * 55 + j) * 135 + (ch - 32)) + 1]; };
  double u = height * 0.014, a = 0;
  for (unsigned char ch : s) {
    if (ch < 32 || ch > 166) continue;
    int n = at(ch, 0, 1);
    double w = 0;
    for (int j = 1; j <= n && j <= 54; ++j) {
      double x1 = u * at(ch, j, 1), y1 = u * at(ch, j, 2), x2 = u * at(ch, j, 3), y2 = u * at(ch, j, 4);
      w = std::max({w, x1, x2});
      cv.line(v.px(x + x1 + a), v.py(y + y1), v.px(x + x2 + a), v.py(y + y2), color);
    }
    if (ch == 32) w = 60 * u;
    a += w;
  }
}

struct Box {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool empty() const { return x0 > x1; }
};

int pinColor(int kind) {
  switch (kind) {
    case -5: return 12;
    case -15: return 13;
    case -55: return 9;
    case -75: return 2;
    default: return 4;
  }
}

// Interprets the program of symbol s at (x, y) drawing units, unrotated, scale 1.
// With cv null only the extent is gathered.
void drawSymbol(Canvas* cv, const View& v, const Library& lib, int s, double x, double y, Box& box) {
  int p = lib.start[size_t(s)], end = lib.start[size_t(s) + 1];
  if (end <= p || end > 32767) return;
  double penX = x, penY = y;
  uint16_t pattern = 0xFFFF;
  auto word = [&](int i) -> int { return i >= 1 && i <= 32767 ? lib.words[size_t(i)] : 0; };
  std::vector<std::pair<double, double>> pins;
  std::vector<int> pinKinds;
  box.add(x, y);
  while (p < end) {
    ++p;
    int w = word(p), op = w / 80;
    if (op == 1 || op == 2 || op < 0) {
      double dx = word(p + 1) / 1280.0, dy = word(p + 2) / 1280.0;
      p += 2;
      if (op == 1) {
        if (cv) cv->line(v.px(penX), v.py(penY), v.px(penX + dx), v.py(penY + dy), kInk, pattern);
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
        p += 3;
      } else {
        p += 1;
      }
      auto norm = [](double a) { return a == 360 ? 360.0 : 360.0 * std::fmod((a + 3600) / 360.0, 1.0); };
      a1 = norm(a1);
      a2 = norm(a2);
      if (a2 <= a1) a2 += 360;
      int steps = std::max(8, int(r * v.zoom * (a2 - a1) / 60));
      for (int i = 0; i < steps; ++i) {
        double t1 = (a1 + (a2 - a1) * i / steps) * M_PI / 180, t2 = (a1 + (a2 - a1) * (i + 1) / steps) * M_PI / 180;
        double xa = penX + r * std::cos(t1), ya = penY + r * std::sin(t1);
        double xb = penX + r * std::cos(t2), yb = penY + r * std::sin(t2);
        if (cv) cv->line(v.px(xa), v.py(ya), v.px(xb), v.py(yb), kInk);
        box.add(xa, ya);
      }
    } else if (op == 4) {
      if (cv) cv->fill(v.px(penX), v.py(penY), kInk);
    } else if (op == 5) {
      int n = word(p + 1);
      p += 1;
      if (n >= 0 && n <= 9) pattern = kPatterns[n];
    } else if (op == 99) {
      p += 2;
      if (cv) drawText(*cv, v, lib, "Text", x, y, 0.25, kLabel);
    }
  }
  if (!cv) return;
  for (size_t i = 0; i < pins.size(); ++i) {
    int cx = v.px(pins[i].first), cy = v.py(pins[i].second), c = pinColor(pinKinds[i]);
    for (int d = -2; d <= 2; ++d) {
      cv->set(cx + d, cy, c);
      cv->set(cx, cy + d, c);
    }
  }
}

struct LabelSample {
  std::string text;
  double dx, dy, height;
};

bool in(int s, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), s) != list.end(); }
bool between(int s, int a, int b) { return s >= a && s <= b; }

// The label or attribute texts the program shows beside symbol s in
// rotation 1, unmirrored, with sample contents.
std::vector<LabelSample> labelsOf(int s) {
  auto label = [](const char* prefix, double dx, double dy) {
    return std::vector<LabelSample>{{std::string(prefix) + " 12", dx, dy, 0.1}};
  };
  if (between(s, 1, 5)) return label("C", 0, 0.375);
  if (between(s, 6, 25)) return label("PM", 0.4, 0.25);
  if (between(s, 30, 35)) return label("CND", 0, 0.35);
  if (between(s, 36, 40)) return label("R", 0.5, 0.25);
  if (between(s, 41, 50) || in(s, {111, 112, 116, 117, 120})) return label("F", 0.3, 0.5);
  if ((between(s, 51, 110) && !in(s, {95, 100}))) return label("D", 0.5, 0.5);
  if (in(s, {95, 100, 113, 114, 115, 118, 119, 122, 123, 124})) return label("I", 0.4, 0.7);
  if (in(s, {129, 134, 139, 143, 144, 148, 149})) return label("FL", 0, 0.5);
  if (in(s, {130, 135, 140, 145, 150})) return label("EL", 0, 0.5);
  if (in(s, {178, 183, 190, 195})) return {{"X12", -0.1, -0.1, 0.1}};
  if (between(s, 151, 199) && !between(s, 171, 174)) return {{"-K12", -0.15, 0.4, 0.125}};
  if (in(s, {127, 128})) return {{"12", -0.65, -0.1, 0.1}, {"S1*B2", 0, -0.1, 1.0 / 12}, {"SET Y1", 0, -0.45, 1.0 / 12}};
  if (s == 133) return {{"12", -0.65, -0.1, 0.1}, {"S1*B2", 0, -0.1, 1.0 / 12}};
  if (s == 138) return {{"12", -0.65, -0.1, 0.1}, {"S1*B2", 0, -0.1, 1.0 / 12}, {"SET Y1", 0, 0.4, 1.0 / 12}};
  if (s == 137) return {{"RESET Y1", 0.2, -0.1, 1.0 / 12}};
  return {};
}

void drawCell(Canvas& cv, const Library& lib, int s, int cx0, int cy0, int cw, int ch, double zoom, bool caption,
              bool grid) {
  Box b;
  View probe;
  drawSymbol(nullptr, probe, lib, s, 0, 0, b);
  if (b.empty()) b.add(0, 0);
  View v;
  v.zoom = zoom;
  int capH = caption ? 14 : 0;
  double mx = (b.x0 + b.x1) / 2, my = (b.y0 + b.y1) / 2;
  v.ox = cx0 + cw / 2.0 - mx * zoom;
  v.oy = cy0 + (ch - capH) / 2.0 + my * zoom;
  cv.clipX0 = cx0;
  cv.clipY0 = cy0;
  cv.clipX1 = cx0 + cw;
  cv.clipY1 = cy0 + ch;
  if (grid) {
    for (double gx = std::floor((cx0 - v.ox) / zoom * 8) / 8; v.px(gx) < cx0 + cw; gx += 0.125)
      for (double gy = std::floor((v.oy - cy0 - ch) / zoom * 8) / 8; v.py(gy) > cy0; gy += 0.125)
        cv.set(v.px(gx), v.py(gy), kGrid);
  }
  // Insertion point: a small grey cross.
  for (int d = -3; d <= 3; ++d) {
    cv.set(v.px(0) + d, v.py(0), kGrid);
    cv.set(v.px(0), v.py(0) + d, kGrid);
  }
  drawSymbol(&cv, v, lib, s, 0, 0, b);
  for (const auto& l : labelsOf(s)) drawText(cv, v, lib, l.text, l.dx, l.dy, l.height, kLabel);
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
    std::cerr << "usage: symview DATADIR OUT.png [SYMBOL [ZOOM]]\n";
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

  std::string what = argc >= 4 ? argv[3] : "";
  if (size_t dash = what.find('-'); dash != std::string::npos) {
    int first = std::atoi(what.substr(0, dash).c_str()), last = std::atoi(what.substr(dash + 1).c_str());
    if (first < 1 || last > 400 || last < first) {
      std::cerr << "a range within 1..400, please\n";
      return 2;
    }
    const int cols = 10, cw = 190, ch = 170;
    int rows = (last - first) / cols + 1;
    Canvas cv(cols * cw + 1, rows * ch + 1);
    for (int s = first; s <= last; ++s) {
      int c = (s - first) % cols, r = (s - first) / cols;
      drawCell(cv, lib, s, c * cw, r * ch, cw, ch, 50, true, false);
    }
    for (int c = 0; c <= cols; ++c) cv.line(c * cw, 0, c * cw, rows * ch, kGrid);
    for (int r = 0; r <= rows; ++r) cv.line(0, r * ch, cols * cw, r * ch, kGrid);
    return vx::platform::writeIndexedPng(argv[2], cv.width(), cv.height(), cv.pixels()) ? 0 : 1;
  }
  if (argc >= 4) {
    int s = std::atoi(argv[3]);
    double zoom = argc == 5 ? std::atof(argv[4]) : 160;
    if (s < 1 || s > 400 || zoom <= 0) {
      std::cerr << "symbol 1..400 and a positive zoom, please\n";
      return 2;
    }
    int side = int(4.5 * zoom);
    Canvas cv(side, side);
    drawCell(cv, lib, s, 0, 0, side, side, zoom, false, true);
    return vx::platform::writeIndexedPng(argv[2], cv.width(), cv.height(), cv.pixels()) ? 0 : 1;
  }
  const int cols = 20, rows = 20, cw = 120, ch = 110;
  Canvas cv(cols * cw + 1, rows * ch + 1);
  for (int s = 1; s <= 400; ++s) {
    int c = (s - 1) % cols, r = (s - 1) / cols;
    drawCell(cv, lib, s, c * cw, r * ch, cw, ch, 30, true, false);
  }
  for (int c = 0; c <= cols; ++c) cv.line(c * cw, 0, c * cw, rows * ch, kGrid);
  for (int r = 0; r <= rows; ++r) cv.line(0, r * ch, cols * cw, r * ch, kGrid);
  return vx::platform::writeIndexedPng(argv[2], cv.width(), cv.height(), cv.pixels()) ? 0 : 1;
}
