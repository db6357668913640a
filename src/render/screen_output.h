// The emulated screen as an output of the renderer: drawing units mapped
// through the view to pixels and drawn in the screen's colours. The class
// is final and its calls are in line, so that the renderer, which knows
// when it draws on the screen alone, calls them without the interface's
// dispatch; its pixel calls take ends the renderer has mapped already (the
// pen's pixel after a line, a wire's corner).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "machine/screen.h"
#include "render/output.h"
#include "render/view.h"

namespace vx::render {

// The angles of an arc made ready once for many arcs of the same shape:
// normalised as normalizeAngle leaves them, and in radians as the screen
// takes them.
struct ArcAngles {
  float n1, n2;
  double r1, r2;
};
ArcAngles arcAngles(float a1, float a2);
// The half circle of a hop of kind 0 (270 to 90 degrees) or 1 (0 to 180).
const ArcAngles& hopHalf(int kind);

namespace detail {

// The hops on the screen: the same pixels as the hop's gap line, arc and
// point drawn one by one, with the view and the hop's radii taken once for
// all the hops of a redraw. A wire's hops of one kind share their row
// (over horizontal legs) or their column (over vertical ones), and so the
// gap's ends and one stamp of all their pixels.
class ScreenHops {
 public:
  ScreenHops(platform::Screen& screen, const ViewState& view, const ScreenGeometry& geometry)
      : screen_(screen), map_(view, geometry), rx_(double(view.zoom) * kHop),
        ry_(double(geometry.yAspect) * view.zoom * kHop),
        shapes_{screen.smallArc(rx_, ry_, hopHalf(0).r1, hopHalf(0).r2),
                screen.smallArc(rx_, ry_, hopHalf(1).r1, hopHalf(1).r2)} {
    stamps_.reserve(kStamps);  // (never moved: the runs point into it)
  }

  // The hop of kind 0 (a vertical leg over a horizontal one) or 1 at (x, y)
  // on `wire`, in `color`.
  void draw(int wire, int kind, float x, float y, int color) {
    Run& run = runs_[kind];
    const auto& shape = shapes_[kind];
    if (run.wire != wire) startRun(run, wire, kind, x, y);
    const Pixel centre = kind == 0 ? Pixel{map_.px(x), run.fixed} : Pixel{run.fixed, map_.py(y)};
    if (run.stamp && run.stamp->usable && screen_.stampCrossing(centre.x, centre.y, run.stamp->stamp, color)) return;
    if (kind == 0)
      screen_.line(centre.x, run.from, centre.x, run.to, 0, 0xFFFF);
    else
      screen_.line(run.from, centre.y, run.to, centre.y, 0, 0xFFFF);
    if (shape) {
      screen_.stampArcAndCentre(centre.x, centre.y, *shape, color);
    } else {
      const ArcAngles& half = hopHalf(kind);
      screen_.arc(centre.x, centre.y, rx_, ry_, half.r1, half.r2, color);
      screen_.setPixel(centre.x, centre.y, color);
    }
  }

 private:
  // A stamp by kind and the gap's ends about the centre.
  struct Stamp {
    int kind = 0, from = 0, to = 0;
    bool usable = false;
    platform::Screen::CrossingStamp stamp;
  };
  // The shared part of the hops of the wire last drawn.
  struct Run {
    int wire = 0;
    int fixed = 0, from = 0, to = 0;  // the centre's row or column, the gap's ends
    const Stamp* stamp = nullptr;
  };
  static constexpr size_t kStamps = 16;

  void startRun(Run& run, int wire, int kind, float x, float y) {
    run.wire = wire;
    run.fixed = kind == 0 ? map_.py(y) : map_.px(x);
    run.from = kind == 0 ? map_.py(y - kHop) : map_.px(x - kHop);
    run.to = kind == 0 ? map_.py(y + kHop) : map_.px(x + kHop);
    // The gap's ends about the centre take a few values in all: a stamp
    // for each, made when first met.
    run.stamp = nullptr;
    if (!shapes_[kind]) return;
    const int from = run.from - run.fixed, to = run.to - run.fixed;
    for (const Stamp& h : stamps_)
      if (h.kind == kind && h.from == from && h.to == to) run.stamp = &h;
    if (!run.stamp && stamps_.size() < kStamps) {
      Stamp& h = stamps_.emplace_back();
      h.kind = kind, h.from = from, h.to = to;
      h.usable = screen_.crossingStamp(h.stamp, kind == 0, from, to, *shapes_[kind]);
      run.stamp = &h;
    }
  }

  platform::Screen& screen_;
  const ViewMap map_;
  const double rx_, ry_;
  const std::shared_ptr<const platform::Screen::ArcShape> shapes_[2];  // null: drawn as arcs
  std::vector<Stamp> stamps_;
  Run runs_[2];
};

}  // namespace detail

// The screen of a canvas, seen through the canvas's view and geometry
// (held by reference: a view command shows on the next drawing).
class ScreenOutput final : public Output {
 public:
  ScreenOutput(platform::Screen& screen, const ViewState& view, const ScreenGeometry& geometry)
      : screen_(screen), view_(view), geometry_(geometry) {}
  ScreenOutput(const ScreenOutput&) = delete;
  ScreenOutput& operator=(const ScreenOutput&) = delete;

  // The mapping of the view as it stands.
  ViewMap map() const { return ViewMap(view_, geometry_); }

  // The screen shows what is in the view.
  bool wantsEverything() const override { return false; }
  void clear() override { screen_.clear(); }
  void line(float x1, float y1, float x2, float y2, const StrokeStyle& style) override {
    const ViewMap m = map();
    line(m(x1, y1), m(x2, y2), style.color, style.pattern);
  }
  void point(float x, float y, int color) override {
    const Pixel p = map()(x, y);
    screen_.setPixel(p.x, p.y, color);
  }
  void circle(float x, float y, float r, const StrokeStyle& style) override {
    const Pixel p = map()(x, y);
    const double rx = double(view_.zoom) * r;
    const double ry = double(geometry_.yAspect) * view_.zoom * r;
    screen_.circle(p.x, p.y, rx, ry, style.color);
  }
  void arc(float x, float y, float a1, float a2, float r, const StrokeStyle& style) override;
  // The same for angles made ready by arcAngles.
  void arc(float x, float y, const ArcAngles& angles, float r, int color) {
    const Pixel p = map()(x, y);
    const double rx = double(view_.zoom) * r;
    const double ry = double(geometry_.yAspect) * view_.zoom * r;
    screen_.arc(p.x, p.y, rx, ry, angles.r1, angles.r2, color);
  }
  void fill(float x, float y, int border, int color) override {
    const Pixel p = map()(x, y);
    screen_.floodFill(p.x, p.y, color, border);
  }
  // (Texts come as their strokes; the screen draws no shape at once.)
  void beginHops() override { hops_.emplace(screen_, view_, geometry_); }
  // (Only between beginHops() and endHops().)
  void hop(int wire, int kind, float x, float y, const StrokeStyle& style) override {
    hops_->draw(wire, kind, x, y, style.color);
  }
  void endHops() override { hops_.reset(); }

  // A line between ends already mapped.
  void line(Pixel a, Pixel b, int color, uint16_t pattern) { screen_.line(a.x, a.y, b.x, b.y, color, pattern); }
  // The same, for strokes mostly of a pixel or less (small text).
  void shortLine(Pixel a, Pixel b, int color, uint16_t pattern) {
    screen_.shortLine(a.x, a.y, b.x, b.y, color, pattern);
  }

 private:
  platform::Screen& screen_;
  const ViewState& view_;
  const ScreenGeometry& geometry_;
  std::optional<detail::ScreenHops> hops_;
};

}  // namespace vx::render
