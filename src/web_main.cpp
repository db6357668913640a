// VELLUMAX in a web page: the program's entry point for the Emscripten
// build. The machine runs on the page's canvas, with the working folder in
// the browser's storage (mounted by the page before main) and the support
// data packed beside the program. QUIT writes "QUIT.###" and starts the
// program again from its notice: a page is not closed by the program.
// The page's address may carry the command line (DOS options, and the
// port options that mean something in a page: --adapter, --memory,
// --no-mouse, --autosave).
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "host/options.h"
#include "host/png_file.h"
#include "host/web_backend.h"
#include "edit/history.h"
#include "edit/session.h"
#include "shell/app.h"
#include "shell/load_commands.h"

namespace {

// The folders the page prepares: the working folder (kept between visits)
// and the packed support data.
constexpr const char* kWorkDir = "/work";
constexpr const char* kDataDir = "/data";

// clang-format off
// Tells the page the names of the program's own files in the working
// folder, which the page shows as what they are, offers no Delete for and
// takes no upload under: the safety copy LOAD and BLOCK LOAD keep the
// drawing in, and the autosave. (Its hidden temporaries, ".vx-" and more,
// are never listed.)
EM_JS(void, vxTellOwnFiles, (const char* safetyCopy, const char* autosave), {
  const own = Module.vxOwnFiles = {};
  own[UTF8ToString(safetyCopy).toUpperCase()] = 'safety copy of the drawing while LOAD or BLOCK LOAD is open';
  own[UTF8ToString(autosave).toUpperCase()] = 'autosave of the drawing';
  if (Module.onFilesChanged) Module.onFilesChanged();
});
// Tells the page that a run ended (after QUIT wrote its file) or that
// start-up finished and the program is in its main loop.
EM_JS(void, vxRunState, (int inMainLoop), {
  if (Module.onRunState) Module.onRunState(inMainLoop);
});
// clang-format on

}  // namespace

int main(int argc, char** argv) {
  using namespace vx;
  // The usual mask of a login session: this C library starts with one that
  // leaves new files readable by nobody.
  ::umask(022);
  platform::PortOptions po;
  std::string error;
  if (!platform::parsePortOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), po, error)) {
    std::fprintf(stderr, "vellumax: %s; the page's address options are left out\n", error.c_str());
    po = platform::PortOptions();
  }
  // The page decides where files, data, printer jobs and input come from.
  platform::MachineOptions mo;
  mo.adapter = po.machine.adapter;
  mo.freeMemory = po.machine.freeMemory;
  mo.mousePresent = po.machine.mousePresent;
  mo.autosaveInterval = po.machine.autosaveInterval;
  mo.workDir = kWorkDir;
  mo.dataDirs = {kDataDir};
  mo.printPreview = true;  // every print job is shown in the page
  mo.writeScreenshot = platform::writeScreenPng;
  vxTellOwnFiles(kBackupFile, edit::kAutosaveFile);
  platform::Machine machine(mo, platform::makeWebBackend("vxcanvas"));
  const std::vector<std::string>& dosArgs = po.dosArgs;
  for (bool first = true;; first = false) {
    // Every run starts as the machine does when switched on: text mode,
    // and the pointer hidden until the program shows it (a driver reset).
    if (!first) {
      machine.screen().setMode(0);
      platform::MouseRegs reset;
      machine.mouseCall(reset);
    }
    Session c(machine);
    parseDosOptions(c, dosArgs);
    c.state.pickMarks = true;  // the page is a window of its own
    try {
      if (startUp(c) == 0) {
        vxRunState(1);
        mainLoop(c);
      }
    } catch (const platform::QuitRequest&) {
      quitSave(c);
    } catch (const platform::ScriptFailure& e) {
      std::fprintf(stderr, "vellumax: %s\n", e.what());
      try {
        quitSave(c);  // as a QUIT: nothing of the drawing is lost
      } catch (...) {
      }
    }
    vxRunState(0);
  }
}
