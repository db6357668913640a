// The mouse driver's calls: each one register set through the machine.
#include "machine/mouse.h"

#include "machine/machine.h"

namespace vx::platform {

int mouseReset(Machine& m) {
  MouseRegs r;
  r.ax = 0;
  m.mouseCall(r);
  // A missing driver leaves ax at 0; a present one answers ax = -1 and bx = 2, so callers get 0 or
  // 2.
  return r.ax == 0 ? 0 : r.bx;
}

void showPointer(Machine& m) {
  MouseRegs r;
  r.ax = 1;
  m.mouseCall(r);
}

void hidePointer(Machine& m) {
  MouseRegs r;
  r.ax = 2;
  m.mouseCall(r);
}

void readMouse(Machine& m, int& buttons, int& px, int& py) {
  MouseRegs r;
  r.ax = 3;
  m.mouseCall(r);
  buttons = r.bx;
  px = r.cx;
  py = r.dx;
}

int mouseButtons(Machine& m) {
  int b, x, y;
  readMouse(m, b, x, y);
  return b;
}

void waitRelease(Machine& m) {
  // The empty body still makes progress: each sample is a poll that can take in window events or
  // throw QuitRequest.
  while (mouseButtons(m) != kNoButton) {
  }
}

}  // namespace vx::platform
