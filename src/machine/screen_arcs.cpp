// The emulated screen's circles and arcs: the pixels of an elliptic arc as
// the adapter's services set them, and the shapes of small arcs worked out
// once and stamped wherever they recur (the hops of a redraw).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "machine/screen.h"

namespace vx::platform {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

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

bool Screen::crossingStamp(CrossingStamp& out, bool vertical, int from, int to, const ArcShape& shape) const {
  if (shape.full || !shape.endsKnown) return false;
  out.gap.clear();
  out.ink.clear();
  const int lo = std::min(from, to), hi = std::max(from, to);
  for (int t = lo; t <= hi; ++t) out.gap.push_back(vertical ? ptrdiff_t(t) * width_ : ptrdiff_t(t));
  for (const auto& [dx, dy] : shape.offsets) out.ink.push_back(ptrdiff_t(dy) * width_ + dx);
  out.ink.push_back(ptrdiff_t(shape.end1y) * width_ + shape.end1x);
  out.ink.push_back(ptrdiff_t(shape.end2y) * width_ + shape.end2x);
  out.ink.push_back(0);
  // Each pixel once: the ink written once, and the gap only where the ink
  // does not cover it afterwards.
  std::sort(out.ink.begin(), out.ink.end());
  out.ink.erase(std::unique(out.ink.begin(), out.ink.end()), out.ink.end());
  std::erase_if(out.gap, [&](ptrdiff_t o) { return std::binary_search(out.ink.begin(), out.ink.end(), o); });
  // Filled up to whole fours with the last pixel again (the same value
  // written twice), so that they are written four at a time.
  for (std::vector<ptrdiff_t>* list : {&out.gap, &out.ink})
    while (list->size() % 4 != 0) list->push_back(list->back());
  out.left = std::min(shape.allLeft, vertical ? 0 : lo);
  out.right = std::max(shape.allRight, vertical ? 0 : hi);
  out.top = std::min(shape.allTop, vertical ? lo : 0);
  out.bottom = std::max(shape.allBottom, vertical ? hi : 0);
  return true;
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

}  // namespace vx::platform
