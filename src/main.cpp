// VELLUMAX: the program's entry point. Takes the port options out of the
// command line, builds the machine (window or headless), and runs the
// start-up and the main loop; a window close or signal ends the run as QUIT.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/context.h"

int main(int argc, char** argv) {
  using namespace vx;
  platform::MachineOptions mo;
  std::vector<std::string> dosArgs;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--headless") headless = true;
    else if (a.rfind("--", 0) != 0) dosArgs.push_back(a);
  }
  (void)headless;
  platform::Machine machine(mo, platform::makeHeadlessBackend());
  Context c(machine);
  parseDosOptions(c, dosArgs);
  try {
    int rc = startUp(c);
    if (rc != 0) return rc;
    mainLoop(c);
  } catch (const platform::QuitRequest&) {
    quitSave(c);
  } catch (const platform::ScriptFailure& e) {
    std::fprintf(stderr, "vellumax: %s\n", e.what());
    return 3;
  }
  return 0;
}
