// The program's side of the window module (sdl_module.cpp): opens it
// from the program's own folder the first time a window is wanted, and
// hands it the emergency save that main sets.
#include <dlfcn.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "machine/machine.h"

namespace vx::platform {

namespace {

constexpr const char* kWindowModule = "vellumax-window.so";

std::function<int()> gEmergencySave;
void (*gModuleSave)(std::function<int()>*) = nullptr;

// The module, opened once from the program's folder; null with the reason.
void* openModule(std::string& error) {
  static void* module = nullptr;
  static std::string failure;
  if (module || !failure.empty()) {
    error = failure;
    return module;
  }
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  self.resize(n > 0 ? size_t(n) : 0);
  const size_t slash = self.rfind('/');
  const std::string path = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" + kWindowModule;
  module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    failure = "the window library " + path + " cannot be loaded" + (why ? std::string(": ") + why : std::string());
    error = failure;
  }
  return module;
}

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(int scale, bool fullscreen, std::string& error) {
  void* module = openModule(error);
  if (!module) return nullptr;
  auto open = reinterpret_cast<Backend* (*)(int, bool, std::string*)>(::dlsym(module, "vx_window_open"));
  gModuleSave = reinterpret_cast<void (*)(std::function<int()>*)>(::dlsym(module, "vx_window_emergency_save"));
  if (!open || !gModuleSave) {
    error = std::string("the window library ") + kWindowModule + " is not this program's";
    return nullptr;
  }
  std::function<int()> save = gEmergencySave;
  gModuleSave(&save);
  return std::unique_ptr<Backend>(open(scale, fullscreen, &error));
}

void setEmergencySave(std::function<int()> save) {
  gEmergencySave = std::move(save);
  if (gModuleSave) {
    std::function<int()> copy = gEmergencySave;
    gModuleSave(&copy);
  }
}

}  // namespace vx::platform
