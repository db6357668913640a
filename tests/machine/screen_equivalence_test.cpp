// The screen's lines, boxes, arcs, circles and flood fill against the
// straightforward forms they were first written in (kept here as the
// reference): a division per line pixel, an arc tangent per arc pixel and
// a visited map of the whole viewport per fill. The fast forms must choose
// the very same pixels, so every case compares the whole framebuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "machine/screen.h"

namespace vx::platform {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The reference framebuffer with the same viewport rules as the screen.
class Reference {
 public:
  Reference(int width, int height) : w_(width), h_(height), fb_(size_t(width) * size_t(height), 0) {
    vx2_ = width - 1;
    vy2_ = height - 1;
  }
  const std::vector<uint8_t>& pixels() const { return fb_; }
  void setViewport(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 < 0 || y2 < 0 || x1 >= w_ || y1 >= h_) return;
    vx1_ = std::max(x1, 0);
    vy1_ = std::max(y1, 0);
    vx2_ = std::min(x2, w_ - 1);
    vy2_ = std::min(y2, h_ - 1);
  }

  void line(int x1, int y1, int x2, int y2, int color, uint16_t mask) {
    styledRun(x1, y1, x2, y2, mask, 0, false, color);
  }
  void box(int x1, int y1, int x2, int y2, int color, uint16_t mask) {
    int64_t phase = styledRun(x1, y1, x2, y1, mask, 0, false, color);
    if (y1 != y2) {
      phase = styledRun(x2, y1, x2, y2, mask, phase, true, color);
      if (x1 != x2) {
        phase = styledRun(x2, y2, x1, y2, mask, phase, true, color);
        if (std::abs(int64_t(y2) - y1) > 1) styledRun(x1, y2, x1, y1 + (y2 > y1 ? 1 : -1), mask, phase, true, color);
      }
    }
  }

  void arc(int cx, int cy, double rx, double ry, double a1, double a2, int color) {
    if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(a1) || !std::isfinite(a2)) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    double sweep = a2 - a1;
    if (sweep < 0) sweep += kTwoPi * std::ceil(-sweep / kTwoPi);
    bool full = sweep >= kTwoPi - 1e-9;
    double start = std::fmod(a1, kTwoPi);
    if (start < 0) start += kTwoPi;
    auto inArc = [&](double ex, double ey) {
      if (full) return true;
      double t = std::atan2(ey / std::max(ry, 1e-9), ex / std::max(rx, 1e-9)) - start;
      t = std::fmod(t, kTwoPi);
      if (t < 0) t += kTwoPi;
      return t <= sweep + 1e-9;
    };
    const int w = vx2_ - vx1_ + 1, h = vy2_ - vy1_ + 1;
    auto put = [&](double px, double py) {
      if (px >= 0 && py >= 0 && px < w && py < h) plot(int(px), int(py), color);
    };
    const double a2r = rx * rx, b2r = ry * ry;
    double xa = std::max(-std::floor(rx), double(-cx)), xb = std::min(std::floor(rx), double(w - 1) - cx);
    for (double ox = std::ceil(xa); ox <= xb; ++ox) {
      double q = rx > 0 ? 1 - (ox / rx) * (ox / rx) : 1;
      double oy = ry * std::sqrt(std::max(q, 0.0));
      if (b2r * std::fabs(ox) > a2r * oy) continue;
      double ry_px = std::round(oy);
      if (inArc(ox, oy)) put(cx + ox, cy - ry_px);
      if (inArc(ox, -oy)) put(cx + ox, cy + ry_px);
    }
    double ya = std::max(-std::floor(ry), double(-cy)), yb = std::min(std::floor(ry), double(h - 1) - cy);
    for (double oy = std::ceil(ya); oy <= yb; ++oy) {
      double q = ry > 0 ? 1 - (oy / ry) * (oy / ry) : 1;
      double ox = rx * std::sqrt(std::max(q, 0.0));
      if (!(b2r * ox > a2r * std::fabs(oy)) && !(rx < 0.5)) continue;
      double rx_px = std::round(ox);
      if (inArc(ox, -oy)) put(cx + rx_px, cy + oy);
      if (inArc(-ox, -oy)) put(cx - rx_px, cy + oy);
    }
    if (!full) {
      for (double a : {a1, a2}) put(std::round(cx + rx * std::cos(a)), std::round(cy - ry * std::sin(a)));
    }
  }

  void floodFill(int x, int y, int paint, int border) {
    const int w = vx2_ - vx1_ + 1, h = vy2_ - vy1_ + 1;
    if (getPixel(x, y) < 0 || getPixel(x, y) == border) return;
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    auto at = [&](int px, int py) -> uint8_t& { return fb_[size_t(py + vy1_) * size_t(w_) + size_t(px + vx1_)]; };
    auto open = [&](int px, int py) { return !seen[size_t(py) * size_t(w) + size_t(px)] && at(px, py) != border; };
    std::vector<std::pair<int, int>> stack{{x, y}};
    const uint8_t c = uint8_t(paint & 15);
    while (!stack.empty()) {
      auto [sx, sy] = stack.back();
      stack.pop_back();
      if (!open(sx, sy)) continue;
      int lx = sx, rx = sx;
      while (lx > 0 && open(lx - 1, sy)) --lx;
      while (rx < w - 1 && open(rx + 1, sy)) ++rx;
      for (int px = lx; px <= rx; ++px) {
        seen[size_t(sy) * size_t(w) + size_t(px)] = 1;
        at(px, sy) = c;
      }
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
  }

 private:
  int getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x > vx2_ - vx1_ || y > vy2_ - vy1_) return -1;
    return fb_[size_t(y + vy1_) * size_t(w_) + size_t(x + vx1_)];
  }
  void plot(int x, int y, int color) {
    if (x < 0 || y < 0 || x > vx2_ - vx1_ || y > vy2_ - vy1_) return;
    fb_[size_t(y + vy1_) * size_t(w_) + size_t(x + vx1_)] = uint8_t(color & 15);
  }
  int64_t styledRun(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t mask, int64_t phase, bool skipFirst,
                    int color) {
    const int64_t w = vx2_ - vx1_ + 1, h = vy2_ - vy1_ + 1;
    int64_t dx = x2 - x1, dy = y2 - y1;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    bool xMajor = adx >= ady;
    int64_t n = xMajor ? adx : ady;
    int64_t k0 = skipFirst ? 1 : 0, k1 = n;
    int64_t m1 = xMajor ? x1 : y1, s = xMajor ? sx : sy, lim = (xMajor ? w : h) - 1;
    if (s > 0) {
      k0 = std::max(k0, -m1);
      k1 = std::min(k1, lim - m1);
    } else {
      k0 = std::max(k0, m1 - lim);
      k1 = std::min(k1, m1);
    }
    for (int64_t k = k0; k <= k1; ++k) {
      if (!((mask >> (15 - ((phase + k) & 15))) & 1)) continue;
      int64_t minor = n == 0 ? 0 : int64_t((2 * __int128(k) * (xMajor ? ady : adx) + n) / (2 * __int128(n)));
      int64_t x = xMajor ? x1 + sx * k : x1 + sx * minor;
      int64_t y = xMajor ? y1 + sy * minor : y1 + sy * k;
      if (x >= 0 && y >= 0 && x < w && y < h) plot(int(x), int(y), color);
    }
    return phase + n + (skipFirst ? 0 : 1);
  }

  int w_, h_;
  std::vector<uint8_t> fb_;
  int vx1_ = 0, vy1_ = 0, vx2_, vy2_;
};

// A screen in the given mode and its reference, drawn on side by side.
struct Pair {
  Screen screen{Adapter::Vga};
  Reference ref;
  explicit Pair(int mode, int width, int height) : ref(width, height) { screen.setMode(mode); }
  void viewport(int x1, int y1, int x2, int y2) {
    screen.setViewport(x1, y1, x2, y2);
    ref.setViewport(x1, y1, x2, y2);
  }
  // Where the two differ first, as "x,y: screen s, reference r", within the
  // rectangle of screen pixels (the whole screen unless given); empty when equal.
  std::string difference(int x1 = 0, int y1 = 0, int x2 = -1, int y2 = -1) const {
    const auto& a = screen.pixels();
    const auto& b = ref.pixels();
    if (a.size() != b.size()) return "sizes differ";
    const size_t w = size_t(screen.width());
    if (x2 < 0) {
      if (std::memcmp(a.data(), b.data(), a.size()) == 0) return {};
      x2 = screen.width() - 1;
      y2 = screen.height() - 1;
    }
    for (int y = y1; y <= y2; ++y) {
      const size_t row = size_t(y) * w;
      if (std::memcmp(&a[row + size_t(x1)], &b[row + size_t(x1)], size_t(x2 - x1 + 1)) == 0) continue;
      for (int x = x1; x <= x2; ++x)
        if (a[row + size_t(x)] != b[row + size_t(x)])
          return std::to_string(x) + "," + std::to_string(y) + ": screen " + std::to_string(a[row + size_t(x)]) +
                 ", reference " + std::to_string(b[row + size_t(x)]);
    }
    return {};
  }
};

constexpr uint16_t kMasks[] = {0xFFFF, 0x8888, 0xFF18, 0xFFF0, 0xF8F8, 0xFCCC, 0xE4E4, 0xF788, 0xF888, 0xF924,
                               0x1111, 0x0001, 0x8000, 0x0000, 0xAAAA, 0x7FFE};

// A coordinate near the screen, far off it, or anywhere in the int range.
int coordinate(std::mt19937& rng, int size) {
  switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
    case 0:
      return std::uniform_int_distribution<int>(INT32_MIN, INT32_MAX)(rng);
    case 1:
      return std::uniform_int_distribution<int>(-100000, 100000)(rng);
    case 2:
    case 3:
      return std::uniform_int_distribution<int>(-3 * size, 4 * size)(rng);
    default:
      return std::uniform_int_distribution<int>(-8, size + 8)(rng);
  }
}

// Random viewports (sometimes the whole screen, sometimes partly off it).
void randomViewport(Pair& p, std::mt19937& rng) {
  const int w = p.screen.width(), h = p.screen.height();
  if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
    p.viewport(0, 0, w - 1, h - 1);
    return;
  }
  std::uniform_int_distribution<int> ux(-20, w + 20), uy(-20, h + 20);
  p.viewport(ux(rng), uy(rng), ux(rng), uy(rng));
}

TEST(ScreenEquivalence, LinesAndBoxesChooseTheSamePixels) {
  std::mt19937 rng(20261222);
  for (int mode : {12, 1}) {
    Pair p(mode, mode == 12 ? 640 : 320, mode == 12 ? 480 : 200);
    const int w = p.screen.width(), h = p.screen.height();
    // Every direction and length up to 40 pixels from one point, each mask.
    int color = 1;
    for (int dx = -40; dx <= 40; ++dx)
      for (int dy = -40; dy <= 40; ++dy) {
        const uint16_t mask = kMasks[size_t(dx + dy + 80) % std::size(kMasks)];
        color = color % 15 + 1;
        p.screen.line(w / 2, h / 2, w / 2 + dx, h / 2 + dy, color, mask);
        p.ref.line(w / 2, h / 2, w / 2 + dx, h / 2 + dy, color, mask);
        ASSERT_EQ(p.difference(), "") << "line to offset " << dx << "," << dy;
      }
    // Random lines and boxes: on the screen, through it, far off it, huge.
    for (int i = 0; i < 30000; ++i) {
      if (i % 500 == 0) randomViewport(p, rng);
      const int x1 = coordinate(rng, w), y1 = coordinate(rng, h), x2 = coordinate(rng, w), y2 = coordinate(rng, h);
      const uint16_t mask = i % 3 ? kMasks[size_t(i) % std::size(kMasks)] : uint16_t(rng());
      color = color % 15 + 1;
      if (i % 4 == 0) {
        p.screen.box(x1, y1, x2, y2, color, mask);
        p.ref.box(x1, y1, x2, y2, color, mask);
      } else {
        p.screen.line(x1, y1, x2, y2, color, mask);
        p.ref.line(x1, y1, x2, y2, color, mask);
      }
      ASSERT_EQ(p.difference(), "") << (i % 4 == 0 ? "box " : "line ") << x1 << "," << y1 << " " << x2 << "," << y2
                                    << " mask " << mask;
    }
  }
}

// The short-stroke form sets strokes of one step or none itself and hands
// the rest to line: both must choose the pixels of the reference, with each
// mask (its first two bits decide), at the viewport's edges and past them.
TEST(ScreenEquivalence, ShortLinesChooseTheSamePixels) {
  Pair p(12, 640, 480);
  p.viewport(100, 50, 199, 149);  // viewport pixels 0..99 each way
  int color = 1;
  for (const int x : {-1, 0, 1, 50, 98, 99, 100})
    for (const int y : {-1, 0, 50, 99, 100})
      for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
          for (const uint16_t mask : kMasks) {
            color = color % 31 + 1;  // colours past 15 as well
            p.screen.shortLine(x, y, x + dx, y + dy, color, mask);
            p.ref.line(x, y, x + dx, y + dy, color % 16, mask);
            ASSERT_EQ(p.difference(), "") << x << "," << y << " by " << dx << "," << dy << " mask " << mask;
          }
}

// The angle in radians as the drawing primitives pass it: degrees turned
// into radians and rounded to single precision.
double radiansOf(double degrees) { return double(float(std::numbers::pi * degrees / 180.0)); }

TEST(ScreenEquivalence, ArcsAndCirclesChooseTheSamePixels) {
  Pair p(1, 320, 200);
  int color = 1;
  // Draws on both; the difference within the rectangle, or the whole screen.
  auto both = [&](int cx, int cy, double rx, double ry, double a1, double a2, int x1 = 0, int y1 = 0, int x2 = -1,
                  int y2 = -1) {
    color = color % 15 + 1;
    p.screen.arc(cx, cy, rx, ry, a1, a2, color);
    p.ref.arc(cx, cy, rx, ry, a1, a2, color);
    return p.difference(x1, y1, x2, y2);
  };
  // Radii in sixteenths up to 12 pixels and in quarters up to 40, round and
  // squashed, between angles every 30 degrees (and the wrap past 360) and a
  // degree either side of the axes: each drawn in a viewport just around it
  // (the clipping is the random cases' business), compared there.
  std::vector<double> degrees;
  for (int d = -30; d <= 390; d += 30) degrees.push_back(d);
  for (double d : {1.0, 89.0, 91.0, 179.0, 181.0, 269.0, 271.0, 359.0, 0.5, 359.5}) degrees.push_back(d);
  std::vector<double> radii;
  for (int r = 0; r <= 12 * 16; ++r) radii.push_back(r / 16.0);
  for (int r = 12 * 4 + 1; r <= 40 * 4; ++r) radii.push_back(r / 4.0);
  int n = 0;
  for (double rx : radii)
    for (double aspect : {1.0, 0.729, 1.37}) {
      const double ry = rx * aspect;
      const int half = int(std::max(rx, ry)) + 2;
      const int cx = 160 + n % 3 - 1, cy = 100 + n % 5 - 2;
      p.viewport(cx - half, cy - half, cx + half, cy + half);
      const int vx = cx - half, vy = cy - half;
      for (size_t i = 0; i < degrees.size(); i += (rx > 12 ? 3 : 1))
        for (size_t j = 0; j < degrees.size(); j += (rx > 12 ? 3 : 1)) {
          ++n;
          const double a1 = radiansOf(degrees[i]), a2 = radiansOf(degrees[j]);
          ASSERT_EQ(both(cx - vx, cy - vy, rx, ry, a1, a2, vx, vy, cx + half, cy + half), "")
              << "rx " << rx << " ry " << ry << " from " << degrees[i] << " to " << degrees[j] << " degrees";
        }
    }
  p.viewport(0, 0, 319, 199);
  // Random arcs: any centre (on and off the screen), fractional and huge
  // radii, angles anywhere, sweeps near nothing, a half turn and the whole
  // turn, the angles at the axes and a hair either side.
  std::mt19937 rng(1365);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 40000; ++i) {
    int cx = std::uniform_int_distribution<int>(-40, 360)(rng), cy = std::uniform_int_distribution<int>(-40, 240)(rng);
    double rx, ry;
    switch (i % 6) {
      case 0: rx = unit(rng) * 3; break;
      case 1: rx = std::round(unit(rng) * 30); break;
      case 2: rx = unit(rng) * 400; break;
      case 3: rx = unit(rng) * 1e6; cx = 160 + int(rx) * (i % 12 < 6 ? 1 : -1); break;
      default: rx = unit(rng) * 60; break;
    }
    ry = i % 5 == 0 ? rx : i % 5 == 1 ? unit(rng) * 60 : rx * (0.5 + unit(rng));
    if (i % 17 == 0) ry = -ry;
    double a1 = (unit(rng) - 0.5) * 40, a2;
    switch (i % 7) {
      case 0: a2 = a1 + std::numbers::pi; break;
      case 1: a2 = a1 + kTwoPi - std::ldexp(unit(rng), -int(unit(rng) * 40)); break;
      case 2: a2 = a1 + std::ldexp(unit(rng), -int(unit(rng) * 40)); break;
      case 3: a1 = std::numbers::pi / 2 * int(unit(rng) * 8); a2 = a1 + std::numbers::pi / 2 * int(unit(rng) * 8); break;
      case 4:
        a1 = std::nextafter(std::numbers::pi / 4 * int(unit(rng) * 8), i % 2 ? 10.0 : -10.0);
        a2 = std::nextafter(std::numbers::pi / 4 * int(unit(rng) * 8), i % 3 ? 10.0 : -10.0);
        break;
      default: a2 = (unit(rng) - 0.5) * 40; break;
    }
    if (i % 1000 == 0) a1 = 1e17 * unit(rng);
    if (i % 5 == 0) p.screen.clear();
    if (i % 5 == 0) p.ref = Reference(320, 200);
    ASSERT_EQ(both(cx, cy, rx, ry, a1, a2), "")
        << "centre " << cx << "," << cy << " rx " << rx << " ry " << ry << " a1 " << a1 << " a2 " << a2;
  }
  // The same few arcs again and again (as the hops of the wires come) at
  // centres all over the screen, across its edges and off it.
  struct Shape {
    double rx, ry, a1, a2;
  };
  std::vector<Shape> shapes = {{1.625, 1.625, radiansOf(270), radiansOf(90)},
                               {1.625, 1.625, radiansOf(0), radiansOf(180)},
                               {1.0, 1.0, 0, kTwoPi},
                               {31.9, 20.5, 1, 2}, {32.5, 20.5, 1, 2}};
  while (shapes.size() < 24) {
    const double r = 1 + unit(rng) * 50;
    shapes.push_back({r, r * (0.6 + unit(rng)), (unit(rng) - 0.5) * 20, (unit(rng) - 0.5) * 20});
  }
  for (int i = 0; i < 30000; ++i) {
    const Shape& s = shapes[size_t(i) % shapes.size()];
    const int cx = std::uniform_int_distribution<int>(-60, 380)(rng), cy = std::uniform_int_distribution<int>(-60, 260)(rng);
    if (i % 2000 == 0) randomViewport(p, rng);
    ASSERT_EQ(both(cx, cy, s.rx, s.ry, s.a1, s.a2), "")
        << "centre " << cx << "," << cy << " rx " << s.rx << " ry " << s.ry << " a1 " << s.a1 << " a2 " << s.a2;
  }
  p.viewport(0, 0, 319, 199);
  // Circles, and arguments that draw nothing.
  for (double r : {0.0, 0.4, 0.5, 1.0, 1.625, 7.5, 99.9, 150.0, 1e7}) {
    color = color % 15 + 1;
    p.screen.circle(160, 100, r, r * 0.8, color);
    p.ref.arc(160, 100, r, r * 0.8, 0, kTwoPi, color);
    ASSERT_EQ(p.difference(), "") << "circle " << r;
  }
  for (double bad : {NAN, INFINITY, -INFINITY}) {
    EXPECT_EQ(both(160, 100, bad, 5, 0, 1), "");
    EXPECT_EQ(both(160, 100, 5, 5, bad, 1), "");
    EXPECT_EQ(both(160, 100, 5, 5, 0, bad), "");
  }
}

TEST(ScreenEquivalence, FloodFillsPaintTheSameArea) {
  std::mt19937 rng(4);
  Pair p(12, 640, 480);
  for (int round = 0; round < 60; ++round) {
    // Scribbles in a few colours, then fills from random points with random
    // paint and border colours (the border outside 0..15 now and then), in
    // viewports of changing sizes.
    randomViewport(p, rng);
    std::uniform_int_distribution<int> ux(-10, 650), uy(-10, 490), col(0, 3);
    for (int i = 0; i < 40; ++i) {
      const int x1 = ux(rng), y1 = uy(rng), x2 = ux(rng), y2 = uy(rng), c = col(rng);
      if (i % 5 == 0) {
        p.screen.box(x1, y1, x2, y2, c, 0xFFFF);
        p.ref.box(x1, y1, x2, y2, c, 0xFFFF);
      } else {
        p.screen.line(x1, y1, x2, y2, c, i % 3 ? 0xFFFF : 0xFF18);
        p.ref.line(x1, y1, x2, y2, c, i % 3 ? 0xFFFF : 0xFF18);
      }
    }
    for (int i = 0; i < 12; ++i) {
      const int x = ux(rng), y = uy(rng), paint = col(rng) + (i % 4 == 0 ? 16 : 0);
      const int border = i % 6 == 5 ? 16 + col(rng) : i % 7 == 6 ? paint : col(rng);
      p.screen.floodFill(x, y, paint, border);
      p.ref.floodFill(x, y, paint, border);
      ASSERT_EQ(p.difference(), "") << "round " << round << " fill at " << x << "," << y << " paint " << paint
                                    << " border " << border;
    }
  }
}

}  // namespace
}  // namespace vx::platform
