// Pointer input through the mouse driver: reset, show, hide, sample, and the
// snapped drawing position with the coordinate read-out on the status line.
#pragma once

namespace vx {
struct Context;

// Button states as the driver reports them; anything else (both buttons,
// the middle one) is neither a pick nor a cancel.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

// Number of buttons, 0 when no driver answers.
int mouseReset(Context& c);
void showPointer(Context& c);
void hidePointer(Context& c);
// Samples buttons (bit 0 left, bit 1 right) and the pixel position.
void readMouse(Context& c, int& buttons, int& px, int& py);
int mouseButtons(Context& c);
// Polls mouseButtons until no button is down.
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
