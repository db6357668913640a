// The symbol interpreter, labels and attribute texts, the full redraw with
// wires and hops, and the dotted placement preview.
#pragma once

namespace vx {
struct Context;
}

namespace vx::render {

// Draws one instance with the scale and number of `row` (row 0 is the
// placement scratch row), in the current render mode: Place appends a node
// per pin, CollectPins appends the nodes found at the pins to the pin list,
// MovePins moves the listed nodes to the pins, Redraw only draws.
void renderInstance(Context& c, int row, int symbol, int flip, int rotation, float x, float y, int color);
// Clears the screen and draws the grid, every visible instance and wire with hops.
void redrawAll(Context& c);
// Reads the pointer into buttons, x, y and moves the dotted outline of the
// symbol (scale of `row`) there when the position changed.
void previewAt(Context& c, int symbol, int flip, int rotation, int row, int& buttons, float& x, float& y);

}  // namespace vx::render
