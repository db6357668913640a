// Pointer input of the editing commands: the mouse driver's calls on the
// session's machine, the snapped drawing position with the coordinate
// read-out on the status line, and the command prompt.
#pragma once

#include "machine/mouse.h"

// In namespace vx, as the shell's code that calls them.
namespace vx {
struct Session;

using platform::kLeftButton;
using platform::kNoButton;
using platform::kRightButton;

// The mouse driver's calls (machine/mouse.h) on the session's machine.
int mouseReset(Session& c);
void showPointer(Session& c);
void hidePointer(Session& c);
void readMouse(Session& c, int& buttons, int& px, int& py);
int mouseButtons(Session& c);
void waitRelease(Session& c);
// Buttons and the snapped drawing position; x, y hold the previous position
// on entry. Prints "####.###   ####.###" at row 1, column 62 when it changed.
void readPointer(Session& c, int& buttons, float& x, float& y);

// Polls readPointer until any button is down; returns the buttons, with
// x, y at the pointer (snapped). The buttons are still down on return.
int waitForPress(Session& c, float& x, float& y);

// Prints a command prompt at row 1, column 1 in colour 13, then colour 15.
void showPrompt(Session& c, const char* text);

}  // namespace vx
