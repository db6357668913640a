// Undo and redo over whole-drawing snapshots, the undo points of the
// command loops, the window's title and the autosave.
#include "edit/history.h"

#include <algorithm>

#include "files/drawing_file.h"
#include "render/redraw.h"
#include "edit/session.h"
#include "edit/marks.h"
#include "edit/pointer.h"

namespace vx::edit {

std::string windowTitle(const std::string& fileName, bool changed) {
  std::string t = "VELLUMAX";
  if (!fileName.empty()) t += " - " + fileName;
  if (changed) t += " *";
  return t;
}

namespace {

void showTitle(Session& c) {
  c.machine.setTitle(windowTitle(c.state.drawingFileName, c.history.stateId() != c.state.savedStateId));
}

}  // namespace

void noteChange(Session& c) {
  c.history.commit(c.drawing);
  showTitle(c);
}

bool stepHistory(Session& c, platform::EditKey key) {
  const bool done = key == platform::EditKey::Undo ? c.history.undo(c.drawing) : c.history.redo(c.drawing);
  if (!done) {
    c.machine.beep();
    return false;
  }
  render::redrawAll(c);
  showTitle(c);
  return true;
}

platform::EditKey betweenPicks(Session& c) {
  autosaveIfDue(c);
  const platform::EditKey key = c.machine.takeEditKey();
  if (key != platform::EditKey::NoKey) stepHistory(c, key);
  return key;
}

int waitForPick(Session& c, float& x, float& y, PickMarks marks) {
  noteChange(c);
  int buttons = 0;
  for (;;) {
    readPointer(c, buttons, x, y);
    if (buttons != 0) {
      hideMarks(c);
      return buttons;
    }
    betweenPicks(c);
    if (!c.state.pickMarks || marks == PickMarks::None) showMarks(c, {});
    else if (marks == PickMarks::Object) showMarks(c, objectPickMarks(c.drawing, x, y));
    else showMarks(c, pinPickMarks(c.drawing, x, y));
  }
}

void autosaveIfDue(Session& c) {
  const uint64_t interval = c.machine.autosaveInterval();
  if (interval == 0) return;
  const uint64_t now = c.machine.clockTicks();
  if (now < c.state.autosaveDueAt) return;
  // Only a change not written yet is worth a file; a change since the last
  // SAVE alone does not rewrite the same autosave over and over.
  c.history.commit(c.drawing);
  const uint64_t id = c.history.stateId();
  if (id == c.state.savedStateId || id == c.state.autosavedStateId) {
    c.state.autosaveDueAt = now + std::max<uint64_t>(1, interval / 60);  // look again soon, not at every poll
    return;
  }
  c.state.autosaveDueAt = now + interval;
  c.state.autosavedStateId = id;
  // Never a file the reader would refuse (as SAVE); silent when it cannot be written.
  if (!files::writable(c.drawing)) return;
  // This run's own file: in the working folder, unless another live run
  // owns the working folder's (then in this run's private folder).
  const std::string name = c.machine.runFiles().placeFor(kAutosaveFile);
  if (!name.empty() && c.machine.dos().writeFile(name, files::drawingText(c.drawing)).ok) c.state.autosaveName = name;
}

}  // namespace vx::edit
