// Undo and redo: the drawing's tables as they stood after each change,
// kept as whole-drawing snapshots of the used rows. A column that a step
// left as it was is shared with the snapshot before it, so a step costs
// only the columns it changed. The view, the display flags and the file
// names are no part of a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/drawing.h"
#include "platform/machine.h"

namespace vx {
struct Context;
}

namespace vx::edit {

class History {
 public:
  // Steps kept; the oldest goes when a new one would exceed them.
  static constexpr size_t kSteps = 200;

  // Called at start-up: the drawing as it stands is the state before the
  // first step; every step is forgotten.
  void reset(const model::Drawing& d);
  // Called where a command has finished a change of the tables: records a
  // step when they differ from the state last recorded (true then) and
  // forgets the redo steps. Without a reset the first call only sets the
  // state before the first step.
  bool commit(const model::Drawing& d);
  // Puts the drawing back to the state before the last step (a change not
  // yet committed is committed first, so it is the step undone). False,
  // with the drawing untouched, when there is no step to undo.
  bool undo(model::Drawing& d);
  // Takes the last undone step again; false, untouched, when there is none
  // (a change since the undo has forgotten it).
  bool redo(model::Drawing& d);

  size_t undoSteps() const { return states_.empty() ? 0 : states_.size() - 1; }
  size_t redoSteps() const { return redo_.size(); }
  // A number naming the state last recorded; equal numbers, equal tables.
  uint64_t stateId() const { return states_.empty() ? 0 : states_.back().id; }
  // Bytes the kept states hold (shared columns counted once).
  size_t bytes() const;

 private:
  template <class T>
  using Column = std::shared_ptr<const std::vector<T>>;
  struct State {
    uint64_t id = 0;
    Column<int16_t> symbol, flip, rotation, color, fromNode, toNode, lineClass;
    Column<float> x, y, scale, number, kind, nodeX, nodeY;
    std::shared_ptr<const std::string> textStore;
    int instanceCount = 0, nodeCount = 0, wireCount = 0, lastInstanceNumber = 0;
  };
  // The state of the drawing, sharing every column equal to `like`'s.
  State take(const model::Drawing& d, const State* like);
  static bool same(const State& s, const model::Drawing& d);
  static bool restore(const State& s, model::Drawing& d);

  std::deque<State> states_;  // back: the state last recorded
  std::vector<State> redo_;   // back: the step redo takes next
  uint64_t nextId_ = 1;
};

// Called where a command has finished a change, and by the main loop after
// every command: commits the drawing to the history and brings the
// window's title up to date.
void noteChange(Context& c);

// Called by the side menu and by the command loops at each poll while they
// wait for the pick that begins a change: writes the autosave when it is
// due, and takes an undo or redo key (Ctrl+Z; Ctrl+Y, Ctrl+Shift+Z) that
// waits at the head of the keyboard buffer: the step is undone or redone
// and the drawing redrawn, or a beep when there is none. Returns the key
// taken (NoKey: nothing happened).
platform::EditKey betweenPicks(Context& c);

// Undoes or redoes one step and redraws; a beep when there is none. True
// when the drawing was replaced.
bool stepHistory(Context& c, platform::EditKey key);

// Polls the pointer as waitForPress does, taking undo and redo keys
// between the samples; commits the change the last pick made first.
int waitForPick(Context& c, float& x, float& y);

// The window's title: the program name, the drawing's file name and a
// mark while it has changes since the last SAVE or LOAD.
std::string windowTitle(const std::string& fileName, bool changed);

// The autosave file, in the working folder.
inline constexpr const char* kAutosaveFile = "AUTOSAVE.###";
// Called at the undo points: writes the drawing to "AUTOSAVE.###" when it
// has changes that neither a SAVE nor an autosave has written and the
// machine's autosave interval has passed since the last write (or since
// start). Silent when the file cannot be written.
void autosaveIfDue(Context& c);

}  // namespace vx::edit
