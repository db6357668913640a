// Port option parsing and the default support data folders.
#include "platform/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace vx::platform {

namespace {

// Sorts the command line into DOS arguments, kept in their order, and port options, which set
// fields of PortOptions. parsePortOptions goes from left to right and stops at the first bad
// option with a message in error; what earlier arguments set stays in out. A repeated option
// overrides the earlier one, except --data-dir, which adds a folder each time. defaultDataDirs
// works apart from this and looks for support folders near the executable and, if compiled in, at
// a build path.
bool isFolder(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool parseWhole(const std::string& s, long long lo, long long hi, long long& v) {
  // Signs and spaces are refused along with letters. The limit of 12 characters, leading zeros
  // included, keeps stoll within 64 bits, so it cannot throw.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 12) return false;
  v = std::stoll(s);
  return v >= lo && v <= hi;
}

}  // namespace

const char* portOptionsHelp() {
  return "usage: vellumax [DOS options] [port options]\n"
         "DOS options: C:n (default colour), S:VGA, S:EGA, P:L (laser), P:24 (24-pin)\n"
         "port options:\n"
         "  --headless              no window; the screen lives only in memory\n"
         "  --script=FILE           take the input from a script (see docs/script.md)\n"
         "  --adapter=vga|ega|mono|cga   the emulated video adapter (default vga)\n"
         "  --memory=BYTES          the free memory the tables are sized from (default 655360)\n"
         "  --no-mouse              the mouse reset finds no driver\n"
         "  --printer=DEST          print jobs are appended to the file DEST, or piped\n"
         "                          to a command with |COMMAND (default LPT1.PRN)\n"
         "  --scale=N               window scale (default: the largest that fits)\n"
         "  --fullscreen            fill the screen\n"
         "  --data-dir=DIR          the folder of the support files\n"
         "  --print-preview         every print job is also written beside it, numbered:\n"
         "                          a drawing as a PNG, a report as text\n"
         "  --autosave=N            autosave every N seconds while changed (default 60; 0: never);\n"
         "                          in a script run every N polls (default: never)\n"
         "  --print-as=pdf          PRINT sends a PDF page (the drawing with its frame and\n"
         "                          title block, or the reports) instead of the raster job\n"
         "subcommands: vellumax export FORMAT [options] FILE..., check FILE..., info FILE...\n"
         "                          (see docs/export.md)\n";
}

bool parsePortOptions(const std::vector<std::string>& args, PortOptions& out, std::string& error) {
  for (const std::string& a : args) {
    // Only a double dash at the very start makes a port option; "P:L" or "-x" goes to the DOS
    // arguments unchecked.
    if (a.rfind("--", 0) != 0) {
      out.dosArgs.push_back(a);
      continue;
    }
    const size_t eq = a.find('=');
    // The split is at the first '=', so "--printer=a=b" has the value "a=b". Without one, substr
    // takes the whole argument as the name.
    const std::string name = a.substr(0, eq);
    const bool hasValue = eq != std::string::npos;
    const std::string value = hasValue ? a.substr(eq + 1) : std::string();
    auto flag = [&](bool& f) {
      // The test is for the '=' itself, so "--headless=" is refused although its value is empty.
      if (hasValue) {
        error = name + " takes no value";
        return false;
      }
      f = true;
      return true;
    };
    auto needValue = [&] {
      // Both "--script" and "--script=" end here, as either leaves the value empty.
      if (value.empty()) {
        error = name + " needs a value (" + name + "=...)";
        return false;
      }
      return true;
    };
    if (name == "--headless") {
      if (!flag(out.headless)) return false;
    } else if (name == "--fullscreen") {
      if (!flag(out.fullscreen)) return false;
    } else if (name == "--help") {
      if (!flag(out.help)) return false;
    } else if (name == "--no-mouse") {
      // The option means the opposite of the field, so flag fills a scratch variable and
      // mousePresent is cleared only once the form is accepted.
      bool noMouse = false;
      if (!flag(noMouse)) return false;
      out.machine.mousePresent = false;
    } else if (name == "--print-preview") {
      if (!flag(out.machine.printPreview)) return false;
    } else if (name == "--print-as") {
      if (value == "pdf") {
        out.machine.printAsPdf = true;
      } else if (value == "printer") {
        out.machine.printAsPdf = false;
      } else {
        error = "--print-as must be pdf or printer";
        return false;
      }
    } else if (name == "--script") {
      if (!needValue()) return false;
      out.machine.scriptPath = value;
    } else if (name == "--printer") {
      if (!needValue()) return false;
      // A bar with a command after it is stored whole, bar included.
      if (value == "|") {
        error = "--printer=| needs a command after the bar";
        return false;
      }
      out.machine.printerDestination = value;
    } else if (name == "--data-dir") {
      if (!needValue()) return false;
      if (!isFolder(value)) {
        error = "--data-dir: " + value + " is not a folder";
        return false;
      }
      out.machine.dataDirs.push_back(value);
    } else if (name == "--adapter") {
      if (value == "vga") out.machine.adapter = Adapter::Vga;
      else if (value == "ega") out.machine.adapter = Adapter::Ega;
      else if (value == "mono") out.machine.adapter = Adapter::Mono;
      else if (value == "cga") out.machine.adapter = Adapter::Cga;
      else {
        error = "--adapter must be vga, ega, mono or cga";
        return false;
      }
    } else if (name == "--memory") {
      long long v;
      // No needValue is called for the numeric options, because parseWhole already refuses an
      // empty value.
      if (!parseWhole(value, 0, 0xFFFFFFFFLL, v)) {
        error = "--memory needs a number of bytes (0 to 4294967295)";
        return false;
      }
      out.machine.freeMemory = v;
    } else if (name == "--autosave") {
      long long v;
      // The default of -1 cannot be typed, since signs are refused; 0 is how autosaving is turned
      // off. The upper limit leaves room for Machine::autosaveInterval to multiply by 1000.
      if (!parseWhole(value, 0, 1000000000LL, v)) {
        error = "--autosave needs a whole number of seconds (polls in a script run), 0 for none";
        return false;
      }
      out.machine.autosaveInterval = v;
    } else if (name == "--scale") {
      long long v;
      // 0 is refused here, though makeSdlBackend takes it to mean the largest scale that fits.
      if (!parseWhole(value, 1, 16, v)) {
        error = "--scale needs a whole number from 1 to 16";
        return false;
      }
      out.scale = int(v);
    } else {
      error = "unknown option " + name;
      return false;
    }
  }
  return true;
}

std::vector<std::string> defaultDataDirs(const std::string& exePath) {
  std::vector<std::string> dirs;
  char buf[PATH_MAX];
  std::string exe = exePath;
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminating zero, so its count gives the length. If it fails, n is -1 and
  // the caller's exePath is used instead.
  if (n > 0) exe.assign(buf, size_t(n));
  const size_t slash = exe.rfind('/');
  if (slash != std::string::npos) {
    // "/usr/bin/vellumax" gives "/usr/bin/../share/vellumax". A path without a slash names no
    // folder to start from, so this candidate is skipped.
    const std::string installed = exe.substr(0, slash) + "/../share/vellumax";
    if (isFolder(installed)) dirs.push_back(installed);
  }
#ifdef VX_BUILD_DATA_DIR
  // This comes second, so the installed folder stays ahead of it in the list.
  if (isFolder(VX_BUILD_DATA_DIR)) dirs.push_back(VX_BUILD_DATA_DIR);
#endif
  return dirs;
}

}  // namespace vx::platform
