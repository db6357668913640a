// The program's side of the window module (window_module.h): the module is
// looked for in the program's own folder only (never on a search path or in
// the working folder), opened once, and kept open for the run.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "host/window_module.h"
#include "machine/names.h"

namespace vx::platform {

namespace {

std::function<int()> gEmergencySave;

// The module beside the running program, by the kernel's name for it.
std::string moduleBesideProgram() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return kWindowModuleFile;
  std::string path(self, size_t(n));
  const size_t slash = path.rfind('/');
  return path.substr(0, slash == std::string::npos ? 0 : slash + 1) + kWindowModuleFile;
}

WindowModuleEntry openModule(std::string& error) {
  static WindowModuleEntry entry = nullptr;
  if (entry) return entry;
  const std::string path = moduleBesideProgram();
  if (path.front() != '/') {
    error = "the program's folder is unknown, so its window module cannot be found";
    return nullptr;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    error = "its window module " + shownText(path) + " cannot be loaded (" + shownText(why ? why : "unknown reason") + ")";
    return nullptr;
  }
  entry = reinterpret_cast<WindowModuleEntry>(dlsym(module, kWindowModuleEntry));
  if (!entry) {
    error = "the window module " + shownText(path) + " is not this program's";
    dlclose(module);
  }
  return entry;
}

}  // namespace

void setEmergencySave(std::function<int()> save) { gEmergencySave = std::move(save); }

std::unique_ptr<Backend> makeSdlBackend(int scale, bool fullscreen, std::string& error) {
  const WindowModuleEntry entry = openModule(error);
  if (!entry) return nullptr;
  static const WindowModuleHost host{kWindowModuleVersion, &utf8ToCp437, &gEmergencySave};
  return std::unique_ptr<Backend>(entry(host, scale, fullscreen, error));
}

}  // namespace vx::platform
