// The emulated display adapter: a framebuffer of colour indices 0..15 in the
// size of the current screen mode, with the drawing services the program
// relies on (style-masked lines, boxes, circles and arcs, pixels, flood fill,
// screen-image blocks, viewports) and opaque text cells over the graphics.
// All coordinates are pixels relative to the current viewport; y grows down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vx::platform {

enum class Adapter { Vga, Ega, Mono, Cga };

// A rectangle of screen pixels, corners inclusive.
struct ScreenRect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

class Screen {
 public:
  explicit Screen(Adapter adapter = Adapter::Vga);

  Adapter adapter() const { return adapter_; }
  // True when the adapter has the mode (vga: 1, 2, 7..12; ega: 1, 2, 7..9;
  // mono: 1, 2, 7..10; cga: 1, 2; mode 0, text, always).
  bool hasMode(int mode) const;
  // Sets the mode and clears the screen; false (nothing changes) when the
  // adapter lacks it. Text mode 0 is 640x400 with 8x16 cells.
  bool setMode(int mode);
  int mode() const { return mode_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixel rows of one text cell: 16 in modes 12, 11 and 0, 14 in 9 and 10, 8 otherwise.
  int cellHeight() const;
  // The mode's default drawing colour: 15 in modes 7, 8, 9 and 12; 1 in
  // modes 2 and 11; 3 in mode 1; 0 otherwise. The pen takes it at a mode change.
  int defaultColor() const;

  // Whole screen (or the viewport) to colour 0; the text cells it touches are
  // forgotten. The cursor goes home (row 1, column 1).
  void clear();
  // Who: the drawing primitives, menus, forms. Coordinates are viewport
  // pixels (anything, clipped); colours are taken modulo 16.
  // Line with a 16-bit style mask, bit 15 first, restarting at each call:
  // set bits draw, clear bits leave the pixel. One pixel per step of the
  // longer axis, both end points included.
  // (In line below: every stroke of a redraw comes here.)
  void line(int x1, int y1, int x2, int y2, int color, uint16_t mask = 0xFFFF);
  // The same line, for callers whose strokes are mostly of at most one
  // step each way (small text): such a stroke, in the viewport, is set
  // here straight.
  void shortLine(int x1, int y1, int x2, int y2, int color, uint16_t mask = 0xFFFF);
  // Outline from (x1, y1) along the top, right, bottom and left sides; the
  // mask runs on around the corners.
  void box(int x1, int y1, int x2, int y2, int color, uint16_t mask = 0xFFFF);
  void filledBox(int x1, int y1, int x2, int y2, int color);
  // Ellipse centred on (cx, cy) with radii rx, ry in pixels. The point at
  // angle a is (cx + rx cos a, cy - ry sin a): radians, counter-clockwise on
  // the screen, 0 to the right. An arc runs counter-clockwise from a1 to a2;
  // a2 < a1 wraps through 0; a sweep of 2 pi or more is the whole ellipse,
  // a1 == a2 its one point. The end points are always drawn. Negative radii
  // count as their magnitude; non-finite arguments draw nothing.
  void circle(int cx, int cy, double rx, double ry, int color);
  void arc(int cx, int cy, double rx, double ry, double a1, double a2, int color);
  // A small arc worked out once, for many centres: stampArc(cx, cy, *shape,
  // color) draws what arc(cx, cy, rx, ry, a1, a2, color) would. Null when
  // arc would work such an arc out afresh each time (radii outside the
  // small range, arguments not finite).
  struct ArcShape;
  std::shared_ptr<const ArcShape> smallArc(double rx, double ry, double a1, double a2);
  void stampArc(int cx, int cy, const ArcShape& shape, int color);
  // stampArc(cx, cy, shape, color), then setPixel(cx, cy, color).
  void stampArcAndCentre(int cx, int cy, const ArcShape& shape, int color);
  // Many crossings drawn alike (the hops of one wire over others, at one
  // zoom): a solid line in colour 0 along one axis through the centre,
  // from `from` to `to` pixels of it (a gap), then stampArcAndCentre in
  // the pen's colour, as offsets into the framebuffer worked out once.
  struct CrossingStamp {
    // Each a whole number of fours, a pixel written twice where needed.
    std::vector<ptrdiff_t> gap, ink;
    int left = 0, right = 0, top = 0, bottom = 0;  // the extent of both
  };
  // False when the shape's end points are not the same for every centre
  // (the stamp would not draw what the calls draw).
  bool crossingStamp(CrossingStamp& out, bool vertical, int from, int to, const ArcShape& shape) const;
  // Draws what line (the gap) and stampArcAndCentre draw, when every pixel
  // of it is in the viewport and no write needs noting; false (nothing
  // drawn) otherwise.
  bool stampCrossing(int cx, int cy, const CrossingStamp& s, int color) {
    if (!quiet_ || int64_t(cx) + s.left < 0 || int64_t(cx) + s.right >= vw_ || int64_t(cy) + s.top < 0 ||
        int64_t(cy) + s.bottom >= vh_)
      return false;
    uint8_t* const centre = fb_.data() + vOrigin_ + ptrdiff_t(cy) * width_ + cx;
    // Four at a time (each list is a whole number of fours).
    const ptrdiff_t* o = s.gap.data();
    for (const ptrdiff_t* const end = o + s.gap.size(); o != end; o += 4)
      centre[o[0]] = 0, centre[o[1]] = 0, centre[o[2]] = 0, centre[o[3]] = 0;
    const uint8_t c = colorIndex(color);
    o = s.ink.data();
    for (const ptrdiff_t* const end = o + s.ink.size(); o != end; o += 4)
      centre[o[0]] = c, centre[o[1]] = c, centre[o[2]] = c, centre[o[3]] = c;
    return true;
  }
  void setPixel(int x, int y, int color);
  // Colour 0..15, or -1 outside the screen (or viewport).
  int getPixel(int x, int y) const;
  // Paints the 4-connected area around (x, y) bounded by pixels of the border
  // colour (and by the viewport); nothing when (x, y) is outside or is of the
  // border colour. Pixels of any other colour, the paint colour too, are painted.
  void floodFill(int x, int y, int paint, int border);

  // Screen-image blocks: width, height (16-bit little-endian), then rows of
  // four bit planes, plane 3 first, each ceil(width/8) bytes, bit 7 leftmost.
  // capture takes the rectangle with corners (x1, y1), (x2, y2) inclusive, in
  // either order; empty when any of it lies outside the screen (or viewport).
  std::vector<uint8_t> capture(int x1, int y1, int x2, int y2) const;
  // Puts a block with its top-left corner at (x, y); false (nothing drawn)
  // when it does not fit on the screen there or is malformed.
  bool put(int x, int y, const std::vector<uint8_t>& block);
  // Bytes of a block of width x height pixels: 4 + height * 4 * ceil(width / 8).
  static size_t blockBytes(int width, int height);

  // Viewport (screen pixels, corners inclusive, either order; clamped to the
  // screen, ignored when wholly off it): later drawing, reading, filling and
  // blocks are offset to its top-left corner and clipped to it, and clear
  // clears only it. Text cells are not affected. A mode change resets it.
  void setViewport(int x1, int y1, int x2, int y2);
  void resetViewport();

  // Text cells: rows 1..25, columns 1..80 (over the graphics, opaque: glyph
  // pixels in the text colour, the rest of the cell colour 0). Cells are 8
  // pixels wide and cellHeight() high; cells past the screen's right edge
  // (320-pixel modes) keep their characters but draw nothing.
  // locate clamps to the grid.
  void locate(int row, int col);
  int cursorRow() const { return curRow_; }
  int cursorCol() const { return curCol_; }
  void setTextColor(int color) { textColor_ = color; }
  int textColor() const { return textColor_; }
  // Prints at the cursor in the text colour; moves to the next line unless
  // stay is set. Characters are code page 437 bytes, every byte a glyph.
  // Past column 80 printing goes on at the next row; below row 25 the cursor
  // stays on row 25 (the screen never scrolls, so the drawing is not disturbed).
  void print(const std::string& text, bool stay = false);
  void printAt(int row, int col, const std::string& text) {
    locate(row, col);
    print(text, true);
  }
  // The character last printed in a cell (0 when none since the last clear,
  // or outside the grid). textAt gives up to count cells of a row from col
  // on, blanks for cells that hold nothing, and stops at column 80.
  char charAt(int row, int col) const;
  std::string textAt(int row, int col, int count) const;

  // Raw framebuffer (width x height colour indices, row-major).
  const std::vector<uint8_t>& pixels() const { return fb_; }
  // Moves on with every change; presenters compare it to skip unchanged
  // frames. (Between two readings, writes after the first that a change
  // rectangle holding the whole viewport already covers move it on once
  // in all, not once each: that is all a comparison needs.)
  uint64_t generation() const {
    quiet_ = false;
    return generation_;
  }
  // Where the framebuffer was written since the last forgetChanges: at
  // most kChangeRects rectangles of screen pixels, which may overlap and
  // may hold pixels that kept their colour, but cover every pixel written.
  // A mode change covers the whole screen. Who: the window backend, when
  // presenting, converts only these; Machine forgets them after a present.
  static constexpr int kChangeRects = 8;
  std::span<const ScreenRect> changes() const { return {changes_, size_t(changeCount_)}; }
  void forgetChanges() {
    changeCount_ = 0;
    lastChange_ = 0;
    quiet_ = false;
    changes_[0] = ScreenRect{};
  }

 private:
  static uint8_t colorIndex(int color) { return uint8_t(color & 15); }  // colours modulo 16
  void plot(int x, int y, int color);  // viewport-relative, clipped
  // A line with an end outside the viewport: clipped step by step.
  void clippedLine(int x1, int y1, int x2, int y2, uint8_t color, uint16_t mask);
  void drawCell(int row, int col, uint8_t ch);
  void forgetCells(int x1, int y1, int x2, int y2);  // screen pixels, inclusive
  // Notes a write to the pixels from (x1, y1) to (x2, y2), viewport
  // relative, x1 <= x2 and y1 <= y2, anywhere (clipped here). After a clear
  // of the viewport (the start of every redraw) a rectangle holds all of
  // it, and every write through it is clipped to it: until the generation
  // is read or the changes are forgotten, such writes cost this one test.
  void touch(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (!quiet_) noteWrite(x1, y1, x2, y2);
  }
  void noteWrite(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  // The lines of a redraw go unnoted (see touch). The others are noted out
  // of line and then drawn as unnoted ones, so that the common case costs
  // line and shortLine the test alone (a short line is drawn as the line
  // it is).
  void notedLine(int x1, int y1, int x2, int y2, int color, uint16_t mask);
  void touchViewport() { touch(0, 0, vw_ - 1, vh_ - 1); }
  void addChange(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void addScreenChange(int64_t x1, int64_t y1, int64_t x2, int64_t y2);  // screen pixels
  Adapter adapter_;
  int mode_ = 0;
  int width_ = 640, height_ = 400;
  std::vector<uint8_t> fb_;
  std::vector<char> cells_;  // 25 x 80
  int vx1_ = 0, vy1_ = 0, vx2_ = 639, vy2_ = 399;
  // Kept with the viewport: its size and the framebuffer index of its corner.
  int vw_ = 640, vh_ = 400;
  size_t vOrigin_ = 0;
  void viewportChanged();
  int curRow_ = 1, curCol_ = 1;
  int textColor_ = 15;
  uint64_t generation_ = 0;
  ScreenRect changes_[kChangeRects];
  int changeCount_ = 0;
  int lastChange_ = 0;  // the rectangle the last write fell in (an empty one when there are none)
  // One of the rectangles holds the whole viewport, and the generation has
  // moved on since it was last read.
  mutable bool quiet_ = false;
  // Kept between flood fills so that each costs only the area it paints.
  std::vector<uint32_t> fillSeen_;  // viewport pixels, the mark of the fill that last reached each
  uint32_t fillMark_ = 0;
  std::vector<std::pair<int, int>> fillStack_;
  // Small arcs already worked out, by radii and angles (bit for bit).
  struct ArcKey {
    double v[4];
    bool operator==(const ArcKey& o) const;
  };
  struct ArcKeyHash {
    size_t operator()(const ArcKey& k) const;
  };
  static constexpr double kArcShapeRadius = 32;
  // Radii (not negative) of an arc drawn from a shape worked out once.
  static bool isSmallArc(double rx, double ry) {
    return rx >= 1 && ry >= 1 && rx <= kArcShapeRadius && ry <= kArcShapeRadius;
  }
  static constexpr size_t kArcShapesKept = 2048;
  const ArcShape& arcShape(double rx, double ry, double a1, double a2);
  std::shared_ptr<const ArcShape> findArcShape(const ArcKey& key);
  std::unordered_map<ArcKey, std::shared_ptr<const ArcShape>, ArcKeyHash> arcShapes_;
  std::pair<ArcKey, std::shared_ptr<const ArcShape>> recentArcs_[2] = {};
};

// Both ends in the viewport is the common case, drawn here; the rest is
// clipped out of line.
inline void Screen::line(int x1, int y1, int x2, int y2, int color, uint16_t mask) {
  if (!quiet_) [[unlikely]] {
    notedLine(x1, y1, x2, y2, color, mask);
    return;
  }
  const int w = vw_, h = vh_;
  const uint8_t c = colorIndex(color);
  if (unsigned(x1) >= unsigned(w) || unsigned(x2) >= unsigned(w) || unsigned(y1) >= unsigned(h) ||
      unsigned(y2) >= unsigned(h)) {
    clippedLine(x1, y1, x2, y2, c, mask);
    return;
  }
  // Both ends in the viewport, so every pixel is: the same steps as a
  // styled run, without the clipping. Most strokes of a drawing are such
  // short lines.
  const int dx = x2 - x1, dy = y2 - y1;
  // Directions by sign masks (0 or -1): which way a stroke runs cannot be
  // foreseen, so no branch.
  const int sx = dx >> 31, sy = dy >> 31;
  const int adx = (dx ^ sx) - sx, ady = (dy ^ sy) - sy;
  const ptrdiff_t stepX = ptrdiff_t(sx) | 1, stepY = (ptrdiff_t(width_) ^ ptrdiff_t(sy)) - ptrdiff_t(sy);
  const bool xMajor = adx >= ady;
  const int n = xMajor ? adx : ady, twoD = 2 * (xMajor ? ady : adx), twoN = 2 * n;
  const ptrdiff_t majorStep = xMajor ? stepX : stepY, minorStep = xMajor ? stepY : stepX;
  uint8_t* p = fb_.data() + vOrigin_ + ptrdiff_t(y1) * width_ + x1;
  if (mask == 0xFFFF && twoD == 0) {
    if (xMajor) {
      uint8_t* const q = dx < 0 ? p - n : p;
#if defined(__SSE2__)
      // A short run is one blend of sixteen bytes, whatever its length
      // (which no branch could foresee), where they lie in the screen. A
      // solid stroke shorter than a pixel (a quarter of a redraw's strokes:
      // small text, symbol details far out) is such a run of one pixel.
      if (n < 16 && q + 16 <= fb_.data() + fb_.size()) {
        const __m128i on = _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                          _mm_set1_epi8(char(n + 1)));
        __m128i* const at = reinterpret_cast<__m128i*>(q);
        const __m128i old = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(on, _mm_set1_epi8(char(c))), _mm_andnot_si128(on, old)));
        return;
      }
#endif
      if (n < 16)
        for (int k = 0; k <= n; ++k) q[k] = c;  // short runs: no call
      else
        std::fill_n(q, n + 1, c);
    } else
      for (int k = 0; k <= n; ++k, p += majorStep) *p = c;
    return;
  }
  int rem = n;
  uint32_t bits = mask;
  for (int k = 0;; ++k) {
    if (bits & 0x8000) *p = c;
    if (k == n) break;
    bits = ((bits << 1) | (bits >> 15)) & 0xFFFF;
    rem += twoD;
    // The minor step taken or not without a branch: it follows the slope.
    const int carry = -int(rem >= twoN);
    rem -= twoN & carry;
    p += majorStep + (minorStep & ptrdiff_t(carry));
  }
}

inline void Screen::shortLine(int x1, int y1, int x2, int y2, int color, uint16_t mask) {
  if (!quiet_) [[unlikely]] {
    notedLine(x1, y1, x2, y2, color, mask);
    return;
  }
  const int dx = x2 - x1, dy = y2 - y1;
  const unsigned w = unsigned(vw_), h = unsigned(vh_);
  // Both ends in the viewport, and one step at most each way (tested
  // together: for such callers this is the case that nearly always holds).
  const bool inside = (unsigned(x1) < w) & (unsigned(x2) < w) & (unsigned(y1) < h) & (unsigned(y2) < h);
  if (!(inside & (unsigned(dx + 1) <= 2u) & (unsigned(dy + 1) <= 2u))) {
    line(x1, y1, x2, y2, color, mask);
    return;
  }
  const uint8_t c = colorIndex(color);
  // The first pixel takes the mask's first bit; the end pixel, one step on,
  // the second; a stroke of no length is its first pixel alone.
  uint8_t* const p = fb_.data() + vOrigin_ + ptrdiff_t(y1) * width_ + x1;
  uint8_t* const q = p + dx + ptrdiff_t(dy) * width_;
  // (Bits as byte masks, without a branch: strokes of no length and of
  // one step come mixed.)
  const unsigned moved = (dx | dy) != 0;
  const uint8_t first = uint8_t(-int(mask >> 15 & 1)), second = uint8_t(-int(mask >> (15 - moved) & 1));
  *p = uint8_t((c & first) | (*p & ~first));
  *q = uint8_t((c & second) | (*q & ~second));
}

// The 16-colour EGA palette as 0xRRGGBB.
inline constexpr uint32_t kEgaPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace vx::platform
