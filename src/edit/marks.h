// Marks over the screen beside the original's own drawing: while a command
// waits for a pick, what a left click there would take (the nearest
// insertion point or wire corner; in LINE the nearest pin, in its kind's
// colour; in BLOCK SAVE and BLOCK MOVE the instances inside the window
// being dragged), and, while F6 has them on, a mark on every pin of the
// drawing with its port name where the side file of port names gives one. They live in the machine's overlay, drawn like the pointer:
// never into the screen's pixels, the drawing, its files or its prints.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/ports.h"
#include "circuit/xref.h"
#include "model/drawing.h"
#include "machine/screen.h"

namespace vx {
struct Session;
}

namespace vx::edit {

// One target of a pick, in drawing units, with the shape and colour of its
// mark.
struct MarkTarget {
  enum class Shape : uint8_t { Instance, WireCorner, Pin };
  Shape shape = Shape::Instance;
  float x = 0, y = 0;
  int color = 14;
  bool operator==(const MarkTarget&) const = default;
};

// The colour of a pin's kind: main red, pilot magenta, electrical blue,
// step chart green (as the symbol sheet marks them); any other kind dark red.
int pinKindColor(float kind);

// The mark of what a left click at (x, y) takes in MOVE, FLIP, ROTATE,
// SCALE, COLOR, DELETE and EDIT: the nearest insertion point or wire
// corner (pickNearestObject); none in an empty drawing.
std::vector<MarkTarget> objectPickMarks(const model::Drawing& d, float x, float y);
// The same for LINE: the nearest pin, in its kind's colour.
std::vector<MarkTarget> pinPickMarks(const model::Drawing& d, float x, float y);
// The same for a block window dragged from (x1, y1) to (x2, y2): every
// instance whose insertion point lies strictly inside it.
std::vector<MarkTarget> windowPickMarks(const model::Drawing& d, float x1, float y1, float x2, float y2);

// What the overlay shows, kept to draw it again only when it changes.
struct MarkState {
  std::vector<MarkTarget> pick;
  bool pinsDrawn = false;
  // What the overlay was drawn for, as bytes: the screen's side (the view,
  // the geometry, the rectangle kept clear, which marks are on) and, while
  // the pin marks or the cross-references are on, the tables (drawingBytes).
  std::string shownFor, tablesFor;
  // The cross-references' zone grid (none while the drawing draws nothing)
  // and the tables and settings its region was recorded for: recorded
  // again only when they change, not when only the view does.
  std::string xrefGridFor;
  std::optional<circuit::ZoneGrid> xrefGrid;
  // The port names of the side file ("ports.dat") and the library's pins,
  // read when the pin marks are first shown (no names without the file).
  bool portsRead = false;
  std::unique_ptr<circuit::PortTable> ports;
  std::unique_ptr<circuit::LibraryPins> libraryPins;
};

// Called at the polls of the pick loops and the side menu: shows `pick`
// (when the session's pick marks are on) and the pin marks (while F6 has
// them on) over the screen, redrawing the overlay only when either changed;
// none in `keepClear` (the side menu's rectangle while it is shown).
void showMarks(Session& c, const std::vector<MarkTarget>& pick, platform::ScreenRect keepClear = {});
// The port names of the side file ("ports.dat"), read the first time
// they are asked for (with the library's pins); null without the file.
const circuit::PortTable* portNames(Session& c);

// Appends to `out` the bytes of every row in use of the drawing's tables
// (the counts, each column of the instances, nodes and wires) and its text
// store: two drawings with the same bytes draw the same.
void appendDrawingBytes(const model::Drawing& d, std::string& out);

// Takes every mark away until showMarks is called again: called where a
// pick loop or the side menu ends, since what follows (a form, a picker,
// the file browser) may cover the drawing.
void hideMarks(Session& c);

}  // namespace vx::edit
