// The window backend is a module of its own, "vellumax-window.so" in the
// program's folder, opened by the first run that asks for a window. A
// script run, an export or a check never loads SDL2 and the thirty-odd
// window-system libraries it links, which would otherwise take more than
// half of every such run's start.
//
// This header is the whole contract between the two: the module needs
// nothing of the program but what the program lends it here (it is linked
// with every symbol resolved, so an accidental call into the program fails
// its build instead of its loading).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "machine/keys.h"
#include "machine/machine.h"

namespace vx::platform {

inline constexpr int kWindowModuleVersion = 1;
inline constexpr char kWindowModuleFile[] = "vellumax-window.so";
inline constexpr char kWindowModuleEntry[] = "vx_window_backend";

// What the program lends the module, for the program's lifetime.
struct WindowModuleHost {
  int version = kWindowModuleVersion;
  std::string (*utf8ToCp437)(const std::string&) = nullptr;  // machine/keys.h
  // Run when the display connection is lost for good (setEmergencySave);
  // read at that moment, so it may be set after the window is opened.
  const std::function<int()>* emergencySave = nullptr;
};

// The module's entry: a window as makeSdlBackend opens it, or null with the
// reason in `error`. The program owns the backend; the module stays loaded.
using WindowModuleEntry = Backend* (*)(const WindowModuleHost& host, int scale, bool fullscreen,
                                       std::string& error);

}  // namespace vx::platform
