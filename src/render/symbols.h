// The symbol interpreter, labels and attribute texts, the full redraw with
// wires and hops, and the dotted placement preview.
#pragma once

#include <vector>

#include "render/canvas.h"
#include "render/state.h"

namespace vx {
struct Context;
}  // namespace vx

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
// On canvas c with the library's programs (read into `programs` once) and
// the font; the drawing gives the row's scale, number and text and takes
// the pins.
void renderInstance(Canvas& c, const model::SymbolLibrary& library, const FontTable& font, SymbolPrograms& programs,
                    const RenderFlags& flags, model::Drawing& d, int row, int symbol, int flip, int rotation, float x,
                    float y, int color);
// The same with the context's tables.
void renderInstance(Context& c, int row, int symbol, int flip, int rotation, float x, float y, int color);

// How the redraw finds the wires that cross the wire being drawn: through
// an index of the wire legs by position, or by comparing every earlier wire
// (the plain way, kept as the reference). Both draw the same pixels.
enum class HopSearch { Indexed, Plain };

// The hops a redraw would draw, in its drawing order: on wire k, where the
// earlier wire m crosses it (kind 0: m's vertical leg over k's horizontal
// leg; 1: m's horizontal leg over k's vertical leg). For tests and
// measurements of the two searches.
struct HopPair {
  int k, m, kind;
  bool operator==(const HopPair&) const = default;
};
std::vector<HopPair> hopPairs(const Context& c, HopSearch search);
// The same in the work space of `scratch`, kept from call to call as the
// redraw keeps its own.
std::vector<HopPair> hopPairs(const Context& c, HopSearch search, RedrawScratch& scratch);
// The same for a drawing seen through `view`, hops shown or not.
std::vector<HopPair> hopPairs(const model::Drawing& d, const ViewState& view, bool showHops, HopSearch search,
                              RedrawScratch& scratch);

// Clears the screen and draws the grid, every visible instance and wire
// with hops, the pointer hidden meanwhile.
void redrawAll(Context& c);
void redrawAll(Context& c, HopSearch search);
// The same on canvas c (every instance and wire while it carries a sink),
// without the pointer: the grid sets the snap, the redraw keeps its work
// space in `state`, and the render mode is Place again on return.
void redrawAll(Canvas& c, const model::SymbolLibrary& library, const FontTable& font, RendererState& state,
               RenderFlags& flags, SnapState& snap, model::Drawing& d, HopSearch search);

// The drawing for an output beside the screen: one full redraw with every
// instance and wire, visible or not, going to `sink` as well as to the
// screen, without the grid and the hops (the flags are put back after).
// The export's entry for DXF, SVG, PDF and PNG writers; the screen is left
// showing that redraw, so a caller in the editor redraws after it.
void redrawInto(Context& c, EntitySink& sink);

// Reads the pointer into buttons, x, y and moves the dotted outline of the
// symbol (scale of `row`) there when the position changed.
void previewAt(Context& c, int symbol, int flip, int rotation, int row, int& buttons, float& x, float& y);

}  // namespace vx::render
