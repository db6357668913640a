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
    if (run.wire != wire) {
      run.wire = wire;
      startRun(run, kind, kind == 0 ? y : x, kind == 0 ? map_.py(y) : map_.px(x));
    }
    draw(kind, Pixel{map_.px(x), map_.py(y)}, color);
  }
  // The hops of a wire whose corner (x2, y1) is at `corner` on the screen
  // come next, as draw(kind, centre, color): each centred on the wire's
  // row (kind 0) or column and the other wire's column or row.
  void startWire(float x2, float y1, Pixel corner) {
    runs_[0].wire = runs_[1].wire = 0;
    startRun(runs_[0], 0, y1, corner.y);
    startRun(runs_[1], 1, x2, corner.x);
  }
  void draw(int kind, Pixel centre, int color) {
    const Run& run = runs_[kind];
    if (run.stamp && screen_.stampCrossing(centre.x, centre.y, *run.stamp, color)) [[likely]]
      return;
    drawApart(run, kind, centre, color);
  }

 private:
  // A stamp by kind and the gap's ends about the centre.
  struct Stamp {
    int kind = 0, from = 0, to = 0;
    bool usable = false;
    platform::Screen::CrossingStamp stamp;
  };
  // The shared part of the hops of one kind on the wire last drawn.
  struct Run {
    int wire = 0;          // (only for the hops drawn one by one)
    int from = 0, to = 0;  // the gap's ends
    const platform::Screen::CrossingStamp* stamp = nullptr;  // null: drawn apart
  };
  static constexpr size_t kStamps = 16;

  // `own`: the wire's y (kind 0) or x at the crossing, `fixed` its row or
  // column on the screen.
  void startRun(Run& run, int kind, float own, int fixed) {
    run.from = kind == 0 ? map_.py(own - kHop) : map_.px(own - kHop);
    run.to = kind == 0 ? map_.py(own + kHop) : map_.px(own + kHop);
    run.stamp = shapes_[kind] ? stampFor(kind, run.from - fixed, run.to - fixed) : nullptr;
  }
  // The gap's ends about the centre take a few values in all: a stamp for
  // each, made when first met, and found again through a small table by
  // the ends' last bits.
  const platform::Screen::CrossingStamp* stampFor(int kind, int from, int to) {
    const Stamp*& slot = recent_[size_t(kind << 6 | (from & 7) << 3 | (to & 7))];
    if (!slot || slot->kind != kind || slot->from != from || slot->to != to) [[unlikely]] {
      const Stamp* found = nullptr;
      for (const Stamp& h : stamps_)
        if (h.kind == kind && h.from == from && h.to == to) found = &h;
      if (!found && stamps_.size() < kStamps) {
        Stamp& h = stamps_.emplace_back();
        h.kind = kind, h.from = from, h.to = to;
        h.usable = screen_.crossingStamp(h.stamp, kind == 0, from, to, *shapes_[kind]);
        found = &h;
      }
      if (!found) return nullptr;
      slot = found;
    }
    return slot->usable ? &slot->stamp : nullptr;
  }
  // A hop the stamp does not draw (reaching out of the viewport, or with
  // no stamp at this zoom): its gap line, arc and point one by one.
  void drawApart(const Run& run, int kind, Pixel centre, int color) {
    if (kind == 0)
      screen_.line(centre.x, run.from, centre.x, run.to, 0, 0xFFFF);
    else
      screen_.line(run.from, centre.y, run.to, centre.y, 0, 0xFFFF);
    if (const auto& shape = shapes_[kind]) {
      screen_.stampArcAndCentre(centre.x, centre.y, *shape, color);
    } else {
      const ArcAngles& half = hopHalf(kind);
      screen_.arc(centre.x, centre.y, rx_, ry_, half.r1, half.r2, color);
      screen_.setPixel(centre.x, centre.y, color);
    }
  }

  platform::Screen& screen_;
  const ViewMap map_;
  const double rx_, ry_;
  const std::shared_ptr<const platform::Screen::ArcShape> shapes_[2];  // null: drawn as arcs
  std::vector<Stamp> stamps_;
  const Stamp* recent_[128] = {};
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
  // The same for the hops of one wire with their centres already mapped
  // (the renderer knows both wires' rows and columns): hopsOn, then hop
  // for each, with no other hop between.
  void hopsOn(float x2, float y1, Pixel corner) { hops_->startWire(x2, y1, corner); }
  void hop(int kind, Pixel centre, int color) { hops_->draw(kind, centre, color); }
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
