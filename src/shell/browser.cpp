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
#include "render/symbols.h"
#include "render/viewcmd.h"
#include "shell/context.h"
#include "shell/pointer.h"

namespace vx {

namespace {

constexpr size_t kMaxNames = 120;
constexpr int kRows = 24;
constexpr int kColumnPx = 104;
constexpr float kShrink = 5.4f;
constexpr int kPreviewX = 520, kPreviewY = 100;

// What the preview changes, put back when the browser ends, also when a
// quit unwinds through it.
struct SavedDisplay {
  explicit SavedDisplay(Context& ctx)
      : c(ctx),
        grid(ctx.flags.gridVisible),
        hops(ctx.flags.showHops),
        labels(ctx.flags.showLabels),
        width(ctx.geometry.screenWidth),
        bottom(ctx.geometry.bottomRow) {}
  ~SavedDisplay() {
    c.geometry.screenWidth = width;
    c.geometry.bottomRow = bottom;
    c.flags.gridVisible = grid;
    c.flags.showHops = hops;
    c.flags.showLabels = labels;
    if (zoomShrunk) c.view().zoom = zoom;
    c.screen.resetViewport();
  }
  Context& c;
  bool grid, hops, labels;
  int width, bottom;
  bool zoomShrunk = false;
  float zoom = 0;
};

int shrink(int pixels) { return int(std::nearbyint(double(pixels) / double(kShrink))); }

// Redraws the drawing into the preview window with the zoom divided by 5.4.
// The zoom is put back exactly as it was (dividing and multiplying again
// could move it by a rounding step).
void redrawMiniature(Context& c, SavedDisplay& saved) {
  saved.zoom = c.view().zoom;
  saved.zoomShrunk = true;
  c.view().zoom = c.view().zoom / kShrink;
  render::redrawAll(c);
  c.view().zoom = saved.zoom;
  saved.zoomShrunk = false;
}

}  // namespace

BrowseResult browseFilesDetailed(Context& c, const std::string& mask) {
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
  c.flags.gridVisible = false;
  c.flags.showHops = false;
  c.flags.showLabels = false;
  c.geometry.screenWidth = shrink(saved->width);
  c.geometry.bottomRow = shrink(saved->bottom);
  const int w = c.geometry.screenWidth, ph = c.geometry.bottomRow;
  c.screen.box(kPreviewX - 1, kPreviewY - 1, kPreviewX + w, kPreviewY + ph + 1, 13);
  c.screen.setViewport(kPreviewX, kPreviewY, kPreviewX + w - 1, kPreviewY + ph);
  c.screen.clear();

  showPointer(c);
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
          render::zoomAll(c);
          redrawMiniature(c, *saved);
        } else {
          result.lastOutcome = files::loadDrawingFile(c, name);
          // A file that gave no drawing (empty, not a drawing, damaged, too
          // large) shows nothing: what memory holds then is the previous
          // preview, or a part of one, never this file.
          if (result.lastOutcome == files::LoadOutcome::Loaded) redrawMiniature(c, *saved);
          else c.screen.clear();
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
  if (b == 2) return result;
  waitRelease(c);
  const int row = y / h, col = x / kColumnPx;
  const int index = kRows * col + row;
  if (row < kRows && col < columns && index < count) result.picked = names[size_t(index)];
  return result;
}

std::string browseFiles(Context& c, const std::string& mask) { return browseFilesDetailed(c, mask).picked; }

}  // namespace vx
