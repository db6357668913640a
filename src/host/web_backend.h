// The web page backend: the screen on a canvas of the page, the mouse and
// the keyboard from the page's events, the beep through the page's audio.
// Built only into the program for the web page (Emscripten), beside the
// window (SDL2) and the headless backends.
#pragma once

#include <memory>
#include <string>

#include "machine/machine.h"

namespace vx::platform {

// The backend over the page's canvas whose element id is `canvasId`
// ("vxcanvas" in the page). Called once by the page's main before the
// machine is built. Input is taken from the canvas (presses, the wheel,
// keys while it has the focus) and from the whole page (moves and
// releases, so a drag that leaves the canvas still ends).
std::unique_ptr<Backend> makeWebBackend(const std::string& canvasId);

}  // namespace vx::platform
