// The mouse driver's calls as the program makes them: reset, show, hide and
// sample, through the machine's driver interrupt.
#pragma once

namespace vx::platform {

class Machine;

// Button states as the driver reports them (bit 0 left, bit 1 right);
// anything else (both buttons, the middle one) is neither a pick nor a
// cancel.
inline constexpr int kNoButton = 0;
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

// Number of buttons, 0 when no driver answers.
int mouseReset(Machine& m);
// The pointer's show counter up and down (shown while it is at 0).
void showPointer(Machine& m);
void hidePointer(Machine& m);
// Samples buttons and the pixel position in the current mode.
void readMouse(Machine& m, int& buttons, int& px, int& py);
int mouseButtons(Machine& m);
// Polls mouseButtons until no button is down.
void waitRelease(Machine& m);

}  // namespace vx::platform
