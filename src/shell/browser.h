// The file browser with its live preview.
#pragma once

#include <string>

#include "files/drawing_file.h"

namespace vx {
struct Session;

// Called by LOAD ("*.#*") and BLOCK LOAD ("*.cir"). Lists the matching
// names of the working folder (at most 120, sorted by character codes) in
// columns of 24 at the top left, and loads and shows in a miniature at the
// right each file whose cell the pointer enters (drawings with loadDrawing,
// blocks with blockLoad in mode 1 and a zoom-all). A left click returns
// the name under the pointer (empty below or beside the list); a right
// click returns the empty string. The drawing in memory is then the last
// file previewed, or unchanged when none was. The display flags, the screen
// geometry, the zoom and the viewport are as on entry afterwards, also when
// the run is ended by a quit inside. The caller redraws.
std::string browseFiles(Session& c, const std::string& mask);

// The same, also telling which name was loaded last for the preview and
// how that load went (a block preview counts as Loaded).
struct BrowseResult {
  std::string picked;
  std::string lastPreviewed;  // empty when nothing was previewed
  files::LoadOutcome lastOutcome = files::LoadOutcome::NotDrawing;
};
BrowseResult browseFilesDetailed(Session& c, const std::string& mask);

}  // namespace vx
