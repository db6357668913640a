// The placement preview, drawn by the interpreter in preview mode.
#include "edit/preview.h"

#include <cstdint>

#include "render/interpreter.h"
#include "render/primitives.h"
#include "edit/session.h"
#include "edit/pointer.h"

namespace vx::edit {

using model::RenderMode;

void previewAt(Session& c, int symbol, int flip, int rotation, int row, int& buttons, float& x, float& y) {
  readPointer(c, buttons, x, y);
  // The last outline's position is kept in the flags, not taken from the caller's x and y. The
  // buttons are already filled in, so a click without movement still reaches the caller.
  if (x == c.flags.previewX && y == c.flags.previewY) return;
  c.flags.previewMode = true;
  c.flags.renderMode = RenderMode::Redraw;
  const int type = c.pen.lineType;
  const uint16_t pattern = c.pen.linePattern;
  render::setLineType(c, 10, 0x1111);
  hidePointer(c);
  // The old outline goes first: erasing it after the new one is drawn would cut holes where the
  // two overlap.
  render::renderInstance(c, row, symbol, flip, rotation, c.flags.previewX, c.flags.previewY, 0);
  render::renderInstance(c, row, symbol, flip, rotation, x, y, 12);
  showPointer(c);
  c.pen.lineType = type;
  c.pen.linePattern = pattern;
  // The next call erases at exactly this position.
  c.flags.previewX = x;
  c.flags.previewY = y;
  c.flags.previewMode = false;
  c.flags.renderMode = RenderMode::Place;
}

}  // namespace vx::edit
