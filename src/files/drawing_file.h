// The drawing file: version 150, the view, the counts, the tables in the
// write format and three checksums, and the text store as a quoted string.
#pragma once

#include <string>

#include "model/drawing.h"

namespace vx {
struct Context;
}

namespace vx::files {

// The whole file text (CR LF lines) of a drawing.
std::string drawingText(const model::Drawing& d);

enum class LoadOutcome {
  Loaded,      // the drawing was replaced
  NotDrawing,  // version is not 150: nothing changed
  TooLarge,    // a count beyond capacity: the counts read so far were reset
  Corrupted,   // checksums or values do not hold: the drawing was cleared
};
// Reads file text into the drawing (the pure part of loadDrawing, no screen).
LoadOutcome parseDrawing(const std::string& text, model::Drawing& d);

// Writes the drawing under that name (nothing for an empty name); a failed
// write leaves the old file, shows a one-line message at row 1 and waits for
// a key. Returns false on failure.
bool saveDrawing(Context& c, const std::string& name);
// Loads the named file; a damaged one shows " FILE CORRUPTED, CANNOT LOAD ",
// waits for a key and leaves an empty drawing. Empty name: nothing.
void loadDrawing(Context& c, const std::string& name);

}  // namespace vx::files
