// The symbol interpreter: shape programs read out of the library once and
// drawn through the primitives, creating, finding and moving the
// instances' nodes at their pins, with labels and attribute texts.
#include "render/interpreter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/numtext.h"
#include "render/labels.h"
#include "render/primitives.h"
#include "render/stroker.h"
#include "render/text.h"

namespace vx::render {

namespace {

using model::RenderMode;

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

// A pin (op, a negative kind) at (px, py) as the mode has it: Place makes
// its node, CollectPins appends the number of the node found there to the
// pin list (0 for none; the search goes on from the last node found, at
// `start`), MovePins moves the next node of the pin list there.
void pin(model::Drawing& d, RenderMode mode, int op, float px, float py, int& start) {
  auto& nodes = d.nodes;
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

void renderInstance(Canvas& c, const model::SymbolLibrary& library, const FontTable& font, SymbolPrograms& programs,
                    const RenderFlags& flags, model::Drawing& d, int row, int symbol, int flip, int rotation, float x,
                    float y, int color) {
  if (row < 0 || size_t(row) >= d.instances.scale.size()) return;
  const int savedColor = c.pen.currentColor;
  setColor(c, color);
  penTo(c, x, y);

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
  // The pen, kept here over the program and put back on the canvas for
  // the texts, which move it, and at the end.
  float penX = x, penY = y;
  auto putPen = [&] { penTo(c, penX, penY); };
  auto takePen = [&] {
    penX = c.pen.penX;
    penY = c.pen.penY;
  };

  // The program's drawing is one shape for an output; the labels are not.
  withOutput(c, [&](auto& out) { out.beginShape(x, y); });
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
        if (mode != RenderMode::Redraw) pin(d, mode, op, x + u, y + v, start);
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
  withOutput(c, [&](auto& out) { out.endShape(); });

  if (s == 1.0f && flags.showLabels && !preview) drawLabels(c, font, d, row, symbol, f, r, x, y, color);
  setColor(c, savedColor);
}

void renderInstance(Stage s, int row, int symbol, int flip, int rotation, float x, float y, int color) {
  renderInstance(s.canvas, s.scene.library, s.scene.font, s.scene.renderer.programs, s.scene.flags, s.drawing, row,
                 symbol, flip, rotation, x, y, color);
}
}  // namespace vx::render
