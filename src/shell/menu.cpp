// The side menu down the right edge of the screen, and the two symbol
// pickers. The menu saves the screen under it and puts it back when it
// closes; the pickers cover the drawing and end with a full redraw.
#include "shell/menu.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "edit/history.h"
#include "edit/marks.h"
#include "render/redraw.h"
#include "shell/app.h"
#include "shell/symbol_search.h"
#include "edit/session.h"
#include "edit/pointer.h"

namespace vx {

const char* const kMenuEntries[25] = {
    "LOAD       ", "SAVE", "PRINT", "-----------", "BLOCK LOAD", "BLOCK SAVE", "BLOCK MOVE",
    "COMPONENTS", "CUSTOM SYMB", "TEXT", "LINE", "MOVE", "FLIP", "ROTATE", "SCALE", "COLOR",
    "DELETE", "EDIT", "-----------", "PAN", "ZOOM ALL", "ZOOM SCALE", "ZOOM WINDOW", "-----------",
    "QUIT       "};

namespace {

constexpr int kMenuLeft = 519;  // the menu covers pixel columns 519..639
constexpr int kMenuRight = 639;

bool isSeparator(int item) { return item == 4 || item == 19 || item == 24; }

// Loads one picture half into the picture buffer and puts it on the screen.
// A half that is missing, malformed, larger than the buffer or does not fit
// at its place leaves its part of the page blank.
void showPictureHalf(Session& c, const std::string& name, int y, int blankBottom) {
  auto block = c.machine.dos().loadMemoryImage(name);
  if (block && block->size() <= kPictureBufferBytes && c.screen.put(0, y, *block)) return;
  c.screen.filledBox(0, y, kPickerWidth - 1, blankBottom, 0);
}

// The text row under the picture grid, where the search shows its word.
int searchRow(const platform::Screen& s) { return kPickerHeight / s.cellHeight() + 2; }

// A page of the symbols found (25 from found[first]), each in a cell of
// the grid as its own picture page shows it: the cells are taken from the
// pages that hold them, then put in the order found; the word and the
// count under the grid.
void showFound(Session& c, bool custom, const std::vector<int>& found, size_t first, const std::string& word) {
  const int offset = custom ? 200 : 0;
  const size_t n = std::min<size_t>(25, found.size() - std::min(first, found.size()));
  std::vector<std::vector<uint8_t>> cells(n);
  for (int page = 1; page <= 8; ++page) {
    bool shown = false;
    for (size_t i = 0; i < n; ++i) {
      const int local = found[first + i] - offset - 1;
      if (local / 25 + 1 != page) continue;
      if (!shown) {
        showPictureHalf(c, pictureFileName(custom, page, 'a'), 0, kPickerHalfB - 1);
        showPictureHalf(c, pictureFileName(custom, page, 'b'), kPickerHalfB, kPickerHeight - 1);
        shown = true;
      }
      const int x0 = kPickerCellWidth * (local % 5), y0 = kPickerCellHeight * (local % 25 / 5);
      cells[i] = c.screen.capture(x0, y0, x0 + kPickerCellWidth - 2, y0 + kPickerCellHeight - 2);
    }
  }
  c.screen.filledBox(0, 0, kPickerWidth - 1, kPickerHeight - 1, 0);
  for (size_t i = 0; i < n; ++i)
    c.screen.put(kPickerCellWidth * int(i % 5), kPickerCellHeight * int(i / 5), cells[i]);
  // The lines between the cells, as the pages draw them.
  constexpr int kGrid = 8;
  for (int k = 1; k < 5; ++k) c.screen.line(kPickerCellWidth * k - 1, 0, kPickerCellWidth * k - 1, 299, kGrid);
  for (int r = 1; r < 5; ++r) c.screen.line(0, kPickerCellHeight * r - 1, kPickerWidth - 2, kPickerCellHeight * r - 1, kGrid);
  c.screen.box(0, 0, kPickerWidth - 2, kPickerHeight - 1, kGrid);
  const size_t pages = std::max<size_t>(1, (found.size() + 24) / 25);
  std::string line = " " + word + ": " + std::to_string(found.size()) + " found";
  if (pages > 1) line += ", page " + std::to_string(first / 25 + 1) + " of " + std::to_string(pages);
  line.resize(63, ' ');
  c.screen.setTextColor(14);
  c.screen.printAt(searchRow(c.screen), 1, line);
  c.screen.setTextColor(15);
}

// The component picker (custom = false) or the custom picker. Leaves the
// symbol code in the command code, or 1008 / 1009 when nothing was picked.
// Beside the original: Ctrl+F (which the picker ignores, as it ignores
// every key but the digits) starts a search of the symbols' names; the
// word typed after it finds the symbols of the picker whose names hold it,
// shown as a page of their own. Backspace takes a letter off, Page Down
// and Page Up turn its pages, Escape goes back to the picture page, and a
// digit turns to a page as always.
void runPicker(Session& c, bool custom) {
  int& page = custom ? c.state.customPage : c.state.symbolPage;
  const int offset = custom ? 200 : 0;
  const std::optional<std::string> namesText = c.machine.dos().readSupport(kSymbolNamesFile);
  const std::vector<SymbolName> names = namesText ? parseSymbolNames(*namesText) : std::vector<SymbolName>{};
  bool searching = false;
  std::string word;
  std::vector<int> found;
  size_t foundFirst = 0;
  bool searchShown = false;
  for (;;) {
    hidePointer(c);
    if (word.empty()) {
      if (searchShown) c.screen.printAt(searchRow(c.screen), 1, std::string(63, ' '));
      searchShown = searching;
      if (searching) {
        c.screen.setTextColor(14);
        c.screen.printAt(searchRow(c.screen), 1, " Find:" + std::string(57, ' '));
        c.screen.setTextColor(15);
      }
      showPictureHalf(c, pictureFileName(custom, page, 'a'), 0, kPickerHalfB - 1);
      showPictureHalf(c, pictureFileName(custom, page, 'b'), kPickerHalfB, kPickerHeight - 1);
    } else {
      showFound(c, custom, found, foundFirst, word);
      searchShown = true;
    }
    showPointer(c);

    int b = 0, x = 0, y = 0, asked = 0;
    bool searched = false;
    do {
      readMouse(c, b, x, y);
      const std::string k = c.machine.readKey();
      asked = (k.size() == 1 && k[0] >= '1' && k[0] <= '8') ? k[0] - '0' : 0;
      if (asked != 0 || k.empty() || names.empty()) continue;
      const unsigned char ch = static_cast<unsigned char>(k[0]);
      if (!searching) {
        if (k.size() == 1 && ch == 6) searching = true, searched = true;  // Ctrl+F
      } else if (k.size() == 1 && ch > 31 && ch < 167 && !(ch >= '0' && ch <= '9') && word.size() < 20) {
        word += char(ch);
        foundFirst = 0;
        searched = true;
      } else if (k.size() == 1 && (ch == 8 || ch == 27)) {
        if (ch == 27) word.clear(), searching = false;
        else if (!word.empty()) word.pop_back();
        foundFirst = 0;
        searched = true;
      } else if (!word.empty() && k.size() == 2 && ch == 0 && (k[1] == 81 || k[1] == 73)) {
        if (k[1] == 81 && foundFirst + 25 < found.size()) foundFirst += 25, searched = true;
        if (k[1] == 73 && foundFirst >= 25) foundFirst -= 25, searched = true;
      }
    } while (b == 0 && asked == 0 && !searched);

    if (asked != 0) {
      page = asked;
      word.clear();
      searching = false;
      continue;
    }
    if (searched) {
      found = findSymbols(names, word, offset + 1, offset + 200);
      continue;
    }
    if (b == kLeftButton) {
      waitRelease(c);
      if (x < kPickerWidth && y < kPickerHeight) {
        const int cell = x / kPickerCellWidth + 5 * (y / kPickerCellHeight);
        if (word.empty())
          c.state.commandCode = offset + (page - 1) * 25 + cell + 1;
        else if (foundFirst + size_t(cell) < found.size())
          c.state.commandCode = found[foundFirst + size_t(cell)];
      }
      break;
    }
    if (b == kRightButton) break;
    // Both buttons or the middle one: the same page again.
  }
  hidePointer(c);
  render::redrawAll(c);
  showPointer(c);
}

}  // namespace

std::string pictureFileName(bool custom, int page, char half) {
  return std::string(custom ? "cc" : "c") + std::to_string(page) + "-" + half + ".mnu";
}

void runMenu(Session& c) {
  platform::Screen& s = c.screen;
  c.state.commandCode = 0;
  bool f7 = false, f8 = false, f9 = false, f10 = false;
  // An undo or redo key pressed while the last command could not take it
  // (during a drag, a form) is taken now rather than thrown away below.
  if (const platform::EditKey e = c.machine.takeEditKey(); e != platform::EditKey::NoKey) {
    c.state.commandCode = e == platform::EditKey::Undo ? kUndoCode : kRedoCode;
    return;
  }
  c.machine.discardKey();
  c.machine.takeWheel();  // turned while a command ran: not meant for the menu

  hidePointer(c);
  const int h = s.cellHeight();
  const int bottom = 25 * h - 1;
  const std::vector<uint8_t> background = s.capture(kMenuLeft, 0, kMenuRight, bottom);
  s.filledBox(kMenuLeft, 0, kMenuRight, bottom, 0);
  s.box(kMenuLeft, 0, kMenuRight, bottom, 15);
  for (int i = 1; i <= 25; ++i) s.printAt(i, 68, kMenuEntries[i - 1]);
  showPointer(c);

  int b = 0, x = 0, y = 0;
  readMouse(c, b, x, y);
  int highlighted = 0;
  for (;;) {
    readMouse(c, b, x, y);
    if (x > kMenuLeft && y < 25 * h) {
      const int row = y / h;
      if (row != highlighted) {
        hidePointer(c);
        s.box(520, h * highlighted, 638, h * (highlighted + 1) - 1, 0);
        s.box(520, h * row, 638, h * (row + 1) - 1, 14);
        highlighted = row;
        showPointer(c);
      }
    }
    // The port's additions: the wheel zooms about the pointer, the edit
    // keys undo and redo; each leaves the menu as a command does.
    if (const int wheel = c.machine.takeWheel(); wheel != 0) {
      c.state.commandCode = kWheelCode;
      c.state.wheelSteps = wheel;
      c.state.wheelX = x;
      c.state.wheelY = y;
      break;
    }
    edit::autosaveIfDue(c);
    // The pin marks (F6) of the drawing as it is now, none over the menu.
    edit::showMarks(c, {}, platform::ScreenRect{kMenuLeft, 0, kMenuRight, bottom});
    if (c.machine.keyWaiting()) {
      if (const platform::EditKey e = c.machine.takeEditKey(); e != platform::EditKey::NoKey) {
        c.state.commandCode = e == platform::EditKey::Undo ? kUndoCode : kRedoCode;
        break;
      }
      const std::string k = c.machine.readKey();
      // F5, which the original leaves without a meaning: the list of the
      // circuit's rule violations, which ends with the menu again.
      if (k.size() == 2 && k[0] == '\0' && k[1] == 63) {
        c.state.commandCode = kRulesListCode;
        break;
      }
      // F4, which the original leaves without a meaning too: the step
      // diagram written as a block and placed.
      if (k.size() == 2 && k[0] == '\0' && k[1] == 62) {
        c.state.commandCode = kStepDiagramCode;
        break;
      }
      if (k.size() == 2 && k[0] == '\0') {
        switch (k[1]) {
          case 65: c.flags.gridVisible = !c.flags.gridVisible; b = 1; f7 = true; break;
          case 66: c.flags.showHops = !c.flags.showHops; b = 1; f8 = true; break;
          case 67: c.flags.showLabels = !c.flags.showLabels; b = 1; f9 = true; break;
          case 68: b = 1; f10 = true; break;
          case 64: c.state.pinsShown = !c.state.pinsShown; break;  // F6, beside the original
          case 61: c.state.xrefShown = !c.state.xrefShown; break;  // F3, beside the original
          default: break;
        }
      }
    }
    if (b == kLeftButton) {
      // The marks go with the menu: what comes next may cover the drawing.
      edit::hideMarks(c);
      waitRelease(c);
      const int item = x > kMenuLeft ? 1 + y / h : 0;
      if (item > 0 && item < 26) s.printAt(1, 49, kMenuEntries[item - 1]);
      int code = isSeparator(item) ? 0 : 1000 + item;
      if (f7) code = kGridKeyCode;
      if (f10) code = kDxfKeyCode;
      if (f9) code = kLabelsKeyCode;
      if (f8) code = kHopsKeyCode;
      if (code == kTextCode) code = model::kTextSymbol;
      c.state.commandCode = code;
      if (code == kComponentsCode || code == kCustomSymbolsCode) {
        runPicker(c, code == kCustomSymbolsCode);
        return;
      }
      break;
    }
    if (b == kRightButton) break;
  }

  edit::hideMarks(c);
  waitRelease(c);
  hidePointer(c);
  s.put(kMenuLeft, 0, background);
  showPointer(c);
}

}  // namespace vx
