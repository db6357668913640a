// The program's whole state, created once by the start-up and passed down
// through the commands: the machine, the drawing and its history, the scene
// it is drawn with, the canvas (screen, view, geometry, pen, output), the
// options of the command line and what the command loop keeps between
// commands. The layers below take only their parts of it: the drawing
// tables, the scene, a canvas, the machine (a render::Stage holds the four).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "edit/form.h"
#include "edit/marks.h"
#include "model/drawing.h"
#include "model/history.h"
#include "model/title_block.h"
#include "machine/machine.h"
#include "render/canvas.h"
#include "render/scene.h"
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

// What the command loop keeps between commands.
struct ProgramState {
  int commandCode = 0;
  int defaultColor = 15;
  int defaultFlip = 1;
  int defaultRotation = 1;
  int symbolPage = 1;
  int customPage = 1;
  model::TitleBlock titleBlock{};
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
  // Where this run wrote its autosave (a bare name in the working folder
  // or a path in its private folder); empty while it wrote none. QUIT
  // removes only this file: never another run's.
  std::string autosaveName;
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
  // The marks over the screen beside the original: what a click would
  // take while a command waits for a pick (on in the window and the web
  // page; in a script run only with --pick-marks), and every pin (F6).
  bool pickMarks = false;
  bool pinsShown = false;
  bool xrefShown = false;  // the cross-references over the drawing (F3)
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

struct Session {
  explicit Session(platform::Machine& m) : machine(m), screen(m.screen()), canvas(m.screen(), drawing.view) {}
  // The canvas, the stage and the references below point into this object.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  platform::Machine& machine;
  platform::Screen& screen;
  model::Drawing drawing;
  render::Scene scene;
  model::SymbolLibrary& library = scene.library;
  render::FontTable& font = scene.font;
  render::Canvas canvas;
  render::ScreenGeometry& geometry = canvas.geometry;
  render::SnapState& snap = scene.snap;
  render::PenState& pen = canvas.pen;
  render::RenderFlags& flags = scene.flags;
  render::RendererState& renderer = scene.renderer;
  DosOptions options;
  ProgramState state;
  model::History history;
  RollBacks rollBacks;
  // What the overlay shows (edit/marks.h).
  edit::MarkState marks;
  // Called by the main loop after every dispatched command (tests check
  // the table invariants here); empty in the program.
  std::function<void(Session&)> afterCommand;

  model::ViewState& view() { return drawing.view; }
  const model::ViewState& view() const { return drawing.view; }
  // The session stands for its canvas where a primitive wants one, and for
  // its stage where the redraw, a file or the printing wants the drawing on
  // the screen.
  operator render::Canvas&() { return canvas; }
  operator const render::Canvas&() const { return canvas; }
  operator render::Stage() { return {machine, canvas, scene, drawing}; }
};

// Registers an undo step for the work in progress of one procedure (see
// RollBacks). Used on the stack: dismissed when the work is complete.
class RollBackGuard {
 public:
  RollBackGuard(Session& c, std::function<void()> undo) : c_(c), id_(++c.rollBacks.next) {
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
  Session& c_;
  uint64_t id_;
};

// Runs every registered undo step, the latest first, and forgets them.
// Called by the quit before the drawing is saved.
inline void runRollBacks(Session& c) {
  auto& steps = c.rollBacks.steps;
  while (!steps.empty()) {
    std::function<void()> undo = std::move(steps.back().second);
    steps.pop_back();
    if (undo) undo();
  }
}

}  // namespace vx
