// mkfont: builds the stroke font "txt.fnt" from a Hershey font file (.jhf).
//
//   mkfont FONT.jhf OUT.fnt
//
// The .jhf file holds the printable ASCII characters 32..126 in order, one
// glyph a record: a 5-digit number, a 3-digit vertex count, the left and
// right bearing, then vertex pairs; every coordinate is a letter whose
// offset from 'R' is the value, " R" lifts the pen, and y grows downward.
//
// Each glyph is turned into straight strokes in font units (0.014 x the text
// height): y upward from the baseline, scaled so that capitals are about
// 0.9 of the text height, and x shifted so that the strokes start after a
// left side bearing that carries the whole inter-character gap of the
// Hershey design (the program advances by the largest stroke x and adds no
// gap of its own). Codes 128..166 are the code page 437 letters, composed
// from a base letter and an accent. No character has more than 54 strokes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "machine/dos.h"

namespace {

constexpr int kFirst = 32, kLast = 166, kChars = 135, kRows = 55, kMaxStrokes = 54;
constexpr int kScale = 3;     // Hershey unit -> font units: capitals 21 -> 63 (0.88 h)
constexpr int kBaseline = 9;  // Hershey y of the baseline

struct Pt {
  int x, y;  // Hershey units, y downward
};
using Polyline = std::vector<Pt>;

struct Glyph {
  int left = 0, right = 0;  // bearings, Hershey units
  std::vector<Polyline> lines;
  int minX() const {
    int m = 1000;
    for (auto& l : lines)
      for (auto& p : l) m = std::min(m, p.x);
    return m == 1000 ? 0 : m;
  }
  int maxX() const {
    int m = -1000;
    for (auto& l : lines)
      for (auto& p : l) m = std::max(m, p.x);
    return m == -1000 ? 0 : m;
  }
  int strokes() const {
    int n = 0;
    for (auto& l : lines) n += std::max<int>(0, int(l.size()) - 1);
    return n;
  }
};

// Reads the records of a .jhf file; a record may run over several lines.
std::vector<Glyph> readJhf(const std::string& path) {
  std::ifstream in(path);
  std::vector<Glyph> out;
  std::string line, rec;
  std::vector<std::string> records;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 8 && !rec.empty()) {
      // A new record starts when the number field is filled in.
      bool isStart = line[4] != ' ' && std::isdigit(static_cast<unsigned char>(line[4]));
      size_t need = 0;
      if (!rec.empty()) need = 8 + 2 * size_t(std::stoi(rec.substr(5, 3)));
      if (isStart && rec.size() >= need) {
        records.push_back(rec);
        rec.clear();
      }
    }
    rec += line;
  }
  if (!rec.empty()) records.push_back(rec);
  for (const auto& r : records) {
    if (r.size() < 10) continue;
    int count = std::stoi(r.substr(5, 3));
    Glyph g;
    g.left = r[8] - 'R';
    g.right = r[9] - 'R';
    Polyline cur;
    for (int i = 1; i < count && 8 + 2 * size_t(i) + 1 < r.size(); ++i) {
      char a = r[8 + 2 * size_t(i)], b = r[9 + 2 * size_t(i)];
      if (a == ' ' && b == 'R') {
        if (!cur.empty()) g.lines.push_back(cur);
        cur.clear();
        continue;
      }
      cur.push_back({a - 'R', b - 'R'});
    }
    if (!cur.empty()) g.lines.push_back(cur);
    out.push_back(g);
  }
  return out;
}

// Drops the polyline vertex whose removal moves the outline least, until
// the glyph fits the stroke limit.
void simplify(Glyph& g, int limit) {
  while (g.strokes() > limit) {
    double best = 1e9;
    size_t bl = 0, bp = 0;
    for (size_t l = 0; l < g.lines.size(); ++l) {
      auto& pl = g.lines[l];
      for (size_t p = 1; p + 1 < pl.size(); ++p) {
        double ax = pl[p - 1].x, ay = pl[p - 1].y, bx = pl[p + 1].x, by = pl[p + 1].y;
        double px = pl[p].x, py = pl[p].y;
        double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
        double d = len > 0 ? std::fabs((px - ax) * dy - (py - ay) * dx) / len : std::hypot(px - ax, py - ay);
        if (d < best) {
          best = d;
          bl = l;
          bp = p;
        }
      }
    }
    if (best == 1e9) break;
    g.lines[bl].erase(g.lines[bl].begin() + long(bp));
  }
}

Glyph shifted(const Glyph& g, int dx, int dy = 0) {
  Glyph r = g;
  for (auto& l : r.lines)
    for (auto& p : l) {
      p.x += dx;
      p.y += dy;
    }
  r.left += dx;
  r.right += dx;
  return r;
}

void append(Glyph& g, const Glyph& more) {
  for (auto& l : more.lines) g.lines.push_back(l);
}

// Accent strokes centred on x = cx, for a lowercase (x-height) or a capital base.
enum class Accent { Acute, Grave, Circumflex, Diaeresis, Ring, Tilde, Cedilla, None };

std::vector<Polyline> accent(Accent a, int cx, bool capital) {
  int yb = capital ? -14 : -7;  // bottom of the accent
  int yt = yb - 3;
  std::vector<Polyline> r;
  switch (a) {
    case Accent::Acute: r.push_back({{cx - 1, yb}, {cx + 2, yt}}); break;
    case Accent::Grave: r.push_back({{cx + 1, yb}, {cx - 2, yt}}); break;
    case Accent::Circumflex: r.push_back({{cx - 3, yb}, {cx, yt}, {cx + 3, yb}}); break;
    case Accent::Diaeresis:
      r.push_back({{cx - 3, yb - 1}, {cx - 2, yb - 2}, {cx - 3, yb - 3}, {cx - 4, yb - 2}, {cx - 3, yb - 1}});
      r.push_back({{cx + 3, yb - 1}, {cx + 4, yb - 2}, {cx + 3, yb - 3}, {cx + 2, yb - 2}, {cx + 3, yb - 1}});
      break;
    case Accent::Ring: {
      Polyline o;
      int cy = yb - 2;
      const int ox[] = {0, 1, 2, 2, 1, 0, -1, -2, -2, -1, 0}, oy[] = {2, 2, 1, -1, -2, -2, -2, -1, 1, 2, 2};
      for (int i = 0; i < 11; ++i) o.push_back({cx + ox[i], cy + oy[i]});
      r.push_back(o);
      break;
    }
    case Accent::Tilde: r.push_back({{cx - 4, yb - 1}, {cx - 2, yt}, {cx + 2, yb}, {cx + 4, yt + 1}}); break;
    case Accent::Cedilla: r.push_back({{cx, 9}, {cx, 11}, {cx + 2, 12}, {cx + 2, 13}, {cx, 14}, {cx - 2, 14}}); break;
    case Accent::None: break;
  }
  return r;
}

struct Composite {
  int code;
  char base;
  Accent accent;
};

// Code page 437 letters 128..166 built from a base letter and an accent.
constexpr Composite kAccented[] = {
    {128, 'C', Accent::Cedilla},    {129, 'u', Accent::Diaeresis}, {130, 'e', Accent::Acute},
    {131, 'a', Accent::Circumflex}, {132, 'a', Accent::Diaeresis}, {133, 'a', Accent::Grave},
    {134, 'a', Accent::Ring},       {135, 'c', Accent::Cedilla},   {136, 'e', Accent::Circumflex},
    {137, 'e', Accent::Diaeresis},  {138, 'e', Accent::Grave},     {139, 'i', Accent::Diaeresis},
    {140, 'i', Accent::Circumflex}, {141, 'i', Accent::Grave},     {142, 'A', Accent::Diaeresis},
    {143, 'A', Accent::Ring},       {144, 'E', Accent::Acute},     {147, 'o', Accent::Circumflex},
    {148, 'o', Accent::Diaeresis},  {149, 'o', Accent::Grave},     {150, 'u', Accent::Circumflex},
    {151, 'u', Accent::Grave},      {152, 'y', Accent::Diaeresis}, {153, 'O', Accent::Diaeresis},
    {154, 'U', Accent::Diaeresis},  {160, 'a', Accent::Acute},     {161, 'i', Accent::Acute},
    {162, 'o', Accent::Acute},      {163, 'u', Accent::Acute},     {164, 'n', Accent::Tilde},
    {165, 'N', Accent::Tilde},
};

// Builds the glyphs 128..166 from the ASCII ones.
std::map<int, Glyph> compose(const std::vector<Glyph>& ascii) {
  auto base = [&](char c) { return ascii[size_t(c - 32)]; };
  std::map<int, Glyph> out;
  for (const auto& k : kAccented) {
    Glyph g = base(k.base);
    if (k.base == 'i') g.lines = {g.lines.back()};  // dotless i under the accent
    bool capital = k.base >= 'A' && k.base <= 'Z';
    int cx = (g.minX() + g.maxX()) / 2;
    if (k.accent == Accent::Cedilla) cx = (g.minX() + g.maxX()) / 2 + 1;
    for (auto& l : accent(k.accent, cx, capital)) g.lines.push_back(l);
    out[k.code] = g;
  }
  // Ligatures: the second letter follows the first with their strokes overlapping.
  auto ligature = [&](char a, char b, int overlap) {
    Glyph g = base(a), h = base(b);
    Glyph r = g;
    r.lines.clear();
    append(r, g);
    int dx = g.maxX() - h.minX() - overlap;
    append(r, shifted(h, dx));
    r.right = h.right + dx;
    return r;
  };
  out[145] = ligature('a', 'e', 4);  // ae
  out[146] = ligature('A', 'E', 8);  // AE
  {
    Glyph g = base('c');  // cent: c with a vertical bar
    int cx = (g.minX() + g.maxX()) / 2;
    g.lines.push_back({{cx, -8}, {cx, 12}});
    out[155] = g;
  }
  {
    Glyph g;  // pound sign
    g.left = -9;
    g.right = 9;
    g.lines = {{{5, -10}, {3, -12}, {0, -12}, {-2, -10}, {-3, -6}, {-3, 6}, {-5, 9}, {6, 9}},
               {{-7, -1}, {3, -1}}};
    out[156] = g;
  }
  {
    Glyph g = base('Y');  // yen: Y with two bars
    int cx = (g.minX() + g.maxX()) / 2;
    g.lines.push_back({{cx - 5, 0}, {cx + 5, 0}});
    g.lines.push_back({{cx - 5, 4}, {cx + 5, 4}});
    out[157] = g;
  }
  out[158] = ligature('P', 't', 2);  // peseta: Pt
  {
    Glyph g = base('f');  // florin: f with a descender
    g.lines.push_back({{g.minX(), 13}, {g.minX() + 2, 14}, {g.minX() + 4, 12}, {g.minX() + 5, 5}});
    out[159] = g;
  }
  {
    Glyph g = base('a');  // feminine ordinal: small raised a, underlined
    Glyph s = g;
    for (auto& l : s.lines)
      for (auto& p : l) {
        p.x = p.x * 2 / 3;
        p.y = (p.y - 9) * 2 / 3 - 4;
      }
    s.left = g.left * 2 / 3;
    s.right = g.right * 2 / 3;
    s.lines.push_back({{s.minX(), -1}, {s.maxX(), -1}});
    out[166] = s;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkfont FONT.jhf OUT.fnt\n";
    return 2;
  }
  std::vector<Glyph> ascii = readJhf(argv[1]);
  if (ascii.size() < 95) {
    std::cerr << argv[1] << ": expected the 95 printable ASCII characters, found " << ascii.size() << "\n";
    return 1;
  }
  std::map<int, Glyph> glyphs;
  for (int c = 32; c <= 126; ++c) glyphs[c] = ascii[size_t(c - 32)];
  // Code 127 takes the font's extra glyph when it has one (a small ring in
  // the simplex font), else a small house outline as the console shows it.
  if (ascii.size() > 95) {
    glyphs[127] = ascii[95];
  } else {
    Glyph g;
    g.left = -8;
    g.right = 8;
    g.lines = {{{-6, 9}, {-6, -2}, {0, -8}, {6, -2}, {6, 9}, {-6, 9}}};
    glyphs[127] = g;
  }
  for (auto& [c, g] : compose(ascii)) glyphs[c] = g;

  std::vector<int16_t> table(size_t(kChars) * kRows * 4, 0);
  auto at = [&](int ch, int j, int k) -> int16_t& {
    return table[size_t(((k - 1) * kRows + j) * kChars + (ch - kFirst))];
  };
  for (int c = kFirst; c <= kLast; ++c) {
    auto it = glyphs.find(c);
    if (it == glyphs.end()) {
      std::cerr << "character " << c << " has no glyph\n";
      return 1;
    }
    Glyph g = it->second;
    simplify(g, kMaxStrokes);
    // Left side bearing: both Hershey side gaps, so the advance (the largest
    // stroke x) already holds the whole space between two letters.
    // Every glyph but the underscore (which joins its neighbours) keeps at
    // least one Hershey unit of space on each side.
    if (c != '_' && !g.lines.empty()) {
      g.left = std::min(g.left, g.minX() - 1);
      g.right = std::max(g.right, g.maxX() + 1);
    }
    // The space between letters is the Hershey design's, but at most 7
    // units: its digits are all as wide as the widest, which leaves a "1"
    // standing far from its neighbours.
    int gaps = std::min(7, (g.minX() - g.left) + (g.right - g.maxX()));
    int shift = gaps - g.minX();
    int n = 0;
    for (auto& l : g.lines)
      for (size_t p = 0; p + 1 < l.size(); ++p) {
        ++n;
        at(c, n, 1) = int16_t((l[p].x + shift) * kScale);
        at(c, n, 2) = int16_t((kBaseline - l[p].y) * kScale);
        at(c, n, 3) = int16_t((l[p + 1].x + shift) * kScale);
        at(c, n, 4) = int16_t((kBaseline - l[p + 1].y) * kScale);
      }
    at(c, 0, 1) = int16_t(n);
  }
  std::vector<uint8_t> bytes;
  for (int16_t w : table) {
    bytes.push_back(uint8_t(uint16_t(w) & 0xFF));
    bytes.push_back(uint8_t(uint16_t(w) >> 8));
  }
  auto image = vx::platform::makeMemoryImage(bytes);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot write the file\n";
    return 1;
  }
  return 0;
}
