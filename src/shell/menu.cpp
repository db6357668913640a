// The side menu down the right edge of the screen, and the two symbol
// pickers. The menu saves the screen under it and puts it back when it
// closes; the pickers cover the drawing and end with a full redraw.
#include "shell/menu.h"

#include <string>
#include <vector>

#include "edit/history.h"
#include "edit/marks.h"
#include "render/redraw.h"
#include "shell/app.h"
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

// The component picker (custom = false) or the custom picker. Leaves the
// symbol code in the command code, or 1008 / 1009 when nothing was picked.
void runPicker(Session& c, bool custom) {
  int& page = custom ? c.state.customPage : c.state.symbolPage;
  const int offset = custom ? 200 : 0;
  for (;;) {
    hidePointer(c);
    showPictureHalf(c, pictureFileName(custom, page, 'a'), 0, kPickerHalfB - 1);
    showPictureHalf(c, pictureFileName(custom, page, 'b'), kPickerHalfB, kPickerHeight - 1);
    showPointer(c);

    int b = 0, x = 0, y = 0, asked = 0;
    do {
      readMouse(c, b, x, y);
      const std::string k = c.machine.readKey();
      asked = (k.size() == 1 && k[0] >= '1' && k[0] <= '8') ? k[0] - '0' : 0;
    } while (b == 0 && asked == 0);

    if (asked != 0) {
      page = asked;
      continue;
    }
    if (b == kLeftButton) {
      waitRelease(c);
      if (x < kPickerWidth && y < kPickerHeight)
        c.state.commandCode = offset + (page - 1) * 25 + (x / kPickerCellWidth + 1) + 5 * (y / kPickerCellHeight);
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
      if (k.size() == 2 && k[0] == '\0') {
        switch (k[1]) {
          case 65: c.flags.gridVisible = !c.flags.gridVisible; b = 1; f7 = true; break;
          case 66: c.flags.showHops = !c.flags.showHops; b = 1; f8 = true; break;
          case 67: c.flags.showLabels = !c.flags.showLabels; b = 1; f9 = true; break;
          case 68: b = 1; f10 = true; break;
          case 64: c.state.pinsShown = !c.state.pinsShown; break;  // F6, beside the original
          default: break;
        }
      }
    }
    if (b == kLeftButton) {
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

  waitRelease(c);
  hidePointer(c);
  s.put(kMenuLeft, 0, background);
  showPointer(c);
}

}  // namespace vx
