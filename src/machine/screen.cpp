// The emulated display adapter: a framebuffer of colour indices in the
// 16-colour graphics modes, the rectangles changed since the window last
// showed it, screen-image blocks, the viewport, and opaque text cells from
// the code page 437 glyphs. Its lines and fills are in screen_lines.cpp,
// its circles and arcs in screen_arcs.cpp.
#include "machine/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "machine/glyphs.h"

namespace vx::platform {

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kCellWidth = 8;

struct ModeSize {
  int mode, width, height;
};
// Text rows fit these heights: 25 rows of 16 lines make 400, of 14 make 350, of 8 make 200. The
// 320-pixel modes have room for only 40 of the 80 columns.
constexpr ModeSize kModeSizes[] = {{0, 640, 400}, {1, 320, 200}, {2, 640, 200},  {7, 320, 200}, {8, 640, 200},
                                   {9, 640, 350}, {10, 640, 350}, {11, 640, 480}, {12, 640, 480}};

const ModeSize* findMode(int mode) {
  for (const ModeSize& m : kModeSizes)
    if (m.mode == mode) return &m;
  return nullptr;
}

}  // namespace

// Mode 0 is accepted for every adapter, so the framebuffer, cells and viewport have their sizes
// before any drawing call.
Screen::Screen(Adapter a) : adapter_(a) { setMode(0); }

bool Screen::hasMode(int mode) const {
  switch (mode) {
    case 0:
    case 1:
    case 2:
      return true;
    case 7:
    case 8:
    case 9:
      return adapter_ == Adapter::Vga || adapter_ == Adapter::Ega || adapter_ == Adapter::Mono;
    case 10:
      return adapter_ == Adapter::Vga || adapter_ == Adapter::Mono;
    case 11:
    case 12:
      return adapter_ == Adapter::Vga;
    default:
      return false;
  }
}

// Refuses a mode that is not in the table or that the adapter lacks, leaving the current picture
// and state untouched.
bool Screen::setMode(int mode) {
  const ModeSize* m = findMode(mode);
  if (!m || !hasMode(mode)) return false;
  mode_ = mode;
  width_ = m->width;
  height_ = m->height;
  fb_.assign(size_t(width_) * size_t(height_), 0);
  cells_.assign(size_t(kRows) * kCols, 0);
  // Needs the new width_ and height_, and must come before touchViewport, which then covers the
  // whole new screen.
  resetViewport();
  curRow_ = 1;
  curCol_ = 1;
  textColor_ = 15;
  forgetChanges();
  touchViewport();
  return true;
}

int Screen::cellHeight() const {
  if (height_ >= 400) return 16;
  if (height_ == 350) return 14;
  return 8;
}

int Screen::defaultColor() const {
  switch (mode_) {
    case 7:
    case 8:
    case 9:
    case 12:
      return 15;
    case 2:
    case 11:
      return 1;
    case 1:
      return 3;
    default:
      return 0;
  }
}

// --- pixels ----------------------------------------------------------------

void Screen::plot(int x, int y, int color) {
  // Coordinates are relative to the viewport, and vx2_ - vx1_ is its last valid x. Pixels outside
  // are dropped silently. Nothing is recorded as changed here; the caller does that.
  if (x < 0 || y < 0 || x > vx2_ - vx1_ || y > vy2_ - vy1_) return;
  fb_[size_t(y + vy1_) * size_t(width_) + size_t(x + vx1_)] = colorIndex(color);
}

void Screen::setPixel(int x, int y, int color) {
  plot(x, y, color);
  touch(x, y, x, y);
}

int Screen::getPixel(int x, int y) const {
  // The -1 for a point outside the viewport doubles as the bounds test of capture and put.
  if (x < 0 || y < 0 || x > vx2_ - vx1_ || y > vy2_ - vy1_) return -1;
  return fb_[size_t(y + vy1_) * size_t(width_) + size_t(x + vx1_)];
}

// Clears the viewport only, yet the cursor goes back to row 1, column 1 of the screen.
void Screen::clear() {
  for (int y = vy1_; y <= vy2_; ++y)
    std::fill_n(fb_.begin() + long(y) * width_ + vx1_, vx2_ - vx1_ + 1, uint8_t(0));
  forgetCells(vx1_, vy1_, vx2_, vy2_);
  curRow_ = 1;
  curCol_ = 1;
  touchViewport();
}

// --- changed rectangles ------------------------------------------------------

void Screen::noteWrite(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  ++generation_;
  // Most writes fall in the rectangle the last one grew.
  const ScreenRect& r = changes_[lastChange_];
  // The arguments are relative to the viewport while the stored rectangles are in screen pixels,
  // hence the offsets.
  if (!(x1 + vx1_ >= r.x1 && x2 + vx1_ <= r.x2 && y1 + vy1_ >= r.y1 && y2 + vy1_ <= r.y2)) addChange(x1, y1, x2, y2);
  // Looked up again because addChange may have moved lastChange_ to another rectangle.
  const ScreenRect& g = changes_[lastChange_];
  // Once one rectangle covers the whole viewport, further writes inside it have nothing to add to
  // the list.
  quiet_ = changeCount_ > 0 && g.x1 <= vx1_ && g.y1 <= vy1_ && g.x2 >= vx2_ && g.y2 >= vy2_;
}

// Records the line's bounding box once, before drawing, so that the drawing itself need not record
// its parts.
void Screen::notedLine(int x1, int y1, int x2, int y2, int color, uint16_t mask) {
  noteWrite(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  // Noted: drawn now as a write that need not be.
  const bool quiet = quiet_;
  quiet_ = true;
  line(x1, y1, x2, y2, color, mask);
  // Puts back what noteWrite decided; left true, it would keep later writes from being recorded.
  quiet_ = quiet;
}

void Screen::addChange(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // Writes through the viewport stay inside it.
  x1 = std::max<int64_t>(x1, 0);
  y1 = std::max<int64_t>(y1, 0);
  x2 = std::min<int64_t>(x2, vw_ - 1);
  y2 = std::min<int64_t>(y2, vh_ - 1);
  // A write wholly outside the viewport changes no pixel, so it adds no rectangle.
  if (x1 > x2 || y1 > y2) return;
  addScreenChange(x1 + vx1_, y1 + vy1_, x2 + vx1_, y2 + vy1_);
}

// Takes inclusive screen pixels, clips them to the screen, and then reuses a rectangle that holds
// them, grows a near one, adds a new one, or grows the cheapest, in that order.
void Screen::addScreenChange(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // Rectangles this close are one: uploading the few pixels between them
  // costs less than another rectangle.
  constexpr int kNear = 16;
  const int ax = int(std::max<int64_t>(x1, 0)), ay = int(std::max<int64_t>(y1, 0));
  const int bx = int(std::min<int64_t>(x2, width_ - 1)), by = int(std::min<int64_t>(y2, height_ - 1));
  if (ax > bx || ay > by) return;
  int nearby = -1;    // the first rectangle it touches or comes near: grown to take it
  int cheapest = -1;  // with no room left, the one that grows least
  int64_t cheapestGrowth = INT64_MAX;
  for (int i = 0; i < changeCount_; ++i) {
    const ScreenRect& r = changes_[i];
    if (ax >= r.x1 && bx <= r.x2 && ay >= r.y1 && by <= r.y2) {
      lastChange_ = i;
      return;
    }
    // With a rectangle ending at x = 100, a change starting at 116 is still near and one at 117 is
    // not. The loop goes on after a match, since a later rectangle may contain the change whole.
    if (nearby < 0 && ax <= r.x2 + kNear && bx >= r.x1 - kNear && ay <= r.y2 + kNear && by >= r.y1 - kNear) nearby = i;
    const int64_t grown = int64_t(std::max(r.x2, bx) - std::min(r.x1, ax) + 1) * (std::max(r.y2, by) - std::min(r.y1, ay) + 1);
    // Growth is the area added by the union: taking pixel (99,9) into (0,0)-(9,9) gives 100 x 10 =
    // 1000, less the old 100, so 900.
    const int64_t growth = grown - int64_t(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
    if (growth < cheapestGrowth) {
      cheapest = i;
      cheapestGrowth = growth;
    }
  }
  if (nearby < 0 && changeCount_ < kChangeRects) {
    changes_[changeCount_] = ScreenRect{ax, ay, bx, by};
    lastChange_ = changeCount_++;
    return;
  }
  // With none nearby the list is full here, so the loop has chosen a cheapest one.
  const int i = nearby >= 0 ? nearby : cheapest;
  ScreenRect& r = changes_[i];
  r = ScreenRect{std::min(r.x1, ax), std::min(r.y1, ay), std::max(r.x2, bx), std::max(r.y2, by)};
  lastChange_ = i;
}

// --- screen-image blocks -----------------------------------------------------

size_t Screen::blockBytes(int w, int h) { return 4 + size_t(h) * 4 * size_t((w + 7) / 8); }

// Block layout: width and height, low byte first, then for each row four bit planes, highest
// colour bit first. A 10 x 2 block has 2 bytes per plane row and takes 4 + 2 * 4 * 2 = 20 bytes. A
// corner outside the viewport gives an empty block.
std::vector<uint8_t> Screen::capture(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (getPixel(x1, y1) < 0 || getPixel(x2, y2) < 0) return {};
  const int bw = x2 - x1 + 1, bh = y2 - y1 + 1, rowBytes = (bw + 7) / 8;
  std::vector<uint8_t> b(blockBytes(bw, bh), 0);
  b[0] = uint8_t(bw);
  b[1] = uint8_t(bw >> 8);
  b[2] = uint8_t(bh);
  b[3] = uint8_t(bh >> 8);
  size_t o = 4;
  for (int r = 0; r < bh; ++r) {
    const uint8_t* src = &fb_[size_t(y1 + r + vy1_) * size_t(width_) + size_t(x1 + vx1_)];
    // Eight pixels at a time give one byte of each plane.
    for (int k = 0; k < rowBytes; ++k) {
      uint8_t p3 = 0, p2 = 0, p1 = 0, p0 = 0;
      for (int i = 8 * k; i < std::min(8 * k + 8, bw); ++i) {
        // The leftmost pixel is the top bit: pixel 10 lands in byte 1 as 0x20. Colour 10 (binary
        // 1010) sets that bit in p3 and p1 only.
        const uint8_t bit = uint8_t(0x80 >> (i & 7)), c = src[i];
        if (c & 8) p3 |= bit;
        if (c & 4) p2 |= bit;
        if (c & 2) p1 |= bit;
        if (c & 1) p0 |= bit;
      }
      b[o + size_t(k)] = p3;
      b[o + size_t(rowBytes + k)] = p2;
      b[o + size_t(2 * rowBytes + k)] = p1;
      b[o + size_t(3 * rowBytes + k)] = p0;
    }
    o += 4 * size_t(rowBytes);
  }
  return b;
}

bool Screen::put(int x, int y, const std::vector<uint8_t>& block) {
  if (block.size() < 4) return false;
  const int bw = block[0] | (block[1] << 8), bh = block[2] | (block[3] << 8);
  // The size check keeps the plane reads below inside the block; extra bytes at its end are
  // ignored.
  if (bw == 0 || bh == 0 || block.size() < blockBytes(bw, bh)) return false;
  // A block that would stick out of the viewport is refused whole, not clipped.
  if (getPixel(x, y) < 0 || getPixel(x + bw - 1, y + bh - 1) < 0) return false;
  const int rowBytes = (bw + 7) / 8;
  size_t o = 4;
  for (int r = 0; r < bh; ++r) {
    uint8_t* dst = &fb_[size_t(y + r + vy1_) * size_t(width_) + size_t(x + vx1_)];
    const uint8_t* p3 = &block[o];
    const uint8_t *p2 = p3 + rowBytes, *p1 = p2 + rowBytes, *p0 = p1 + rowBytes;
    for (int i = 0; i < bw; ++i) {
      const int k = i >> 3, sh = 7 - (i & 7);
      // Reverses capture: pixel 10 reads byte 1 shifted right by 5. Each pixel replaces what was
      // there, colour 0 included.
      dst[i] = uint8_t((((p3[k] >> sh) & 1) << 3) | (((p2[k] >> sh) & 1) << 2) | (((p1[k] >> sh) & 1) << 1) |
                       ((p0[k] >> sh) & 1));
    }
    o += 4 * size_t(rowBytes);
  }
  touch(x, y, int64_t(x) + bw - 1, int64_t(y) + bh - 1);
  return true;
}

// --- viewport ----------------------------------------------------------------

void Screen::setViewport(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // A viewport wholly off the screen leaves the old one in force; one partly off is clipped, and
  // its origin becomes the clipped corner.
  if (x2 < 0 || y2 < 0 || x1 >= width_ || y1 >= height_) return;
  vx1_ = std::max(x1, 0);
  vy1_ = std::max(y1, 0);
  vx2_ = std::min(x2, width_ - 1);
  vy2_ = std::min(y2, height_ - 1);
  viewportChanged();
}

void Screen::resetViewport() {
  vx1_ = 0;
  vy1_ = 0;
  vx2_ = width_ - 1;
  vy2_ = height_ - 1;
  viewportChanged();
}

void Screen::viewportChanged() {
  // quiet_ spoke for the old viewport; kept, it could hide writes to parts of the new one that are
  // not recorded yet.
  quiet_ = false;
  vw_ = vx2_ - vx1_ + 1;
  vh_ = vy2_ - vy1_ + 1;
  // Framebuffer index of the viewport's (0,0): at width 640, corner (10,5) gives 5 * 640 + 10 =
  // 3210.
  vOrigin_ = size_t(vy1_) * size_t(width_) + size_t(vx1_);
}

// --- text cells --------------------------------------------------------------

void Screen::locate(int row, int col) {
  curRow_ = std::clamp(row, 1, kRows);
  curCol_ = std::clamp(col, 1, kCols);
}

void Screen::drawCell(int row, int col, uint8_t ch) {
  const int ch_px = cellHeight();
  const int x0 = (col - 1) * kCellWidth, y0 = (row - 1) * ch_px;
  // Cells are placed in screen pixels, regardless of the viewport. One that does not fit is
  // skipped: column 41 at width 320 would end at 328.
  if (x0 + kCellWidth > width_ || y0 + ch_px > height_) return;
  const uint8_t* glyph = ch_px == 16 ? kGlyphs8x16[ch] : ch_px == 14 ? kGlyphs8x14[ch] : kGlyphs8x8[ch];
  const uint8_t fg = colorIndex(textColor_);
  for (int r = 0; r < ch_px; ++r) {
    uint8_t* dst = &fb_[size_t(y0 + r) * size_t(width_) + size_t(x0)];
    for (int i = 0; i < kCellWidth; ++i) dst[i] = ((glyph[r] << i) & 0x80) ? fg : 0;
  }
}

void Screen::print(const std::string& text, bool stay) {
  // The cells printed: from the cursor to the end of its row, and whole
  // rows below when the text runs on (cells are in screen pixels).
  const int firstRow = curRow_, firstCol = curCol_;
  for (char c : text) {
    cells_[size_t(curRow_ - 1) * kCols + size_t(curCol_ - 1)] = c;
    drawCell(curRow_, curCol_, uint8_t(c));
    // Text wraps after column 80, and on row 25 it wraps onto the same row, since nothing scrolls.
    if (++curCol_ > kCols) {
      curCol_ = 1;
      curRow_ = std::min(curRow_ + 1, kRows);
    }
  }
  if (!stay) {
    curCol_ = 1;
    curRow_ = std::min(curRow_ + 1, kRows);
  }
  const int ch = cellHeight();
  const int64_t lastCol = int64_t(firstCol) + int64_t(text.size()) - 1;
  ++generation_;
  if (text.empty()) return;
  // Two characters from column 79 end at 80 and mark one strip; three would end at 81, so
  // everything from the first row down is marked.
  if (lastCol <= kCols)
    addScreenChange((firstCol - 1) * kCellWidth, (firstRow - 1) * ch, int(lastCol) * kCellWidth - 1, firstRow * ch - 1);
  else
    addScreenChange(0, (firstRow - 1) * ch, width_ - 1, kRows * ch - 1);
}

char Screen::charAt(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return 0;
  return cells_[size_t(row - 1) * kCols + size_t(col - 1)];
}

std::string Screen::textAt(int row, int col, int count) const {
  std::string s;
  // The result can be shorter than count: five characters from column 79 give two. Columns below 1
  // are skipped, and empty cells read as spaces.
  for (int c = col; c < col + count && c <= kCols; ++c) {
    if (c < 1) continue;
    char ch = charAt(row, c);
    s += ch ? ch : ' ';
  }
  return s;
}

void Screen::forgetCells(int x1, int y1, int x2, int y2) {
  const int h = cellHeight();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      int cx = c * kCellWidth, cy = r * h;
      // Any overlap forgets the cell, as its character is no longer whole: x from 0 to 8 takes
      // columns 1 and 2.
      if (cx <= x2 && cx + kCellWidth - 1 >= x1 && cy <= y2 && cy + h - 1 >= y1) cells_[size_t(r) * kCols + size_t(c)] = 0;
    }
}

}  // namespace vx::platform
