// The file browser: a sorted list of names in columns of 24, and a preview
// window a fifth of the screen's size in which the file under the pointer
// is shown, loaded each time the pointer enters a new cell.
#include "shell/browser.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "edit/blocks.h"
#include "files/drawing_file.h"
#include "machine/mouse.h"
#include "render/redraw.h"
#include "edit/viewcmd.h"
#include "edit/session.h"
#include "edit/pointer.h"

namespace vx {

namespace {

constexpr size_t kMaxNames = 120;
constexpr int kRows = 24;
constexpr int kColumnPx = 104;
constexpr float kShrink = 5.4f;
constexpr int kPreviewX = 520, kPreviewY = 100;

// What the preview changes, put back when the browser ends, also when a
// quit unwinds through it: the screen's geometry, shrunk to the preview
// window, and the viewport.
struct SavedDisplay {
  explicit SavedDisplay(Session& ctx)
      : c(ctx), width(ctx.geometry.screenWidth), bottom(ctx.geometry.bottomRow) {}
  ~SavedDisplay() {
    c.geometry.screenWidth = width;
    c.geometry.bottomRow = bottom;
    c.screen.resetViewport();
  }
  Session& c;
  int width, bottom;
};

int shrink(int pixels) { return int(std::nearbyint(double(pixels) / double(kShrink))); }

// Redraws the drawing into the preview window with the zoom divided by 5.4,
// without the grid, the hops and the labels, on a canvas of its own: the
// drawing's view and the flags stay as they are.
void redrawMiniature(Session& c) {
  model::ViewState view = c.view();
  view.zoom = view.zoom / kShrink;
  render::Canvas mini(c.canvas, view);
  platform::hidePointer(c.machine);
  render::redrawAll(mini, c.scene, c.drawing, {false, false, false});
  platform::showPointer(c.machine);
  c.canvas.pen = mini.pen;
}

// What the preview of a drawing file gave, kept for the rest of the browse
// so that the pointer coming back to the file neither parses nor redraws
// it again: the stamp of the file it came from, the part of the drawing a
// load sets (the view, the counts and the rows in use), and the preview's
// pixels.
struct Preview {
  platform::FileStamp stamp;
  model::ViewState view;
  int lastInstanceNumber = 0, instanceCount = 0, nodeCount = 0, wireCount = 0;
  model::InstanceTable instances;
  model::NodeTable nodes;
  model::WireTable wires;
  std::string textStore;
  std::vector<uint8_t> pixels;  // the preview viewport as a screen-image block
};

// Previews kept at most (each holds a copy of the rows of one drawing).
constexpr size_t kPreviewsKept = 32;

template <class T>
std::vector<T> rowsOf(const std::vector<T>& column, int count) {
  return std::vector<T>(column.begin(), column.begin() + std::min<ptrdiff_t>(ptrdiff_t(count) + 1, ptrdiff_t(column.size())));
}
template <class T>
void putRows(const std::vector<T>& rows, std::vector<T>& column) {
  std::copy_n(rows.begin(), std::min(rows.size(), column.size()), column.begin());
}

Preview keep(const model::Drawing& d, const platform::FileStamp& stamp, std::vector<uint8_t> pixels) {
  Preview p;
  p.stamp = stamp;
  p.view = d.view;
  p.lastInstanceNumber = d.lastInstanceNumber;
  p.instanceCount = d.instanceCount;
  p.nodeCount = d.nodeCount;
  p.wireCount = d.wireCount;
  const auto& in = d.instances;
  p.instances = {rowsOf(in.symbol, d.instanceCount), rowsOf(in.flip, d.instanceCount),
                 rowsOf(in.rotation, d.instanceCount), rowsOf(in.color, d.instanceCount),
                 rowsOf(in.x, d.instanceCount), rowsOf(in.y, d.instanceCount),
                 rowsOf(in.scale, d.instanceCount), rowsOf(in.number, d.instanceCount)};
  p.nodes = {rowsOf(d.nodes.kind, d.nodeCount), rowsOf(d.nodes.x, d.nodeCount), rowsOf(d.nodes.y, d.nodeCount)};
  p.wires = {rowsOf(d.wires.fromNode, d.wireCount), rowsOf(d.wires.toNode, d.wireCount),
             rowsOf(d.wires.lineClass, d.wireCount)};
  p.textStore = d.textStore;
  p.pixels = std::move(pixels);
  return p;
}

// The drawing as loading the file again would leave it: the same fields,
// the same rows.
void restore(const Preview& p, model::Drawing& d) {
  d.view = p.view;
  d.lastInstanceNumber = p.lastInstanceNumber;
  d.instanceCount = p.instanceCount;
  d.nodeCount = p.nodeCount;
  d.wireCount = p.wireCount;
  auto& in = d.instances;
  putRows(p.instances.symbol, in.symbol);
  putRows(p.instances.flip, in.flip);
  putRows(p.instances.rotation, in.rotation);
  putRows(p.instances.color, in.color);
  putRows(p.instances.x, in.x);
  putRows(p.instances.y, in.y);
  putRows(p.instances.scale, in.scale);
  putRows(p.instances.number, in.number);
  putRows(p.nodes.kind, d.nodes.kind);
  putRows(p.nodes.x, d.nodes.x);
  putRows(p.nodes.y, d.nodes.y);
  putRows(p.wires.fromNode, d.wires.fromNode);
  putRows(p.wires.toNode, d.wires.toNode);
  putRows(p.wires.lineClass, d.wires.lineClass);
  d.textStore = p.textStore;
}

// Shows the preview of the drawing file `name` and says how its load went:
// from what was kept when the file is as it was then, else loaded, drawn
// and kept. The preview viewport is set.
files::LoadOutcome previewDrawing(Session& c, std::vector<std::pair<std::string, Preview>>& kept,
                                  const std::string& name) {
  const std::optional<platform::FileStamp> stamp = c.machine.dos().stamp(name);
  auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == name; });
  if (stamp && it != kept.end() && it->second.stamp == *stamp && c.drawing.instanceCapacity >= it->second.instanceCount &&
      c.drawing.nodeCapacity() >= std::max(it->second.nodeCount, it->second.wireCount)) {
    restore(it->second, c.drawing);
    c.screen.put(0, 0, it->second.pixels);
    return files::LoadOutcome::Loaded;
  }
  if (it != kept.end()) kept.erase(it);
  const files::LoadOutcome outcome = files::loadDrawingFile(c, name);
  // A file that gave no drawing (empty, not a drawing, damaged, too large)
  // shows nothing: what memory holds then is the previous preview, or a
  // part of one, never this file.
  if (outcome != files::LoadOutcome::Loaded) {
    c.screen.clear();
    return outcome;
  }
  redrawMiniature(c);
  std::vector<uint8_t> pixels = c.screen.capture(0, 0, c.geometry.screenWidth - 1, c.geometry.bottomRow);
  if (stamp && !pixels.empty()) {
    if (kept.size() >= kPreviewsKept) kept.erase(kept.begin());
    kept.emplace_back(name, keep(c.drawing, *stamp, std::move(pixels)));
  }
  return outcome;
}

}  // namespace

BrowseResult browseFilesDetailed(Session& c, const std::string& mask) {
  BrowseResult result;
  const int h = c.screen.height() == 350 ? 14 : 16;
  hidePointer(c);

  std::vector<std::string> names = c.machine.dos().search(mask);
  if (names.size() > kMaxNames) names.resize(kMaxNames);
  const int count = int(names.size());
  const int columns = 1 + (count - 1) / kRows;  // truncating: an empty list has one column

  c.screen.filledBox(0, 0, kColumnPx * columns + 3, kRows * h, 0);
  c.screen.box(0, 0, kColumnPx * columns + 3, kRows * h, 15);
  // Ascending by character codes (std::string compares unsigned bytes, a
  // prefix first); the names of one folder are distinct, so this is the
  // one order any exchange sort of them ends in.
  std::sort(names.begin(), names.end());
  for (int i = 0; i < count; ++i)
    c.screen.printAt(i % kRows + 1, 13 * (i / kRows) + 2, names[size_t(i)].substr(0, 12));

  const bool blocks = mask == "*.cir";
  std::optional<SavedDisplay> saved;
  saved.emplace(c);
  c.geometry.screenWidth = shrink(saved->width);
  c.geometry.bottomRow = shrink(saved->bottom);
  const int w = c.geometry.screenWidth, ph = c.geometry.bottomRow;
  c.screen.box(kPreviewX - 1, kPreviewY - 1, kPreviewX + w, kPreviewY + ph + 1, 13);
  c.screen.setViewport(kPreviewX, kPreviewY, kPreviewX + w - 1, kPreviewY + ph);
  c.screen.clear();

  showPointer(c);
  std::vector<std::pair<std::string, Preview>> previews;  // the drawings previewed, oldest first
  int rememberedRow = 0, rememberedCol = 0;
  int b = 0, x = 0, y = 0;
  do {
    readMouse(c, b, x, y);
    const int row = y / h, col = x / kColumnPx;
    if ((row != rememberedRow || col != rememberedCol) && row < kRows && col < columns) {
      hidePointer(c);
      rememberedRow = row;
      rememberedCol = col;
      const int index = kRows * col + row;
      if (index < count) {
        const std::string& name = names[size_t(index)];
        result.lastPreviewed = name;
        if (blocks) {
          edit::blockLoad(c, name, 1);
          result.lastOutcome = files::LoadOutcome::Loaded;
          edit::zoomAll(c);
          redrawMiniature(c);
        } else {
          result.lastOutcome = previewDrawing(c, previews, name);
        }
      } else {
        c.screen.clear();
      }
      showPointer(c);
    }
  } while (b == 0);

  // The display comes back before the release is awaited, as the list and
  // the preview stay on the screen until the caller redraws.
  saved.reset();
  if (b == kRightButton) return result;
  waitRelease(c);
  const int row = y / h, col = x / kColumnPx;
  const int index = kRows * col + row;
  if (row < kRows && col < columns && index < count) result.picked = names[size_t(index)];
  return result;
}

std::string browseFiles(Session& c, const std::string& mask) { return browseFilesDetailed(c, mask).picked; }

}  // namespace vx
