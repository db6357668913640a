// The window backend of a build without SDL2 (configured with
// VX_WINDOW=OFF): there is no window to open, so the program runs headless
// or from a script only.
#include <functional>
#include <memory>
#include <string>

#include "machine/machine.h"

namespace vx::platform {

std::unique_ptr<Backend> makeSdlBackend(int, bool, std::string& error) {
  error = "this build has no window (configured without SDL2); run it with --headless";
  return nullptr;
}

// Without a window no display connection can be lost: nothing to save for.
void setEmergencySave(std::function<int()>) {}

}  // namespace vx::platform
