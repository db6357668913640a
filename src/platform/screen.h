// The emulated display adapter: a framebuffer of colour indices 0..15 in the
// size of the current screen mode, with the drawing services the program
// relies on (style-masked lines, boxes, circles and arcs, pixels, flood fill,
// screen-image blocks, viewports) and opaque text cells over the graphics.
// All coordinates are pixels relative to the current viewport; y grows down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::platform {

enum class Adapter { Vga, Ega, Mono, Cga };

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

  // Whole screen (or the viewport) to colour 0; the text cells under it are forgotten.
  void clear();
  // Line with a 16-bit style mask, bit 15 first, restarting at each call.
  void line(int x1, int y1, int x2, int y2, int color, uint16_t mask = 0xFFFF);
  void box(int x1, int y1, int x2, int y2, int color, uint16_t mask = 0xFFFF);
  void filledBox(int x1, int y1, int x2, int y2, int color);
  // Ellipse arc centred on (cx, cy) with radii rx, ry in pixels, from angle a1
  // to a2 (radians, counter-clockwise, 0 to the right); a full circle when
  // a1 == a2 == 0 through `circle`.
  void circle(int cx, int cy, double rx, double ry, int color);
  void arc(int cx, int cy, double rx, double ry, double a1, double a2, int color);
  void setPixel(int x, int y, int color);
  // Colour 0..15, or -1 outside the screen (or viewport).
  int getPixel(int x, int y) const;
  // Paints the area around (x, y) bounded by pixels of the border colour.
  void floodFill(int x, int y, int paint, int border);

  // Screen-image blocks: width, height (16-bit little-endian), then rows of
  // four bit planes, plane 3 first, each ceil(width/8) bytes, bit 7 leftmost.
  std::vector<uint8_t> capture(int x1, int y1, int x2, int y2) const;
  // Puts a block with its top-left corner at (x, y); false (nothing drawn)
  // when it does not fit on the screen there or is malformed.
  bool put(int x, int y, const std::vector<uint8_t>& block);
  static size_t blockBytes(int width, int height);

  // Viewport: later drawing is offset to (x1, y1) and clipped to the rectangle.
  void setViewport(int x1, int y1, int x2, int y2);
  void resetViewport();

  // Text cells: rows 1..25, columns 1..80 (over the graphics, opaque).
  void locate(int row, int col);
  int cursorRow() const { return curRow_; }
  int cursorCol() const { return curCol_; }
  void setTextColor(int color) { textColor_ = color; }
  int textColor() const { return textColor_; }
  // Prints at the cursor in the text colour; moves to the next line unless
  // stay is set. Characters are code page 437 bytes.
  void print(const std::string& text, bool stay = false);
  void printAt(int row, int col, const std::string& text) {
    locate(row, col);
    print(text, true);
  }
  // The character last printed in a cell (0 when none since the last clear).
  char charAt(int row, int col) const;
  std::string textAt(int row, int col, int count) const;

  // Raw framebuffer (width x height colour indices, row-major).
  const std::vector<uint8_t>& pixels() const { return fb_; }
  // Bumped by every change; presenters compare it to skip unchanged frames.
  uint64_t generation() const { return generation_; }

 private:
  void plot(int x, int y, int color);  // viewport-relative, clipped
  void touch() { ++generation_; }
  Adapter adapter_;
  int mode_ = 0;
  int width_ = 640, height_ = 400;
  std::vector<uint8_t> fb_;
  std::vector<char> cells_;  // 25 x 80
  int vx1_ = 0, vy1_ = 0, vx2_ = 639, vy2_ = 399;
  int curRow_ = 1, curCol_ = 1;
  int textColor_ = 15;
  uint64_t generation_ = 0;
};

// Writes the framebuffer as an indexed PNG whose palette index is the colour
// index (EGA palette). Returns false when the file cannot be written.
bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels);
bool writeScreenPng(const std::string& path, const Screen& screen);
// Reads an indexed PNG back (for golden comparisons); false on failure.
bool readIndexedPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& pixels);

// The 16-colour EGA palette as 0xRRGGBB.
extern const uint32_t kEgaPalette[16];

}  // namespace vx::platform
