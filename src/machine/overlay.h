// Marks shown over the screen, as the pointer is: the editor's pick mark
// and pin marks. They are combined with the framebuffer only when the
// screen is presented (and in a script's screenshots, where a script asked
// for them), never written into it, so that reading pixels back (printing,
// block capture, the drawing's outputs) never sees them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/glyphs.h"
#include "machine/screen.h"

namespace vx::platform {

class Overlay {
 public:
  static constexpr uint8_t kClear = 0xFF;

  // Called by the editor before it draws marks for a screen of that size
  // (pixels of the current mode); a new size forgets every mark.
  void resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = std::max(width, 0), height_ = std::max(height, 0);
    px_.assign(size_t(width_) * size_t(height_), kClear);
    bounds_ = {};
    ++generation_;
  }
  // Takes every mark away.
  void clear() {
    if (bounds_.x1 > bounds_.x2) return;
    for (int y = bounds_.y1; y <= bounds_.y2; ++y)
      std::fill_n(px_.begin() + long(size_t(y) * size_t(width_) + size_t(bounds_.x1)), bounds_.x2 - bounds_.x1 + 1,
                  kClear);
    bounds_ = {};
    changed_ = true;
  }
  // One pixel of a mark in colour 0..15; outside the screen nothing.
  void set(int x, int y, uint8_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    px_[size_t(y) * size_t(width_) + size_t(x)] = uint8_t(color & 15);
    if (bounds_.x1 > bounds_.x2) {
      bounds_ = {x, y, x, y};
    } else {
      bounds_.x1 = std::min(bounds_.x1, x), bounds_.y1 = std::min(bounds_.y1, y);
      bounds_.x2 = std::max(bounds_.x2, x), bounds_.y2 = std::max(bounds_.y2, y);
    }
    changed_ = true;
  }
  // Text in the small (8 x 8) cells, the first cell's top left at (x, y):
  // only the glyphs' own pixels are marks.
  void text(std::string_view s, int x, int y, uint8_t color) {
    for (size_t i = 0; i < s.size(); ++i) {
      const uint8_t* rows = kGlyphs8x8[static_cast<unsigned char>(s[i])];
      for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
          if (rows[r] & (0x80 >> b)) set(x + 8 * int(i) + b, y + r, color);
    }
  }
  // Takes one pixel of a mark away (the marks' rectangle stays as it was).
  void unset(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    px_[size_t(y) * size_t(width_) + size_t(x)] = kClear;
    changed_ = true;
  }
  // Ends a change made of clear() and set() calls: the presenter is told
  // once for all of it.
  void finish() {
    if (!changed_) return;
    changed_ = false;
    ++generation_;
  }

  uint8_t at(int x, int y) const {
    return x < 0 || y < 0 || x >= width_ || y >= height_ ? kClear : px_[size_t(y) * size_t(width_) + size_t(x)];
  }
  bool empty() const { return bounds_.x1 > bounds_.x2; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The rectangle that holds every mark (empty: x1 > x2).
  ScreenRect bounds() const { return bounds_; }
  // Counts finished changes: a presenter draws again when it moved.
  uint64_t generation() const { return generation_; }

  // Row y of a frame, columns x1..x2 (row[0] is column x1), with the marks
  // over it.
  void over(uint8_t* row, int x1, int x2, int y) const {
    if (y < bounds_.y1 || y > bounds_.y2) return;
    const int a = std::max(x1, bounds_.x1), b = std::min(x2, bounds_.x2);
    const uint8_t* src = px_.data() + size_t(y) * size_t(width_);
    for (int x = a; x <= b; ++x)
      if (src[x] != kClear) row[x - x1] = src[x];
  }
  // A whole frame of width x height pixels with the marks over it.
  void over(std::vector<uint8_t>& frame, int width, int height) const {
    if (width != width_ || height != height_ || frame.size() < size_t(width) * size_t(height)) return;
    for (int y = bounds_.y1; y <= bounds_.y2; ++y) over(frame.data() + size_t(y) * size_t(width), 0, width - 1, y);
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> px_;
  ScreenRect bounds_;
  bool changed_ = false;
  uint64_t generation_ = 0;
};

}  // namespace vx::platform
