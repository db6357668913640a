// The window backend as a module of its own (built beside the program),
// which the program opens only when a window is wanted, so that a run
// without one (the subcommands, --headless) neither loads SDL2 and the
// libraries it needs nor copies their mappings into every worker it
// forks. Its two entries; everything else in it stays inside.
#include <functional>
#include <memory>
#include <string>

#include "machine/machine.h"

extern "C" __attribute__((visibility("default"))) vx::platform::Backend* vx_window_open(int scale, bool fullscreen,
                                                                                          std::string* error) {
  return vx::platform::makeSdlBackend(scale, fullscreen, *error).release();
}

extern "C" __attribute__((visibility("default"))) void vx_window_emergency_save(std::function<int()>* save) {
  vx::platform::setEmergencySave(std::move(*save));
}
