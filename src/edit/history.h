// Undo and redo in the editor: the undo points of the command loops, the
// steps taken back and again over the history of snapshots
// (model/history.h), the window's title and the autosave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/drawing.h"
#include "model/history.h"
#include "machine/machine.h"

namespace vx {
struct Session;
}

namespace vx::edit {

using model::History;

// Called where a command has finished a change, and by the main loop after
// every command: commits the drawing to the history and brings the
// window's title up to date.
void noteChange(Session& c);

// Called by the command loops at each poll while they wait for the pick
// that begins a change (the side menu does the same through its command
// codes): writes the autosave when it is due, and takes an undo or redo
// key (Ctrl+Z; Ctrl+Y, Ctrl+Shift+Z) waiting at the head of the keyboard
// buffer: the step is undone or redone and the drawing redrawn, or a beep
// when there is none. Returns the key taken (NoKey: nothing happened).
platform::EditKey betweenPicks(Session& c);

// Undoes or redoes one step and redraws; a beep when there is none. True
// when the drawing was replaced.
bool stepHistory(Session& c, platform::EditKey key);

// What the pick marks show while waitForPick waits: nothing, what the
// editing commands would take (the nearest insertion point or wire
// corner), or the pin LINE would start from.
enum class PickMarks { None, Object, Pin };

// Polls the pointer as waitForPress does, taking undo and redo keys
// between the samples; commits the change the last pick made first. The
// marks of `marks` follow the pointer meanwhile and are taken away on
// return.
int waitForPick(Session& c, float& x, float& y, PickMarks marks = PickMarks::None);

// The window's title: the program name, the drawing's file name and a
// mark while it has changes since the last SAVE or LOAD.
std::string windowTitle(const std::string& fileName, bool changed);

// The autosave file, in the working folder.
inline constexpr const char* kAutosaveFile = "AUTOSAVE.###";
// Called at the undo points: writes the drawing to "AUTOSAVE.###" when it
// has changes that neither a SAVE nor an autosave has written and the
// machine's autosave interval has passed since the last write (or since
// start). The file is this run's own: in the working folder, or, while
// another live run owns that one, in this run's private folder in the
// user's state folder; state.autosaveName says where it went. Silent when
// the file cannot be written.
void autosaveIfDue(Session& c);

}  // namespace vx::edit
