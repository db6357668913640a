// Blocks: BLOCK SAVE writes the instances inside a window, with their
// nodes, the wires among those nodes and their attribute records, relative
// to a base point; BLOCK LOAD inserts a block file with fresh instance
// numbers and node rows, or replaces the drawing by it for the browser's
// preview; BLOCK MOVE moves a window's instances and their nodes.
//
// The loader reads the whole file before it touches the tables and inserts
// only a block that is complete, agrees with its checksums and fits the
// free rows, so a refused block leaves the drawing exactly as it was.
#include "edit/blocks.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "files/block_file.h"
#include "files/drawing_file.h"
#include "files/line_block.h"
#include "model/numtext.h"
#include "render/interpreter.h"
#include "render/primitives.h"
#include "render/redraw.h"
#include "edit/viewcmd.h"
#include "edit/session.h"
#include "edit/pointer.h"

namespace vx::edit {

namespace {

constexpr const char* kSelectBlock = " Select the Block ";
constexpr const char* kSelectInsertion = " Select the Insertion Point ";
constexpr const char* kSelectStart = " Select the Starting Point";

// Insertion point strictly inside the window.
bool inside(float x, float y, float x1, float y1, float x2, float y2) {
  return x1 < x && x < x2 && y1 < y && y < y2;
}

// Draws every instance inside the window in colour 13 in CollectPins mode,
// so their node rows go to the pin list, calling `each` with the row after
// it was drawn. The window is judged on the positions before `each` runs.
template <class F>
void collectInside(Session& c, float x1, float y1, float x2, float y2, F each) {
  auto& in = c.drawing.instances;
  c.flags.renderMode = model::RenderMode::CollectPins;
  for (int i = 1; i <= c.drawing.instanceCount; ++i) {
    if (!inside(in.x[size_t(i)], in.y[size_t(i)], x1, y1, x2, y2)) continue;
    render::renderInstance(c, i, in.symbol[size_t(i)], in.flip[size_t(i)], in.rotation[size_t(i)], in.x[size_t(i)],
                           in.y[size_t(i)], 13);
    each(i);
  }
}

}  // namespace

void blockSave(Session& c, const std::string& name) {
  model::Drawing& d = c.drawing;
  float x1, y1, x2, y2;
  showPrompt(c, kSelectBlock);
  pickTwoPoints(c, 0, x1, y1, x2, y2, true);

  showPrompt(c, kSelectInsertion);
  float bx = 0, by = 0;
  waitForPress(c, bx, by);
  waitRelease(c);
  hidePointer(c);

  d.pinList.clear();
  if (!name.empty()) {
    files::Block b;
    collectInside(c, x1, y1, x2, y2, [&](int i) {
      const auto& in = d.instances;
      b.instances.push_back({in.symbol[size_t(i)], in.flip[size_t(i)], in.rotation[size_t(i)], in.color[size_t(i)],
                             in.x[size_t(i)] - bx, in.y[size_t(i)] - by, in.scale[size_t(i)], in.number[size_t(i)]});
      b.texts += model::wholeRecord(d.textStore, in.number[size_t(i)]);
    });
    const std::vector<int> rows = model::pinListRows(d.pinList, d.nodeCount);
    for (int p : rows)
      b.nodes.push_back({double(p), d.nodes.kind[size_t(p)], d.nodes.x[size_t(p)] - bx, d.nodes.y[size_t(p)] - by});
    auto listed = [&](int p) { return std::binary_search(rows.begin(), rows.end(), p); };
    for (int wr = 1; wr <= d.wireCount; ++wr) {
      const int a = d.wires.fromNode[size_t(wr)], e = d.wires.toNode[size_t(wr)];
      if (listed(a) && listed(e)) b.wires.push_back({double(a), double(e), d.wires.lineClass[size_t(wr)]});
    }
    const std::string text = files::blockText(b);
    // A running sum past single precision would be written as 0 and the
    // block refused as damaged when read back: such a block is not written.
    const bool sound = std::isfinite(b.computed[0]) && std::isfinite(b.computed[1]) && std::isfinite(b.computed[2]);
    const platform::WriteResult res =
        sound ? c.machine.dos().writeFile(name, text)
              : platform::WriteResult{false, "CANNOT WRITE " + name + ": VALUES OUT OF RANGE"};
    if (!res.ok) files::showFileMessage(c, " " + res.message + " ");
  }
  c.flags.renderMode = model::RenderMode::Place;
  showPointer(c);
}

bool insertBlock(model::Drawing& d, const files::Block& b, float ix, float iy) {
  const int n = d.instanceCapacity;
  if (d.instanceCount + int(b.instances.size()) > n || d.nodeCount + int(b.nodes.size()) > 4 * n ||
      d.wireCount + int(b.wires.size()) > 4 * n)
    return false;
  // Fresh numbers past the last one that can be counted on do not fit either.
  if (d.lastInstanceNumber < 0 || int64_t(d.lastInstanceNumber) + int64_t(b.instances.size()) > model::kMaxInstanceNumber)
    return false;
  const int instancesBefore = d.instanceCount, nodesBefore = d.nodeCount, wiresBefore = d.wireCount,
            lastBefore = d.lastInstanceNumber;
  const size_t textsBefore = d.textStore.size();
  // Old instance number -> new one; by value, and by the key text in case
  // the record key was written with fewer digits than the number holds.
  std::map<float, int> byValue;
  std::map<std::string, int> byText;
  auto& in = d.instances;
  for (const auto& r : b.instances) {
    const size_t i = size_t(++d.instanceCount);
    ++d.lastInstanceNumber;
    in.symbol[i] = int16_t(r.symbol);
    in.flip[i] = int16_t(r.flip);
    in.rotation[i] = int16_t(r.rotation);
    in.color[i] = int16_t(r.color);
    in.scale[i] = r.scale;
    in.x[i] = r.dx + ix;
    in.y[i] = r.dy + iy;
    in.number[i] = float(d.lastInstanceNumber);
    byValue.emplace(r.number, d.lastInstanceNumber);
    byText.emplace(model::numberText(r.number), d.lastInstanceNumber);
  }
  const std::string keyStart(1, model::kRecStart), keyEnd(1, model::kKeyEnd);
  for (const auto& rec : files::parseBlockTexts(b.texts)) {
    int newNumber = 0;
    if (auto it = byValue.find(float(rec.oldNumber)); it != byValue.end()) newNumber = it->second;
    else if (auto jt = byText.find(rec.keyText); jt != byText.end()) newNumber = jt->second;
    // A record of an instance the block does not hold belongs to no one.
    if (newNumber) d.textStore += keyStart + model::numberText(float(newNumber)) + keyEnd + rec.body;
  }
  std::map<double, int> rowOf;
  for (const auto& r : b.nodes) {
    const size_t p = size_t(++d.nodeCount);
    d.nodes.kind[p] = r.kind;
    d.nodes.x[p] = r.dx + ix;
    d.nodes.y[p] = r.dy + iy;
    rowOf.emplace(std::nearbyint(r.number), int(p));
  }
  for (const auto& r : b.wires) {
    const size_t wr = size_t(++d.wireCount);
    d.wires.fromNode[wr] = int16_t(rowOf[std::nearbyint(r.fromNode)]);
    d.wires.toNode[wr] = int16_t(rowOf[std::nearbyint(r.toNode)]);
    d.wires.lineClass[wr] = int16_t(r.lineClass);
  }
  // Far from the drawing, a position or a running checksum may no longer be
  // finite: the drawing could not be saved, so the block does not fit.
  if (!files::writable(d)) {
    d.instanceCount = instancesBefore;
    d.nodeCount = nodesBefore;
    d.wireCount = wiresBefore;
    d.lastInstanceNumber = lastBefore;
    d.textStore.resize(textsBefore);
    return false;
  }
  return true;
}

void blockLoad(Session& c, const std::string& name, int mode) {
  model::Drawing& d = c.drawing;
  if (mode == 1) {
    d.instanceCount = 0;
    d.lastInstanceNumber = 0;
    d.wireCount = 0;
    d.nodeCount = 0;
  }
  if (name.empty()) return;
  float ix = 0, iy = 0;
  if (mode == 2) {
    hidePointer(c);
    showPrompt(c, kSelectInsertion);
    showPointer(c);
    if (waitForPress(c, ix, iy) == kRightButton) return;
    waitRelease(c);
  }
  std::optional<std::string> text = c.machine.dos().readFile(name, files::kLargestFile);
  if (!text || text->size() > files::kLargestFile) return;  // larger than any block: damaged
  files::Block b;
  if (files::parseBlock(*text, b) != files::BlockOutcome::Read) return;
  insertBlock(d, b, ix, iy);
}

bool placeBlock(Session& c, const files::Block& b) {
  // The outline: the box around the instances' insertion points, the far
  // ends of the line symbols and, for any other symbol, a square of its
  // scale above and right of its insertion point; relative to the base
  // point.
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool any = false;
  auto add = [&](float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!any) x1 = x2 = x, y1 = y2 = y;
    x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
    any = true;
  };
  for (const files::BlockInstance& in : b.instances) {
    add(in.dx, in.dy);
    if (in.symbol == files::kLineAcrossSymbol && in.rotation == 1) add(in.dx + float(in.flip) * in.scale, in.dy);
    else if (in.symbol == files::kLineUpSymbol && in.rotation == 1) add(in.dx, in.dy + in.scale);
    else add(in.dx + in.scale, in.dy + in.scale);
  }
  hidePointer(c);
  showPrompt(c, kSelectInsertion);
  showPointer(c);
  const int type = c.pen.lineType;
  const uint16_t pattern = c.pen.linePattern;
  const int color = c.pen.currentColor;
  bool shown = false;
  float sx = 0, sy = 0;
  auto outline = [&](float x, float y, int colour) {
    hidePointer(c);
    render::setLineType(c, 10, 0x1111);
    render::setColor(c, colour);
    render::box(c, x + x1, y + y1, x + x2, y + y2);
    showPointer(c);
  };
  int buttons = 0;
  float x = 0, y = 0;
  for (;;) {
    readPointer(c, buttons, x, y);
    if (buttons != 0) break;
    if (shown && x == sx && y == sy) continue;
    if (shown) outline(sx, sy, 0);
    outline(x, y, 12);
    shown = true, sx = x, sy = y;
  }
  if (shown) outline(sx, sy, 0);
  c.pen.lineType = type;
  c.pen.linePattern = pattern;
  render::setColor(c, color);
  waitRelease(c);
  if (buttons == kRightButton) return false;
  return insertBlock(c.drawing, b, x, y);
}

void blockMove(Session& c) {
  model::Drawing& d = c.drawing;
  float x1, y1, x2, y2;
  showPrompt(c, kSelectBlock);
  pickTwoPoints(c, 0, x1, y1, x2, y2, true);
  float sx, sy, ex, ey;
  showPrompt(c, kSelectStart);
  pickTwoPoints(c, 1, sx, sy, ex, ey);
  const float dx = ex - sx, dy = ey - sy;

  hidePointer(c);
  d.pinList.clear();
  collectInside(c, x1, y1, x2, y2, [&](int i) {
    d.instances.x[size_t(i)] += dx;
    d.instances.y[size_t(i)] += dy;
  });
  for (int p : model::pinListRows(d.pinList, d.nodeCount)) {
    d.nodes.x[size_t(p)] += dx;
    d.nodes.y[size_t(p)] += dy;
  }
  c.flags.renderMode = model::RenderMode::Place;
  showPointer(c);
}

}  // namespace vx::edit
