// The program's whole state, created once in main and passed down: the
// machine, the drawing, the library and font, the canvas (screen, view,
// geometry, pen, sink), the snap, the render flags and the renderer's own
// state, and the shell's own program state.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "edit/history.h"
#include "model/drawing.h"
#include "platform/machine.h"
#include "render/canvas.h"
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

struct Context {
  explicit Context(platform::Machine& m) : machine(m), screen(m.screen()), canvas(m.screen(), drawing.view) {}
  // The canvas and the references below point into this object.
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  platform::Machine& machine;
  platform::Screen& screen;
  model::Drawing drawing;
  model::SymbolLibrary library;
  render::FontTable font;
  render::Canvas canvas;
  render::ScreenGeometry& geometry = canvas.geometry;
  render::SnapState snap;
  render::PenState& pen = canvas.pen;
  render::RenderFlags flags;
  render::RendererState renderer;
  DosOptions options;
  ProgramState state;
  edit::History history;
  RollBacks rollBacks;
  // Called by the main loop after every dispatched command (tests check
  // the table invariants here); empty in the program.
  std::function<void(Context&)> afterCommand;

  model::ViewState& view() { return drawing.view; }
  const model::ViewState& view() const { return drawing.view; }
  // The context stands for its canvas where a primitive wants one.
  operator render::Canvas&() { return canvas; }
  operator const render::Canvas&() const { return canvas; }
};

// Registers an undo step for the work in progress of one procedure (see
// RollBacks). Used on the stack: dismissed when the work is complete.
class RollBackGuard {
 public:
  RollBackGuard(Context& c, std::function<void()> undo) : c_(c), id_(++c.rollBacks.next) {
    c.rollBacks.steps.emplace_back(id_, std::move(undo));
  }
  ~RollBackGuard() {
    if (std::function<void()> undo = take()) undo();
  }
  RollBackGuard(const RollBackGuard&) = delete;
  RollBackGuard& operator=(const RollBackGuard&) = delete;
  // The work is complete: nothing to undo.
  void dismiss() { take(); }

 private:
  std::function<void()> take() {
    auto& steps = c_.rollBacks.steps;
    for (auto it = steps.begin(); it != steps.end(); ++it) {
      if (it->first != id_) continue;
      std::function<void()> undo = std::move(it->second);
      steps.erase(it);
      return undo;
    }
    return {};
  }
  Context& c_;
  uint64_t id_;
};

// Runs every registered undo step, the latest first, and forgets them.
// Called by the quit before the drawing is saved.
inline void runRollBacks(Context& c) {
  auto& steps = c.rollBacks.steps;
  while (!steps.empty()) {
    std::function<void()> undo = std::move(steps.back().second);
    steps.pop_back();
    if (undo) undo();
  }
}

}  // namespace vx
