// The emulated display adapter: a framebuffer of colour indices with the
// drawing services of the 16-colour graphics modes, opaque text cells from
// the code page 437 glyphs.
#include "machine/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "machine/glyphs.h"

namespace vx::platform {

const uint32_t kEgaPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kCellWidth = 8;
constexpr double kTwoPi = 2 * std::numbers::pi;

struct ModeSize {
  int mode, width, height;
};
constexpr ModeSize kModeSizes[] = {{0, 640, 400}, {1, 320, 200}, {2, 640, 200},  {7, 320, 200}, {8, 640, 200},
                                   {9, 640, 350}, {10, 640, 350}, {11, 640, 480}, {12, 640, 480}};

const ModeSize* findMode(int mode) {
  for (const ModeSize& m : kModeSizes)
    if (m.mode == mode) return &m;
  return nullptr;
}

}  // namespace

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

bool Screen::setMode(int mode) {
  const ModeSize* m = findMode(mode);
  if (!m || !hasMode(mode)) return false;
  mode_ = mode;
  width_ = m->width;
  height_ = m->height;
  fb_.assign(size_t(width_) * size_t(height_), 0);
  cells_.assign(size_t(kRows) * kCols, 0);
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
  if (x < 0 || y < 0 || x > vx2_ - vx1_ || y > vy2_ - vy1_) return;
  fb_[size_t(y + vy1_) * size_t(width_) + size_t(x + vx1_)] = colorIndex(color);
}

void Screen::setPixel(int x, int y, int color) {
  plot(x, y, color);
  touch(x, y, x, y);
}

int Screen::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x > vx2_ - vx1_ || y > vy2_ - vy1_) return -1;
  return fb_[size_t(y + vy1_) * size_t(width_) + size_t(x + vx1_)];
}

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
  if (!(x1 + vx1_ >= r.x1 && x2 + vx1_ <= r.x2 && y1 + vy1_ >= r.y1 && y2 + vy1_ <= r.y2)) addChange(x1, y1, x2, y2);
  const ScreenRect& g = changes_[lastChange_];
  quiet_ = changeCount_ > 0 && g.x1 <= vx1_ && g.y1 <= vy1_ && g.x2 >= vx2_ && g.y2 >= vy2_;
}

void Screen::notedLine(int x1, int y1, int x2, int y2, int color, uint16_t mask) {
  noteWrite(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  // Noted: drawn now as a write that need not be.
  const bool quiet = quiet_;
  quiet_ = true;
  line(x1, y1, x2, y2, color, mask);
  quiet_ = quiet;
}

void Screen::addChange(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // Writes through the viewport stay inside it.
  x1 = std::max<int64_t>(x1, 0);
  y1 = std::max<int64_t>(y1, 0);
  x2 = std::min<int64_t>(x2, vw_ - 1);
  y2 = std::min<int64_t>(y2, vh_ - 1);
  if (x1 > x2 || y1 > y2) return;
  addScreenChange(x1 + vx1_, y1 + vy1_, x2 + vx1_, y2 + vy1_);
}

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
    if (nearby < 0 && ax <= r.x2 + kNear && bx >= r.x1 - kNear && ay <= r.y2 + kNear && by >= r.y1 - kNear) nearby = i;
    const int64_t grown = int64_t(std::max(r.x2, bx) - std::min(r.x1, ax) + 1) * (std::max(r.y2, by) - std::min(r.y1, ay) + 1);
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
  const int i = nearby >= 0 ? nearby : cheapest;
  ScreenRect& r = changes_[i];
  r = ScreenRect{std::min(r.x1, ax), std::min(r.y1, ay), std::max(r.x2, bx), std::max(r.y2, by)};
  lastChange_ = i;
}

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

// --- circles and arcs --------------------------------------------------------

void Screen::circle(int cx, int cy, double rx, double ry, int color) { arc(cx, cy, rx, ry, 0, kTwoPi, color); }

namespace {

// x rounded to the nearest integer, halves away from zero, for x >= 0 (as
// std::round, without the call): x - floor(x) is exact.
inline double roundUp(double x) {
  const double f = std::floor(x);
  return x - f >= 0.5 ? f + 1 : f;
}

// x rounded to the nearest integer, halves away from zero, as std::round
// but in line (a zero may come out without its sign, which no pixel heeds).
inline double roundHalfAway(double x) {
  if (!(std::fabs(x) < 0x1p52)) return x;  // already whole (or not a number)
  int64_t i = int64_t(x);
  const double f = x - double(i);  // exact
  i += int64_t(f >= 0.5) - int64_t(f <= -0.5);
  return double(i);
}

// Decides whether a point of the ellipse, at offset (ex, ey) from the
// centre with ey upward, lies on the arc: its angle atan2(ey / ry, ex / rx)
// taken from the start angle modulo 2 pi must be at most the sweep (with
// a tolerance of 1e-9). Most points are decided without the arc tangent,
// by which side of the start and end directions they lie on; a point
// within about 1e-6 radians of one of these directions or of its
// opposite, where that test could disagree with the arc tangent's
// rounding, is decided by the arc tangent itself.
class ArcTest {
 public:
  ArcTest(double rx, double ry, double start, double sweep, bool full)
      : full_(full), start_(start), sweep_(sweep), rx_(std::max(rx, 1e-9)), ry_(std::max(ry, 1e-9)) {
    // Sweeps close to nothing or to the whole turn leave the point test to
    // the arc tangent.
    quick_ = !full && sweep >= 1e-4 && sweep <= kTwoPi - 1e-4;
    if (!quick_) return;
    ux_ = std::cos(start);
    uy_ = std::sin(start);
    wx_ = std::cos(start + sweep);
    wy_ = std::sin(start + sweep);
    narrow_ = sweep <= std::numbers::pi;
  }

  bool inside(double ex, double ey) const {
    if (full_) return true;
    const double X = ex / rx_, Y = ey / ry_;
    if (quick_) {
      // Sines of the angles from the start and end directions, times |(X, Y)|.
      const double su = ux_ * Y - uy_ * X, sw = wx_ * Y - wy_ * X;
      const double clear = kMargin * kMargin * (X * X + Y * Y);
      if (su * su > clear && sw * sw > clear) {
        // Counter-clockwise of the start and clockwise of the end; for a
        // sweep over a half turn, anything but clockwise of the start and
        // counter-clockwise of the end.
        return narrow_ ? su > 0 && sw < 0 : !(su < 0 && sw > 0);
      }
    }
    double t = std::atan2(Y, X) - start_;
    t = std::fmod(t, kTwoPi);
    if (t < 0) t += kTwoPi;
    return t <= sweep_ + 1e-9;
  }

 private:
  static constexpr double kMargin = 1e-6;
  bool full_, quick_ = false, narrow_ = false;
  double start_, sweep_, rx_, ry_;
  double ux_ = 0, uy_ = 0, wx_ = 0, wy_ = 0;
};

// The pixels of an arc, as offsets from its centre, handed to put(dx, dy):
// where the outline is flatter than 45 degrees it is walked by columns,
// elsewhere by rows, one pixel per column or row, over the columns xa..xb
// and rows ya..yb (offsets; the caller narrows them to the viewport, so
// even a huge circle is cheap). The end points are not among them.
template <class Put>
void arcPixels(double rx, double ry, const ArcTest& onArc, double xa, double xb, double ya, double yb, Put&& put) {
  const double a2r = rx * rx, b2r = ry * ry;
  for (double ox = std::ceil(xa); ox <= xb; ++ox) {
    double q = rx > 0 ? 1 - (ox / rx) * (ox / rx) : 1;
    double oy = ry * std::sqrt(std::max(q, 0.0));
    if (b2r * std::fabs(ox) > a2r * oy) continue;  // steep part: rows below
    double ry_px = roundUp(oy);
    if (onArc.inside(ox, oy)) put(ox, -ry_px);
    if (onArc.inside(ox, -oy)) put(ox, ry_px);
  }
  for (double oy = std::ceil(ya); oy <= yb; ++oy) {
    double q = ry > 0 ? 1 - (oy / ry) * (oy / ry) : 1;
    double ox = rx * std::sqrt(std::max(q, 0.0));
    if (!(b2r * ox > a2r * std::fabs(oy)) && !(rx < 0.5)) continue;  // flat part: columns above
    double rx_px = roundUp(ox);
    // oy counts screen rows downward; the angle wants it upward.
    if (onArc.inside(ox, -oy)) put(rx_px, oy);
    if (onArc.inside(-ox, -oy)) put(-rx_px, oy);
  }
}

// The start (0 .. 2 pi) and sweep of an arc from a1 to a2, and whether it is
// the whole ellipse.
struct ArcSpan {
  double start, sweep;
  bool full;
};
ArcSpan arcSpan(double a1, double a2) {
  double sweep = a2 - a1;
  if (sweep < 0) sweep += kTwoPi * std::ceil(-sweep / kTwoPi);
  double start = std::fmod(a1, kTwoPi);
  if (start < 0) start += kTwoPi;
  return {start, sweep, sweep >= kTwoPi - 1e-9};
}

}  // namespace

// Small arcs come back again and again with the same radii and angles (the
// hops of the wires, the arcs of the symbols at one zoom), and their pixels
// relative to the centre do not depend on where the centre is: the part of
// the outline that clipping keeps is the part whose pixels land on the
// screen. So they are worked out once and kept. (Radii of at least one
// pixel: below that the sign of a zero offset, which the arc tangent
// heeds, can depend on the clipping.)
struct Screen::ArcShape {
  std::vector<std::pair<int16_t, int16_t>> offsets;
  int left = 0, right = 0, top = 0, bottom = 0;  // the extent of the offsets
  bool full = false;
  double rx = 0, ry = 0;
  double cos1 = 0, sin1 = 0, cos2 = 0, sin2 = 0;  // of the two end angles
  // The end points as offsets from the centre, when they are sure to be
  // the same for every centre: cx + rx cos1 rounds to cx + (rx cos1
  // rounded) unless rx cos1 lies within the rounding error of the sum
  // (below 2^-22 for centres within the int range) of a half.
  bool endsKnown = false;
  int end1x = 0, end1y = 0, end2x = 0, end2y = 0;
  // With the ends known: the extent of the offsets, the ends and the centre.
  int allLeft = 0, allRight = 0, allTop = 0, allBottom = 0;
};

namespace {

// t rounded as roundHalfAway, when cx + t rounds to cx + that for every
// int cx; false otherwise.
bool offsetRounding(double t, int& out) {
  if (!(std::fabs(t) < 0x1p20)) return false;
  if (std::fabs(t - std::floor(t) - 0.5) <= 1e-6) return false;
  out = int(roundHalfAway(t));
  return true;
}

}  // namespace

size_t Screen::ArcKeyHash::operator()(const ArcKey& k) const {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (double v : k.v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    h = (h ^ b) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  return size_t(h);
}

bool Screen::ArcKey::operator==(const ArcKey& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }

const Screen::ArcShape& Screen::arcShape(double rx, double ry, double a1, double a2) {
  const ArcKey key{{rx, ry, a1, a2}};
  // The last two shapes first: the hops of the wires take turns with two.
  for (const auto& recent : recentArcs_)
    if (recent.second && recent.first == key) return *recent.second;
  std::shared_ptr<const ArcShape> shape = findArcShape(key);
  recentArcs_[1] = std::move(recentArcs_[0]);
  recentArcs_[0] = {key, shape};
  return *shape;
}

std::shared_ptr<const Screen::ArcShape> Screen::findArcShape(const ArcKey& key) {
  const auto it = arcShapes_.find(key);
  if (it != arcShapes_.end()) return it->second;
  const double rx = key.v[0], ry = key.v[1], a1 = key.v[2], a2 = key.v[3];
  if (arcShapes_.size() >= kArcShapesKept) arcShapes_.clear();
  auto shape = std::make_unique<ArcShape>();
  const ArcSpan span = arcSpan(a1, a2);
  const ArcTest onArc(rx, ry, span.start, span.sweep, span.full);
  arcPixels(rx, ry, onArc, -std::floor(rx), std::floor(rx), -std::floor(ry), std::floor(ry),
            [&](double dx, double dy) { shape->offsets.emplace_back(int16_t(dx), int16_t(dy)); });
  for (const auto& [dx, dy] : shape->offsets) {
    shape->left = std::min<int>(shape->left, dx);
    shape->right = std::max<int>(shape->right, dx);
    shape->top = std::min<int>(shape->top, dy);
    shape->bottom = std::max<int>(shape->bottom, dy);
  }
  shape->full = span.full;
  shape->rx = rx;
  shape->ry = ry;
  shape->cos1 = std::cos(a1);
  shape->sin1 = std::sin(a1);
  shape->cos2 = std::cos(a2);
  shape->sin2 = std::sin(a2);
  // cy - ry sin1 rounds as cy + (-(ry sin1)) does.
  shape->endsKnown = offsetRounding(rx * shape->cos1, shape->end1x) && offsetRounding(-(ry * shape->sin1), shape->end1y) &&
                     offsetRounding(rx * shape->cos2, shape->end2x) && offsetRounding(-(ry * shape->sin2), shape->end2y);
  shape->allLeft = std::min({shape->left, shape->end1x, shape->end2x, 0});
  shape->allRight = std::max({shape->right, shape->end1x, shape->end2x, 0});
  shape->allTop = std::min({shape->top, shape->end1y, shape->end2y, 0});
  shape->allBottom = std::max({shape->bottom, shape->end1y, shape->end2y, 0});
  return arcShapes_[key] = std::move(shape);
}

std::shared_ptr<const Screen::ArcShape> Screen::smallArc(double rx, double ry, double a1, double a2) {
  if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(a1) || !std::isfinite(a2)) return nullptr;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (!isSmallArc(rx, ry)) return nullptr;
  return findArcShape(ArcKey{{rx, ry, a1, a2}});
}

namespace {

// The pixels of an arc shape around `centre`, all of them in the viewport.
void putOffsets(uint8_t* centre, int width, const Screen::ArcShape& shape, uint8_t c) {
  for (const auto& [dx, dy] : shape.offsets) centre[ptrdiff_t(dy) * width + dx] = c;
}

}  // namespace

void Screen::stampArc(int cx, int cy, const ArcShape& shape, int color) {
  const int w = vx2_ - vx1_ + 1, h = vy2_ - vy1_ + 1;
  uint8_t* const base = &fb_[size_t(vy1_) * size_t(width_) + size_t(vx1_)];
  const uint8_t c = colorIndex(color);
  auto putAt = [&](int64_t px, int64_t py) {
    if (px >= 0 && py >= 0 && px < w && py < h) base[size_t(py) * size_t(width_) + size_t(px)] = c;
  };
  if (int64_t(cx) + shape.left >= 0 && int64_t(cx) + shape.right < w && int64_t(cy) + shape.top >= 0 &&
      int64_t(cy) + shape.bottom < h) {
    putOffsets(base + ptrdiff_t(cy) * width_ + cx, width_, shape, c);  // the whole arc is in the viewport
  } else {
    for (const auto& [dx, dy] : shape.offsets) putAt(int64_t(cx) + dx, int64_t(cy) + dy);
  }
  // The end points always show, so a short arc is never lost to rounding.
  if (!shape.full && shape.endsKnown) {
    putAt(int64_t(cx) + shape.end1x, int64_t(cy) + shape.end1y);
    putAt(int64_t(cx) + shape.end2x, int64_t(cy) + shape.end2y);
  } else if (!shape.full) {
    const double rx = shape.rx, ry = shape.ry;
    putAt(int64_t(roundHalfAway(cx + rx * shape.cos1)), int64_t(roundHalfAway(cy - ry * shape.sin1)));
    putAt(int64_t(roundHalfAway(cx + rx * shape.cos2)), int64_t(roundHalfAway(cy - ry * shape.sin2)));
  }
  // Offsets and end points lie within the radii, rounded out.
  const int64_t ex = int64_t(std::ceil(shape.rx)) + 1, ey = int64_t(std::ceil(shape.ry)) + 1;
  touch(int64_t(cx) - ex, int64_t(cy) - ey, int64_t(cx) + ex, int64_t(cy) + ey);
}

void Screen::stampArcAndCentre(int cx, int cy, const ArcShape& shape, int color) {
  const int w = vx2_ - vx1_ + 1, h = vy2_ - vy1_ + 1;
  if (shape.full || !shape.endsKnown || int64_t(cx) + shape.allLeft < 0 || int64_t(cx) + shape.allRight >= w ||
      int64_t(cy) + shape.allTop < 0 || int64_t(cy) + shape.allBottom >= h) {
    stampArc(cx, cy, shape, color);
    setPixel(cx, cy, color);
    return;
  }
  // All of it in the viewport: every pixel set straight.
  const uint8_t c = colorIndex(color);
  uint8_t* const centre = &fb_[size_t(vy1_ + cy) * size_t(width_) + size_t(vx1_ + cx)];
  putOffsets(centre, width_, shape, c);
  centre[ptrdiff_t(shape.end1y) * width_ + shape.end1x] = c;
  centre[ptrdiff_t(shape.end2y) * width_ + shape.end2x] = c;
  *centre = c;
  touch(int64_t(cx) + shape.allLeft, int64_t(cy) + shape.allTop, int64_t(cx) + shape.allRight,
        int64_t(cy) + shape.allBottom);
}

void Screen::arc(int cx, int cy, double rx, double ry, double a1, double a2, int color) {
  if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(a1) || !std::isfinite(a2)) return;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (isSmallArc(rx, ry)) {
    stampArc(cx, cy, arcShape(rx, ry, a1, a2), color);
    return;
  }
  const int w = vx2_ - vx1_ + 1, h = vy2_ - vy1_ + 1;
  uint8_t* const base = &fb_[size_t(vy1_) * size_t(width_) + size_t(vx1_)];
  const uint8_t c = colorIndex(color);
  auto put = [&](double px, double py) {
    if (px >= 0 && py >= 0 && px < w && py < h) base[size_t(py) * size_t(width_) + size_t(px)] = c;
  };
  const ArcSpan span = arcSpan(a1, a2);
  const ArcTest onArc(rx, ry, span.start, span.sweep, span.full);
  const double xa = std::max(-std::floor(rx), double(-cx)), xb = std::min(std::floor(rx), double(w - 1) - cx);
  const double ya = std::max(-std::floor(ry), double(-cy)), yb = std::min(std::floor(ry), double(h - 1) - cy);
  arcPixels(rx, ry, onArc, xa, xb, ya, yb, [&](double dx, double dy) { put(cx + dx, cy + dy); });
  // The end points always show, so a short arc is never lost to rounding.
  if (!span.full) {
    for (double a : {a1, a2}) put(std::round(cx + rx * std::cos(a)), std::round(cy - ry * std::sin(a)));
  }
  // Every pixel set lies in the viewport and within the radii (rounded out).
  const double ex = std::min(rx + 1, 1e9), ey = std::min(ry + 1, 1e9);
  touch(int64_t(std::max(0.0, cx - ex)), int64_t(std::max(0.0, cy - ey)), int64_t(std::min(double(w - 1), cx + ex)),
        int64_t(std::min(double(h - 1), cy + ey)));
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

// --- screen-image blocks -----------------------------------------------------

size_t Screen::blockBytes(int w, int h) { return 4 + size_t(h) * 4 * size_t((w + 7) / 8); }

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
  if (bw == 0 || bh == 0 || block.size() < blockBytes(bw, bh)) return false;
  if (getPixel(x, y) < 0 || getPixel(x + bw - 1, y + bh - 1) < 0) return false;
  const int rowBytes = (bw + 7) / 8;
  size_t o = 4;
  for (int r = 0; r < bh; ++r) {
    uint8_t* dst = &fb_[size_t(y + r + vy1_) * size_t(width_) + size_t(x + vx1_)];
    const uint8_t* p3 = &block[o];
    const uint8_t *p2 = p3 + rowBytes, *p1 = p2 + rowBytes, *p0 = p1 + rowBytes;
    for (int i = 0; i < bw; ++i) {
      const int k = i >> 3, sh = 7 - (i & 7);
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
  quiet_ = false;
  vw_ = vx2_ - vx1_ + 1;
  vh_ = vy2_ - vy1_ + 1;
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
      if (cx <= x2 && cx + kCellWidth - 1 >= x1 && cy <= y2 && cy + h - 1 >= y1) cells_[size_t(r) * kCols + size_t(c)] = 0;
    }
}

}  // namespace vx::platform
