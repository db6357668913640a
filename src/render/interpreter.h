// The symbol interpreter: draws an instance's shape program through the
// primitives, with its labels and texts, and creates, finds or moves the
// nodes at its pins as the render mode asks.
#pragma once

#include "render/canvas.h"
#include "render/scene.h"
#include "render/state.h"


namespace vx::render {

// A program word's offset in drawing units at scale 1: float(v) / 1280,
// taken as a product in double (no division): for every v a program can
// hold, from -32768 to 32768, v / 1280 never lies so near the middle of two
// floats that the product's error could round it the other way.
inline float wordUnits(int v) { return float(double(v) * (1.0 / 1280.0)); }

// Draws one instance with the scale and number of `row` (row 0 is the
// placement scratch row), in the current render mode: Place appends a node
// per pin, CollectPins appends the nodes found at the pins to the pin list,
// MovePins moves the listed nodes to the pins, Redraw only draws.
//
// Pin list pairing: CollectPins appends one entry per pin, in pin order; a
// pin with no node at its position (its instance was placed while the node
// table was full) gets the entry " 0". MovePins takes one entry per pin
// and skips a 0 entry, so every other node still follows its own pin.
// Node row 0 never names a node: readers of the pin list ignore it.
//
// A symbol number outside 1..404, or a program with no words, draws
// nothing; a program whose operands reach past its last word stops there.
//
// On canvas c with the library's programs (read into `programs` once) and
// the font; the drawing gives the row's scale, number and text and takes
// the pins.
void renderInstance(Canvas& c, const model::SymbolLibrary& library, const FontTable& font, SymbolPrograms& programs,
                    const RenderFlags& flags, model::Drawing& d, int row, int symbol, int flip, int rotation, float x,
                    float y, int color);
// The same with the stage's tables.
void renderInstance(Stage s, int row, int symbol, int flip, int rotation, float x, float y, int color);

}  // namespace vx::render
