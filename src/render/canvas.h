// What the renderer draws on: the screen, the view and the screen geometry
// that map drawing units to its pixels, the pen, and an optional entity
// sink that receives every stroke beside the screen.
#pragma once

#include "model/drawing.h"
#include "machine/screen.h"
#include "render/entity_sink.h"
#include "render/state.h"
#include "render/view.h"

namespace vx::render {

// One per screen, made by its owner (the program's session, a test, an
// export) and passed to every primitive. The view is the drawing's own,
// taken by reference: a view command that changes it shows on the canvas.
struct Canvas {
  Canvas(platform::Screen& s, model::ViewState& v) : screen(s), view(v) {}
  // An output of its own on the same screen: the geometry and the pen of
  // `on`, the view `v`, and every stroke into `out` as well (null: the
  // screen only). The caller takes the pen back if it is to follow.
  Canvas(const Canvas& on, model::ViewState& v, EntitySink* out)
      : screen(on.screen), view(v), geometry(on.geometry), pen(on.pen), sink(out) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  platform::Screen& screen;
  model::ViewState& view;
  // Set when the screen mode is chosen; the file browser shrinks it for
  // its preview window.
  ScreenGeometry geometry;
  PenState pen;
  // While set, every line, box, point, circle, arc, fill and text run also
  // goes to this output (the DXF export's, for one), and the redraw takes
  // every instance and wire, not only those in view. Not owned.
  EntitySink* sink = nullptr;
};

}  // namespace vx::render
