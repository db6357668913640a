// The window backend (SDL2).
#include "platform/machine.h"

namespace vx::platform {

std::unique_ptr<Backend> makeSdlBackend(int, bool, std::string& error) {
  error = "no window yet";
  return nullptr;
}

}  // namespace vx::platform
