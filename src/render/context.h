// The program's whole state, created once in main and passed down: the
// machine, the drawing and its history, the library and font, the canvas
// (screen, view, geometry, pen, sink), the snap, the render flags and the
// renderer's own state, and the program state of the command loop. It
// lives here, the lowest layer that defines all of its parts; the
// renderer's own procedures take the canvas and the tables, and its
// Context forms only hand those on.
#pragma once

#include <functional>

#include "model/drawing.h"
#include "model/history.h"
#include "model/program_state.h"
#include "platform/machine.h"
#include "render/canvas.h"
#include "render/state.h"
#include "render/view.h"

namespace vx {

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
  model::History history;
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
