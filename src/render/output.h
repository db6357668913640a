// What the renderer draws into: one interface that every output implements
// (the emulated screen, the DXF writer, the recorded picture the SVG, PDF
// and PNG writers draw from). The
// renderer makes its calls in drawing units with the pen's colour and line
// type; each output maps them as it needs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vx::render {

// What a stroke is drawn with: the screen colour 0..15 (values past 15 are
// taken modulo 16 by the screen), the line type 0..9 (10 is the caller's
// own pattern) and the 16-bit screen pattern that type gives.
struct StrokeStyle {
  int color = 15;
  int lineType = 0;
  uint16_t pattern = 0xFFFF;
};

// One run of stroke text as the text renderer draws it: the characters
// (code page 437), the start of the baseline in drawing units, the height
// in drawing units, the angle in degrees counter-clockwise and the flip
// (-1 mirrors the run about its start). `advances` holds, for each
// character of `text`, how far along the baseline the next one starts
// (0 for the codes the font has no glyph for), and `capHeight` the height
// of a capital letter, both in drawing units.
struct TextRun {
  std::string_view text;
  float x = 0, y = 0;
  float height = 0;
  float angle = 0;
  int flip = 1;
  StrokeStyle style;
  std::span<const float> advances;
  float capHeight = 0;
};

// What the redraw is drawing: the strokes, points and texts that follow,
// up to the next item, belong to it. An instance gives its symbol number,
// a wire its line class.
struct DrawnItem {
  enum class Kind : uint8_t { Instance, Wire };
  Kind kind = Kind::Instance;
  int value = 0;
};

// A hop where two wires cross: kind 0 where an earlier wire's vertical leg
// crosses this wire's horizontal leg, 1 where its horizontal leg crosses
// this wire's vertical leg. Drawn as a gap of kHop either side of the
// crossing in the crossing leg (colour 0, solid), a half circle of radius
// kHop about it (to the right over a horizontal leg, above over a vertical
// one) and its centre point, both in the pen's style.
inline constexpr float kHop = 1.0f / 16.0f;

// The calls of the renderer, in drawing order; coordinates in drawing
// units, y upward, angles in degrees counter-clockwise (arcs from a1 to a2,
// both already normalised as the primitives normalise them). An output
// never changes the drawing.
class Output {
 public:
  virtual ~Output() = default;
  // True: the redraw takes every instance and wire, not only those in the
  // view (the screen shows only what is in it; a file wants the whole
  // drawing).
  virtual bool wantsEverything() const { return true; }
  // The redraw's first call: the output starts empty (the screen clears).
  virtual void clear() {}
  virtual void line(float x1, float y1, float x2, float y2, const StrokeStyle& style) = 0;
  virtual void point(float x, float y, int color) = 0;
  virtual void circle(float x, float y, float r, const StrokeStyle& style) = 0;
  virtual void arc(float x, float y, float a1, float a2, float r, const StrokeStyle& style) = 0;
  // A flood fill of the screen from (x, y) up to the border colour, in
  // the given colour. Outputs that cannot fill a region they never drew
  // as one may use the point to fill the closed outline around it.
  virtual void fill(float x, float y, int border, int color) {
    (void)x, (void)y, (void)border, (void)color;
  }
  // Called before the strokes of a text run (not on the screen, which
  // takes only strokes). An output that takes the run as text returns
  // true: the run's strokes then do not come to it. The default takes
  // text as its strokes. When it returns false, endText() follows the
  // run's strokes.
  virtual bool text(const TextRun& run) {
    (void)run;
    return false;
  }
  virtual void endText() {}
  // Told by the full redraw before each instance and each wire it draws
  // (not by the editing commands' drawing of one instance).
  virtual void beginItem(const DrawnItem& item) { (void)item; }
  // Bracket the strokes, points and fills of one shape that recurs
  // unchanged but for its place: the program of a symbol drawn for one
  // instance (not its labels), one character of stroke text. (x, y) is the
  // shape's origin in drawing units. A shape may hold others (the texts of
  // a symbol's program); every begin is followed by its end. Outputs that
  // can draw a shape once and repeat it use them; the default ignores them.
  virtual void beginShape(float x, float y) { (void)x, (void)y; }
  virtual void endShape() {}
  // The hops of one redraw's wires come between beginHops() and
  // endHops(), in drawing order: on wire `wire` (a row of the wire table),
  // the hop of `kind` (see kHop) at the crossing (x, y), the half circle
  // and centre in `style`. The default draws each as its gap line, arc and
  // point.
  virtual void beginHops() {}
  virtual void hop(int wire, int kind, float x, float y, const StrokeStyle& style);
  virtual void endHops() {}
};

}  // namespace vx::render
