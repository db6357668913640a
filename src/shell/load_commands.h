// LOAD and BLOCK LOAD: the user's drawing goes to the safety copy
// "@@@@@@@@.@@@" before the browser previews other files in its place, and
// comes back from it when the user picks nothing (LOAD) or always (BLOCK
// LOAD, before the picked block is inserted).
#pragma once

namespace vx {
struct Session;

inline constexpr const char* kBackupFile = "@@@@@@@@.@@@";

// LOAD (1001), called by the main loop's dispatch. Saves the drawing to
// the safety copy (in the working folder, else in the user's state
// folder; when both fail, the message of the failed save has
// been shown and nothing else happens), browses "*.#*", keeps the picked
// drawing or reloads the copy, redraws, and deletes the copy. The picked
// name becomes the current file name. A picked file that was not loaded
// whole as a drawing (not previewed, not a drawing, too large for the
// tables, gone) counts as no pick: the copy is reloaded and the current
// file name is empty.
void loadCommand(Session& c);

// BLOCK LOAD (1005), called by the main loop's dispatch. Saves the drawing
// to the safety copy, browses "*.cir" (the picked name becomes the current
// file name), reloads the copy, redraws, inserts the picked block at a
// point the user picks, redraws, and deletes the copy.
void blockLoadCommand(Session& c);

// For QUIT (also on a window close or a signal), before "QUIT.###" is
// written: while LOAD or BLOCK LOAD has the user's drawing only in the
// safety copy (c.state.backupPending), puts that drawing back into memory
// without any message and clears c.state.backupPending. Returns true when
// it did; the copy stays on disk until deleteBackup.
bool restoreBackupIfPending(Session& c);
// Deletes the safety copy this run wrote, if it is still there (quit: only
// after "QUIT.###" was written, also when BLOCK LOAD had already put the
// drawing back).
void deleteBackup(Session& c);

}  // namespace vx
