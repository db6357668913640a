// Whole-drawing snapshots for undo and redo, sharing the columns a step
// left unchanged.
#include "model/history.h"

#include <algorithm>
#include <unordered_set>

namespace vx::model {

namespace {

// Rows 1..count of a column.
template <class T>
bool sameRows(const std::shared_ptr<const std::vector<T>>& kept, const std::vector<T>& col, int count) {
  // Kept columns start at 0 where the tables start at 1: with count 3, kept[0..2] is compared with
  // col[1..3]. The size test comes first, as equal sizes keep the comparison inside the rows in
  // use.
  if (!kept || kept->size() != size_t(count)) return false;
  return std::equal(kept->begin(), kept->end(), col.begin() + 1);
}

// Hands back the older state's pointer when its rows match, otherwise a fresh copy of rows
// 1..count. Sharing works because the column is const: a later state never alters an earlier one.
// A null `like` forces the copy.
template <class T>
std::shared_ptr<const std::vector<T>> rowsOf(const std::shared_ptr<const std::vector<T>>* like,
                                             const std::vector<T>& col, int count) {
  if (like && sameRows(*like, col, count)) return *like;
  return std::make_shared<const std::vector<T>>(col.begin() + 1, col.begin() + 1 + count);
}

// Writes only as many rows as were kept. Row 0 and the rows above the count keep their old
// contents, and the restored counts put those upper rows out of use.
template <class T>
void putRows(const std::shared_ptr<const std::vector<T>>& kept, std::vector<T>& col) {
  std::copy(kept->begin(), kept->end(), col.begin() + 1);
}

}  // namespace

History::State History::take(const model::Drawing& d, const State* like) {
  State s;
  // The number travels with the state through undo and redo, so stateId() returns to its earlier
  // value once a step is undone.
  s.id = nextId_++;
  s.instanceCount = d.instanceCount;
  s.nodeCount = d.nodeCount;
  s.wireCount = d.wireCount;
  s.lastInstanceNumber = d.lastInstanceNumber;
  const int ni = d.instanceCount, nn = d.nodeCount, nw = d.wireCount;
  const auto& in = d.instances;
  s.symbol = rowsOf(like ? &like->symbol : nullptr, in.symbol, ni);
  s.flip = rowsOf(like ? &like->flip : nullptr, in.flip, ni);
  s.rotation = rowsOf(like ? &like->rotation : nullptr, in.rotation, ni);
  s.color = rowsOf(like ? &like->color : nullptr, in.color, ni);
  s.x = rowsOf(like ? &like->x : nullptr, in.x, ni);
  s.y = rowsOf(like ? &like->y : nullptr, in.y, ni);
  s.scale = rowsOf(like ? &like->scale : nullptr, in.scale, ni);
  s.number = rowsOf(like ? &like->number : nullptr, in.number, ni);
  s.kind = rowsOf(like ? &like->kind : nullptr, d.nodes.kind, nn);
  s.nodeX = rowsOf(like ? &like->nodeX : nullptr, d.nodes.x, nn);
  s.nodeY = rowsOf(like ? &like->nodeY : nullptr, d.nodes.y, nn);
  s.fromNode = rowsOf(like ? &like->fromNode : nullptr, d.wires.fromNode, nw);
  s.toNode = rowsOf(like ? &like->toNode : nullptr, d.wires.toNode, nw);
  s.lineClass = rowsOf(like ? &like->lineClass : nullptr, d.wires.lineClass, nw);
  // The text is shared or copied whole: one changed record costs a copy of the entire store.
  if (like && *like->textStore == d.textStore)
    s.textStore = like->textStore;
  else
    s.textStore = std::make_shared<const std::string>(d.textStore);
  return s;
}

bool History::same(const State& s, const model::Drawing& d) {
  const int ni = d.instanceCount, nn = d.nodeCount, nw = d.wireCount;
  const auto& in = d.instances;
  // The counts come first, so an added or deleted row is usually found without reading a column.
  return s.instanceCount == ni && s.nodeCount == nn && s.wireCount == nw &&
         s.lastInstanceNumber == d.lastInstanceNumber && sameRows(s.symbol, in.symbol, ni) &&
         sameRows(s.flip, in.flip, ni) && sameRows(s.rotation, in.rotation, ni) &&
         sameRows(s.color, in.color, ni) && sameRows(s.x, in.x, ni) && sameRows(s.y, in.y, ni) &&
         sameRows(s.scale, in.scale, ni) && sameRows(s.number, in.number, ni) &&
         sameRows(s.kind, d.nodes.kind, nn) && sameRows(s.nodeX, d.nodes.x, nn) &&
         sameRows(s.nodeY, d.nodes.y, nn) && sameRows(s.fromNode, d.wires.fromNode, nw) &&
         sameRows(s.toNode, d.wires.toNode, nw) && sameRows(s.lineClass, d.wires.lineClass, nw) &&
         *s.textStore == d.textStore;
}

bool History::restore(const State& s, model::Drawing& d) {
  // Every state was taken from these tables, so it fits them; a drawing
  // sized differently since is left alone rather than overrun.
  if (s.instanceCount < 0 || s.instanceCount > d.instanceCapacity || s.nodeCount < 0 ||
      s.nodeCount > d.nodeCapacity() || s.wireCount < 0 || s.wireCount > d.nodeCapacity() ||
      d.instances.symbol.size() < size_t(d.instanceCapacity) + 1 || d.nodes.x.size() < size_t(d.nodeCapacity()) + 1)
    return false;
  // Each kept column is as long as its count, so the count checks above bound these copies. Only
  // two table sizes are tested; the other columns rely on having been sized alike.
  auto& in = d.instances;
  putRows(s.symbol, in.symbol);
  putRows(s.flip, in.flip);
  putRows(s.rotation, in.rotation);
  putRows(s.color, in.color);
  putRows(s.x, in.x);
  putRows(s.y, in.y);
  putRows(s.scale, in.scale);
  putRows(s.number, in.number);
  putRows(s.kind, d.nodes.kind);
  putRows(s.nodeX, d.nodes.x);
  putRows(s.nodeY, d.nodes.y);
  putRows(s.fromNode, d.wires.fromNode);
  putRows(s.toNode, d.wires.toNode);
  putRows(s.lineClass, d.wires.lineClass);
  d.textStore = *s.textStore;
  d.instanceCount = s.instanceCount;
  d.nodeCount = s.nodeCount;
  d.wireCount = s.wireCount;
  d.lastInstanceNumber = s.lastInstanceNumber;
  // The list names node rows of the tables just replaced; left in place, it could point a later
  // move at the wrong nodes.
  d.pinList.clear();
  return true;
}

void History::reset(const model::Drawing& d) {
  states_.clear();
  redo_.clear();
  states_.push_back(take(d, nullptr));
}

bool History::commit(const model::Drawing& d) {
  if (states_.empty()) {
    states_.push_back(take(d, nullptr));
    return false;
  }
  // Leaving before redo_ is cleared matters: undo and redo both call commit first, and an
  // unchanged drawing must not lose its redo steps.
  if (same(states_.back(), d)) return false;
  states_.push_back(take(d, &states_.back()));
  // The loop below keeps 201 states for 200 steps, since the oldest serves only as the state
  // before the first step.
  redo_.clear();
  while (states_.size() > kSteps + 1) states_.pop_front();
  return true;
}

bool History::undo(model::Drawing& d) {
  // With states A, B and an uncommitted change C, this records C; B is then restored and C moves
  // to redo_, leaving B last in states_ and equal to the drawing.
  commit(d);
  if (states_.size() < 2) return false;
  // Restoring before either stack is touched keeps both intact when the restore is refused.
  if (!restore(states_[states_.size() - 2], d)) return false;
  redo_.push_back(std::move(states_.back()));
  states_.pop_back();
  return true;
}

bool History::redo(model::Drawing& d) {
  // A pending change is recorded here and empties redo_, so the call then returns false.
  commit(d);
  if (redo_.empty()) return false;
  if (!restore(redo_.back(), d)) return false;
  // No trimming is needed: undo and redo only move states between the stacks, so their total stays
  // within the limit commit set.
  states_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return true;
}

size_t History::bytes() const {
  // One set of addresses serves both stacks, so a column shared between an undo and a redo state
  // counts once.
  std::unordered_set<const void*> seen;
  size_t total = 0;
  auto add = [&](const auto& col) {
    if (col && seen.insert(col.get()).second) total += col->size() * sizeof((*col)[0]);
  };
  auto addState = [&](const State& s) {
    total += sizeof(State);
    add(s.symbol), add(s.flip), add(s.rotation), add(s.color), add(s.x), add(s.y), add(s.scale), add(s.number);
    add(s.kind), add(s.nodeX), add(s.nodeY), add(s.fromNode), add(s.toNode), add(s.lineClass);
    if (s.textStore && seen.insert(s.textStore.get()).second) total += s.textStore->size();
  };
  for (const State& s : states_) addState(s);
  for (const State& s : redo_) addState(s);
  return total;
}

// --- the program's side ------------------------------------------------------

}  // namespace vx::model
