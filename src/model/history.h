// The drawing's history for undo and redo: its tables as they stood after
// each change, kept as whole-drawing snapshots of the used rows. A column
// that a step left as it was is shared with the snapshot before it, so a
// step costs only the columns it changed. The view, the display flags and
// the file names are no part of a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/drawing.h"

namespace vx::model {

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

}  // namespace vx::model
