// Pages drawn with cairo. Coordinates are mapped to the page here (not by
// a cairo transform), so that the line width and the dash lengths stay in
// page units whatever a picture's scale.
#include "files/cairo_pages.h"
#include "files/cairo_links.h"
#include "files/cairo_text.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "host/png_file.h"
#include "machine/screen.h"

namespace vx::files {

namespace {

constexpr int kLargestImage_px = 20000;
// And in all (A0 at 300 dpi).
constexpr double kLargestImageArea_px = 150e6;
// The largest side of an SVG or PDF page: 100 m, about a third of what
// cairo's coordinates hold.
constexpr double kLargestPage_mm = 100000;
// A circle or an arc of a larger radius is drawn as the stretch of it a
// part shows, in short lines.
constexpr double kLargestRadius_pt = 1e5;
// The bytes of one band of a PNG's rows as drawn (1 or 4 a pixel); two
// bands are held, one drawn while the other is compressed.
constexpr size_t kBandBytes = size_t(12) << 20;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A page on paper drawn into pixels is drawn as ink coverage alone: black
// lays ink on, white takes it away.
bool coverageOnly(cairo_t* cr) {
  cairo_surface_t* t = cairo_get_target(cr);
  return cairo_surface_get_type(t) == CAIRO_SURFACE_TYPE_IMAGE && cairo_image_surface_get_format(t) == CAIRO_FORMAT_A8;
}

void setColor(cairo_t* cr, int color, const PageStyle& st) {
  if (!st.screenColors && coverageOnly(cr)) {
    cairo_set_operator(cr, color == 0 ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    return;
  }
  if (!st.screenColors) {
    const double v = color == 0 ? 1.0 : 0.0;
    cairo_set_source_rgb(cr, v, v, v);
    return;
  }
  const uint32_t rgb = platform::kEgaPalette[color & 15];
  cairo_set_source_rgb(cr, double(rgb >> 16 & 255) / 255, double(rgb >> 8 & 255) / 255, double(rgb & 255) / 255);
}

// The dash lengths of a 16-bit pattern (bit 15 first), in page units of
// `bit` a bit, starting with a dash (of length 0 when the pattern starts
// with a gap). Empty for a solid pattern.
std::vector<double> dashes(uint16_t pattern, double bit) {
  std::vector<double> out;
  if (pattern == 0xFFFF) return out;
  bool on = true;
  int run = 0;
  for (int b = 15; b >= 0; --b) {
    const bool lit = (pattern >> b) & 1;
    if (lit != on) {
      out.push_back(run * bit);
      on = lit;
      run = 0;
    }
    ++run;
  }
  out.push_back(run * bit);
  if (out.size() % 2) out.push_back(0);  // ends in a dash: a gap of nothing closes the period
  return out;
}

// What a part can show, in drawing units: its rectangle (the page, for a
// part that is not cut) widened by a margin beyond any stroke's width.
// cairo holds coordinates as fixed-point numbers of 24 whole bits (about 8
// million units of the surface): what lies beyond would wrap round, and a
// stroke's dashes would be stepped through to its far end. So every item
// is cut to the window before cairo sees it.
struct Window {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  bool meets(const Box& b) const { return b.any && b.xmin <= xmax && xmin <= b.xmax && b.ymin <= ymax && ymin <= b.ymax; }
  bool holds(const Box& b) const { return b.any && b.xmin >= xmin && b.xmax <= xmax && b.ymin >= ymin && b.ymax <= ymax; }
};

Window windowFor(const PagePart& part, const Page& page, const Mapping& m, double margin_pt) {
  double left = 0, top = 0, right = page.width_mm * kPointsPerMm, bottom = page.height_mm * kPointsPerMm;
  if (part.clip) {
    left = std::max(left, part.x_mm * kPointsPerMm), top = std::max(top, part.y_mm * kPointsPerMm);
    right = std::min(right, (part.x_mm + part.width_mm) * kPointsPerMm);
    bottom = std::min(bottom, (part.y_mm + part.height_mm) * kPointsPerMm);
  }
  left -= margin_pt, top -= margin_pt, right += margin_pt, bottom += margin_pt;
  return {m.x0 + (left - m.ox) / m.scale, m.y0 - (bottom - m.oy) / m.scale, m.x0 + (right - m.ox) / m.scale,
          m.y0 - (top - m.oy) / m.scale};
}

// The line (x1, y1)-(x2, y2) cut to the window: false when none of it is
// inside. `from` tells how far along the line (0..1) its kept part begins.
// A cut end is put on the window's edge itself, its other coordinate found
// along the line from that edge, so that a wire along an axis stays on it
// exactly however far its ends lie.
bool cutLine(const Window& w, double& x1, double& y1, double& x2, double& y2, double& from) {
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  int edge0 = -1, edge1 = -1;  // 0..3: xmin, xmax, ymin, ymax
  auto side = [&](double p, double q, int edge) {  // the line within where p t <= q
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t, edge0 = edge;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t, edge1 = edge;
    }
    return true;
  };
  if (!(side(-dx, x1 - w.xmin, 0) && side(dx, w.xmax - x1, 1) && side(-dy, y1 - w.ymin, 2) && side(dy, w.ymax - y1, 3)))
    return false;
  auto onEdge = [&](int edge, double& x, double& y) {
    const double e = edge == 0 ? w.xmin : edge == 1 ? w.xmax : edge == 2 ? w.ymin : w.ymax;
    if (edge < 2) y = y1 + (e - x1) * (dy / dx), x = e;
    else x = x1 + (e - y1) * (dx / dy), y = e;
  };
  if (edge1 >= 0) onEdge(edge1, x2, y2);
  if (edge0 >= 0) onEdge(edge0, x1, y1);
  from = t0;
  return true;
}

// The path of a fill's runs. A region of one run a row, row upon row (the
// usual symbol fill: a triangle, a dot), becomes one outline through the
// runs' ends at the middle of each row, whole at the first and last rows;
// any other region is its runs as rectangles.
void fillRuns(cairo_t* cr, const Mapping& m, const Picture::Run* runs, uint32_t n) {
  bool simple = n >= 2;
  for (uint32_t i = 1; i < n && simple; ++i) simple = std::fabs(runs[i].y - (runs[i - 1].y + runs[i - 1].h)) < runs[i].h * 0.25f;
  if (!simple) {
    for (uint32_t i = 0; i < n; ++i)
      cairo_rectangle(cr, m.x(runs[i].x), m.y(runs[i].y + runs[i].h), runs[i].w * m.scale, runs[i].h * m.scale);
    return;
  }
  const Picture::Run &first = runs[0], &last = runs[n - 1];
  cairo_move_to(cr, m.x(first.x), m.y(first.y));
  for (uint32_t i = 0; i < n; ++i) cairo_line_to(cr, m.x(runs[i].x), m.y(runs[i].y + runs[i].h / 2));
  cairo_line_to(cr, m.x(last.x), m.y(last.y + last.h));
  cairo_line_to(cr, m.x(last.x + last.w), m.y(last.y + last.h));
  for (uint32_t i = n; i-- > 0;) cairo_line_to(cr, m.x(runs[i].x + runs[i].w), m.y(runs[i].y + runs[i].h / 2));
  cairo_line_to(cr, m.x(first.x + first.w), m.y(first.y));
  cairo_close_path(cr);
}

// Items into paths, consecutive entities of one look into one path painted
// once: the order of painting is the drawing order all the same, and a
// file gets one drawing operation for many strokes. Every item is cut to
// the window first (none at all: as it comes).
class PathPainter {
 public:
  PathPainter(cairo_t* cr, const Mapping& m, const PageStyle& st, const Window* window = nullptr)
      : cr_(cr), m_(m), st_(st), window_(window), width_(st.lineWidth_mm * kPointsPerMm),
        bit_(st.patternBit_units * m.scale),
        vector_(cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A pattern whose 16 bits take less than the line is wide (on an image,
    // less than two pixels) cannot show its dashes: it is drawn solid, so
    // that the dashes a stroke has are bounded by the page, not by the zoom.
    double px = 1, py = 0;
    cairo_device_to_user_distance(cr, &px, &py);
    finestPeriod_ = vector_ ? width_ : std::max(width_, 2 * std::hypot(px, py));
  }

  void add(const Picture& pic, const Picture::Item& it) {
    const Mapping& m = m_;
    if (it.kind == Picture::Kind::Fill) {
      const Picture::Run* runs = pic.runs.data() + it.first;
      if (window_ && !window_->holds(itemBox(pic, it))) {
        if (!window_->meets(itemBox(pic, it))) return;
        // Each run as the rectangle of it the window holds.
        fillWith(it.color);
        const Window& w = *window_;
        for (uint32_t i = 0; i < it.count; ++i) {
          const double x1 = std::max(double(runs[i].x), w.xmin), x2 = std::min(double(runs[i].x) + runs[i].w, w.xmax);
          const double y1 = std::max(double(runs[i].y), w.ymin), y2 = std::min(double(runs[i].y) + runs[i].h, w.ymax);
          if (x1 < x2 && y1 < y2) cairo_rectangle(cr_, m.x(x1), m.y(y2), (x2 - x1) * m.scale, (y2 - y1) * m.scale);
        }
        return;
      }
      fillWith(it.color);
      fillRuns(cr_, m, runs, it.count);
      return;
    }
    if (it.kind == Picture::Kind::Point) {
      if (window_ && !window_->meets(itemBox(pic, it))) return;
      fillWith(it.color);
      cairo_rectangle(cr_, m.x(it.x1) - width_ / 2, m.y(it.y1) - width_ / 2, width_, width_);
      return;
    }
    if (it.pattern == 0) return;  // an empty pattern draws nothing
    const bool dashed = it.pattern != 0xFFFF && 16 * bit_ >= finestPeriod_;
    switch (it.kind) {
      case Picture::Kind::Line: {
        double x1 = it.x1, y1 = it.y1, x2 = it.x2, y2 = it.y2, from = 0;
        if (window_ && !cutLine(*window_, x1, y1, x2, y2, from)) return;
        // A pattern restarts at every line, as on the screen: a line cut at
        // its start goes on with its pattern where the cut left it.
        const double phase = dashed && from > 0 ? std::fmod(from * std::hypot(double(it.x2) - it.x1, double(it.y2) - it.y1) *
                                                                m.scale, 16 * bit_)
                                                : 0;
        strokeWith(it.color, it.pattern, dashed, phase);
        const double px1 = m.x(x1), py1 = m.y(y1), px2 = m.x(x2), py2 = m.y(y2);
        if (!vector_ && !dashed && (px1 == px2 || py1 == py2)) {
          // In pixels, a solid line along an axis is the rectangle its
          // stroke covers with square ends, which cairo fills as boxes
          // rather than through its stroker and its scan converter.
          const double h = cairo_get_line_width(cr_) / 2;
          boxes_.push_back({std::min(px1, px2) - h, std::min(py1, py2) - h, std::fabs(px2 - px1) + 2 * h,
                            std::fabs(py2 - py1) + 2 * h});
          haveEnd_ = false;
          break;
        }
        // A solid line that goes on from the last one continues its path.
        if (!(haveEnd_ && !dashed && px1 == endX_ && py1 == endY_)) cairo_move_to(cr_, px1, py1);
        cairo_line_to(cr_, px2, py2);
        haveEnd_ = true;
        endX_ = px2, endY_ = py2;
        break;
      }
      case Picture::Kind::Circle:
      case Picture::Kind::Arc: {
        if (window_ && !ringMeets(it)) return;
        if (window_ && it.r * m.scale > kLargestRadius_pt) {
          strokeWith(it.color, it.pattern, dashed, 0);
          stretchOfRing(it);
          break;
        }
        strokeWith(it.color, it.pattern, dashed, 0);
        cairo_new_sub_path(cr_);
        if (it.kind == Picture::Kind::Circle) {
          cairo_arc(cr_, m.x(it.x1), m.y(it.y1), it.r * m.scale, 0, 2 * std::numbers::pi);
          cairo_close_path(cr_);
        } else {
          // Counter-clockwise with y upward is clockwise on the page.
          cairo_arc_negative(cr_, m.x(it.x1), m.y(it.y1), it.r * m.scale, -it.a1 * kRadians, -it.a2 * kRadians);
        }
        haveEnd_ = false;
        break;
      }
      default:
        break;
    }
  }

  // Paints the path gathered so far.
  void flush() {
    if (pending_ == Pending::Stroke && vector_) {
      // A file's writer works out the box of every stroke from its outline,
      // with the round ends and corners made of as many pieces as the
      // tolerance needs. The file holds the stroke as it is (its arcs were
      // made at the usual tolerance), so the box is all the tolerance
      // changes: at the line's half width the pen has four corners, which
      // still reach as far as the round one along both axes (the writer
      // takes a line thinner than one point as one point wide there).
      const double tolerance = cairo_get_tolerance(cr_);
      cairo_set_tolerance(cr_, std::max(tolerance, std::max(cairo_get_line_width(cr_), 1.0) / 2));
      cairo_stroke(cr_);
      cairo_set_tolerance(cr_, tolerance);
    } else if (pending_ == Pending::Stroke) {
      cairo_stroke(cr_);
      if (!boxes_.empty()) {
        for (const cairo_rectangle_t& b : boxes_) cairo_rectangle(cr_, b.x, b.y, b.width, b.height);
        cairo_fill(cr_);
        boxes_.clear();
      }
    } else if (pending_ == Pending::Fill) {
      cairo_fill(cr_);
    }
    pending_ = Pending::None;
    haveEnd_ = false;
  }

 private:
  void fillWith(int color) {
    if (pending_ == Pending::Fill && pendingColor_ == color) return;
    flush();
    setColor(cr_, color, st_);
    pending_ = Pending::Fill;
    pendingColor_ = color;
  }

  // Strokes of this look from here on (the path so far painted when it
  // had another).
  void strokeWith(int color, uint16_t pattern, bool dashed, double phase) {
    if (!dashed) pattern = 0xFFFF;
    if (pending_ == Pending::Stroke && pendingColor_ == color && pendingPattern_ == pattern && pendingPhase_ == phase)
      return;
    flush();
    const std::vector<double> d = dashes(pattern, bit_);
    cairo_set_dash(cr_, d.data(), int(d.size()), phase);
    cairo_set_line_cap(cr_, d.empty() ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    setColor(cr_, color, st_);
    // A stroke in colour 0 erases (the gap of a hop): a little wider than
    // the stroke it covers.
    cairo_set_line_width(cr_, color == 0 ? width_ * 1.6 : width_);
    pending_ = Pending::Stroke;
    pendingColor_ = color;
    pendingPattern_ = pattern;
    pendingPhase_ = phase;
  }

  // Whether a circle's or an arc's ring passes through the window (the
  // window as far from the centre as the radius, somewhere).
  bool ringMeets(const Picture::Item& it) const {
    const Window& w = *window_;
    const double cx = it.x1, cy = it.y1;
    const double near = std::hypot(std::max({w.xmin - cx, 0.0, cx - w.xmax}), std::max({w.ymin - cy, 0.0, cy - w.ymax}));
    const double far = std::hypot(std::max(cx - w.xmin, w.xmax - cx), std::max(cy - w.ymin, w.ymax - cy));
    return it.r >= near && it.r <= far;
  }

  // The stretch of a ring far larger than the window that the window
  // shows, as short lines no farther than a tenth of a point from it,
  // each cut to the window.
  void stretchOfRing(const Picture::Item& it) {
    const Window& w = *window_;
    const double spacing = std::sqrt(8 * double(it.r) * 0.1 / m_.scale);
    double lastX = 0, lastY = 0;
    haveEnd_ = false;
    ringStretch(it, w.xmin, w.ymin, w.xmax, w.ymax, spacing, 4096, [&](double x, double y, bool first) {
      double x1 = lastX, y1 = lastY, x2 = x, y2 = y, from = 0;
      lastX = x, lastY = y;
      if (first || !cutLine(w, x1, y1, x2, y2, from)) return;
      const double px1 = m_.x(x1), py1 = m_.y(y1), px2 = m_.x(x2), py2 = m_.y(y2);
      if (!(haveEnd_ && px1 == endX_ && py1 == endY_)) cairo_move_to(cr_, px1, py1);
      cairo_line_to(cr_, px2, py2);
      haveEnd_ = true;
      endX_ = px2, endY_ = py2;
    });
    haveEnd_ = false;
  }

  cairo_t* const cr_;
  const Mapping m_;
  const PageStyle& st_;
  const Window* const window_;
  const double width_, bit_;
  double finestPeriod_;  // page units
  const bool vector_;  // drawn into a file, not into pixels
  enum class Pending { None, Stroke, Fill } pending_ = Pending::None;
  int pendingColor_ = -1;
  uint16_t pendingPattern_ = 0;
  double pendingPhase_ = 0;
  bool haveEnd_ = false;  // the path's current point is the last line's end
  double endX_ = 0, endY_ = 0;
  // The solid lines along an axis of the pending strokes, as the
  // rectangles they cover (drawn into pixels only).
  std::vector<cairo_rectangle_t> boxes_;
};

// The shapes of a PDF file that recur but for their place (a symbol as its
// instances draw it, a character of text): each drawn once into a
// recording, which the file holds once (a form) and shows wherever the
// shape recurs.
struct ShapeForms {
  // A shape with fewer items is drawn as it comes: showing a form costs
  // cairo about as much as drawing that many strokes.
  static constexpr uint32_t kFewestItems = 6;
  struct Form {
    int uses = 0;
    cairo_surface_t* recording = nullptr;
    cairo_pattern_t* pattern = nullptr;
  };
  std::vector<Form> forms;
  std::unordered_map<std::string, size_t> byKey;
  std::string key;  // work space
  // The page background's four forms, for pages of this size.
  cairo_surface_t* background[4] = {};
  double backgroundWidth = -1, backgroundHeight = -1;
  ShapeForms() = default;
  ShapeForms(const ShapeForms&) = delete;
  ShapeForms& operator=(const ShapeForms&) = delete;
  ~ShapeForms() {
    for (Form& f : forms) {
      if (f.pattern) cairo_pattern_destroy(f.pattern);
      if (f.recording) cairo_surface_destroy(f.recording);
    }
    for (cairo_surface_t* r : background)
      if (r) cairo_surface_destroy(r);
  }
};

// The colour an item is painted in: the screen colour, or on paper white
// for colour 0 and black for every other.
int paintedColor(int color, const PageStyle& st) { return st.screenColors ? color : color == 0 ? 0 : 15; }

// The form of a shape drawn with mapping m (made, empty, when
// first met). Two shapes are one form when their items agree, about their
// origins, to 1/16384 unit, and are painted in the same colours.
size_t shapeForm(ShapeForms& forms, const Picture& pic, const Picture::Shape& s, const Mapping& m, const PageStyle& st) {
  std::string& key = forms.key;
  key.clear();
  auto put = [&](int64_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  auto q = [&](double v) { put(std::llround(v * 16384.0)); };
  put(int64_t(std::bit_cast<uint64_t>(m.scale)));
  for (uint32_t i = s.first; i < s.first + s.count; ++i) {
    const Picture::Item& it = pic.items[i];
    put(int64_t(it.kind) << 32 | int64_t(it.pattern) << 16 | int64_t(paintedColor(it.color, st)));
    q(double(it.x1) - s.x), q(double(it.y1) - s.y);
    switch (it.kind) {
      case Picture::Kind::Line: q(double(it.x2) - s.x), q(double(it.y2) - s.y); break;
      case Picture::Kind::Circle:
      case Picture::Kind::Arc: q(it.r), q(it.a1), q(it.a2); break;
      case Picture::Kind::Fill:
        put(it.count);
        for (uint32_t r = it.first; r < it.first + it.count; ++r) {
          const Picture::Run& run = pic.runs[r];
          q(double(run.x) - s.x), q(double(run.y) - s.y), q(run.w), q(run.h);
        }
        break;
      default: break;
    }
  }
  auto [at, added] = forms.byKey.try_emplace(key, forms.forms.size());
  if (added) forms.forms.emplace_back();
  return at->second;
}

// Draws the shape's items into a recording, in page points about the
// shape's origin.
void recordForm(ShapeForms::Form& f, const Picture& pic, const Picture::Shape& s, const Mapping& m, const PageStyle& st) {
  Mapping gm = m;
  gm.ox -= m.x(s.x);
  gm.oy -= m.y(s.y);
  // The recording's extents: the items' box, widened by the strokes.
  Box b;
  for (uint32_t i = s.first; i < s.first + s.count; ++i) b.add(itemBox(pic, pic.items[i]));
  const double pad = 2 * st.lineWidth_mm * kPointsPerMm + 1;
  const double left = gm.x(b.xmin) - pad, top = gm.y(b.ymax) - pad;
  const cairo_rectangle_t extents{left, top, gm.x(b.xmax) + pad - left, gm.y(b.ymin) + pad - top};
  f.recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  cairo_t* cr = cairo_create(f.recording);
  {
    PathPainter paint(cr, gm, st);
    for (uint32_t i = s.first; i < s.first + s.count; ++i) paint.add(pic, pic.items[i]);
    paint.flush();
  }
  cairo_destroy(cr);
  f.pattern = cairo_pattern_create_for_surface(f.recording);
}

// The rows of a page one band of pixels shows, in points from the top,
// widened by what a stroke reaches beyond its line and the smoothing of
// its edges: an item wholly outside them leaves the band's pixels alone.
struct Band {
  double top, bottom;
};

// The runs of items a painter paints as one path (strokes of one colour
// and pattern, fills and points of one colour), with the rows of the page
// they cover. A run is drawn into a band whole or not at all, so that
// cairo sees the same paths in every band and in the whole picture.
struct PathRun {
  uint32_t first, end;
  double top, bottom;
};

std::vector<PathRun> pathRuns(const Picture& pic, const Mapping& m) {
  std::vector<PathRun> out;
  int kind = -1, color = -1, pattern = -1;
  for (uint32_t i = 0; i < uint32_t(pic.items.size()); ++i) {
    const Picture::Item& it = pic.items[i];
    const bool area = it.kind == Picture::Kind::Fill || it.kind == Picture::Kind::Point;
    if (!area && it.pattern == 0) continue;  // draws nothing, ends nothing
    const int k = area ? 1 : 0, p = area ? -1 : it.pattern;
    const Box b = itemBox(pic, it);
    const double top = m.y(b.ymax), bottom = m.y(b.ymin);
    if (out.empty() || k != kind || it.color != color || p != pattern) {
      out.push_back({i, i + 1, top, bottom});
      kind = k, color = it.color, pattern = p;
    } else {
      PathRun& r = out.back();
      r.end = i + 1;
      r.top = std::min(r.top, top);
      r.bottom = std::max(r.bottom, bottom);
    }
  }
  return out;
}

void drawPart(cairo_t* cr, const Page& page, const PagePart& part, const PageStyle& st, ShapeForms* forms,
              const Band* band = nullptr) {
  if (!part.picture || !part.region.any) return;
  const Mapping m = mappingFor(part);
  // A region too wide for any scale shows nothing.
  if (!(m.scale > 0) || !std::isfinite(m.scale) || !std::isfinite(m.ox) || !std::isfinite(m.oy)) return;
  const Window window = windowFor(part, page, m, 4 * st.lineWidth_mm * kPointsPerMm + 2);
  cairo_save(cr);
  if (part.clip) {
    cairo_rectangle(cr, part.x_mm * kPointsPerMm, part.y_mm * kPointsPerMm, part.width_mm * kPointsPerMm,
                    part.height_mm * kPointsPerMm);
    cairo_clip(cr);
  }
  const Picture& pic = *part.picture;
  PathPainter paint(cr, m, st, &window);
  if (band) {
    // Into pixels (no forms): the runs that reach the band's rows.
    for (const PathRun& r : pathRuns(pic, m)) {
      if (r.bottom < band->top || r.top > band->bottom) continue;
      for (uint32_t i = r.first; i < r.end; ++i) paint.add(pic, pic.items[i]);
      paint.flush();
    }
    cairo_restore(cr);
    return;
  }
  // The form of each shape a form may show (none: drawn as it comes), and
  // how often each form recurs: a form shown once would only cost more. A
  // shape that reaches out of the window is drawn as it comes, cut.
  std::vector<long> formOf(forms ? pic.shapes.size() : 0, -1);
  for (size_t k = 0; k < formOf.size(); ++k) {
    const Picture::Shape& s = pic.shapes[k];
    if (s.count < ShapeForms::kFewestItems) continue;
    Box b;
    for (uint32_t i = s.first; i < s.first + s.count; ++i) b.add(itemBox(pic, pic.items[i]));
    if (!window.holds(b)) continue;
    formOf[k] = long(shapeForm(*forms, pic, s, m, st));
    ++forms->forms[size_t(formOf[k])].uses;
  }
  size_t nextShape = 0;
  for (uint32_t i = 0; i < uint32_t(pic.items.size());) {
    if (nextShape < formOf.size() && pic.shapes[nextShape].first == i) {
      const Picture::Shape& s = pic.shapes[nextShape];
      const long k = formOf[nextShape++];
      if (k >= 0 && forms->forms[size_t(k)].uses > 1) {
        ShapeForms::Form& f = forms->forms[size_t(k)];
        if (!f.pattern) recordForm(f, pic, s, m, st);
        paint.flush();
        cairo_matrix_t at;
        cairo_matrix_init_translate(&at, -m.x(s.x), -m.y(s.y));
        cairo_pattern_set_matrix(f.pattern, &at);
        cairo_set_source(cr, f.pattern);
        cairo_paint(cr);
        i += s.count;
        continue;
      }
    }
    paint.add(pic, pic.items[i]);
    ++i;
  }
  paint.flush();
  cairo_restore(cr);
}

void setBackground(cairo_t* cr, const PageStyle& st) {
  if (st.screenColors) cairo_set_source_rgb(cr, 0, 0, 0);
  else cairo_set_source_rgb(cr, 1, 1, 1);
}

void paintBackground(cairo_t* cr, const Page& page, const PageStyle& st) {
  if (!st.screenColors && coverageOnly(cr)) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  setBackground(cr, st);
  cairo_rectangle(cr, 0, 0, page.width_mm * kPointsPerMm, page.height_mm * kPointsPerMm);
  cairo_fill(cr);
}

// A PDF page's background, as four forms: each the page's rectangle,
// shown at (0, 0), (w, 0), (0, h) and (w, h) and recorded that far off.
// cairo's PDF writer keeps the region its page's vector operations cover,
// and it counts an operation inside a form at twice the form's offset, so
// the symbols' forms land beyond the page: a region of thousands of
// pieces, which every later operation walked through (half the export's
// time). With these four first, the region is from the start one
// rectangle that holds all later ones. Drawn, they are the background.
void paintPdfBackground(cairo_t* cr, const Page& page, const PageStyle& st, ShapeForms& forms) {
  const double w = page.width_mm * kPointsPerMm, h = page.height_mm * kPointsPerMm;
  const bool made = forms.backgroundWidth == w && forms.backgroundHeight == h;
  for (int k = 0; k < 4; ++k) {
    cairo_surface_t*& r = forms.background[k];
    const double dx = k % 2 * w, dy = k / 2 * h;
    if (!made) {
      if (r) cairo_surface_destroy(r);
      // A point over on every side: the page's edges are no whole points.
      const cairo_rectangle_t extents{-dx - 1, -dy - 1, w + 2, h + 2};
      r = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
      cairo_t* rc = cairo_create(r);
      setBackground(rc, st);
      cairo_rectangle(rc, extents.x, extents.y, extents.width, extents.height);
      cairo_fill(rc);
      cairo_destroy(rc);
    }
    cairo_set_source_surface(cr, r, dx, dy);
    cairo_paint(cr);
  }
  forms.backgroundWidth = w, forms.backgroundHeight = h;
}

void drawPage(cairo_t* cr, const Page& page, const PageStyle& st, ShapeForms* forms = nullptr,
              SearchableText* texts = nullptr, const Band* band = nullptr) {
  if (forms) paintPdfBackground(cr, page, st, *forms);
  else paintBackground(cr, page, st);
  // The texts of every part first, in the background's colour: nothing
  // but the background lies under them.
  for (const PagePart& part : page.parts) {
    if (!texts || !part.picture || !part.region.any) continue;
    const Mapping m = mappingFor(part);
    if (!(m.scale > 0) || !std::isfinite(m.scale) || !std::isfinite(m.ox) || !std::isfinite(m.oy)) continue;
    cairo_save(cr);
    if (part.clip) {
      cairo_rectangle(cr, part.x_mm * kPointsPerMm, part.y_mm * kPointsPerMm, part.width_mm * kPointsPerMm,
                      part.height_mm * kPointsPerMm);
      cairo_clip(cr);
    }
    const double paper = st.screenColors ? 0.0 : 1.0;
    texts->draw(cr, *part.picture, m, paper, paper, paper);
    cairo_restore(cr);
  }
  for (const PagePart& part : page.parts) drawPart(cr, page, part, st, forms, band);
}

bool finish(cairo_t* cr, cairo_surface_t* s, std::string& error) {
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(s);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(s);
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

// A size for a message: whole, or in the exponent form when very large.
std::string sizeText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, std::fabs(v) < 1e9 ? "%.0f" : "%.3g", v);
  return buf;
}

// A vector page no larger than kLargestPage_mm a side (its coordinates
// stay within what cairo holds); false with the reason.
bool pageFits(const Page& page, std::string& error) {
  if (page.width_mm > 0 && page.height_mm > 0 && page.width_mm <= kLargestPage_mm && page.height_mm <= kLargestPage_mm)
    return true;
  error = "the page would be " + sizeText(page.width_mm) + " x " + sizeText(page.height_mm) + " mm (at most " +
          sizeText(kLargestPage_mm) + " a side): use a smaller --scale";
  return false;
}

}  // namespace

double partScale_mmPerUnit(const PagePart& part) { return mappingFor(part).scale / kPointsPerMm; }

std::optional<std::string> svgFile(const Page& page, const PageStyle& style, std::string& error) {
  if (!pageFits(page, error)) return std::nullopt;
  std::string out;
  cairo_surface_t* s = cairo_svg_surface_create_for_stream(appendBytes, &out, page.width_mm * kPointsPerMm,
                                                           page.height_mm * kPointsPerMm);
  cairo_svg_surface_restrict_to_version(s, CAIRO_SVG_VERSION_1_1);
  cairo_t* cr = cairo_create(s);
  drawPage(cr, page, style);
  if (!finish(cr, s, error)) return std::nullopt;
  // The page's group is named after its surface, whose number comes from
  // a counter of the whole process; it is named the same in every file, so
  // that the output depends on the drawing alone. Nothing refers to it,
  // and it is the only id cairo writes.
  constexpr std::string_view kGroup = "<g id=\"surface";
  if (const size_t at = out.find(kGroup); at != std::string::npos) {
    const size_t digits = at + kGroup.size();
    const size_t end = out.find_first_not_of("0123456789", digits);
    if (end != std::string::npos && end > digits) out.replace(digits, end - digits, "1");
  }
  // The texts as text, over the strokes (they paint nothing).
  if (const size_t end = out.rfind("</svg>"); end != std::string::npos) out.insert(end, svgTexts(page));
  return out;
}

std::optional<std::string> pdfFile(const std::vector<Page>& pages, const PageStyle& style, std::string& error) {
  std::string out;
  const double w0 = pages.empty() ? 210 : pages[0].width_mm, h0 = pages.empty() ? 297 : pages[0].height_mm;
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(appendBytes, &out, w0 * kPointsPerMm, h0 * kPointsPerMm);
  // No dates: the same drawing gives the same file.
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "vellumax");
  cairo_t* cr = cairo_create(s);
  ShapeForms forms;
  for (const Page& page : pages)
    if (!pageFits(page, error)) {
      cairo_destroy(cr);
      cairo_surface_destroy(s);
      return std::nullopt;
    }
  SearchableText texts(pages);
  for (const Page& page : pages) {
    cairo_pdf_surface_set_size(s, page.width_mm * kPointsPerMm, page.height_mm * kPointsPerMm);
    drawPage(cr, page, style, &forms, &texts);
    addPdfLinks(cr, page, int(&page - pages.data()) + 1);
    cairo_show_page(cr);
  }
  if (!finish(cr, s, error)) return std::nullopt;
  return out;
}

std::optional<std::string> pngFile(const Page& page, double dpi, const PageStyle& style, std::string& error,
                                   int bandRows) {
  const double pxPerPt = dpi / 72.0;
  const double wd = std::ceil(page.width_mm * kPointsPerMm * pxPerPt - 1e-6);
  const double hd = std::ceil(page.height_mm * kPointsPerMm * pxPerPt - 1e-6);
  // (Compared before they become whole numbers, which they may be too large for.)
  if (!(wd >= 1 && hd >= 1 && wd <= kLargestImage_px && hd <= kLargestImage_px && wd * hd <= kLargestImageArea_px)) {
    error = "the picture would be " + sizeText(wd) + " x " + sizeText(hd) + " pixels (at most " +
            std::to_string(kLargestImage_px) + " a side, 150 million in all): use a smaller --dpi or --scale";
    return std::nullopt;
  }
  const int w = int(wd), h = int(hd);
  // The page is drawn band by band, each band's rows compressed while the
  // next band is drawn into a second image. On paper the pixels are ink
  // coverage alone (every colour is black or white); in the screen's
  // colours, RGB.
  const cairo_format_t format = style.screenColors ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_A8;
  const size_t stride = size_t(cairo_format_stride_for_width(format, w));
  const int rows = std::clamp(bandRows > 0 ? bandRows : int(kBandBytes / stride), 1, h);
  platform::PngStream png(w, h, style.screenColors ? platform::PngStream::Rows::Xrgb32
                                                   : platform::PngStream::Rows::Coverage);
  // Each band is drawn with rows of its neighbours above and below it:
  // cairo simplifies what lies beyond its image (a curve drawn as a line,
  // which turns the join to the next piece), and from this far off that
  // changes none of the band's own pixels, so that the bands together are
  // the picture drawn whole.
  constexpr int kOverlap = 8;
  cairo_surface_t* bands[2] = {cairo_image_surface_create(format, w, rows + 2 * kOverlap),
                               cairo_image_surface_create(format, w, rows + 2 * kOverlap)};
  cairo_status_t status = cairo_surface_status(bands[0]);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(bands[1]);
  std::thread writer;
  bool written = true;
  for (int top = 0, k = 0; top < h && status == CAIRO_STATUS_SUCCESS; top += rows, k ^= 1) {
    cairo_surface_t* s = bands[k];
    cairo_t* cr = cairo_create(s);
    // The whole band the page's colour first: the image's last row and
    // column, which the page covers only in part, as well.
    if (format == CAIRO_FORMAT_A8) {
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
      setBackground(cr, style);
      cairo_paint(cr);
    }
    cairo_translate(cr, 0, kOverlap - top);
    cairo_scale(cr, pxPerPt, pxPerPt);
    // Two line widths and two pixels around the band's rows.
    const double margin = 2 * style.lineWidth_mm * kPointsPerMm + 2 / pxPerPt;
    const Band band{top / pxPerPt - margin, (top + rows) / pxPerPt + margin};
    drawPage(cr, page, style, nullptr, nullptr, &band);
    status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    if (writer.joinable()) writer.join();
    if (!written) break;
    if (status != CAIRO_STATUS_SUCCESS) break;
    const uint8_t* data = cairo_image_surface_get_data(s) + kOverlap * stride;
    const int count = std::min(rows, h - top);
    writer = std::thread([&png, &written, data, stride, count] { written = png.rows(data, stride, count); });
  }
  if (writer.joinable()) writer.join();
  cairo_surface_destroy(bands[0]);
  cairo_surface_destroy(bands[1]);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo: ") + cairo_status_to_string(status);
    return std::nullopt;
  }
  return png.finish(error);
}

}  // namespace vx::files
