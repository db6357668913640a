// Lines and texts of a picture as line and text symbols of a block.
#include "files/line_block.h"

#include <algorithm>
#include <cmath>

#include "model/drawing.h"

namespace vx::files {

namespace {

struct BlockBuilder {
  Block b;
  model::TextStore store;
  int number = 0;

  void instance(int symbol, float x, float y, float scale, int color, int rotation = 1) {
    BlockInstance in;
    in.symbol = symbol;
    in.rotation = rotation;
    in.color = color;
    in.dx = x;
    in.dy = y;
    in.scale = scale;
    in.number = float(++number);
    b.instances.push_back(in);
  }
  // A line across or up, from its lower or left end.
  void across(float x1, float x2, float y, int color) {
    if (x1 != x2) instance(kLineAcrossSymbol, std::min(x1, x2), y, std::fabs(x2 - x1), color);
  }
  void up(float x, float y1, float y2, int color) {
    if (y1 != y2) instance(kLineUpSymbol, x, std::min(y1, y2), std::fabs(y2 - y1), color);
  }
  void line(const Picture::Item& it) {
    const float dx = it.x2 - it.x1, dy = it.y2 - it.y1;
    if (dy == 0) return across(it.x1, it.x2, it.y1, it.color);
    if (dx == 0) return up(it.x1, it.y1, it.y2, it.color);
    // A staircase: treads across, risers up, each end on the line.
    const double longest = std::max(std::fabs(double(dx)), std::fabs(double(dy)));
    const int n = int(std::min(4096.0, std::ceil(longest / double(kStairTread) - 1e-6)));
    float x = it.x1, y = it.y1;
    for (int i = 1; i <= n; ++i) {
      const float nx = float(double(it.x1) + double(dx) * i / n), ny = float(double(it.y1) + double(dy) * i / n);
      across(x, nx, y, it.color);
      up(nx, y, ny, it.color);
      x = nx, y = ny;
    }
  }
  void text(const Picture::Text& t) {
    if (t.text.empty()) return;
    // The text symbol writes its text at its insertion point, as high as
    // its scale, turned by its rotation's quarter turns.
    const int quarter = int(std::lround(t.angle / 90.0f)) & 3;
    instance(kTextBlockSymbol, t.x, t.y, t.height, t.color, 1 + quarter);
    model::appendRecord(store, float(number), t.text);
    b.texts += model::wholeRecord(store, float(number));
  }
};

}  // namespace

Block lineBlock(const Picture& p) {
  // Which items some shape holds.
  std::vector<bool> inShape(p.items.size(), false);
  for (const Picture::Shape& s : p.shapes)
    for (uint32_t i = s.first; i < s.first + s.count && i < p.items.size(); ++i) inShape[i] = true;
  BlockBuilder out;
  // Sloped lines in groups of a thick line's strokes: the lowest and the
  // highest of each.
  struct Thick {
    Picture::Item low, high;
  };
  std::vector<Thick> sloped;
  for (size_t i = 0; i < p.items.size(); ++i) {
    const Picture::Item& it = p.items[i];
    if (it.kind != Picture::Kind::Line || inShape[i]) continue;
    if (it.x1 == it.x2 || it.y1 == it.y2) {
      out.line(it);
      continue;
    }
    bool joined = false;
    for (Thick& t : sloped) {
      const Picture::Item& o = t.low;
      if (o.x1 != it.x1 || o.x2 != it.x2 || o.y2 - o.y1 != it.y2 - it.y1 || o.color != it.color) continue;
      if (std::fabs(o.y1 - it.y1) >= 1.0f / 16.0f || std::fabs(t.high.y1 - it.y1) >= 1.0f / 16.0f) continue;
      if (it.y1 < t.low.y1) t.low = it;
      if (it.y1 > t.high.y1) t.high = it;
      joined = true;
      break;
    }
    if (!joined) sloped.push_back({it, it});
  }
  for (const Thick& t : sloped) {
    out.line(t.low);
    if (t.high.y1 != t.low.y1) out.line(t.high);
  }
  for (const Picture::Text& t : p.texts) out.text(t);
  return std::move(out.b);
}

}  // namespace vx::files
