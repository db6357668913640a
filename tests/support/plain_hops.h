// The reference hop search of the tests and the benchmarks: for each wire
// the redraw draws, every earlier wire compared with it, by the hop rule as
// it stands (a vertical leg strictly crossing a horizontal one). The
// redraw's own search, through an index of the legs, must find the same
// hops in the same order.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/drawing.h"
#include "render/redraw.h"
#include "render/view.h"

namespace vx::test {

inline std::vector<render::HopPair> plainHopPairs(const model::Drawing& d, const render::ViewState& view,
                                                  bool showHops) {
  // Each wire's legs: the horizontal one at y1 from x1 to x2, the vertical
  // one at x2 from y1 to y2. A wire whose end names no node has none.
  struct Legs {
    bool valid = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, hlo = 0, hlen = 0, vlo = 0, vlen = 0;
  };
  std::vector<Legs> legs(size_t(std::max(d.wireCount, 0)) + 1);
  for (int k = 1; k <= d.wireCount; ++k) {
    const int a = d.wires.fromNode[size_t(k)], b = d.wires.toNode[size_t(k)];
    if (a < 1 || a > d.nodeCount || b < 1 || b > d.nodeCount) continue;
    Legs& l = legs[size_t(k)];
    l.x1 = d.nodes.x[size_t(a)], l.y1 = d.nodes.y[size_t(a)], l.x2 = d.nodes.x[size_t(b)], l.y2 = d.nodes.y[size_t(b)];
    l.hlo = std::min(l.x1, l.x2), l.hlen = std::fabs(l.x2 - l.x1);
    l.vlo = std::min(l.y1, l.y2), l.vlen = std::fabs(l.y2 - l.y1);
    l.valid = true;
  }
  // (In the arithmetic of the redraw's rule, so that both decide alike;
  // without short cuts, as which way it goes cannot be foreseen.)
  auto crosses = [](float vx, float vlo, float vlen, float hy, float hlo, float hlen) {
    const float d1 = vx - hlo, d2 = hy - vlo;
    return (0 < d1) & (d1 < hlen) & (0 < d2) & (d2 < vlen);
  };
  std::vector<render::HopPair> out;
  if (!(showHops && view.zoom > 25 && d.wireCount > 1)) return out;
  const render::CullWindow win = render::visibleWindow(view);
  for (int k = 2; k <= d.wireCount; ++k) {
    const Legs& e = legs[size_t(k)];
    if (!e.valid) continue;
    // Drawn when a leg shows in the window, or spans it.
    const bool h = win.containsY(e.y1) && (win.containsX(e.x2) || win.containsX(e.x1) ||
                                           (std::min(e.x1, e.x2) < win.xmin && std::max(e.x1, e.x2) > win.xmax));
    const bool v = win.containsX(e.x2) && (win.containsY(e.y2) || win.containsY(e.y1) ||
                                           (std::min(e.y1, e.y2) < win.ymin && std::max(e.y1, e.y2) > win.ymax));
    if (!h && !v) continue;
    for (int m = 1; m <= k; ++m) {
      const Legs& o = legs[size_t(m)];
      if (!o.valid) continue;
      if (crosses(o.x2, o.vlo, o.vlen, e.y1, e.hlo, e.hlen)) out.push_back({k, m, 0});
      if (crosses(e.x2, e.vlo, e.vlen, o.y1, o.hlo, o.hlen)) out.push_back({k, m, 1});
    }
  }
  return out;
}

}  // namespace vx::test
