// What the renderer draws on: the screen, the view and the screen geometry
// that map drawing units to its pixels, the pen, and the output the
// drawing goes to: the canvas's own screen output, or another (a file's).
#pragma once

#include "model/drawing.h"
#include "machine/screen.h"
#include "render/output.h"
#include "render/screen_output.h"
#include "render/state.h"
#include "render/view.h"

namespace vx::render {

// One per screen, made by its owner (the program's session, a test, an
// export) and passed to every primitive. The view is the drawing's own,
// taken by reference: a view command that changes it shows on the canvas.
struct Canvas {
  Canvas(platform::Screen& s, model::ViewState& v) : screen(s), view(v), output(&onScreen) {}
  // A canvas of its own on the same screen: the geometry and the pen of
  // `on`, the view `v`, drawing on the screen. The caller takes the pen
  // back if it is to follow.
  Canvas(const Canvas& on, model::ViewState& v) : Canvas(on, v, nullptr) {}
  // The same, drawing into `out` alone (a file's output; the screen is not
  // drawn on).
  Canvas(const Canvas& on, model::ViewState& v, Output& out) : Canvas(on, v, &out) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  platform::Screen& screen;
  model::ViewState& view;
  // Set when the screen mode is chosen; the file browser shrinks it for
  // its preview window.
  ScreenGeometry geometry;
  PenState pen;
  // The screen through this canvas's view and geometry.
  ScreenOutput onScreen{screen, view, geometry};
  // Where every line, box, point, circle, arc, fill, text run and hop goes,
  // chosen when the canvas is made; while it is another output than
  // onScreen, the redraw takes every instance and wire its
  // wantsEverything() asks for. Not owned.
  Output* const output;

  // Drawing on this canvas's screen alone: the renderer then calls the
  // screen output directly.
  bool screenOnly() const { return output == &onScreen; }
  ViewMap map() const { return ViewMap(view, geometry); }

 private:
  Canvas(const Canvas& on, model::ViewState& v, Output* out)
      : screen(on.screen), view(v), geometry(on.geometry), pen(on.pen), output(out ? out : &onScreen) {}
};

// Calls f(out) with the canvas's output: as the screen output itself when
// the canvas draws on its screen alone (calls resolved when compiled, in
// line), through the interface otherwise.
template <class F>
inline void withOutput(Canvas& c, F&& f) {
  if (c.screenOnly()) [[likely]]
    f(c.onScreen);
  else
    f(*c.output);
}

}  // namespace vx::render
