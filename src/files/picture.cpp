// The recorded picture: strokes kept as they come, fills found as the
// regions the outline strokes of their border colour close off.
#include "files/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace vx::files {

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
constexpr float kFarthestFloat = 3e38f;

bool overlaps(const Box& a, const Box& b) {
  return a.any && b.any && a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

}  // namespace

void Box::add(float x, float y) {
  if (!any) {
    xmin = xmax = x;
    ymin = ymax = y;
    any = true;
    return;
  }
  xmin = std::min(xmin, x), xmax = std::max(xmax, x);
  ymin = std::min(ymin, y), ymax = std::max(ymax, y);
}

void Box::add(const Box& b) {
  if (!b.any) return;
  add(b.xmin, b.ymin);
  add(b.xmax, b.ymax);
}

Box itemBox(const Picture& pic, const Picture::Item& it) {
  Box b;
  switch (it.kind) {
    case Picture::Kind::Circle:
    case Picture::Kind::Arc:
      b.add(it.x1 - it.r, it.y1 - it.r);
      b.add(it.x1 + it.r, it.y1 + it.r);
      break;
    case Picture::Kind::Fill:
      for (uint32_t r = it.first; r < it.first + it.count; ++r) {
        const Picture::Run& run = pic.runs[r];
        b.add(run.x, run.y);
        b.add(run.x + run.w, run.y + run.h);
      }
      break;
    default:
      b.add(it.x1, it.y1);
      b.add(it.x2, it.y2);
      break;
  }
  return b;
}

void PictureOutput::addStroke(const Picture::Item& item) {
  // A stroke beyond single precision (a symbol scaled past it) has no
  // place on any page.
  if (!std::isfinite(item.x1) || !std::isfinite(item.y1) || !std::isfinite(item.x2) || !std::isfinite(item.y2) ||
      !std::isfinite(item.r) || item.r > kFarthestFloat)
    return;
  const Box box = itemBox(picture_, item);
  byColor_[item.color].push_back({uint32_t(picture_.items.size()), box});
  picture_.items.push_back(item);
  if (item.color != 0) picture_.bounds.add(box);
}

void PictureOutput::line(float x1, float y1, float x2, float y2, const render::StrokeStyle& s) {
  addStroke({Picture::Kind::Line, uint8_t(s.color & 15), s.pattern, x1, y1, x2, y2, 0, 0, 0, 0, 0});
}

void PictureOutput::point(float x, float y, int color) {
  addStroke({Picture::Kind::Point, uint8_t(color & 15), 0xFFFF, x, y, x, y, 0, 0, 0, 0, 0});
}

void PictureOutput::circle(float x, float y, float r, const render::StrokeStyle& s) {
  addStroke({Picture::Kind::Circle, uint8_t(s.color & 15), s.pattern, x, y, x, y, std::fabs(r), 0, 360, 0, 0});
}

void PictureOutput::arc(float x, float y, float a1, float a2, float r, const render::StrokeStyle& s) {
  addStroke({Picture::Kind::Arc, uint8_t(s.color & 15), s.pattern, x, y, x, y, std::fabs(r), a1, a2, 0, 0});
}

// A shape inside another (the text of a symbol's program) is a shape of
// its own, and the outer shape's items before and after it are two more:
// so the symbol's own drawing recurs from instance to instance even where
// its texts differ.
void PictureOutput::endSegment() {
  if (shapeOrigins_.empty()) return;
  const uint32_t end = uint32_t(picture_.items.size());
  if (end > segmentStart_) {
    const Picture::Shape& in = shapeOrigins_.back();
    picture_.shapes.push_back({segmentStart_, end - segmentStart_, in.x, in.y});
  }
  segmentStart_ = end;
}

bool PictureOutput::text(const render::TextRun& run) {
  picture_.texts.push_back({std::string(run.text), run.x, run.y, run.height, run.capHeight, run.angle,
                            uint8_t(run.style.color & 15), std::vector<float>(run.advances.begin(), run.advances.end())});
  return false;
}

void PictureOutput::beginShape(float x, float y) {
  endSegment();
  shapeOrigins_.push_back({0, 0, x, y});
  segmentStart_ = uint32_t(picture_.items.size());
}

void PictureOutput::endShape() {
  if (shapeOrigins_.empty()) return;
  endSegment();
  shapeOrigins_.pop_back();
}

void PictureOutput::fill(float x, float y, int border, int color) {
  // A fill with no place, or past the runs a picture keeps (an outline of
  // thousands of pieces flooded again and again), is left out.
  if (!std::isfinite(x) || !std::isfinite(y) || picture_.runs.size() > kMostRuns) {
    ++openFills_;
    return;
  }
  // A small window at a fine grid first (the fills of symbol details), a
  // wider one at a coarser grid for large or scaled symbols.
  if (fillRegion(x, y, border & 15, color & 15, 1.0f / 256, 64)) return;
  if (fillRegion(x, y, border & 15, color & 15, 1.0f / 128, 128)) return;
  if (fillRegion(x, y, border & 15, color & 15, 1.0f / 32, 128)) return;
  ++openFills_;
}

namespace {

// An arc's angles in degrees counter-clockwise, the end after the start
// (a circle's from 0 to 360).
void arcSpan(const Picture::Item& it, double& a1, double& a2) {
  a1 = it.a1, a2 = it.a2;
  if (it.kind == Picture::Kind::Circle) a1 = 0, a2 = 360;
  if (a2 < a1) a2 += 360;
}

// How many steps of `step` an arc's length takes (0 for one that has none).
double arcSteps(const Picture::Item& it, double step) {
  double a1, a2;
  arcSpan(it, a1, a2);
  const double steps = std::ceil((a2 - a1) * kDegrees * it.r / step);
  return steps >= 0 ? steps : 0;
}

// The samples of a line too long for them to be counted from its end (its
// coordinates far beyond the grid's): from one edge of the grid to the
// other along the axis the line runs most along, a third of a cell apart
// along the line, at most `most` of them.
template <class Mark>
void markLongLine(const Picture::Item& it, double step, double x0, double y0, double x1, double y1, int most,
                  Mark& mark) {
  const double dx = double(it.x2) - it.x1, dy = double(it.y2) - it.y1;
  const bool alongX = std::fabs(dx) >= std::fabs(dy);
  const double u1 = alongX ? it.x1 : it.y1, u2 = alongX ? it.x2 : it.y2, v1 = alongX ? it.y1 : it.x1;
  const double du = alongX ? dx : dy, dv = alongX ? dy : dx;
  const double lo = alongX ? x0 : y0, hi = alongX ? x1 : y1;
  const double from = std::max(std::min(u1, u2), lo - step), to = std::min(std::max(u1, u2), hi + step);
  if (!(from <= to)) return;
  const double stride = step * std::fabs(du) / std::hypot(dx, dy);
  const int count = int(std::min(std::ceil((to - from) / stride), double(most)));
  for (int k = 0; k <= count; ++k) {
    const double u = std::min(from + stride * k, to), v = v1 + (u - u1) * (dv / du);
    mark(alongX ? u : v, alongX ? v : u);
  }
}

}  // namespace

void ringStretch(const Picture::Item& it, double x0, double y0, double x1, double y1, double spacing, int most,
                 const std::function<void(double x, double y, bool first)>& at) {
  constexpr double kTurn = 2 * std::numbers::pi;
  const double cx = it.x1, cy = it.y1, r = it.r;
  double nx = (x0 + x1) / 2 - cx, ny = (y0 + y1) / 2 - cy;
  const double distance = std::hypot(nx, ny);
  if (!(distance > 0) || !(r > 0) || !(spacing > 0)) return;
  nx /= distance, ny /= distance;
  // Worked out about the ring's point nearest the window's centre, where
  // the ring runs along (-ny, nx) and falls away from it by s^2 / 2r at a
  // distance s: angles from the centre cannot tell such points apart.
  const double px = cx + r * nx, py = cy + r * ny;
  // (A point of the ring in the window lies within the window's diagonal
  // of the nearest point.)
  const double reach = std::min(std::hypot(x1 - x0, y1 - y0) + spacing, r);
  const int n = std::max(1, int(std::min(std::ceil(2 * reach / spacing), double(std::max(1, most)))));
  double a1, a2;
  arcSpan(it, a1, a2);
  const double sweep = (a2 - a1) * kDegrees, start = std::remainder(a1 * kDegrees - std::atan2(ny, nx), kTurn);
  const bool whole = it.kind == Picture::Kind::Circle || sweep >= kTurn;
  bool inRun = false;
  for (int k = 0; k <= n; ++k) {
    const double s = -reach + 2 * reach * k / n;
    const double u = std::asin(s / r);  // the angle from the nearest point
    bool in = whole;
    for (const double turn : {-kTurn, 0.0, kTurn}) in = in || (u + turn >= start && u + turn <= start + sweep);
    if (!in) {
      inRun = false;
      continue;
    }
    const double drop = s * s / (r + std::sqrt((r - s) * (r + s)));
    at(px - s * ny - drop * nx, py + s * nx - drop * ny, !inRun);
    inRun = true;
  }
}

// A circle's or an arc's samples, the same for every instance of a symbol:
// worked out once for its radius, angles and step.
const std::vector<PictureOutput::ArcSample>& PictureOutput::arcSamples(const Picture::Item& it, double step) {
  double a1, a2;
  arcSpan(it, a1, a2);
  // (The web page's library has no std::bit_cast.)
  auto bits = [](auto v) {
    std::conditional_t<sizeof v == 4, uint32_t, uint64_t> b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  const ArcKey key{bits(it.r), bits(a1), bits(a2), bits(step)};
  auto at = arcSamples_.find(key);
  if (at != arcSamples_.end()) return at->second;
  // A bound on the memory kept, should a picture hold very many arcs.
  if (arcSampleCount_ > kMostArcSamples) arcSamples_.clear(), arcSampleCount_ = 0;
  const double sweep = (a2 - a1) * kDegrees;
  // (The callers take the samples of a larger arc from the stretch in
  // their window instead.)
  const int steps = int(std::min(arcSteps(it, step), double(kMostSamplesAnArc))) + 1;
  std::vector<ArcSample> samples;
  samples.reserve(size_t(steps) + 1);
  for (int s = 0; s <= steps; ++s) {
    const double a = a1 * kDegrees + sweep * s / steps;
    samples.push_back({it.r * std::cos(a), it.r * std::sin(a)});
  }
  arcSampleCount_ += samples.size();
  return arcSamples_.emplace(key, std::move(samples)).first->second;
}

// Floods the grid of 2 half x 2 half cells of size `cell` centred on the
// fill's point. False when the flood reaches the window's edge.
bool PictureOutput::fillRegion(float x, float y, int border, int color, float cell, int half) {
  const int n = 2 * half;
  const double x0 = double(x) - double(half) * cell, y0 = double(y) - double(half) * cell;
  Box window;
  window.add(float(x0), float(y0));
  window.add(float(x0 + n * double(cell)), float(y0 + n * double(cell)));
  grid_.assign(size_t(n) * size_t(n), 0);
  auto mark = [&](double px, double py) {
    // (In the grid before they become whole numbers: a sample may lie
    // anywhere.)
    const double i = std::floor((px - x0) / cell), j = std::floor((py - y0) / cell);
    if (i >= 0 && i < n && j >= 0 && j < n) grid_[size_t(j) * size_t(n) + size_t(i)] = 1;
  };
  // Every stroke of the border colour drawn so far, sampled at a third of
  // a cell, so that its cells join up (an eight-connected wall stops a
  // four-connected flood).
  const double step = cell / 3.0;
  for (const StrokeRef& stroke : byColor_[border]) {
    if (!overlaps(stroke.box, window)) continue;
    const Picture::Item& it = picture_.items[stroke.item];
    if (it.kind == Picture::Kind::Line || it.kind == Picture::Kind::Point) {
      const double dx = double(it.x2) - it.x1, dy = double(it.y2) - it.y1;
      const double steps = std::ceil(std::hypot(dx, dy) / step) + 1;
      if (steps > kMostSamplesALine) {
        markLongLine(it, step, x0, y0, x0 + n * double(cell), y0 + n * double(cell), 16 * n, mark);
        continue;
      }
      // Only the samples that can fall in the grid (a wire may run far
      // beyond it): along each axis those between the grid's edges, one
      // more on either side against rounding.
      double lo = 0, hi = steps;
      auto within = [&](double from, double d, double edge) {
        if (d == 0) return;
        double a = (edge - from) / d * steps, b = (edge + n * double(cell) - from) / d * steps;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, std::floor(a) - 1), hi = std::min(hi, std::ceil(b) + 1);
      };
      within(it.x1, dx, x0);
      within(it.y1, dy, y0);
      for (double s = lo; s <= hi; ++s) mark(it.x1 + dx * s / steps, it.y1 + dy * s / steps);
    } else {
      // The ring meets the window only where the window lies as far from
      // the centre as the radius.
      const double cx = it.x1, cy = it.y1, r = it.r, x1 = x0 + n * double(cell), y1 = y0 + n * double(cell);
      const double near = std::hypot(std::max({x0 - cx, 0.0, cx - x1}), std::max({y0 - cy, 0.0, cy - y1}));
      const double far = std::hypot(std::max(cx - x0, x1 - cx), std::max(cy - y0, y1 - cy));
      if (!(r >= near - step && r <= far + step)) continue;
      if (arcSteps(it, step) <= double(kMostSamplesAnArc)) {
        for (const ArcSample& p : arcSamples(it, step)) mark(cx + p.dx, cy + p.dy);
        continue;
      }
      // A ring much larger than the window (a symbol scaled up far): only
      // the stretch of it the window sees.
      ringStretch(it, x0, y0, x1, y1, step, 16 * n, [&](double x, double y, bool) { mark(x, y); });
    }
  }
  const int si = half, sj = half;
  if (grid_[size_t(sj) * size_t(n) + size_t(si)] != 0) return true;  // on the outline: nothing to fill
  // Flood (2 = inside), four-connected.
  stack_.clear();
  stack_.push_back(sj * n + si);
  grid_[size_t(sj) * size_t(n) + size_t(si)] = 2;
  // The flooded cells' rows and columns, for the runs.
  int ilo = si, ihi = si, jlo = sj, jhi = sj;
  while (!stack_.empty()) {
    const int p = stack_.back();
    stack_.pop_back();
    const int i = p % n, j = p / n;
    if (i == 0 || j == 0 || i == n - 1 || j == n - 1) return false;
    ilo = std::min(ilo, i), ihi = std::max(ihi, i), jlo = std::min(jlo, j), jhi = std::max(jhi, j);
    for (int q : {p - 1, p + 1, p - n, p + n}) {
      if (grid_[size_t(q)] == 0) {
        grid_[size_t(q)] = 2;
        stack_.push_back(q);
      }
    }
  }
  // Grown by one cell into the outline, as runs of cells along each row.
  Picture::Item item{Picture::Kind::Fill, uint8_t(color), 0xFFFF, x, y, x, y, 0, 0, 0,
                     uint32_t(picture_.runs.size()), 0};
  // A cell one beyond the flooded ones may be in (grown into the outline);
  // none farther.
  const int iend = std::min(n, ihi + 2);
  for (int j = std::max(1, jlo - 1); j < std::min(n - 1, jhi + 2); ++j) {
    int i = std::max(0, ilo - 1);
    while (i < iend) {
      auto inside = [&](int a) {
        const size_t p = size_t(j) * size_t(n) + size_t(a);
        return grid_[p] == 2 || (grid_[p] == 1 && (grid_[p - 1] == 2 || grid_[p + 1] == 2 || grid_[p - size_t(n)] == 2 ||
                                                     grid_[p + size_t(n)] == 2));
      };
      if (i == 0 || i == n - 1 || !inside(i)) {
        ++i;
        continue;
      }
      const int start = i;
      while (i < n - 1 && inside(i)) ++i;
      picture_.runs.push_back({float(x0 + start * double(cell)), float(y0 + j * double(cell)),
                               float((i - start) * double(cell)), cell});
      ++item.count;
    }
  }
  if (item.count > 0) {
    // A painted region is no outline for later fills: only strokes are.
    picture_.items.push_back(item);
    if (item.color != 0) picture_.bounds.add(itemBox(picture_, item));
  }
  return true;
}

}  // namespace vx::files
