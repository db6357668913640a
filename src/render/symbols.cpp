// The symbol interpreter and the full redraw: shape programs drawn through
// the primitives (and creating, finding and moving the instances' nodes),
// reference labels and attribute texts, wires with their dash rule and the
// hops where wires cross, and the dotted preview under the pointer.
#include "render/symbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/numtext.h"
#include "render/primitives.h"
#include "render/stroker.h"
#include "render/text.h"
#include "platform/mouse.h"
#include "shell/context.h"
#include "shell/pointer.h"

namespace vx::render {

namespace {

using model::RenderMode;

// ---------------------------------------------------------------------------
// Labels and attribute texts

struct Range {
  int lo, hi;
};

bool inRanges(int s, std::initializer_list<Range> ranges) {
  for (const Range& r : ranges)
    if (s >= r.lo && s <= r.hi) return true;
  return false;
}

// An offset (dx, dy) per rotation 1..4; dx is multiplied by g where marked.
struct Off {
  float dx;
  bool g;
  float dy;
};
using Offsets = Off[4];

struct LabelRule {
  std::initializer_list<Range> symbols;
  const char* prefix;
  Offsets at;
};

const LabelRule kLabels[] = {
    {{{1, 5}}, "C", {{0, false, 0.375f}, {-0.375f, true, 0}, {0, false, -0.375f}, {0.375f, true, 0}}},
    {{{6, 25}}, "PM", {{0.4f, true, 0.25f}, {-0.25f, true, 0.4f}, {-0.4f, true, -0.25f}, {0.25f, true, -0.4f}}},
    {{{30, 35}}, "CND", {{0, false, 0.35f}, {-0.35f, true, 0}, {0, false, -0.35f}, {0.35f, true, 0}}},
    {{{36, 40}}, "R", {{0.5f, true, 0.25f}, {-0.25f, true, 0.5f}, {-0.5f, true, -0.25f}, {0.25f, true, -0.5f}}},
    {{{41, 50}, {111, 112}, {116, 117}, {120, 120}},
     "F",
     {{0.3f, true, 0.5f}, {-0.5f, true, 0.3f}, {-0.3f, true, -0.5f}, {0.5f, true, -0.3f}}},
    {{{51, 94}, {96, 99}, {101, 110}},
     "D",
     {{0.5f, true, 0.5f}, {-0.5f, true, 0.5f}, {-0.5f, true, -0.5f}, {0.5f, true, -0.5f}}},
    {{{95, 95}, {100, 100}, {113, 115}, {118, 119}, {122, 124}},
     "I",
     {{0.4f, true, 0.7f}, {-0.7f, true, 0.4f}, {-0.4f, true, -0.7f}, {0.7f, true, -0.4f}}},
    {{{129, 129}, {134, 134}, {139, 139}, {143, 144}, {148, 149}},
     "FL",
     {{0, false, 0.5f}, {-0.5f, true, 0}, {0, false, -0.5f}, {0.5f, true, 0}}},
    {{{130, 130}, {135, 135}, {140, 140}, {145, 145}, {150, 150}},
     "EL",
     {{0, false, 0.5f}, {-0.5f, true, 0}, {0, false, -0.5f}, {0.5f, true, 0}}},
};

// Which part of the record an attribute text shows.
enum class Field { Whole, First, Second, Third };

struct TextRule {
  std::initializer_list<Range> symbols;
  Field field;
  float height;
  Offsets at;
};

const TextRule kTexts[] = {
    {{{151, 170}, {175, 177}, {179, 182}, {184, 189}, {191, 194}, {196, 199}},
     Field::Whole,
     1.0f / 8.0f,
     {{-0.15f, true, 0.4f}, {-0.4f, true, -0.15f}, {0.15f, false, -0.4f}, {0.4f, true, 0.15f}}},
    {{{178, 178}, {183, 183}, {190, 190}, {195, 195}},
     Field::Whole,
     1.0f / 10.0f,
     {{-0.1f, false, -0.1f}, {0.1f, false, -0.1f}, {0.1f, false, 0.1f}, {-0.1f, false, 0.1f}}},
    {{{127, 128}, {133, 133}, {138, 138}},
     Field::First,
     1.0f / 10.0f,
     {{-0.65f, false, -0.1f}, {0.1f, false, -0.65f}, {0.65f, false, 0.1f}, {-0.1f, false, 0.65f}}},
    {{{127, 128}, {133, 133}, {138, 138}},
     Field::Second,
     1.0f / 12.0f,
     {{0, false, -0.1f}, {0.1f, false, 0}, {0, false, 0.1f}, {-0.1f, false, 0}}},
    {{{127, 128}},
     Field::Third,
     1.0f / 12.0f,
     {{0, false, -0.45f}, {0.45f, false, 0}, {0, false, 0.45f}, {-0.45f, false, 0}}},
    {{{138, 138}},
     Field::Third,
     1.0f / 12.0f,
     {{0, false, 0.4f}, {-0.4f, false, 0}, {0, false, -0.4f}, {0.4f, false, 0}}},
    {{{137, 137}},
     Field::Third,
     1.0f / 12.0f,
     {{0.2f, false, -0.1f}, {-0.1f, false, 0.2f}, {-0.2f, false, 0.1f}, {0.1f, false, -0.2f}}},
};

// The label rule (or -1) and the text rules (a bit each) of a symbol,
// looked up once for every symbol the rules can name (all of theirs are
// below 200; any other symbol has none).
struct RuleSet {
  int label = -1;
  unsigned texts = 0;
};
constexpr int kRuledSymbols = 256;
static_assert(std::size(kTexts) <= 32);

const RuleSet& rulesFor(int symbol) {
  static const auto table = [] {
    std::array<RuleSet, kRuledSymbols> t{};
    for (int s = 0; s < kRuledSymbols; ++s) {
      for (size_t i = 0; i < std::size(kLabels) && t[size_t(s)].label < 0; ++i)
        if (inRanges(s, kLabels[i].symbols)) t[size_t(s)].label = int(i);
      for (size_t i = 0; i < std::size(kTexts); ++i)
        if (inRanges(s, kTexts[i].symbols)) t[size_t(s)].texts |= 1u << i;
    }
    return t;
  }();
  static const RuleSet none;
  return symbol >= 0 && symbol < kRuledSymbols ? table[size_t(symbol)] : none;
}

// Draws the reference label or the attribute texts of an instance.
void drawLabels(Canvas& c, const FontTable& font, const model::Drawing& d, int row, int symbol, int flip, int rotation,
                float x, float y, int color) {
  const float g = flip == 1 ? 1.0f : flip == -1 ? -2.0f : 0.0f;
  const float angle = float(90 * (rotation - 1));
  const bool known = rotation >= 1 && rotation <= 4;
  auto place = [&](const Offsets& at, float& px, float& py) {
    px = x;
    py = y;
    if (!known) return;
    const Off& o = at[rotation - 1];
    px = x + (o.g ? o.dx * g : o.dx);
    py = y + o.dy;
  };
  const float number = d.instances.number[size_t(row)];
  const RuleSet& rules = rulesFor(symbol);
  if (rules.label >= 0) {
    const LabelRule& rule = kLabels[rules.label];
    float px, py;
    place(rule.at, px, py);
    drawText(c, font, std::string(rule.prefix) + model::numberText(number), px, py, angle, 1.0f / 10.0f, color);
    return;
  }
  bool haveText = false;
  std::string whole;
  std::vector<std::string> parts;
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    if (!(rules.texts >> i & 1)) continue;
    const TextRule& rule = kTexts[i];
    if (!haveText) {
      whole = model::recordText(d.textStore, number);
      parts = model::splitFields(whole, 3);
      haveText = true;
    }
    const std::string& text = rule.field == Field::Whole    ? whole
                              : rule.field == Field::First  ? parts[0]
                              : rule.field == Field::Second ? parts[1]
                                                            : parts[2];
    float px, py;
    place(rule.at, px, py);
    drawText(c, font, text, px, py, angle, rule.height, color);
  }
}

// ---------------------------------------------------------------------------
// Pin list

// Takes the first number off the front of the pin list; false when the
// list holds no more numbers.
bool takePin(std::string& list, int& node) {
  size_t i = 0;
  while (i < list.size() && list[i] == ' ') ++i;
  if (i == list.size()) return false;
  size_t j = i;
  while (j < list.size() && list[j] != ' ') ++j;
  node = int(model::numericValue(list.substr(i, j - i)));
  list.erase(0, j);
  return true;
}

// The operations of a symbol's program, read as the interpreter steps
// through its words: runs of op-0 words passed over, each operation taken
// with its operands, and a stop at the end of the program or where an
// operation's operands would reach past the last word. Read once, and
// again whenever the words read or the symbol's bounds have changed.
const std::vector<SymbolPrograms::Op>& programOf(SymbolPrograms& programs, const model::SymbolLibrary& lib, int symbol) {
  static const std::vector<SymbolPrograms::Op> none;
  constexpr int kLastWord = model::SymbolLibrary::kWordRows;
  if (symbol < 1 || symbol + 1 > model::SymbolLibrary::kStartRows) return none;
  auto& all = programs.bySymbol;
  if (all.empty()) all.resize(size_t(model::SymbolLibrary::kStartRows) + 1);
  SymbolPrograms::Program& g = all[size_t(symbol)];
  const int16_t start = lib.symbolStart[size_t(symbol)], next = lib.symbolStart[size_t(symbol) + 1];
  if (g.read && g.start == start && g.next == next &&
      (g.words.empty() || std::equal(g.words.begin(), g.words.end(), lib.shapeWords.begin() + (start + 1))))
    return g.ops;

  g.read = true;
  g.start = start;
  g.next = next;
  g.ops.clear();
  int last = start;  // the last row read
  auto word = [&](int i) -> int {
    last = std::max(last, i);
    return lib.shapeWords[size_t(i)];
  };
  int p = start;
  const int end = std::min<int>(next, kLastWord);
  while (p >= 0 && p < end) {
    // A run of op-0 words does nothing: passed over in one go (a damaged
    // library can hold thousands of them between two symbol starts).
    while (p < end && unsigned(word(p + 1) + 79) <= 158u) ++p;
    if (p >= end) break;
    p += 1;
    const int op = word(p) / 80;
    const int operands = model::operandCount(op);
    if (p + operands > kLastWord) break;
    SymbolPrograms::Op o{int16_t(op), 0, 0, 0, {0, 0, 0, 0}};
    if (op != 99) {  // a text's two words are passed over unread
      if (operands >= 1) o.a = int16_t(word(p + 1));
      if (operands >= 2) o.b = int16_t(word(p + 2));
      if (operands >= 3) o.c = int16_t(word(p + 3));
    }
    o.units[0] = wordUnits(o.a);
    o.units[1] = wordUnits(-o.a);
    o.units[2] = wordUnits(o.b);
    o.units[3] = wordUnits(-o.b);
    g.ops.push_back(o);
    p += operands;
  }
  g.words.clear();
  if (last > start) g.words.assign(lib.shapeWords.begin() + (start + 1), lib.shapeWords.begin() + (last + 1));
  return g.ops;
}

}  // namespace

// ---------------------------------------------------------------------------
// The interpreter

void renderInstance(Canvas& c, const model::SymbolLibrary& library, const FontTable& font, SymbolPrograms& programs,
                    const RenderFlags& flags, model::Drawing& d, int row, int symbol, int flip, int rotation, float x,
                    float y, int color) {
  if (row < 0 || size_t(row) >= d.instances.scale.size()) return;
  const int savedColor = c.pen.currentColor;
  setColor(c, color);
  penTo(c, x, y);

  auto& nodes = d.nodes;
  const int f = flip, r = rotation;
  const float s = d.instances.scale[size_t(row)];
  const bool preview = flags.previewMode;
  const RenderMode mode = flags.renderMode;

  int start = 1;  // where CollectPins looks for the next pin's node
  auto shapeUnits = [&](int v) -> float { return wordUnits(v) * s; };
  Stroker stroke(c);
  // The rotation and flip as a matrix on the program's offsets:
  // rotation 2 takes (dx, dy) to (-f dy, dx), 3 to (-f dx, -dy), 4 to
  // (f dy, -dx), any other to (f dx, dy).
  struct Turn {
    int xx, xy, yx, yy;
  };
  const Turn turn = r == 2 ? Turn{0, -f, 1, 0} : r == 3 ? Turn{-f, 0, 0, -1} : r == 4 ? Turn{0, f, -1, 0} : Turn{f, 0, 0, 1};
  // With a flip of 1 or -1 each turned offset is one of a, -a, b and -b:
  // which ones, as indices into an operation's units.
  const bool unitFlip = f == 1 || f == -1;
  const int flipped = f == 1 ? 0 : 1;
  const int ix = r == 2 ? 3 - flipped : r == 3 ? 1 - flipped : r == 4 ? 2 + flipped : flipped;
  const int iy = r == 2 ? 0 : r == 3 ? 3 : r == 4 ? 1 : 2;
  // The pen's pixel, while the pen stands where the last line ended.
  bool penMapped = false;
  Pixel penPixel{0, 0};
  // The pen, kept here over the program and put back in the context for
  // the texts, which move it, and at the end.
  float penX = x, penY = y;
  auto putPen = [&] { penTo(c, penX, penY); };
  auto takePen = [&] {
    penX = c.pen.penX;
    penY = c.pen.penY;
  };

  for (const SymbolPrograms::Op& o : programOf(programs, library, symbol)) {
    const int op = o.op;
    // Pins and line types leave the pen where it is; anything else but a
    // line may move it.
    penMapped &= (op == 1) | (op == 5) | (op < 0);
    if (op == 1 || op == 2 || op < 0) {
      float u, v;
      if (unitFlip) [[likely]] {
        u = o.units[ix] * s;
        v = o.units[iy] * s;
      } else {
        const int X = turn.xx * o.a + turn.xy * o.b, Y = turn.yx * o.a + turn.yy * o.b;
        u = shapeUnits(X);
        v = shapeUnits(Y);
      }
      if (op == 1) {
        const float x1 = penX, y1 = penY, x2 = x1 + u, y2 = y1 + v;
        const Pixel a = penMapped ? penPixel : stroke.map()(x1, y1);
        penPixel = stroke.map()(x2, y2);
        penMapped = true;
        stroke.segment(x1, y1, x2, y2, a, penPixel);
        penX = x2;
        penY = y2;
      } else if (op == 2) {
        penX += u;
        penY += v;
      } else {
        const float px = x + u, py = y + v;
        switch (mode) {
          case RenderMode::Place:
            if (d.nodeCount < d.nodeCapacity()) {
              ++d.nodeCount;
              nodes.kind[size_t(d.nodeCount)] = float(op);
              nodes.x[size_t(d.nodeCount)] = px;
              nodes.y[size_t(d.nodeCount)] = py;
            }
            break;
          case RenderMode::CollectPins: {
            int found = 0;
            for (int j = start; j <= d.nodeCount; ++j) {
              if (nodes.x[size_t(j)] == px && nodes.y[size_t(j)] == py) {
                found = j;
                break;
              }
            }
            // A pin without a node keeps its place in the list as 0.
            d.pinList += model::numberText(float(found));
            if (found) start = found;
            break;
          }
          case RenderMode::MovePins: {
            int n = 0;
            if (takePin(d.pinList, n) && n >= 1 && n <= d.nodeCount) {
              nodes.x[size_t(n)] = px;
              nodes.y[size_t(n)] = py;
            }
            break;
          }
          case RenderMode::Redraw: break;
        }
      }
    } else if (op == 3) {
      const float rho = o.units[0] * s;
      // (Both leave the pen at the centre, where it stands.)
      if (preview) {
        box(c, penX - rho, penY - rho, penX + rho, penY + rho);
        penTo(c, penX, penY);
      } else {
        circle(c, penX, penY, rho);
      }
    } else if (op == 4) {
      if (!preview) fill(c, penX, penY, color);
    } else if (op == 5) {
      const int n = o.a;
      if (!preview) setLineType(c, n, 0);
    } else if (op == 31) {
      const float rho = o.units[0] * s;
      const float a1 = float(o.b) / 80.0f, a2 = float(o.c) / 80.0f;
      if (!preview) {
        const float base = float(90 * (r - 1));
        float A1 = base + a1, A2 = base + a2;
        if (f == -1) std::tie(A1, A2) = std::pair(180.0f - A2, 180.0f - A1);
        arc(c, penX, penY, A1, A2, rho);  // (the pen stays at the centre)
      }
    } else if (op == 99) {
      if (!preview) {
        const float number = d.instances.number[size_t(row)];
        putPen();
        drawText(c, font, model::recordText(d.textStore, number), x, y, float(90 * (r - 1)), s, color);
        takePen();
      }
    }
  }
  putPen();

  if (s == 1.0f && flags.showLabels && !preview) drawLabels(c, font, d, row, symbol, f, r, x, y, color);
  setColor(c, savedColor);
}

void renderInstance(Context& c, int row, int symbol, int flip, int rotation, float x, float y, int color) {
  renderInstance(c.canvas, c.library, c.font, c.renderer.programs, c.flags, c.drawing, row, symbol, flip, rotation, x,
                 y, color);
}

// ---------------------------------------------------------------------------
// The full redraw

namespace {

using WireEnds = RedrawScratch::WireEnds;

// The dash rule: by the kinds of the wire's end nodes.
WireEnds wireEnds(float x1, float y1, float x2, float y2, float kinds) {
  const bool dashed = model::dashedKindSum(kinds);
  return {x1, y1, x2, y2, true, dashed, std::min(x1, x2), std::fabs(x2 - x1), std::min(y1, y2), std::fabs(y2 - y1)};
}

// The crossing test of the hop rule, shared by both searches so that they
// decide with the same arithmetic: a vertical leg at vx from vlo over vlen
// strictly crosses a horizontal leg at hy from hlo over hlen. (Without
// short cuts: which way it goes cannot be foreseen.)
inline bool legsCross(float vx, float vlo, float vlen, float hy, float hlo, float hlen) {
  const float d1 = vx - hlo, d2 = hy - vlo;
  return (0 < d1) & (d1 < hlen) & (0 < d2) & (d2 < vlen);
}
// m's vertical leg crosses k's horizontal leg:
inline bool verticalOverHorizontal(const WireEnds& m, const WireEnds& k) {
  return legsCross(m.x2, m.vlo, m.vlen, k.y1, k.hlo, k.hlen);
}
// m's horizontal leg crosses k's vertical leg:
inline bool horizontalOverVertical(const WireEnds& m, const WireEnds& k) {
  return legsCross(k.x2, k.vlo, k.vlen, m.y1, m.hlo, m.hlen);
}

constexpr float kHop = 1.0f / 16.0f;
const ArcAngles& rightHalf() {
  static const ArcAngles a = arcAngles(270, 90);
  return a;
}
const ArcAngles& upperHalf() {
  static const ArcAngles a = arcAngles(0, 180);
  return a;
}

// The hop of a vertical leg at x over a horizontal leg at y: a gap cut in
// the vertical leg, a half circle to the right and the crossing point.
void hopOverHorizontal(Canvas& c, float x, float y) {
  const int color = c.pen.currentColor, type = c.pen.lineType;
  const uint16_t pattern = c.pen.linePattern;
  setLineType(c, 0);
  setColor(c, 0);
  line(c, x, y - kHop, x, y + kHop);
  c.pen.lineType = type;
  c.pen.linePattern = pattern;
  setColor(c, color);
  arcAndCentre(c, x, y, rightHalf(), kHop);
}
void hopOverVertical(Canvas& c, float x, float y) {
  const int color = c.pen.currentColor, type = c.pen.lineType;
  const uint16_t pattern = c.pen.linePattern;
  setLineType(c, 0);
  setColor(c, 0);
  line(c, x - kHop, y, x + kHop, y);
  c.pen.lineType = type;
  c.pen.linePattern = pattern;
  setColor(c, color);
  arcAndCentre(c, x, y, upperHalf(), kHop);
}

// The wire legs indexed by position: a grid of cells over all wire ends,
// numbered column by column; each cell lists, in wire order, the wires
// whose horizontal leg passes through it. The cell of a coordinate is a
// monotone function of it, so a vertical leg that strictly crosses a
// horizontal one shares a cell with it, and only one: the cell at the
// vertical leg's column and the horizontal leg's row. Each vertical leg is
// tested, with the exact test of the plain search, against the horizontal
// legs of the cells it passes (one after the other in the lists, as the
// cells of a column are), and the hops found are put in the order the
// plain search draws them.
class LegIndex {
 public:
  // Builds in the buffers of `s` (grown as needed, never shrunk).
  LegIndex(const std::vector<WireEnds>& w, RedrawScratch& s) : w_(w), s_(s) {
    float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    int count = 0;
    for (const WireEnds& e : w) {
      if (!e.valid) continue;
      ++count;
      x0 = std::min({x0, e.x1, e.x2});
      x1 = std::max({x1, e.x1, e.x2});
      y0 = std::min({y0, e.y1, e.y2});
      y1 = std::max({y1, e.y1, e.y2});
    }
    n_ = std::clamp(int(std::sqrt(double(count))), 1, 256);
    last_ = float(n_ - 1);
    x0_ = x0;
    y0_ = y0;
    sx_ = x1 > x0 ? float(n_) / (x1 - x0) : 0.0f;
    sy_ = y1 > y0 ? float(n_) / (y1 - y0) : 0.0f;
    buildHorizontal();
    findHops();
  }

  // Calls visit(m, kind) for the earlier wires m < k whose legs cross
  // those of wire k, in the order of the plain search: by m, and for one m
  // the vertical-over-horizontal hop first.
  template <typename Visit>
  void crossings(int k, Visit visit) const {
    for (int i = s_.hopStart[size_t(k)]; i < s_.hopStart[size_t(k) + 1]; ++i)
      visit(s_.hopOrder[size_t(i)] >> 1, s_.hopOrder[size_t(i)] & 1);
  }

 private:
  using Leg = RedrawScratch::Leg;
  using Cells = RedrawScratch::Cells;
  using Hop = RedrawScratch::Hop;

  // Clamped in float, then truncated: the same cell as clamping the
  // integer (every t from n_ - 1 on truncates to n_ - 1), without a branch.
  int cell(float v, float base, float scale) const {
    float t = (v - base) * scale;
    t = t > 0 ? t : 0.0f;
    t = t < last_ ? t : last_;
    return int(t);
  }
  // The cells of wire m's horizontal leg, a column apart in its row; none
  // for a leg of no length (it crosses nothing) or a wire left out.
  Cells horizontalCells(const WireEnds& e) const {
    if (!e.valid || !(e.hlen > 0)) return {0, 0};
    const int row = cell(e.y1, y0_, sy_);
    const int ca = cell(e.hlo, x0_, sx_), cb = cell(std::max(e.x1, e.x2), x0_, sx_);
    return {ca * n_ + row, cb - ca + 1};
  }
  // A leg passes one to three cells: all three are counted and filled every
  // time, the second and third in cells of their own past the grid when the
  // leg has no such cell (their contents are never read), so that no branch
  // turns on how many cells a leg has. Only a longer leg loops for the rest.
  int slot(const Cells& r, int i) const {
    const int spare = n_ * n_ + i - 1;
    const int inside = -int(i < r.count);
    return (cellAt(r, i) & inside) | (spare & ~inside);
  }
  // The i-th cell of a horizontal leg: a column, n_ cells, further on.
  int cellAt(const Cells& r, int i) const { return r.first + i * n_; }
  // Counts, then fills, the cells of every horizontal leg (in wire order).
  void buildHorizontal() {
    std::vector<int>& start = s_.hStart;
    std::vector<Cells>& cells = s_.hCells;
    std::vector<Leg>& list = s_.hList;
    start.assign(size_t(n_) * size_t(n_) + 3, 0);
    cells.resize(w_.size());
    for (size_t m = 0; m < w_.size(); ++m) {
      const Cells r = horizontalCells(w_[m]);
      cells[m] = r;
      if (r.count == 0) continue;
      ++start[size_t(r.first) + 1];
      ++start[size_t(slot(r, 1)) + 1];
      ++start[size_t(slot(r, 2)) + 1];
      for (int i = 3; i < r.count; ++i) ++start[size_t(cellAt(r, i)) + 1];
    }
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    list.resize(size_t(start.back()));
    std::vector<int>& fillAt = s_.fillAt;
    fillAt.assign(start.begin(), start.end() - 1);
    for (size_t m = 0; m < w_.size(); ++m) {
      const Cells r = cells[m];
      if (r.count == 0) continue;
      const WireEnds& e = w_[m];
      const Leg leg{int(m), e.y1, e.hlo, e.hlen};
      list[size_t(fillAt[size_t(r.first)]++)] = leg;
      list[size_t(fillAt[size_t(slot(r, 1))]++)] = leg;
      list[size_t(fillAt[size_t(slot(r, 2))]++)] = leg;
      for (int i = 3; i < r.count; ++i) list[size_t(fillAt[size_t(cellAt(r, i))]++)] = leg;
    }
  }
  // Tests every vertical leg against the horizontal legs of the cells it
  // passes and sorts the hops found by wire, then by the other wire and
  // the kind.
  void findHops() {
    std::vector<Hop>& found = s_.found;
    size_t n = 0;
    const std::vector<int>& start = s_.hStart;
    const Leg* const legs = s_.hList.data();
    for (size_t m = 0; m < w_.size(); ++m) {
      const WireEnds& e = w_[m];
      if (!e.valid || !(e.vlen > 0)) continue;
      const int col = cell(e.x2, x0_, sx_);
      const int ra = cell(e.vlo, y0_, sy_), rb = cell(std::max(e.y1, e.y2), y0_, sy_);
      const int vm = int(m);
      // The leg's cells are rows ra..rb of its column: their lists lie
      // one after the other.
      const size_t top = size_t(col) * size_t(n_);
      const int h0 = start[top + size_t(ra)], h1 = start[top + size_t(rb) + 1];
      // Room for every pair, so that a pair is written without a branch on
      // the test.
      if (found.size() < n + size_t(h1 - h0)) found.resize(std::max(n + size_t(h1 - h0), 2 * found.size()));
      Hop* const out = found.data();
      for (int j = h0; j < h1; ++j) {
        const Leg& h = legs[j];
        const bool hit = legsCross(e.x2, e.vlo, e.vlen, h.at, h.lo, h.len) & (vm != h.m);
        out[n] = {vm, h.m, 0};  // put in order below, once found
        n += hit;
      }
    }
    // The later wire is drawn with the hop over the earlier one.
    for (size_t i = 0; i < n; ++i) {
      const int v = found[i].k, h = found[i].m;
      found[i] = {std::max(v, h), std::min(v, h), int(v > h)};
    }
    std::vector<int>& hopStart = s_.hopStart;
    hopStart.assign(w_.size() + 1, 0);
    for (size_t i = 0; i < n; ++i) ++hopStart[size_t(found[i].k) + 1];
    for (size_t i = 1; i < hopStart.size(); ++i) hopStart[i] += hopStart[i - 1];
    std::vector<int>& fillAt = s_.fillAt;
    fillAt.assign(hopStart.begin(), hopStart.end() - 1);
    std::vector<int>& order = s_.hopOrder;
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[size_t(fillAt[size_t(found[i].k)]++)] = 2 * found[i].m + found[i].kind;
    // Few hops to a wire: sorted in place by insertion.
    for (size_t k = 0; k + 1 < hopStart.size(); ++k) {
      for (int i = hopStart[k] + 1; i < hopStart[k + 1]; ++i) {
        const int key = order[size_t(i)];
        int j = i;
        for (; j > hopStart[k] && order[size_t(j) - 1] > key; --j) order[size_t(j)] = order[size_t(j) - 1];
        order[size_t(j)] = key;
      }
    }
  }

  const std::vector<WireEnds>& w_;
  RedrawScratch& s_;
  int n_ = 1;
  float last_ = 0;  // the last row or column, n_ - 1
  float x0_ = 0, y0_ = 0, sx_ = 0, sy_ = 0;
};

// Wire ends of every node referred to by a junction instance, found lazily:
// the first node at each position and the number of wire ends on each node.
class JunctionCounts {
 public:
  explicit JunctionCounts(const model::Drawing& d) : d_(d) {}
  // The number of wire ends on the first node at (x, y); -1 when no node is there.
  int endsAt(float x, float y) {
    if (std::isnan(x) || std::isnan(y)) return -1;
    // A drawing shows few junctions: the first ones are looked up straight
    // in the tables, and only a drawing with many gets the map.
    if (!built_ && ++lookups_ <= kDirectLookups) return endsDirect(x, y);
    if (!built_) build();
    const auto it = first_.find(key(x, y));
    return it == first_.end() ? -1 : ends_[size_t(it->second)];
  }

 private:
  static uint64_t key(float x, float y) {
    x += 0.0f;  // -0 and 0 are the same position
    y += 0.0f;
    uint32_t a, b;
    std::memcpy(&a, &x, 4);
    std::memcpy(&b, &y, 4);
    return uint64_t(a) << 32 | b;
  }
  void build() {
    built_ = true;
    for (int j = d_.nodeCount; j >= 1; --j) {
      const float x = d_.nodes.x[size_t(j)], y = d_.nodes.y[size_t(j)];
      if (!std::isnan(x) && !std::isnan(y)) first_[key(x, y)] = j;
    }
    ends_.assign(size_t(d_.nodeCount) + 1, 0);
    for (int w = 1; w <= d_.wireCount; ++w) {
      const int a = d_.wires.fromNode[size_t(w)], b = d_.wires.toNode[size_t(w)];
      if (a >= 1 && a <= d_.nodeCount) ++ends_[size_t(a)];
      if (b >= 1 && b <= d_.nodeCount) ++ends_[size_t(b)];
    }
  }
  int endsDirect(float x, float y) const {
    int first = 0;
    for (int j = 1; j <= d_.nodeCount && !first; ++j)
      if (d_.nodes.x[size_t(j)] == x && d_.nodes.y[size_t(j)] == y) first = j;
    if (!first) return -1;
    return countOf(d_.wires.fromNode.data() + 1, d_.wireCount, first) +
           countOf(d_.wires.toNode.data() + 1, d_.wireCount, first);
  }
  // How many of v[0..n) are `key`; eight at a time where the machine can.
  static int countOf(const int16_t* v, int n, int key) {
    if (key < INT16_MIN || key > INT16_MAX) return 0;
    int total = 0, i = 0;
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi16(int16_t(key));
    while (i + 8 <= n) {
      // Each lane counts up to 4096 matches before the sums are taken out.
      const int stop = std::min(n - 7, i + 8 * 4096);
      __m128i lanes = _mm_setzero_si128();
      for (; i < stop; i += 8)
        lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)), k));
      alignas(16) int32_t sums[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_madd_epi16(lanes, _mm_set1_epi16(1)));
      total += sums[0] + sums[1] + sums[2] + sums[3];
    }
#endif
    for (; i < n; ++i) total += v[i] == key;
    return total;
  }
  static constexpr int kDirectLookups = 16;
  const model::Drawing& d_;
  int lookups_ = 0;
  bool built_ = false;
  std::unordered_map<uint64_t, int> first_;
  std::vector<int> ends_;
};

// Walks the wires in table order as the redraw draws them: onWire(k, ends)
// for each wire that is drawn, then onHop(k, m, kind) for each hop on it in
// drawing order (kind 0: m's vertical leg over k's horizontal leg, 1: m's
// horizontal leg over k's vertical leg).
template <typename OnWire, typename OnHop>
void walkWires(const model::Drawing& d, const ViewState& view, bool showHops, bool all, HopSearch search,
               RedrawScratch& scratch, OnWire onWire, OnHop onHop) {
  const CullWindow win = visibleWindow(view);
  // Ends of every wire; a wire whose end names no node is left out.
  std::vector<WireEnds>& ends = scratch.ends;
  ends.assign(size_t(d.wireCount) + 1, WireEnds{0, 0, 0, 0, false, false, 0, 0, 0, 0});
  bool finite = true;
  for (int k = 1; k <= d.wireCount; ++k) {
    const int a = d.wires.fromNode[size_t(k)], b = d.wires.toNode[size_t(k)];
    if (a < 1 || a > d.nodeCount || b < 1 || b > d.nodeCount) continue;
    WireEnds& e = ends[size_t(k)];
    e = wireEnds(d.nodes.x[size_t(a)], d.nodes.y[size_t(a)], d.nodes.x[size_t(b)], d.nodes.y[size_t(b)],
                 d.nodes.kind[size_t(a)] + d.nodes.kind[size_t(b)]);
    if (!std::isfinite(e.x1) || !std::isfinite(e.y1) || !std::isfinite(e.x2) || !std::isfinite(e.y2)) finite = false;
  }
  const bool hops = showHops && view.zoom > 25 && d.wireCount > 1;
  // The index needs finite positions; any other drawing takes the plain search.
  std::optional<LegIndex> index;
  if (hops && search == HopSearch::Indexed && finite) index.emplace(ends, scratch);

  for (int k = 1; k <= d.wireCount; ++k) {
    const WireEnds& e = ends[size_t(k)];
    if (!e.valid) continue;
    const bool hVisible =
        win.containsY(e.y1) && (win.containsX(e.x2) || win.containsX(e.x1) ||
                                (std::min(e.x1, e.x2) < win.xmin && std::max(e.x1, e.x2) > win.xmax));
    const bool vVisible =
        win.containsX(e.x2) && (win.containsY(e.y2) || win.containsY(e.y1) ||
                                (std::min(e.y1, e.y2) < win.ymin && std::max(e.y1, e.y2) > win.ymax));
    if (!hVisible && !vVisible && !all) continue;
    onWire(k, e);
    if (!hops || k == 1) continue;
    if (index) {
      index->crossings(k, [&](int m, int kind) { onHop(k, m, kind, ends[size_t(m)], e); });
    } else {
      for (int m = 1; m <= k; ++m) {
        const WireEnds& o = ends[size_t(m)];
        if (!o.valid) continue;
        if (verticalOverHorizontal(o, e)) onHop(k, m, 0, o, e);
        if (horizontalOverVertical(o, e)) onHop(k, m, 1, o, e);
      }
    }
  }
}

}  // namespace

std::vector<HopPair> hopPairs(const Context& c, HopSearch search) {
  RedrawScratch scratch;
  return hopPairs(c, search, scratch);
}

std::vector<HopPair> hopPairs(const Context& c, HopSearch search, RedrawScratch& scratch) {
  return hopPairs(c.drawing, c.view(), c.flags.showHops, search, scratch);
}

std::vector<HopPair> hopPairs(const model::Drawing& d, const ViewState& view, bool showHops, HopSearch search,
                              RedrawScratch& scratch) {
  std::vector<HopPair> out;
  walkWires(
      d, view, showHops, false, search, scratch, [](int, const WireEnds&) {},
      [&](int k, int m, int kind, const WireEnds&, const WireEnds&) { out.push_back({k, m, kind}); });
  return out;
}

void redrawAll(Context& c) { redrawAll(c, HopSearch::Indexed); }

void redrawAll(Context& c, HopSearch search) {
  platform::hidePointer(c.machine);
  redrawAll(c.canvas, c.library, c.font, c.renderer, c.flags, c.snap, c.drawing, search);
  platform::showPointer(c.machine);
}

void redrawAll(Canvas& c, const model::SymbolLibrary& library, const FontTable& font, RendererState& state,
               RenderFlags& flags, SnapState& snap, model::Drawing& d, HopSearch search) {
  c.screen.clear();
  if (flags.renderMode != RenderMode::CollectPins) {
    drawGrid(c, snap, flags.gridVisible, 1.0f / 8.0f, true);
    drawGrid(c, snap, false, 1.0f / 32.0f, true);
  }
  flags.renderMode = RenderMode::Redraw;
  const CullWindow win = visibleWindow(c.view);
  const bool all = c.sink != nullptr;

  JunctionCounts junctions(d);
  for (int i = 1; i <= d.instanceCount; ++i) {
    const auto& t = d.instances;
    const size_t r = size_t(i);
    if (!all && !win.contains(t.x[r], t.y[r])) continue;
    const int symbol = t.symbol[r];
    if (model::isJunction(symbol) && junctions.endsAt(t.x[r], t.y[r]) == 2) continue;
    renderInstance(c, library, font, state.programs, flags, d, i, symbol, t.flip[r], t.rotation[r], t.x[r], t.y[r],
                   t.color[r]);
  }

  const int savedColor = c.pen.currentColor, savedType = c.pen.lineType;
  const uint16_t savedPattern = c.pen.linePattern;
  Stroker stroke(c);
  const double hopRx = double(c.view.zoom) * kHop;
  const double hopRy = double(c.geometry.yAspect) * c.view.zoom * kHop;
  const ArcAngles &right = rightHalf(), &upper = upperHalf();
  // The two hop shapes, worked out once for all the hops (null: drawn as arcs).
  const auto rightShape = c.screen.smallArc(hopRx, hopRy, right.r1, right.r2);
  const auto upperShape = c.screen.smallArc(hopRx, hopRy, upper.r1, upper.r2);
  walkWires(
      d, c.view, flags.showHops, all, search, state.redrawScratch,
      [&](int, const WireEnds& e) {
        setColor(c, 11);
        setLineType(c, e.dashed ? 4 : 0);
        // Both legs meet at the corner (x2, y1): four coordinates to map.
        const ViewMap& map = stroke.map();
        const Pixel a{map.px(e.x1), map.py(e.y1)}, corner{map.px(e.x2), a.y}, b{corner.x, map.py(e.y2)};
        stroke.line(e.x1, e.y1, e.x2, e.y1, a, corner);
        stroke.line(e.x2, e.y1, e.x2, e.y2, corner, b);
      },
      [&](int, int, int kind, const WireEnds& m, const WireEnds& k) {
        if (all) {
          if (kind == 0)
            hopOverHorizontal(c, m.x2, k.y1);
          else
            hopOverVertical(c, k.x2, m.y1);
          return;
        }
        // On the screen alone: the same pixels as the hop functions, with
        // the view and the hop's radii taken once for all the hops.
        const ViewMap& map = stroke.map();
        const float x = kind == 0 ? m.x2 : k.x2, y = kind == 0 ? k.y1 : m.y1;
        const Pixel centre = map(x, y);
        if (kind == 0)
          c.screen.line(centre.x, map.py(y - kHop), centre.x, map.py(y + kHop), 0, 0xFFFF);
        else
          c.screen.line(map.px(x - kHop), centre.y, map.px(x + kHop), centre.y, 0, 0xFFFF);
        const auto& shape = kind == 0 ? rightShape : upperShape;
        if (shape) {
          c.screen.stampArcAndCentre(centre.x, centre.y, *shape, c.pen.currentColor);
        } else {
          const ArcAngles& half = kind == 0 ? right : upper;
          c.screen.arc(centre.x, centre.y, hopRx, hopRy, half.r1, half.r2, c.pen.currentColor);
          c.screen.setPixel(centre.x, centre.y, c.pen.currentColor);
        }
        c.pen.penX = x;
        c.pen.penY = y;
      });
  c.pen.currentColor = savedColor;
  c.pen.lineType = savedType;
  c.pen.linePattern = savedPattern;
  flags.renderMode = RenderMode::Place;
}

void redrawInto(Context& c, EntitySink& sink) {
  const bool gridWas = c.flags.gridVisible, hopsWas = c.flags.showHops;
  EntitySink* const sinkWas = c.canvas.sink;
  c.flags.gridVisible = false;
  c.flags.showHops = false;
  c.canvas.sink = &sink;
  redrawAll(c);
  c.canvas.sink = sinkWas;
  c.flags.gridVisible = gridWas;
  c.flags.showHops = hopsWas;
}

// ---------------------------------------------------------------------------
// The placement preview

void previewAt(Context& c, int symbol, int flip, int rotation, int row, int& buttons, float& x, float& y) {
  readPointer(c, buttons, x, y);
  if (x == c.flags.previewX && y == c.flags.previewY) return;
  c.flags.previewMode = true;
  c.flags.renderMode = RenderMode::Redraw;
  const int type = c.pen.lineType;
  const uint16_t pattern = c.pen.linePattern;
  setLineType(c, 10, 0x1111);
  hidePointer(c);
  renderInstance(c, row, symbol, flip, rotation, c.flags.previewX, c.flags.previewY, 0);
  renderInstance(c, row, symbol, flip, rotation, x, y, 12);
  showPointer(c);
  c.pen.lineType = type;
  c.pen.linePattern = pattern;
  c.flags.previewX = x;
  c.flags.previewY = y;
  c.flags.previewMode = false;
  c.flags.renderMode = RenderMode::Place;
}

}  // namespace vx::render
