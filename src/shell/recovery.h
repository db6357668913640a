// Copies of the drawing that must not be lost when the working folder
// cannot take them: "QUIT.###" and the safety copy "@@@@@@@@.@@@" go to the
// user's state folder instead, and what a crashed or killed run left behind
// (a safety copy, an autosave, hidden temporaries of a save) is dealt with
// at start-up. The safety copy and the autosave of the working folder
// belong to the live run that holds its lock (machine/run_lock.h); the
// files of another live run are never touched.
#pragma once

#include <string>

namespace vx {
struct Session;

// Called by QUIT (also at a window close, a signal and the emergency save of
// a lost display). Writes "QUIT.###" in the working folder or, when that
// cannot take it, "QUIT-<date>-<time>.###" in the first of the user's state
// folders that takes it, under a name no other copy has ("-2", "-3", ...
// added); the one-line message at text row 1 and the standard error say
// where. Waits for no key. Returns false, and sets state.quitCopyLost, when no copy
// could be written anywhere.
bool writeQuitCopy(Session& c);

// Called by LOAD and BLOCK LOAD before the browser previews other files.
// Writes the safety copy "@@@@@@@@.@@@" in the working folder when this
// run owns it, else (another live run owns it, or it cannot take the
// file) in this run's private folder in the user's state folder, and sets
// state.backupName to where it went. A copy already in the working folder
// (a crashed run's) is first kept as a numbered drawing, as at start-up,
// never written over. When no folder takes it, shows the working folder's
// message with a key wait and returns false (the command must not go on).
bool writeSafetyCopy(Session& c);

// Called once at start-up, before the main loop. Takes the working
// folder's lock; removes the hidden temporaries of saves that were killed
// (older than any save takes) in the working and state folders; keeps the
// safety copy and the autosave that a run no longer alive left there (in
// the working folder only when no live run owns it; in the state folders,
// from the folders of runs that are not alive) under the first free
// numbered name "RECOVER.#00".."RECOVER.#99" of that folder (never over a
// file). Each is told with one line on the standard error, and together
// at text row 1, as is a working folder that another live run owns.
void recoverLeftovers(Session& c);

// How old a hidden temporary must be to count as left by a killed save.
inline constexpr int kStaleTemporary_s = 15 * 60;

}  // namespace vx
