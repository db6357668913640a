// Copies of the drawing that must not be lost when the working folder
// cannot take them: "QUIT.###" and the safety copy "@@@@@@@@.@@@" go to the
// user's state folder instead, and what a crashed or killed run left behind
// (a safety copy, hidden temporaries of a save) is dealt with at start-up.
#pragma once

#include <string>

namespace vx {
struct Session;

// Called by QUIT (also at a window close, a signal and the emergency save of
// a lost display). Writes "QUIT.###" in the working folder or, when that
// cannot take it, "QUIT-<date>-<time>.###" in the first of the user's state
// folders that takes it, under a name no other copy has ("-2", "-3", ...
// added); the one-line message at text row 1 and the standard error say
// where. Waits
// for no key. Returns false, and sets state.quitCopyLost, when no copy
// could be written anywhere.
bool writeQuitCopy(Session& c);

// Called by LOAD and BLOCK LOAD before the browser previews other files.
// Writes the safety copy "@@@@@@@@.@@@" in the working folder or, when that
// cannot take it, in the user's state folder, and sets state.backupName
// to where it went. A copy already there (a crashed run's) is first kept as
// a numbered drawing, as at start-up, never written over. When neither
// folder takes it, shows the working folder's message with a key wait and
// returns false (the command must not go on).
bool writeSafetyCopy(Session& c);

// Called once at start-up, before the main loop. Removes the hidden
// temporaries of saves that were killed (older than any save takes) in
// the working and state folders; keeps a safety copy that a crashed run
// left there under the first free numbered name "RECOVER.#00".."RECOVER.#99"
// (never over a file), with a one-line notice at text row 1 and on the
// standard error.
void recoverLeftovers(Session& c);

// How old a hidden temporary must be to count as left by a killed save.
inline constexpr int kStaleTemporary_s = 15 * 60;

}  // namespace vx
