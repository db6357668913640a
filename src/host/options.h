// The port options of the command line: every argument that begins with
// "--" belongs to the port (window, script, emulated hardware, printer,
// data folder) and is taken out before the DOS options are looked for, so
// that a path can never turn into a DOS option.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

namespace vx::platform {

struct PortOptions {
  MachineOptions machine;          // adapter, memory, mouse, printer, data folders, script path
  bool headless = false;           // --headless: no window, SDL is not started
  int scale = 0;                   // --scale=N; 0: the largest whole scale that fits
  bool fullscreen = false;         // --fullscreen
  bool help = false;               // --help: print the options and end
  bool pickMarks = false;          // --pick-marks: pick marks also in a script run
  std::vector<std::string> dosArgs;  // every other argument, in order
};

// Called by main with argv[1..]. Fills `out`; false with a one-line message
// for the first unusable port option (unknown, missing or bad value).
// machine.dataDirs is left empty unless --data-dir was given.
bool parsePortOptions(const std::vector<std::string>& args, PortOptions& out, std::string& error);

// The support data folders when --data-dir is not given: the installed
// folder <exe dir>/../share/vellumax, then the build's data folder; only
// those that exist. `exePath` is the program's path (argv[0] or
// /proc/self/exe).
std::vector<std::string> defaultDataDirs(const std::string& exePath);

// The lines --help prints.
const char* portOptionsHelp();

}  // namespace vx::platform
