// The full redraw: every visible instance through the interpreter, the
// wires with their dash rule, and the hops where wires cross, found through
// an index of the wire legs by position (or, for a drawing whose positions
// the index cannot take, by comparing every earlier wire); into the
// canvas's output, or into another output on a canvas of its own.
#include "render/redraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "machine/mouse.h"
#include "render/interpreter.h"
#include "render/primitives.h"
#include "render/stroker.h"

namespace vx::render {

using model::RenderMode;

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
  JunctionCounts(const model::Drawing& d, RedrawScratch& s) : d_(d), slots_(s.nodeSlots), ends_(s.nodeEnds) {}
  // The number of wire ends on the first node at (x, y); -1 when no node is there.
  int endsAt(float x, float y) {
    if (std::isnan(x) || std::isnan(y)) return -1;
    // A drawing shows few junctions: the first ones are looked up straight
    // in the tables, and only a drawing with many gets the table.
    if (!built_ && ++lookups_ <= kDirectLookups) return endsDirect(x, y);
    if (!built_) build();
    for (size_t h = slotOf(x, y);; h = (h + 1) & mask_) {
      const int j = slots_[h];
      if (j == 0) return -1;
      if (d_.nodes.x[size_t(j)] == x && d_.nodes.y[size_t(j)] == y) return ends_[size_t(j)];
    }
  }

 private:
  // The home slot of a position (-0 and 0 are the same position).
  size_t slotOf(float x, float y) const {
    x += 0.0f;
    y += 0.0f;
    uint32_t a, b;
    std::memcpy(&a, &x, 4);
    std::memcpy(&b, &y, 4);
    return size_t((uint64_t(a) << 32 | b) * 0x9E3779B97F4A7C15ull >> (64 - bits_));
  }
  // Every node with a position into a table at most half full, the first
  // of each position only; the wire ends counted on every node. In the
  // scratch's buffers: a redraw allocates nothing once they have grown.
  void build() {
    built_ = true;
    bits_ = 4;
    while ((size_t(1) << bits_) < 2 * size_t(std::max(d_.nodeCount, 1))) ++bits_;
    mask_ = (size_t(1) << bits_) - 1;
    slots_.assign(mask_ + 1, 0);
    for (int j = 1; j <= d_.nodeCount; ++j) {
      const float x = d_.nodes.x[size_t(j)], y = d_.nodes.y[size_t(j)];
      if (std::isnan(x) || std::isnan(y)) continue;
      size_t h = slotOf(x, y);
      while (slots_[h] != 0 && !(d_.nodes.x[size_t(slots_[h])] == x && d_.nodes.y[size_t(slots_[h])] == y))
        h = (h + 1) & mask_;
      if (slots_[h] == 0) slots_[h] = j;
    }
    ends_.assign(size_t(std::max(d_.nodeCount, 0)) + 1, 0);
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
  std::vector<int>& slots_;
  std::vector<int>& ends_;
  int lookups_ = 0;
  bool built_ = false;
  int bits_ = 0;
  size_t mask_ = 0;
};

// The same ends, bit for bit (the hops found for one are those of the other).
inline bool sameEnds(const WireEnds& p, const WireEnds& q) {
  auto bits = [](float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
  };
  const uint32_t differ = (bits(p.x1) ^ bits(q.x1)) | (bits(p.y1) ^ bits(q.y1)) | (bits(p.x2) ^ bits(q.x2)) |
                          (bits(p.y2) ^ bits(q.y2)) | (bits(p.hlo) ^ bits(q.hlo)) | (bits(p.hlen) ^ bits(q.hlen)) |
                          (bits(p.vlo) ^ bits(q.vlo)) | (bits(p.vlen) ^ bits(q.vlen));
  return (differ == 0) & (p.valid == q.valid) & (p.dashed == q.dashed);
}

constexpr WireEnds kNoEnds{0, 0, 0, 0, false, false, 0, 0, 0, 0};

// The ends of wire k, or kNoEnds when an end names no node.
inline WireEnds endsOf(const model::Drawing& d, int k) {
  const int a = d.wires.fromNode[size_t(k)], b = d.wires.toNode[size_t(k)];
  if (a < 1 || a > d.nodeCount || b < 1 || b > d.nodeCount) return kNoEnds;
  return wireEnds(d.nodes.x[size_t(a)], d.nodes.y[size_t(a)], d.nodes.x[size_t(b)], d.nodes.y[size_t(b)],
                  d.nodes.kind[size_t(a)] + d.nodes.kind[size_t(b)]);
}

// The drawing's wire ends are `kept`, bit for bit: worked out one by one
// and compared, not stored.
bool endsAre(const model::Drawing& d, const std::vector<WireEnds>& kept) {
  if (kept.size() != size_t(d.wireCount) + 1 || !sameEnds(kept[0], kNoEnds)) return false;
  for (int k = 1; k <= d.wireCount; ++k)
    if (!sameEnds(endsOf(d, k), kept[size_t(k)])) return false;
  return true;
}

// Walks the wires in table order as the redraw draws them: onWire(k, ends)
// for each wire that is drawn, then, for one with hops on it,
// onHops(k, ends, hops, every wire's ends) with its hops in drawing order
// as 2 m + kind, kind 0 where m's vertical leg crosses k's horizontal leg
// and 1 where m's horizontal leg crosses k's vertical leg (by m, and for
// one m kind 0 first).
template <typename OnWire, typename OnHops>
void walkWires(const model::Drawing& d, const ViewState& view, bool showHops, bool all, RedrawScratch& scratch,
               OnWire onWire, OnHops onHops) {
  const CullWindow win = visibleWindow(view);
  const bool hops = showHops && view.zoom > 25 && d.wireCount > 1;
  // The hops kept hold while the wire ends are those they were found for
  // (all finite, as the index needs them): the walk then takes those.
  const bool kept = hops && scratch.hopsFound && endsAre(d, scratch.hopsFoundFor);
  const std::vector<WireEnds>* walked = &scratch.hopsFoundFor;
  bool indexed = kept;
  if (!kept) {
    // Ends of every wire; a wire whose end names no node is left out.
    std::vector<WireEnds>& fresh = scratch.ends;
    fresh.assign(size_t(d.wireCount) + 1, kNoEnds);
    bool finite = true;
    for (int k = 1; k <= d.wireCount; ++k) {
      const int a = d.wires.fromNode[size_t(k)], b = d.wires.toNode[size_t(k)];
      if (a < 1 || a > d.nodeCount || b < 1 || b > d.nodeCount) continue;
      WireEnds& e = fresh[size_t(k)];
      e = wireEnds(d.nodes.x[size_t(a)], d.nodes.y[size_t(a)], d.nodes.x[size_t(b)], d.nodes.y[size_t(b)],
                   d.nodes.kind[size_t(a)] + d.nodes.kind[size_t(b)]);
      if (!std::isfinite(e.x1) || !std::isfinite(e.y1) || !std::isfinite(e.x2) || !std::isfinite(e.y2)) finite = false;
    }
    // The index needs finite positions; any other drawing takes the plain search.
    indexed = hops && finite;
    walked = &fresh;
    if (indexed) {
      scratch.hopsFound = false;
      { const LegIndex found(fresh, scratch); }  // finds the hops into the scratch
      // The ends kept with the hops are these: swapped in, not copied (the
      // next walk works out its ends in the other vector).
      std::swap(scratch.hopsFoundFor, scratch.ends);
      walked = &scratch.hopsFoundFor;
      scratch.hopsFound = true;
    }
  }
  const std::vector<WireEnds>& ends = *walked;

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
    if (indexed) {
      const int from = scratch.hopStart[size_t(k)], to = scratch.hopStart[size_t(k) + 1];
      if (from < to) onHops(k, e, std::span<const int>(scratch.hopOrder.data() + from, size_t(to - from)), ends);
    } else {
      std::vector<int>& found = scratch.plainHops;
      found.clear();
      for (int m = 1; m <= k; ++m) {
        const WireEnds& o = ends[size_t(m)];
        if (!o.valid) continue;
        if (verticalOverHorizontal(o, e)) found.push_back(2 * m);
        if (horizontalOverVertical(o, e)) found.push_back(2 * m + 1);
      }
      if (!found.empty()) onHops(k, e, std::span<const int>(found), ends);
    }
  }
}

}  // namespace

std::vector<HopPair> hopPairs(Stage s) {
  RedrawScratch scratch;
  return hopPairs(s, scratch);
}

std::vector<HopPair> hopPairs(Stage s, RedrawScratch& scratch) {
  return hopPairs(s.drawing, s.view(), s.scene.flags.showHops, scratch);
}

std::vector<HopPair> hopPairs(const model::Drawing& d, const ViewState& view, bool showHops, RedrawScratch& scratch) {
  std::vector<HopPair> out;
  walkWires(
      d, view, showHops, false, scratch, [](int, const WireEnds&) {},
      [&](int k, const WireEnds&, std::span<const int> hops, const std::vector<WireEnds>&) {
        for (const int h : hops) out.push_back({k, h >> 1, h & 1});
      });
  return out;
}

void redrawAll(Stage s) {
  platform::hidePointer(s.machine);
  redrawAll(s.canvas, s.scene, s.drawing, shownBy(s.scene.flags));
  platform::showPointer(s.machine);
}

void redrawAll(Canvas& c, Scene& scene, model::Drawing& d, const RedrawOptions& shown) {
  const model::SymbolLibrary& library = scene.library;
  const FontTable& font = scene.font;
  RendererState& state = scene.renderer;
  SnapState& snap = scene.snap;
  // The flags this redraw draws with: the scene's, with the options shown.
  RenderFlags flags = scene.flags;
  flags.gridVisible = shown.grid;
  flags.showHops = shown.hops;
  flags.showLabels = shown.labels;
  c.output->clear();
  if (flags.renderMode != RenderMode::CollectPins) {
    drawGrid(c, snap, flags.gridVisible, 1.0f / 8.0f, true);
    drawGrid(c, snap, false, 1.0f / 32.0f, true);
  }
  flags.renderMode = RenderMode::Redraw;
  const CullWindow win = visibleWindow(c.view);
  const bool all = c.output->wantsEverything();

  // The instances and the wires, into the output as its own type: on the
  // screen alone every call below is resolved when compiled.
  withOutput(c, [&](auto& out) {
    JunctionCounts junctions(d, state.redrawScratch);
    for (int i = 1; i <= d.instanceCount; ++i) {
      const auto& t = d.instances;
      const size_t r = size_t(i);
      if (!all && !win.contains(t.x[r], t.y[r])) continue;
      const int symbol = t.symbol[r];
      if (model::isJunction(symbol) && junctions.endsAt(t.x[r], t.y[r]) == 2) continue;
      out.beginItem({DrawnItem::Kind::Instance, symbol});
      renderInstance(c, library, font, state.programs, flags, d, i, symbol, t.flip[r], t.rotation[r], t.x[r], t.y[r],
                     t.color[r]);
    }

    const int savedColor = c.pen.currentColor, savedType = c.pen.lineType;
    const uint16_t savedPattern = c.pen.linePattern;
    Stroker stroke(c);
    // On the screen a hop is centred on its wire's row or column and the
    // other wire's column or row, as their legs were drawn (a wire out of
    // view is mapped when a hop first needs it).
    constexpr bool onScreen = std::is_same_v<std::remove_cvref_t<decltype(out)>, ScreenOutput>;
    std::vector<Pixel>& corners = state.redrawScratch.corners;
    constexpr Pixel kNotDrawn{INT32_MIN, INT32_MIN};
    if (onScreen && flags.showHops) corners.assign(size_t(d.wireCount) + 1, kNotDrawn);
    out.beginHops();
    walkWires(
        d, c.view, flags.showHops, all, state.redrawScratch,
        [&](int k, const WireEnds& e) {
          out.beginItem({DrawnItem::Kind::Wire, d.wires.lineClass[size_t(k)]});
          setColor(c, 11);
          setLineType(c, e.dashed ? 4 : 0);
          // Both legs meet at the corner (x2, y1): four coordinates to map.
          const ViewMap& map = stroke.map();
          const Pixel a{map.px(e.x1), map.py(e.y1)}, corner{map.px(e.x2), a.y}, b{corner.x, map.py(e.y2)};
          stroke.line(e.x1, e.y1, e.x2, e.y1, a, corner);
          stroke.line(e.x2, e.y1, e.x2, e.y2, corner, b);
          if (onScreen && flags.showHops) corners[size_t(k)] = corner;
        },
        [&](int k, const WireEnds& e, std::span<const int> hops, const std::vector<WireEnds>& ends) {
          const StrokeStyle style{c.pen.currentColor, c.pen.lineType, c.pen.linePattern};
          if constexpr (onScreen) {
            const Pixel own = corners[size_t(k)];
            out.hopsOn(e.x2, e.y1, own);
            for (const int h : hops) {
              Pixel o = corners[size_t(h >> 1)];
              if (o.x == kNotDrawn.x) [[unlikely]] {  // (no pixel mapped is that far out)
                const WireEnds& m = ends[size_t(h >> 1)];
                o = corners[size_t(h >> 1)] = {stroke.map().px(m.x2), stroke.map().py(m.y1)};
              }
              // Kind 0 (h even): the other wire's column on this one's row;
              // kind 1: this one's column, the other's row. (Chosen without
              // a branch: the kinds come in no order a branch could learn.)
              const int kind = h & 1, one = -kind;
              out.hop(kind, Pixel{(own.x & one) | (o.x & ~one), (o.y & one) | (own.y & ~one)}, style.color);
            }
          } else {
            for (const int h : hops) {
              const WireEnds& m = ends[size_t(h >> 1)];
              const int kind = h & 1;
              out.hop(k, kind, kind == 0 ? m.x2 : e.x2, kind == 0 ? e.y1 : m.y1, style);
            }
          }
          // The pen ends at the last crossing.
          const WireEnds& m = ends[size_t(hops.back() >> 1)];
          const float xs[2] = {m.x2, e.x2}, ys[2] = {e.y1, m.y1};
          c.pen.penX = xs[hops.back() & 1];
          c.pen.penY = ys[hops.back() & 1];
        });
    out.endHops();
    c.pen.currentColor = savedColor;
    c.pen.lineType = savedType;
    c.pen.linePattern = savedPattern;
  });
  scene.flags.renderMode = RenderMode::Place;
}

void redrawInto(Stage s, Output& output) { redrawInto(s, output, {false, false, s.scene.flags.showLabels}); }

void redrawInto(Stage s, Output& output, const RedrawOptions& shown) {
  Canvas out(s.canvas, s.canvas.view, output);
  platform::hidePointer(s.machine);
  redrawAll(out, s.scene, s.drawing, shown);
  platform::showPointer(s.machine);
  s.canvas.pen = out.pen;
}

}  // namespace vx::render
