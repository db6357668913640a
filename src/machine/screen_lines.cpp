// The emulated screen's straight drawing: lines with their 16-bit patterns,
// clipped to the viewport, boxes, filled boxes, and the flood fill up to a
// border colour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/screen.h"

namespace vx::platform {

// --- lines and boxes ---------------------------------------------------------

namespace {

// One straight run of pixels from (x1, y1) to (x2, y2) on the integer grid,
// one pixel per step of the longer axis, with the style mask continuing
// from `phase`. At step k of n along the major axis the minor axis has
// moved floor((2 k d + n) / 2n) pixels (d its own length: the exact line
// rounded, halves up). Only the steps that can reach the clip width `w`
// along the major axis are walked, so a line running far off the screen
// costs no more than one across it; the minor position is found once for
// the first of them and then carried along with its remainder. Pixels go
// to base[y * stride + x] for 0 <= x < w, 0 <= y < h. Returns the phase
// after the last step.
int64_t styledRun(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w, int64_t h, uint16_t mask,
                  int64_t phase, bool skipFirst, uint8_t* base, int64_t stride, uint8_t color) {
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool xMajor = adx >= ady;
  const int64_t n = xMajor ? adx : ady, d = xMajor ? ady : adx;
  const int64_t next = phase + n + (skipFirst ? 0 : 1);
  int64_t k0 = skipFirst ? 1 : 0, k1 = n;
  // Clip the steps by the major axis.
  const int64_t m1 = xMajor ? x1 : y1, s = xMajor ? sx : sy, lim = (xMajor ? w : h) - 1;
  if (s > 0) {
    k0 = std::max(k0, -m1);
    k1 = std::min(k1, lim - m1);
  } else {
    k0 = std::max(k0, m1 - lim);
    k1 = std::min(k1, m1);
  }
  if (k0 > k1) return next;
  // The mask turned so that bit 15 belongs to step k0.
  const unsigned turn = unsigned((phase + k0) & 15);
  uint32_t bits = uint16_t((mask << turn) | (mask >> ((16 - turn) & 15)));
  const bool solid = mask == 0xFFFF;
  if (d == 0) {
    // Level or upright: the minor coordinate stays put.
    const int64_t mc = xMajor ? y1 : x1, minorLim = (xMajor ? h : w) - 1;
    if (uint64_t(mc) > uint64_t(minorLim)) return next;
    const int64_t first = m1 + s * k0, step = xMajor ? s : s * stride;
    uint8_t* p = xMajor ? base + mc * stride + first : base + first * stride + mc;
    if (solid && xMajor) {
      std::fill_n(s > 0 ? p : p - (k1 - k0), k1 - k0 + 1, color);
    } else if (solid) {
      for (int64_t k = k0; k <= k1; ++k, p += step) *p = color;
    } else {
      for (int64_t k = k0; k <= k1; ++k, p += step) {
        if (bits & 0x8000) *p = color;
        bits = ((bits << 1) | (bits >> 15)) & 0xFFFF;
      }
    }
    return next;
  }
  // The minor offset at k0 and the remainder of its division by 2n. In 128
  // bits: end points far off the screen (up to the whole int range) make
  // the product overflow 64 bits.
  int64_t minor = 0, rem = 0;
  const int64_t twoN = n == 0 ? 1 : 2 * n, twoD = n == 0 ? 0 : 2 * d;
  if (n != 0) {
    if (k0 == 0) {
      rem = n;
    } else {
      const __int128 num = 2 * __int128(k0) * d + n;
      minor = int64_t(num / twoN);
      rem = int64_t(num % twoN);
    }
  }
  const int64_t sMinor = xMajor ? sy : sx, minorLim = (xMajor ? h : w) - 1;
  int64_t mc = (xMajor ? y1 : x1) + sMinor * minor;  // the minor coordinate at k0
  int64_t x = xMajor ? x1 + sx * k0 : mc, y = xMajor ? mc : y1 + sy * k0;
  int64_t at = y * stride + x;
  const int64_t majorStep = xMajor ? sx : sy * stride, minorStep = xMajor ? sy * stride : sx;
  for (int64_t k = k0; k <= k1; ++k) {
    if ((solid || (bits & 0x8000)) && uint64_t(mc) <= uint64_t(minorLim)) base[at] = color;
    bits = ((bits << 1) | (bits >> 15)) & 0xFFFF;
    at += majorStep;
    rem += twoD;
    if (rem >= twoN) {
      rem -= twoN;
      mc += sMinor;
      at += minorStep;
    }
  }
  return next;
}

}  // namespace

void Screen::clippedLine(int x1, int y1, int x2, int y2, uint8_t color, uint16_t mask) {
  styledRun(x1, y1, x2, y2, vw_, vh_, mask, 0, false, fb_.data() + vOrigin_, width_, color);
}

void Screen::box(int x1, int y1, int x2, int y2, int color, uint16_t mask) {
  // The outline is one styled path: top, right, bottom, left, each side
  // starting after the corner the previous one ended on.
  const int w = vx2_ - vx1_ + 1, h = vy2_ - vy1_ + 1;
  uint8_t* base = &fb_[size_t(vy1_) * size_t(width_) + size_t(vx1_)];
  const uint8_t c = colorIndex(color);
  int64_t phase = styledRun(x1, y1, x2, y1, w, h, mask, 0, false, base, width_, c);
  if (y1 != y2) {
    phase = styledRun(x2, y1, x2, y2, w, h, mask, phase, true, base, width_, c);
    if (x1 != x2) {
      phase = styledRun(x2, y2, x1, y2, w, h, mask, phase, true, base, width_, c);
      if (std::abs(int64_t(y2) - y1) > 1)
        styledRun(x1, y2, x1, y1 + (y2 > y1 ? 1 : -1), w, h, mask, phase, true, base, width_, c);
    }
  }
  touch(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

void Screen::filledBox(int x1, int y1, int x2, int y2, int color) {
  int w = vx2_ - vx1_ + 1, h = vy2_ - vy1_ + 1;
  int xa = std::max(std::min(x1, x2), 0), xb = std::min(std::max(x1, x2), w - 1);
  int ya = std::max(std::min(y1, y2), 0), yb = std::min(std::max(y1, y2), h - 1);
  for (int y = ya; y <= yb; ++y)
    if (xa <= xb) std::fill_n(fb_.begin() + long(y + vy1_) * width_ + vx1_ + xa, xb - xa + 1, colorIndex(color));
  touch(xa, ya, xb, yb);
}

// --- flood fill --------------------------------------------------------------

void Screen::floodFill(int x, int y, int paint, int border) {
  const int w = vx2_ - vx1_ + 1, h = vy2_ - vy1_ + 1;
  if (getPixel(x, y) < 0 || getPixel(x, y) == border) return;
  // Scanline fill with an explicit stack and a visited map: every pixel is
  // painted at most once, so the fill ends whatever the colours are. The
  // map is kept between fills and marks with a number of its own for each
  // fill, so a small fill costs nothing for the rest of the screen.
  const size_t cells = size_t(w) * size_t(h);
  if (fillSeen_.size() < cells) fillSeen_.resize(cells, 0);
  if (++fillMark_ == 0) {
    std::fill(fillSeen_.begin(), fillSeen_.end(), 0);
    fillMark_ = 1;
  }
  const uint32_t mark = fillMark_;
  uint32_t* const seen = fillSeen_.data();
  uint8_t* const base = &fb_[size_t(vy1_) * size_t(width_) + size_t(vx1_)];
  const size_t stride = size_t(width_);
  auto open = [&](int px, int py) {
    return seen[size_t(py) * size_t(w) + size_t(px)] != mark && base[size_t(py) * stride + size_t(px)] != border;
  };
  std::vector<std::pair<int, int>>& stack = fillStack_;
  stack.clear();
  stack.emplace_back(x, y);
  const uint8_t c = colorIndex(paint);
  int left = x, right = x, top = y, bottom = y;  // the extent painted
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!open(sx, sy)) continue;
    int lx = sx, rx = sx;
    while (lx > 0 && open(lx - 1, sy)) --lx;
    while (rx < w - 1 && open(rx + 1, sy)) ++rx;
    for (int px = lx; px <= rx; ++px) {
      seen[size_t(sy) * size_t(w) + size_t(px)] = mark;
      base[size_t(sy) * stride + size_t(px)] = c;
    }
    left = std::min(left, lx);
    right = std::max(right, rx);
    top = std::min(top, sy);
    bottom = std::max(bottom, sy);
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool prevOpen = false;
      for (int px = lx; px <= rx; ++px) {
        bool o = open(px, ny);
        if (o && !prevOpen) stack.emplace_back(px, ny);
        prevOpen = o;
      }
    }
  }
  touch(left, top, right, bottom);
}

}  // namespace vx::platform
