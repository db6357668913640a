// The program's whole state, created once in main and passed down: the
// machine, the drawing, the library and font, the view geometry and snap,
// the pen and render flags, and the shell's own program state.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "edit/history.h"
#include "model/drawing.h"
#include "platform/machine.h"
#include "render/state.h"
#include "render/view.h"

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
};

struct Context {
  explicit Context(platform::Machine& m) : machine(m), screen(m.screen()) {}
  platform::Machine& machine;
  platform::Screen& screen;
  model::Drawing drawing;
  model::SymbolLibrary library;
  render::FontTable font;
  render::ScreenGeometry geometry;
  render::SnapState snap;
  render::PenState pen;
  render::RenderFlags flags;
  DosOptions options;
  ProgramState state;
  edit::History history;
  // Called by the main loop after every dispatched command (tests check
  // the table invariants here); empty in the program.
  std::function<void(Context&)> afterCommand;

  model::ViewState& view() { return drawing.view; }
  const model::ViewState& view() const { return drawing.view; }
};

}  // namespace vx
