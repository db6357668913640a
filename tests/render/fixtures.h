// Small in-code symbol libraries and fonts for the renderer's unit tests,
// and helpers to look at the screen.
#pragma once

#include <map>
#include <vector>

#include "edit/session.h"

namespace vx::test {

// Lays the given programs out in the library: symbol s gets its words, every
// other symbol an empty program.
inline void setLibrary(Session& c, const std::map<int, std::vector<int>>& programs) {
  auto& lib = c.library;
  lib = model::SymbolLibrary{};
  int p = 0;
  for (int s = 1; s <= model::SymbolLibrary::kStartRows; ++s) {
    lib.symbolStart[size_t(s)] = int16_t(p);
    if (s == model::SymbolLibrary::kStartRows) break;
    auto it = programs.find(s);
    if (it == programs.end()) continue;
    for (int w : it->second) lib.shapeWords[size_t(++p)] = int16_t(w);
  }
}

// Appends an instance row (scale 1, number = its row) without drawing it.
inline int addInstance(Session& c, int symbol, float x, float y, int flip = 1, int rotation = 1, int color = 15,
                       float scale = 1) {
  auto& d = c.drawing;
  const size_t r = size_t(++d.instanceCount);
  d.lastInstanceNumber = int(r);
  d.instances.symbol[r] = int16_t(symbol);
  d.instances.flip[r] = int16_t(flip);
  d.instances.rotation[r] = int16_t(rotation);
  d.instances.color[r] = int16_t(color);
  d.instances.x[r] = x;
  d.instances.y[r] = y;
  d.instances.scale[r] = scale;
  d.instances.number[r] = float(r);
  return int(r);
}

inline int addNode(Session& c, float kind, float x, float y) {
  auto& d = c.drawing;
  const size_t r = size_t(++d.nodeCount);
  d.nodes.kind[r] = kind;
  d.nodes.x[r] = x;
  d.nodes.y[r] = y;
  return int(r);
}

// A wire between two new nodes of the given kinds.
inline void addWire(Session& c, float x1, float y1, float x2, float y2, float kind1 = -5, float kind2 = -5) {
  const int a = addNode(c, kind1, x1, y1), b = addNode(c, kind2, x2, y2);
  c.drawing.appendWire(a, b, model::lineClassFor(kind1 + kind2));
}

inline int countColor(const platform::Screen& s, int color) {
  int n = 0;
  for (uint8_t p : s.pixels()) n += p == color;
  return n;
}

inline int countLit(const platform::Screen& s) {
  int n = 0;
  for (uint8_t p : s.pixels()) n += p != 0;
  return n;
}

}  // namespace vx::test
