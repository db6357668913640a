// The subcommands' command line: the format, the inputs and the options,
// each checked with a message that names it, and the names of the outputs.
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/machine.h"
#include "shell/export.h"

namespace vx {

namespace {

std::string lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, and a plain char holding a
  // UTF-8 byte can be negative.
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::string upper(std::string s) {
  for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// Matches without regard to case. On an unknown name f keeps its old value and the caller words
// the error.
bool parseFormat(const std::string& name, ExportFormat& f) {
  const std::string n = lower(name);
  if (n == "dxf") f = ExportFormat::Dxf;
  else if (n == "svg") f = ExportFormat::Svg;
  else if (n == "pdf") f = ExportFormat::Pdf;
  else if (n == "png") f = ExportFormat::Png;
  else if (n == "bom") f = ExportFormat::Bom;
  else if (n == "order") f = ExportFormat::Order;
  else if (n == "print") f = ExportFormat::Print;
  else return false;
  return true;
}

// A positive decimal number (digits with at most one point), nothing else.
bool parsePositive(const std::string& s, double& v) {
  // The character filter runs before strtod, which would otherwise also accept signs, exponents,
  // hex, "inf" and leading spaces.
  if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // The end test catches what the filter lets through: "1.2.3" stops at the second point and "."
  // converts nothing, so both fail. Zero fails on v > 0. v may have been overwritten even when the
  // result is false.
  return end && *end == 0 && v > 0;
}

// Six digits at most keep atoi within int, so an overlong number is refused instead of
// overflowing. The bounds lo and hi are both allowed, and v is already written when the range test
// fails.
bool parseWhole(const std::string& s, int lo, int hi, int& v) {
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  v = std::atoi(s.c_str());
  return v >= lo && v <= hi;
}

// Names and the "x" and "mm" of a size are accepted in either case. r is changed only on success.
bool parsePaper(const std::string& value, ExportRequest& r) {
  const std::string v = upper(value);
  if (v == "A4") {
    r.paperWidth_mm = 210, r.paperHeight_mm = 297;
    return true;
  }
  if (v == "A3") {
    r.paperWidth_mm = 297, r.paperHeight_mm = 420;
    return true;
  }
  if (v == "LETTER") {
    r.paperWidth_mm = 215.9, r.paperHeight_mm = 279.4;
    return true;
  }
  // WxHmm
  if (v.size() < 5 || v.substr(v.size() - 2) != "MM") return false;
  // For "420x297mm" dims is "420X297" and the split at index 3 gives 420 and 297. A second X stays
  // in the height text, where parsePositive refuses it.
  const std::string dims = v.substr(0, v.size() - 2);
  const size_t x = dims.find('X');
  if (x == std::string::npos) return false;
  double w, h;
  if (!parsePositive(dims.substr(0, x), w) || !parsePositive(dims.substr(x + 1), h)) return false;
  if (w < 10 || h < 10 || w > 5000 || h > 5000) return false;
  r.paperWidth_mm = w, r.paperHeight_mm = h;
  return true;
}

// COMPANY=...,TITLE=...,DESCRIPT=...,DATE=...,NUMBER=...: a comma ends a
// value only where the next field's name and "=" follow, so values may
// hold commas.
bool parseTitle(const std::string& value, ExportRequest& r, std::string& error) {
  // The index of a key is its slot in r.title, so the order of the first five must not change. The
  // sixth is another spelling of the third.
  static const char* const kKeys[] = {"COMPANY", "TITLE", "DESCRIPT", "DATE", "NUMBER", "DESCRIPTION"};
  // Tests whether a field name with its "=" starts at pos, in either case. pos may equal
  // value.size(), as after a trailing comma: substr then gives an empty string and nothing
  // matches. field and len are set only on a match.
  auto keyAt = [&](size_t pos, int& field, size_t& len) {
    for (int k = 5; k >= 0; --k) {  // DESCRIPTION before DESCRIPT
      const std::string key = kKeys[k];
      if (upper(value.substr(pos, key.size() + 1)) == key + "=") {
        field = k == 5 ? 2 : k;
        len = key.size() + 1;
        return true;
      }
    }
    return false;
  };
  size_t pos = 0;
  while (pos < value.size()) {
    int field;
    size_t len;
    // Only the start of the value can fail here, because later passes begin where keyAt has
    // already matched.
    if (!keyAt(pos, field, len)) {
      error = "--title: expected COMPANY=, TITLE=, DESCRIPT=, DATE= or NUMBER= at \"" + value.substr(pos) + "\"";
      return false;
    }
    size_t end = pos + len;
    // In "TITLE=Pump, left,DATE=May" the comma at 10 is followed by " left", so the search goes
    // on. The comma at 16 is followed by "DATE=", so the title is the 10 characters "Pump, left"
    // and the next pass starts at 17. A trailing comma stays in the last value.
    for (;;) {
      end = value.find(',', end);
      int f2;
      size_t l2;
      if (end == std::string::npos || keyAt(end + 1, f2, l2)) break;
      ++end;
    }
    const std::string text = value.substr(pos + len, end == std::string::npos ? std::string::npos : end - pos - len);
    // A field given twice keeps its last text, and an empty one clears the slot.
    r.title[size_t(field)] = platform::utf8ToCp437(text);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return true;
}

// The formats an option applies to (bit per ExportFormat); 0: check and
// info as well as every format.
constexpr unsigned bit(ExportFormat f) { return 1u << unsigned(f); }
constexpr unsigned kPictures = bit(ExportFormat::Svg) | bit(ExportFormat::Pdf) | bit(ExportFormat::Png);

}  // namespace

bool isSubcommand(const std::string& first) { return first == "export" || first == "check" || first == "info"; }

// args starts at the subcommand, without the program name. Each option is checked for its own
// value and for the command and format as it is read; rules that involve several options wait
// until the loop has ended, so option order does not matter. Every false return has set error, and
// r may then be partly filled.
bool parseExportRequest(const std::vector<std::string>& args, ExportRequest& r, std::string& error) {
  if (args.empty() || !isSubcommand(args[0])) {
    error = "expected export, check or info";
    return false;
  }
  r.command = args[0];
  size_t i = 1;
  // The format must come directly after "export", because the option checks in the loop compare
  // against r.format.
  if (r.command == "export") {
    if (i >= args.size()) {
      error = "export needs a format: dxf, svg, pdf, png, bom, order or print";
      return false;
    }
    if (!parseFormat(args[i], r.format)) {
      error = "unknown format " + args[i] + " (dxf, svg, pdf, png, bom, order or print)";
      return false;
    }
    ++i;
  }
  bool onlyInputs = false;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "-" and an empty argument are collected as inputs here so that the check after the loop can
    // refuse them with its own message.
    if (onlyInputs || a == "-" || a.empty() || a[0] != '-') {
      r.inputs.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyInputs = true;
      continue;
    }
    // "--name=value", "--name value", "-o FILE", "-oFILE", "-j4".
    std::string name = a, value;
    bool hasValue = false;
    if (a.rfind("--", 0) == 0) {
      // Splitting at the first "=" leaves later ones in the value: "--title=TITLE=Pump" gives the
      // name "--title" and the value "TITLE=Pump".
      const size_t eq = a.find('=');
      if (eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        hasValue = true;
      }
    } else if (a.size() > 2) {
      name = a.substr(0, 2);
      value = a.substr(2);
      hasValue = true;
    }
    // Uses the attached value if there is one, otherwise the next argument, advancing i so that
    // the loop does not read it again. That argument is taken even if it starts with "-".
    auto takeValue = [&]() {
      if (hasValue) return true;
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // Refuses forms such as "--screen=yes" for options that are plain switches.
    auto noValue = [&]() {
      if (!hasValue) return true;
      error = name + " takes no value";
      return false;
    };
    unsigned formats = 0;  // the formats the option belongs to
    bool infoOnly = false;
    if (name == "-o" || name == "--output") {
      if (!takeValue()) return false;
      r.output = value;
    } else if (name == "-O" || name == "--output-dir") {
      if (!takeValue()) return false;
      r.outputDir = value;
    } else if (name == "-j" || name == "--jobs") {
      if (!takeValue()) return false;
      if (!parseWhole(value, 1, 1024, r.jobs)) {
        error = name + " needs a whole number from 1 to 1024";
        return false;
      }
    } else if (name == "--printer") {
      if (!takeValue()) return false;
      const std::string v = lower(value);
      if (v != "laser" && v != "24" && v != "9") {
        error = "--printer must be laser, 24 or 9";
        return false;
      }
      r.printer = v;
      formats = bit(ExportFormat::Print);
    } else if (name == "--title") {
      if (!takeValue() || !parseTitle(value, r, error)) return false;
      formats = bit(ExportFormat::Print) | bit(ExportFormat::Pdf) | bit(ExportFormat::Png);
    } else if (name == "--delimiter") {
      if (!takeValue()) return false;
      // Both spellings spare the user from having to pass a real tab through a command shell.
      if (value == "\\t" || value == "tab") value = "\t";
      // The size counts bytes, so a character outside ASCII written in UTF-8 is refused.
      if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n") {
        error = "--delimiter needs one character other than a quote or a line end";
        return false;
      }
      r.delimiter = value[0];
      formats = bit(ExportFormat::Bom) | bit(ExportFormat::Order);
    } else if (name == "--paper") {
      if (!takeValue()) return false;
      r.paperGiven = true;
      if (!parsePaper(value, r)) {
        error = "--paper must be A4, A3, letter or WxHmm (for example 420x297mm)";
        return false;
      }
      formats = bit(ExportFormat::Pdf) | bit(ExportFormat::Png);
    } else if (name == "--scale") {
      if (!takeValue()) return false;
      // A scale that passes is above 0, which is how the --screen check further down knows that
      // --scale was given.
      if (!parsePositive(value, r.scale_mm) || r.scale_mm > 10000) {
        error = "--scale needs the millimetres of one drawing unit (a number above 0)";
        return false;
      }
      formats = kPictures;
    } else if (name == "--dpi") {
      if (!takeValue()) return false;
      if (!parseWhole(value, 10, 2400, r.dpi)) {
        error = "--dpi needs a whole number from 10 to 2400";
        return false;
      }
      formats = bit(ExportFormat::Png);
    } else if (name == "--screen") {
      if (!noValue()) return false;
      r.screen = true;
      formats = bit(ExportFormat::Png);
    } else if (name == "--screen-colors") {
      if (!noValue()) return false;
      r.screenColors = true;
      formats = kPictures;
    } else if (name == "--no-hops") {
      if (!noValue()) return false;
      r.noHops = true;
      formats = kPictures;
    } else if (name == "--no-labels") {
      if (!noValue()) return false;
      r.noLabels = true;
      formats = kPictures;
    } else if (name == "--view") {
      if (!noValue()) return false;
      r.savedView = true;
      formats = kPictures;
    } else if (name == "--no-frame") {
      if (!noValue()) return false;
      r.noFrame = true;
      formats = bit(ExportFormat::Pdf) | bit(ExportFormat::Png);
    } else if (name == "--json") {
      if (!noValue()) return false;
      r.json = true;
      infoOnly = true;
    } else {
      error = "unknown option " + name;
      return false;
    }
    if (infoOnly && r.command != "info") {
      error = name + " belongs to info";
      return false;
    }
    // With "export dxf --dpi 300" formats holds only the Png bit, so the Dxf bit misses it and the
    // message reads "--dpi does not apply to dxf". For check and info, any option tied to formats
    // is refused.
    if (formats != 0 && (r.command != "export" || !(formats & bit(r.format)))) {
      error = name + " does not apply to " + (r.command == "export" ? args[1] : r.command);
      return false;
    }
  }
  if (r.inputs.empty()) {
    error = r.command + " needs at least one FILE";
    return false;
  }
  for (const std::string& in : r.inputs) {
    if (in == "-" || in.empty()) {
      error = "inputs are files (standard input is not read)";
      return false;
    }
  }
  if (r.command != "export" && (!r.output.empty() || !r.outputDir.empty())) {
    error = r.command + " writes no files (-o and -O belong to export)";
    return false;
  }
  if (!r.output.empty() && !r.outputDir.empty()) {
    error = "-o and -O exclude each other";
    return false;
  }
  if (!r.output.empty() && r.inputs.size() > 1 && r.format != ExportFormat::Pdf) {
    error = "-o names one output: give one FILE, or -O DIR for several (only pdf puts several on one output)";
    return false;
  }
  // --no-hops and --no-labels are not in this list and may be combined with --screen.
  if (r.screen && (r.savedView || r.scale_mm > 0 || r.noFrame || r.screenColors)) {
    error = "--screen is the screen's own picture: --view, --scale, --no-frame and --screen-colors do not apply";
    return false;
  }
  return true;
}

// Builds a bare file name without the input's folder. For Dxf, "work/PUMP.#03" becomes
// "PUMP-03.dxf" and "PUMP.###" becomes "PUMP.dxf".
std::string defaultOutputName(const std::string& input, ExportFormat format) {
  const size_t slash = input.rfind('/');
  std::string leaf = slash == std::string::npos ? input : input.substr(slash + 1);
  std::string suffix;
  // Only the last extension is cut. A dot at the very start is part of the name, so ".cir" keeps
  // its whole text.
  if (const size_t dot = leaf.rfind('.'); dot != std::string::npos && dot > 0) {
    const std::string ext = leaf.substr(dot + 1);
    leaf.resize(dot);
    // ".#03" keeps its number; "###" and other extensions are dropped.
    if (ext.size() >= 2 && ext[0] == '#' && ext.find_first_not_of("0123456789", 1) == std::string::npos)
      suffix = "-" + ext.substr(1);
  }
  const char* ending = "";
  switch (format) {
    case ExportFormat::Dxf: ending = ".dxf"; break;
    case ExportFormat::Svg: ending = ".svg"; break;
    case ExportFormat::Pdf: ending = ".pdf"; break;
    case ExportFormat::Png: ending = ".png"; break;
    // The two tables get different endings, so both can be written for one drawing without sharing
    // a name.
    case ExportFormat::Bom: ending = "-bom.csv"; break;
    case ExportFormat::Order: ending = "-order.csv"; break;
    case ExportFormat::Print: ending = ".prn"; break;
  }
  return leaf + suffix + ending;
}

}  // namespace vx
