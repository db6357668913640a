// What a drawing is drawn with beside its tables and the canvas: the symbol
// library, the stroke font, the render flags, the renderer's work space and
// the snap the grid sets. And the stage: a drawing with its scene on a
// canvas of the machine's screen, the parts the redraw, the file commands
// and the printing take from the command layers above.
#pragma once

#include "model/drawing.h"
#include "machine/machine.h"
#include "render/canvas.h"
#include "render/state.h"
#include "render/view.h"

namespace vx::render {

struct Scene {
  model::SymbolLibrary library;
  FontTable font;
  RenderFlags flags;
  RendererState renderer;
  SnapState snap;
};

// Held by value: four references into the state of the command layers.
struct Stage {
  platform::Machine& machine;
  Canvas& canvas;
  Scene& scene;
  model::Drawing& drawing;

  platform::Screen& screen() const { return canvas.screen; }
  model::ViewState& view() const { return canvas.view; }
};

}  // namespace vx::render
