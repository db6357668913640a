// The full redraw: the grid, every visible instance and every wire with its
// hops, on the screen or into another output; and the hop search alone.
#pragma once

#include <vector>

#include "render/canvas.h"
#include "render/scene.h"
#include "render/state.h"

namespace vx::render {

// The hops a redraw would draw, in its drawing order: on wire k, where the
// earlier wire m crosses it (kind 0: m's vertical leg over k's horizontal
// leg; 1: m's horizontal leg over k's vertical leg). The redraw finds them
// through an index of the wire legs by position (a drawing with a position
// the index cannot take, one not finite, by comparing every earlier wire).
// For tests and measurements of the search against a reference.
struct HopPair {
  int k, m, kind;
  bool operator==(const HopPair&) const = default;
};
std::vector<HopPair> hopPairs(Stage s);
// The same in the work space of `scratch`, kept from call to call as the
// redraw keeps its own.
std::vector<HopPair> hopPairs(Stage s, RedrawScratch& scratch);
// The same for a drawing seen through `view`, hops shown or not.
std::vector<HopPair> hopPairs(const model::Drawing& d, const ViewState& view, bool showHops, RedrawScratch& scratch);

// What a redraw shows beside the instances and the wires: the dot grid
// (where its step is wide enough on the screen), the hops, and the labels
// and attribute texts. Passed as a value: the render flags of the scene
// are what the user set with F7, F8 and F9, and a redraw never changes them.
struct RedrawOptions {
  bool grid = true;
  bool hops = true;
  bool labels = true;
};
// The options F7, F8 and F9 left in the flags.
inline RedrawOptions shownBy(const RenderFlags& f) { return {f.gridVisible, f.showHops, f.showLabels}; }

// Clears the screen and draws the grid, every visible instance and wire
// with hops, the pointer hidden meanwhile, as the scene's flags show them.
void redrawAll(Stage s);
// The same into canvas c's output (every instance and wire when the output
// wants everything) with the options given, without the pointer: the grid
// sets the snap, the redraw keeps its work space in the scene's renderer
// state, and the render mode is Place again on return.
void redrawAll(Canvas& c, Scene& scene, model::Drawing& d, const RedrawOptions& shown);

// The drawing into an output: one full redraw through a canvas of its own
// on the stage's screen, view and geometry, drawing into `output` alone
// (the stage's pen follows it as if drawn there). By default without the
// grid and the hops, the labels as the flags show them. The export's entry
// for DXF, SVG, PDF and PNG writers; the screen is not drawn on.
void redrawInto(Stage s, Output& output);
void redrawInto(Stage s, Output& output, const RedrawOptions& shown);

}  // namespace vx::render
