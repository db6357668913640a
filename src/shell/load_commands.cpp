// LOAD and BLOCK LOAD with the safety copy of the user's drawing.
#include "shell/load_commands.h"

#include <string>

#include "edit/blocks.h"
#include "files/drawing_file.h"
#include "render/redraw.h"
#include "shell/app.h"
#include "shell/browser.h"
#include "edit/session.h"
#include "edit/pointer.h"
#include "shell/recovery.h"

namespace vx {

namespace {

// A picked drawing stays as its load left it when that load replaced the
// tables, or when it found the file damaged (the message has been shown and
// the drawing is empty, as for any damaged file).
bool pickStands(files::LoadOutcome o) {
  return o == files::LoadOutcome::Loaded || o == files::LoadOutcome::Corrupted;
}

}  // namespace

void loadCommand(Session& c) {
  if (!writeSafetyCopy(c)) {
    // Without the safety copy the previews would overwrite the drawing.
    render::redrawAll(c);
    return;
  }
  c.state.backupPending = true;
  const BrowseResult r = browseFilesDetailed(c, "*.#*");
  std::string name = r.picked;
  bool loaded = false;
  if (!name.empty()) {
    // A name picked in the cell the browser opened on was never previewed.
    const files::LoadOutcome o = name == r.lastPreviewed ? r.lastOutcome : files::loadDrawingFile(c, name);
    if (!pickStands(o)) name.clear();
    loaded = o == files::LoadOutcome::Loaded;
  }
  c.state.currentFileName = name;
  if (name.empty()) files::loadDrawing(c, c.state.backupName);
  c.state.backupPending = false;
  render::redrawAll(c);
  deleteBackup(c);
  if (loaded) markSaved(c, name);
}

void blockLoadCommand(Session& c) {
  if (!writeSafetyCopy(c)) {
    render::redrawAll(c);
    return;
  }
  c.state.backupPending = true;
  c.state.currentFileName = browseFiles(c, "*.cir");
  files::loadDrawing(c, c.state.backupName);
  c.state.backupPending = false;
  render::redrawAll(c);
  edit::blockLoad(c, c.state.currentFileName, 2);
  render::redrawAll(c);
  deleteBackup(c);
}

bool restoreBackupIfPending(Session& c) {
  if (!c.state.backupPending) return false;
  c.state.backupPending = false;
  if (c.state.backupName.empty()) return false;
  const std::optional<std::string> text = c.machine.dos().readFile(c.state.backupName);
  if (!text) return false;
  model::Drawing copy = c.drawing;
  if (files::parseDrawing(*text, copy) != files::LoadOutcome::Loaded) return false;
  c.drawing = std::move(copy);
  return true;
}

void deleteBackup(Session& c) {
  if (c.state.backupName.empty()) return;
  c.machine.dos().remove(c.state.backupName);
  c.state.backupName.clear();
}

}  // namespace vx
