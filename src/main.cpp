// VELLUMAX: the program's entry point. Takes the port options out of the
// command line, builds the machine (window or headless), and runs the
// start-up and the main loop; a window close or signal ends the run as QUIT,
// and so does a lost display connection, through the emergency save.
// `vellumax export|check|info ...` runs the command-line subcommands instead.
// Exit status: 0 after QUIT, 1 after a fatal start-up check, 2 for unusable
// port options (or no window to open), 3 when a script's expectation failed,
// 4 when QUIT could write no copy of the drawing anywhere. A failed
// expectation still ends as QUIT does, with status 3.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/png_file.h"
#include "machine/names.h"
#include "shell/app.h"
#include "edit/session.h"
#include "shell/export.h"

int main(int argc, char** argv) {
  using namespace vx;
  std::vector<std::string> args(argv + 1, argv + argc);
  // The subcommands take the whole command line: no window, no script, no
  // DOS options.
  if (!args.empty() && isSubcommand(args[0])) return runSubcommand(args, argc > 0 ? argv[0] : "");
  platform::PortOptions po;
  std::string error;
  if (!platform::parsePortOptions(args, po, error)) {
    std::fprintf(stderr, "vellumax: %s\n%s", platform::shownText(error).c_str(), platform::portOptionsHelp());
    return 2;
  }
  if (po.help) {
    std::fputs(platform::portOptionsHelp(), stdout);
    return 0;
  }
  platform::MachineOptions mo = po.machine;
  if (mo.dataDirs.empty()) mo.dataDirs = platform::defaultDataDirs(argc > 0 ? argv[0] : "");
  mo.writeScreenshot = platform::writeScreenPng;

  platform::Machine::installSignalHandlers();
  std::unique_ptr<platform::Backend> backend;
  if (po.headless) {
    backend = platform::makeHeadlessBackend();
  } else {
    backend = platform::makeSdlBackend(po.scale, po.fullscreen, error);
    if (!backend) {
      std::fprintf(stderr,
                   "vellumax: cannot open a window: %s\n"
                   "vellumax: run with --headless (and --script=FILE) where there is no display\n",
                   error.c_str());
      return 2;
    }
  }
  platform::Machine machine(mo, std::move(backend));
  if (!mo.scriptPath.empty() && !machine.loadScript(mo.scriptPath, error)) {
    std::fprintf(stderr, "vellumax: %s\n", platform::shownText(error).c_str());
    return 2;
  }

  Session c(machine);
  parseDosOptions(c, po.dosArgs);
  // The pick marks: in the window, and in a script run only when asked for.
  c.state.pickMarks = po.pickMarks || (!po.headless && mo.scriptPath.empty());
  // A display connection lost for good (the window's client killed, the
  // server gone) leaves no way back to this loop: the drawing is saved
  // from there, as at QUIT. The hook goes before the session does.
  platform::setEmergencySave([&c] {
    try {
      quitSave(c);
    } catch (...) {
    }
    return c.state.quitCopyLost ? 4 : 0;
  });
  struct EmergencySaveOff {
    ~EmergencySaveOff() { platform::setEmergencySave({}); }
  } emergencySaveOff;
  try {
    const int rc = startUp(c);
    if (rc != 0) return rc;
    mainLoop(c);
  } catch (const platform::QuitRequest&) {
    try {
      quitSave(c);
    } catch (const platform::QuitRequest&) {
      // The run is ending: a second close while saving changes nothing.
    } catch (const platform::ScriptFailure& e) {
      std::fprintf(stderr, "vellumax: %s\n", e.what());
      return 3;
    }
  } catch (const platform::ScriptFailure& e) {
    std::fprintf(stderr, "vellumax: %s\n", e.what());
    // The run ends as a QUIT does: the drawing to "QUIT.###", the safety
    // copy put back and removed; the status still says what failed.
    try {
      quitSave(c);
    } catch (...) {
    }
    return 3;
  }
  return c.state.quitCopyLost ? 4 : 0;
}
