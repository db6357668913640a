// Pointer input.
#include "edit/pointer.h"

#include "model/numtext.h"
#include "edit/session.h"

namespace vx {

int mouseReset(Session& c) { return platform::mouseReset(c.machine); }
void showPointer(Session& c) { platform::showPointer(c.machine); }
void hidePointer(Session& c) { platform::hidePointer(c.machine); }
void readMouse(Session& c, int& buttons, int& px, int& py) { platform::readMouse(c.machine, buttons, px, py); }
int mouseButtons(Session& c) { return platform::mouseButtons(c.machine); }
void waitRelease(Session& c) { platform::waitRelease(c.machine); }

// The old position is copied before screenToWorld writes over x and y. The comparison comes after
// snapping, so pointer movement that stays on one snap point leaves the read-out alone.
void readPointer(Session& c, int& buttons, float& x, float& y) {
  const float oldX = x, oldY = y;
  int px, py;
  readMouse(c, buttons, px, py);
  render::screenToWorld(c.view(), c.geometry, px, py, x, y);
  x = render::snap(c.snap, x);
  y = render::snap(c.snap, y);
  if (x != oldX || y != oldY) {
    c.screen.printAt(1, 62, model::formatTemplate("####.###   ####.###", {double(x), double(y)}));
  }
}

// Polls at least once, so a button still held from an earlier click ends the wait immediately;
// call waitRelease first where a fresh press is needed.
int waitForPress(Session& c, float& x, float& y) {
  int buttons = 0;
  do {
    readPointer(c, buttons, x, y);
  } while (buttons == 0);
  return buttons;
}

void showPrompt(Session& c, const char* text) {
  c.screen.setTextColor(13);
  c.screen.printAt(1, 1, text);
  c.screen.setTextColor(15);
}

}  // namespace vx
