// Pointer input of the editing commands: the mouse driver's calls on the
// context's machine, the snapped drawing position with the coordinate
// read-out on the status line, and the command prompt.
#pragma once

#include "platform/mouse.h"

// In namespace vx, as the shell's code that calls them.
namespace vx {
struct Context;

using platform::kLeftButton;
using platform::kNoButton;
using platform::kRightButton;

// The mouse driver's calls (platform/mouse.h) on the context's machine.
int mouseReset(Context& c);
void showPointer(Context& c);
void hidePointer(Context& c);
void readMouse(Context& c, int& buttons, int& px, int& py);
int mouseButtons(Context& c);
void waitRelease(Context& c);
// Buttons and the snapped drawing position; x, y hold the previous position
// on entry. Prints "####.###   ####.###" at row 1, column 62 when it changed.
void readPointer(Context& c, int& buttons, float& x, float& y);

// Polls readPointer until any button is down; returns the buttons, with
// x, y at the pointer (snapped). The buttons are still down on return.
int waitForPress(Context& c, float& x, float& y);

// Prints a command prompt at row 1, column 1 in colour 13, then colour 15.
void showPrompt(Context& c, const char* text);

}  // namespace vx
