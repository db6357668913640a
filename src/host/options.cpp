// The port options as a table (name, help, value, reader) that the parser
// and the help read, and the default support data folders.
#include "host/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace vx::platform {

namespace {

// Reads the port options from the command line, writes their help and finds the default support
// data folders. One table drives both parser and help: the parser looks up an argument's name in
// it, applies the row's value rules and hands the value to the row's reader, which stores it in
// the options or sets an error message. Arguments that do not start with two dashes are passed on
// untouched as DOS options. The one rule that joins two options is checked after the whole list is
// read, so their order does not matter.
bool isFolder(const std::string& p) {
  struct stat st;
  // stat follows symbolic links, so a link to a folder counts as one; a path that cannot be read
  // counts as no folder.
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Takes plain decimal digits only: a sign, a space or a unit fails. v may be written even when the
// number is out of range, so callers use it only on true.
bool parseWhole(const std::string& s, long long lo, long long hi, long long& v) {
  // The limit of 12 characters, leading zeros included, keeps std::stoll from throwing for a
  // number too large for long long.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 12) return false;
  v = std::stoll(s);
  return v >= lo && v <= hi;
}

// An option's reading of its value (empty for a switch) into the options;
// false with the message.
using TakePortOption = bool (*)(const std::string& value, PortOptions& o, std::string& error);

// A row that takes a value but does not need one still passes an empty value on, and its reader
// then refuses it with a message naming the valid choices.
struct PortOptionRow {
  std::string_view name;    // "--adapter"
  std::string_view usage;   // in the help: "--adapter=vga|ega|mono|cga"
  std::string_view help;    // the help's text, lines apart by "\n"; empty: not in the help
  bool takesValue;          // false: a switch, refused with a value
  bool needsValue;          // an empty value is told as missing
  TakePortOption take;
};

// The member is a template argument, so each flag gets a plain function that fits the table's
// pointer type without a reader written by hand.
template <bool PortOptions::*Flag>
bool takeSwitch(const std::string&, PortOptions& o, std::string&) {
  o.*Flag = true;
  return true;
}

bool takeNoMouse(const std::string&, PortOptions& o, std::string&) {
  o.machine.mousePresent = false;
  return true;
}

bool takePrintPreview(const std::string&, PortOptions& o, std::string&) {
  o.machine.printPreview = true;
  return true;
}

// "printer" clears the flag again, so the last --print-as on the command line wins.
bool takePrintAs(const std::string& value, PortOptions& o, std::string& error) {
  if (value == "pdf") o.machine.printAsPdf = true;
  else if (value == "printer") o.machine.printAsPdf = false;
  else {
    error = "--print-as must be pdf or printer";
    return false;
  }
  return true;
}

bool takePrintXref(const std::string&, PortOptions& o, std::string&) {
  o.machine.printXref = true;
  return true;
}

bool takeScript(const std::string& value, PortOptions& o, std::string&) {
  o.machine.scriptPath = value;
  return true;
}

bool takePrinter(const std::string& value, PortOptions& o, std::string& error) {
  // Only a bar alone is refused here; an empty value has already been stopped by the row's
  // needsValue.
  if (value == "|") {
    error = "--printer=| needs a command after the bar";
    return false;
  }
  o.machine.printerDestination = value;
  return true;
}

// Repeating the option adds folders in the order given, where the other readers overwrite the
// earlier value.
bool takeDataDir(const std::string& value, PortOptions& o, std::string& error) {
  if (!isFolder(value)) {
    error = "--data-dir: " + value + " is not a folder";
    return false;
  }
  o.machine.dataDirs.push_back(value);
  return true;
}

bool takeAdapter(const std::string& value, PortOptions& o, std::string& error) {
  if (value == "vga") o.machine.adapter = Adapter::Vga;
  else if (value == "ega") o.machine.adapter = Adapter::Ega;
  else if (value == "mono") o.machine.adapter = Adapter::Mono;
  else if (value == "cga") o.machine.adapter = Adapter::Cga;
  else {
    error = "--adapter must be vga, ega, mono or cga";
    return false;
  }
  return true;
}

bool takeMemory(const std::string& value, PortOptions& o, std::string& error) {
  // The upper limit, 4294967295, does not fit a 32-bit int, hence the wider type.
  long long v;
  if (!parseWhole(value, 0, 0xFFFFFFFFLL, v)) {
    error = "--memory needs a number of bytes (0 to 4294967295)";
    return false;
  }
  o.machine.freeMemory = v;
  return true;
}

bool takeAutosave(const std::string& value, PortOptions& o, std::string& error) {
  long long v;
  if (!parseWhole(value, 0, 1000000000LL, v)) {
    error = "--autosave needs a whole number of seconds (polls in a script run), 0 for none";
    return false;
  }
  o.machine.autosaveInterval = v;
  return true;
}

bool takeScale(const std::string& value, PortOptions& o, std::string& error) {
  long long v;
  if (!parseWhole(value, 1, 16, v)) {
    error = "--scale needs a whole number from 1 to 16";
    return false;
  }
  o.scale = int(v);
  return true;
}

// Every port option, in the order the help lists them.
const std::vector<PortOptionRow>& portOptionRows() {
  // Built at the first call and kept for the whole run, so the returned reference and the rows
  // found through it stay valid.
  static const std::vector<PortOptionRow> kRows = {
      {"--headless", "--headless", "no window; the screen lives only in memory", false, false,
       takeSwitch<&PortOptions::headless>},
      {"--script", "--script=FILE", "take the input from a script (see docs/script.md)", true, true, takeScript},
      {"--adapter", "--adapter=vga|ega|mono|cga", "the emulated video adapter (default vga)", true, false,
       takeAdapter},
      {"--memory", "--memory=BYTES", "the free memory the tables are sized from (default 655360)", true, false,
       takeMemory},
      {"--no-mouse", "--no-mouse", "the mouse reset finds no driver", false, false, takeNoMouse},
      {"--printer", "--printer=DEST",
       "print jobs are appended to the file DEST, or piped\nto a command with |COMMAND (default LPT1.PRN)", true, true,
       takePrinter},
      {"--scale", "--scale=N", "window scale (default: the largest that fits)", true, false, takeScale},
      {"--fullscreen", "--fullscreen", "fill the screen", false, false, takeSwitch<&PortOptions::fullscreen>},
      {"--data-dir", "--data-dir=DIR", "the folder of the support files", true, true, takeDataDir},
      {"--print-preview", "--print-preview",
       "every print job is also written beside it, numbered:\na drawing as a PNG, a report as text", false, false,
       takePrintPreview},
      {"--autosave", "--autosave=N",
       "autosave every N seconds while changed (default 60; 0: never);\nin a script run every N polls (default: "
       "never)",
       true, false, takeAutosave},
      {"--print-as", "--print-as=pdf",
       "PRINT sends a PDF page (the drawing with its frame and\ntitle block, or the reports) instead of the raster "
       "job",
       true, false, takePrintAs},
      {"--xref", "--xref",
       "with --print-as=pdf: the page also holds the zone grid\nand the coils' and contacts' cross-references",
       false, false, takePrintXref},
      {"--pick-marks", "--pick-marks",
       "mark what a click would take while a command waits for\na pick also in a script run (on in a window "
       "without a script)",
       false, false, takeSwitch<&PortOptions::pickMarks>},
      {"--help", "--help", "", false, false, takeSwitch<&PortOptions::help>},
  };
  return kRows;
}

// The help's column of texts, and the least gap before it.
constexpr size_t kHelpColumn = 26;
constexpr size_t kHelpGap = 3;

// "  --usage   text", the text's further lines under its first.
std::string helpLine(std::string_view usage, std::string_view text, std::string_view first = "  ") {
  std::string out(first);
  out += usage;
  // "  --headless" is 12 characters and gets 14 spaces, so its text starts at column 26. "
  // --adapter=vga|ega|mono|cga" is 28 and gets the least gap of 3; without that case the unsigned
  // subtraction would wrap round.
  out.append(out.size() + kHelpGap > kHelpColumn ? kHelpGap : kHelpColumn - out.size(), ' ');
  // The loop ends only at the text's last piece, after its newline, so a text without "\n" gives
  // exactly one line.
  for (size_t pos = 0;;) {
    const size_t nl = text.find('\n', pos);
    out += text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    out += '\n';
    if (nl == std::string_view::npos) return out;
    out.append(kHelpColumn, ' ');
    pos = nl + 1;
  }
}

std::string helpText() {
  std::string out =
      "usage: vellumax [DOS options] [port options]\n"
      "DOS options: C:n (default colour), S:VGA, S:EGA, P:L (laser), P:24 (24-pin)\n"
      "port options:\n";
  for (const PortOptionRow& row : portOptionRows())
    if (!row.help.empty()) out += helpLine(row.usage, row.help);
  out += "subcommands: vellumax export FORMAT [options] FILE..., check FILE..., info FILE...\n";
  out.append(kHelpColumn, ' ');
  return out + "(see docs/export.md)\n";
}

}  // namespace

const char* portOptionsHelp() {
  // Static, because the caller gets a pointer into this string after the function has returned.
  static const std::string text = helpText();
  return text.c_str();
}

// Stops at the first bad argument. The options read before it are already in out, so after false
// the caller must not take out as unchanged.
bool parsePortOptions(const std::vector<std::string>& args, PortOptions& out, std::string& error) {
  for (const std::string& a : args) {
    if (a.rfind("--", 0) != 0) {
      out.dosArgs.push_back(a);
      continue;
    }
    // Split at the first equals sign only, so a value may hold more of them: "--printer=|cmd a=b"
    // gives the value "|cmd a=b".
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const bool hasValue = eq != std::string::npos;
    const std::string value = hasValue ? a.substr(eq + 1) : std::string();
    const std::vector<PortOptionRow>& rows = portOptionRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const PortOptionRow& r) { return r.name == name; });
    if (row == rows.end()) {
      error = "unknown option " + name;
      return false;
    }
    // Tests for the equals sign, not for text after it, so "--headless=" is refused too.
    if (!row->takesValue && hasValue) {
      error = name + " takes no value";
      return false;
    }
    // Catches both "--script" and "--script=", which reach this point with the same empty value.
    if (row->needsValue && value.empty()) {
      error = name + " needs a value (" + name + "=...)";
      return false;
    }
    if (!row->take(value, out, error)) return false;
  }
  // Checked after the loop, so --xref may stand before --print-as=pdf; a later --print-as=printer
  // makes it fail again.
  if (out.machine.printXref && !out.machine.printAsPdf) {
    error = "--xref needs --print-as=pdf (the printer's raster job keeps its bytes)";
    return false;
  }
  return true;
}

std::vector<std::string> defaultDataDirs(const std::string& exePath) {
  std::vector<std::string> dirs;
  char buf[PATH_MAX];
  std::string exe = exePath;
  // readlink writes no closing zero, so the length it returns is what bounds the path. If it
  // fails, exePath is used instead.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) exe.assign(buf, size_t(n));
  const size_t slash = exe.rfind('/');
  if (slash != std::string::npos) {
    // For /usr/bin/vellumax this gives /usr/bin/../share/vellumax, so an installed tree can be
    // moved as a whole.
    const std::string installed = exe.substr(0, slash) + "/../share/vellumax";
    if (isFolder(installed)) dirs.push_back(installed);
  }
#ifdef VX_BUILD_DATA_DIR
  // Added after the installed folder, which therefore comes first in the list. With neither
  // present the list is empty.
  if (isFolder(VX_BUILD_DATA_DIR)) dirs.push_back(VX_BUILD_DATA_DIR);
#endif
  return dirs;
}

}  // namespace vx::platform
