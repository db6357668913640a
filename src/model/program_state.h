// The program's own plain state beside the drawing: the options of its
// command line and what the command loop keeps between commands. Plain
// data, read and written by the layers above.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

// Command-line options of the DOS program (found in the upper-cased tail).
struct DosOptions {
  std::string commandLine;  // upper-cased tail, port options removed
  int defaultColor = 15;
  bool forceVga = false, forceEga = false;
  bool laser = false, pins24 = false;
};

// Program state owned by the shell.
struct ProgramState {
  int commandCode = 0;
  int defaultColor = 15;
  int defaultFlip = 1;
  int defaultRotation = 1;
  int symbolPage = 1;
  int customPage = 1;
  std::array<std::string, 6> titleBlock{};  // company, title, descript., date, number, part list
  std::string currentFileName;
  std::string clipboard;  // form editor clipboard, kept for the whole run
  bool inMainLoop = false;
  // Set while LOAD or BLOCK LOAD has the user's drawing in "@@@@@@@@.@@@":
  // a quit then restores it before writing "QUIT.###".
  bool backupPending = false;
  // The file the drawing was last saved to or loaded from (the window's
  // title shows it); empty for a new drawing.
  std::string drawingFileName;
  // The history's state at the last SAVE or LOAD, and at the last
  // autosave; the clock tick at which the next autosave may be written.
  uint64_t savedStateId = 0;
  uint64_t autosavedStateId = 0;
  uint64_t autosaveDueAt = 0;
  // The wheel steps (positive: zoom in) and the pointer's pixel that the
  // side menu leaves with the wheel's command code.
  int wheelSteps = 0;
  int wheelX = 0, wheelY = 0;
  // Where LOAD or BLOCK LOAD wrote the safety copy: "@@@@@@@@.@@@" in the
  // working folder or, when that cannot take it, its path in the user's
  // state folder. Empty while there is none.
  std::string backupName;
  // Set by a QUIT that could write no copy of the drawing anywhere (the
  // program then ends with a non-zero status).
  bool quitCopyLost = false;
};

// Work in progress that a quit must undo before the drawing is saved (a
// half-made instance row, a record taken out of the text store for a form).
// A RollBackGuard registers its undo step here and runs it when it is
// left without dismiss() (the run unwinds on a quit); an emergency save,
// which cannot unwind, runs the steps still registered (runRollBacks).
struct RollBacks {
  std::vector<std::pair<uint64_t, std::function<void()>>> steps;
  uint64_t next = 0;
};

}  // namespace vx
