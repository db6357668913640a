// Renderer state shared by the primitives, the text renderer and the symbol
// interpreter: the pen, the render flags and the loaded stroke font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/drawing.h"

namespace vx::render {

using model::RenderMode;

struct PenState {
  float penX = 0, penY = 0;
  int currentColor = 15;
  int lineType = 0;
  uint16_t linePattern = 0xFFFF;
};

// Work space of the full redraw: the ends of every wire and the position
// index of the wire legs that finds the hops. Kept from one redraw to the
// next, so that redrawing a drawing of the same size allocates nothing.
struct RedrawScratch {
  // Ends of one wire, taken from its nodes; the horizontal leg at y1 from
  // hlo over hlen, the vertical one at x2 from vlo over vlen. Dashed by the
  // kinds of its end nodes.
  struct WireEnds {
    float x1, y1, x2, y2;
    bool valid, dashed;
    float hlo, hlen, vlo, vlen;
  };
  // One leg in a cell of the index: its wire and where it lies.
  struct Leg {
    int m;
    float at, lo, len;
  };
  // The cells a horizontal leg passes: `count` cells from `first`, a column apart.
  struct Cells {
    int first, count;
  };
  // A hop found: wire k is drawn with a hop over wire m (kind 0: m's
  // vertical leg over k's horizontal one, 1: m's horizontal over k's vertical).
  struct Hop {
    int k, m, kind;
  };
  std::vector<WireEnds> ends;
  std::vector<int> hStart, fillAt;
  std::vector<Leg> hList;
  std::vector<Cells> hCells;
  std::vector<Hop> found;
  // The hops of wire k in drawing order, as 2 m + kind:
  // hopOrder[hopStart[k] .. hopStart[k + 1]).
  std::vector<int> hopStart, hopOrder;
};

struct RenderFlags {
  RenderMode renderMode = RenderMode::Place;
  bool previewMode = false;
  bool showLabels = true;
  bool showHops = true;
  bool gridVisible = false;
  // While on, every line, box, point, circle and arc also writes its DXF
  // entity into dxfText.
  bool dxfOutput = false;
  std::string dxfText;
  // Last position shown by the placement preview ((0, 0) at start-up).
  float previewX = 0, previewY = 0;
  RedrawScratch redrawScratch;
};

// FontTable[ch, j, k]: ch 32..166, j 0..54, k 1..4; row 0 k 1 = stroke count.
struct FontTable {
  static constexpr int kFirst = 32, kLast = 166, kChars = 135, kRows = 55;
  std::array<int16_t, kChars * kRows * 4> data{};
  int16_t& at(int ch, int j, int k) { return data[size_t(((k - 1) * kRows + j) * kChars + (ch - kFirst))]; }
  int16_t at(int ch, int j, int k) const { return data[size_t(((k - 1) * kRows + j) * kChars + (ch - kFirst))]; }
};

}  // namespace vx::render
