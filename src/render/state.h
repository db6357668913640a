// Renderer state shared by the primitives, the text renderer and the symbol
// interpreter: the pen, the render flags, the renderer's work space and
// program cache, and the loaded stroke font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/drawing.h"
#include "render/view.h"

namespace vx::render {

using model::RenderMode;

struct PenState {
  float penX = 0, penY = 0;
  int currentColor = 15;
  int lineType = 0;
  uint16_t linePattern = 0xFFFF;
};

// Work space of the full redraw: the ends of every wire, the position
// index of the wire legs that finds the hops, and the nodes by position. Kept from one redraw to the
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
  // The wire ends those hops were found for. The hops follow from the ends
  // alone, so while a redraw's ends are these, bit for bit (zoom, pan, the
  // grid, the labels and the instances change none of them), the hops are
  // not searched again; any change to the wires or their nodes shows here.
  std::vector<WireEnds> hopsFoundFor;
  bool hopsFound = false;
  // The hops of one wire as the plain search finds them (2 m + kind).
  std::vector<int> plainHops;
  // The screen's corner (x2, y1) of each wire in pixels, as its legs were
  // drawn: the hops over and on it are centred on its row and column.
  std::vector<Pixel> corners;
  // The junctions' look-up of the nodes by position: an open-addressed
  // table of node numbers (0: empty), and the wire ends on every node.
  std::vector<int> nodeSlots, nodeEnds;
};

// Symbol programs made ready for drawing: each symbol's operations with
// their operands, in the order the interpreter steps through the words.
// Kept with a copy of the words they were read from, and read again when
// the library no longer holds those (it can be written at any time).
struct SymbolPrograms {
  struct Op {
    int16_t op, a, b, c;  // the operation and its operands (0 past their count)
    // For an offset (a, b): a, -a, b and -b in drawing units at scale 1,
    // the four values a turn or a flip can take it to.
    float units[4];
  };
  struct Program {
    bool read = false;
    int16_t start = 0, next = 0;  // the symbol's start row and the next symbol's
    std::vector<int16_t> words;   // the words read, from row start + 1 on
    std::vector<Op> ops;
  };
  std::vector<Program> bySymbol;
};

struct RenderFlags {
  RenderMode renderMode = RenderMode::Place;
  bool previewMode = false;
  bool showLabels = true;
  bool showHops = true;
  bool gridVisible = false;
  // Last position shown by the placement preview ((0, 0) at start-up).
  float previewX = 0, previewY = 0;
};

// The renderer's own state, kept from one redraw to the next: the redraw's
// work space and the symbol programs read out of the library.
struct RendererState {
  RedrawScratch redrawScratch;
  SymbolPrograms programs;
};

// FontTable[ch, j, k]: ch 32..166, j 0..54, k 1..4; row 0 k 1 = stroke count.
class FontTable {
 public:
  static constexpr int kFirst = 32, kLast = 166, kChars = 135, kRows = 55;
  static constexpr size_t kWords = size_t(kChars) * kRows * 4;
  int16_t at(int ch, int j, int k) const { return data_[index(ch, j, k)]; }
  void set(int ch, int j, int k, int16_t v) {
    data_[index(ch, j, k)] = v;
    forget();
  }
  // Word w of the table in storage order, the order of the font file.
  void setWord(size_t w, int16_t v) {
    data_[w] = v;
    forget();
  }

  // One stroke of a glyph, in font units.
  struct Stroke {
    float x1, y1, x2, y2;
    bool continues;  // it starts where the stroke before it in the glyph ended
  };
  // The strokes of glyph ch (kFirst..kLast) in drawing order: as many as
  // its row 0 gives, at most kRows - 1. Read out of the table once, and
  // again after any write to it; valid until the next call.
  std::pair<const Stroke*, int> strokes(int ch) const {
    const size_t g = size_t(ch - kFirst);
    if (count_[g] < 0) decode(g);
    return {decoded_.data() + first_[g], count_[g]};
  }

 private:
  static size_t index(int ch, int j, int k) { return size_t(((k - 1) * kRows + j) * kChars + (ch - kFirst)); }
  void decode(size_t glyph) const;
  void forget() {
    if (!anyRead_) return;
    anyRead_ = false;
    decoded_.clear();
    count_.fill(-1);
  }
  std::array<int16_t, kWords> data_{};
  // The strokes read out so far: glyph g's are count_[g] from first_[g]
  // (count -1: not read yet).
  mutable bool anyRead_ = false;
  mutable std::vector<Stroke> decoded_;
  mutable std::array<int, kChars> first_{};
  mutable std::array<int, kChars> count_ = [] {
    std::array<int, kChars> a{};
    a.fill(-1);
    return a;
  }();
};

}  // namespace vx::render
