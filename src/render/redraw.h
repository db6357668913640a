// The full redraw: the grid, every visible instance and every wire with its
// hops, on the screen and into an entity sink; and the hop search alone.
#pragma once

#include <vector>

#include "render/canvas.h"
#include "render/scene.h"
#include "render/state.h"

namespace vx::render {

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
std::vector<HopPair> hopPairs(Stage s, HopSearch search);
// The same in the work space of `scratch`, kept from call to call as the
// redraw keeps its own.
std::vector<HopPair> hopPairs(Stage s, HopSearch search, RedrawScratch& scratch);
// The same for a drawing seen through `view`, hops shown or not.
std::vector<HopPair> hopPairs(const model::Drawing& d, const ViewState& view, bool showHops, HopSearch search,
                              RedrawScratch& scratch);

// Clears the screen and draws the grid, every visible instance and wire
// with hops, the pointer hidden meanwhile.
void redrawAll(Stage s);
void redrawAll(Stage s, HopSearch search);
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
void redrawInto(Stage s, EntitySink& sink);

}  // namespace vx::render
