// Pointer input.
#include "shell/pointer.h"

#include "model/numtext.h"
#include "shell/context.h"

namespace vx {

int mouseReset(Context& c) {
  platform::MouseRegs r;
  r.ax = 0;
  c.machine.mouseCall(r);
  // ax still 0 after the call means no driver answered, so bx is not used as a button count.
  return r.ax == 0 ? 0 : r.bx;
}

void showPointer(Context& c) {
  platform::MouseRegs r;
  r.ax = 1;
  c.machine.mouseCall(r);
}

void hidePointer(Context& c) {
  platform::MouseRegs r;
  r.ax = 2;
  c.machine.mouseCall(r);
}

void readMouse(Context& c, int& buttons, int& px, int& py) {
  platform::MouseRegs r;
  r.ax = 3;
  c.machine.mouseCall(r);
  buttons = r.bx;
  px = r.cx;
  py = r.dx;
}

int mouseButtons(Context& c) {
  int b, x, y;
  readMouse(c, b, x, y);
  return b;
}

void waitRelease(Context& c) {
  while (mouseButtons(c) != 0) {
  }
}

void readPointer(Context& c, int& buttons, float& x, float& y) {
  const float oldX = x, oldY = y;
  int px, py;
  readMouse(c, buttons, px, py);
  render::screenToWorld(c.view(), c.geometry, px, py, x, y);
  x = render::snap(c.snap, x);
  y = render::snap(c.snap, y);
  // Both positions are compared after snapping, so moving within one snap step prints nothing,
  // provided the caller passes back the x and y of the last call.
  if (x != oldX || y != oldY) {
    c.screen.printAt(1, 62, model::formatTemplate("####.###   ####.###", {double(x), double(y)}));
  }
}

// Returns at once if a button is already down. A caller that needs a fresh press must run
// waitRelease first.
int waitForPress(Context& c, float& x, float& y) {
  int buttons = 0;
  do {
    readPointer(c, buttons, x, y);
  } while (buttons == 0);
  return buttons;
}

void showPrompt(Context& c, const char* text) {
  c.screen.setTextColor(13);
  c.screen.printAt(1, 1, text);
  c.screen.setTextColor(15);
}

}  // namespace vx
