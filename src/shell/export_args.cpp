// The subcommands' command line: the format, the inputs and the options,
// read through a table of the options and each checked with a message
// that names it; the usage text and the names of the outputs.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "shell/export.h"
#include "shell/export_circuit.h"
#include "shell/export_formats.h"

namespace vx {

namespace {

// Works on its own copy of the argument. The cast matters: std::tolower on a negative char, as
// bytes above 127 are where char is signed, is undefined.
std::string lower(std::string s) {
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::string upper(std::string s) {
  for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// A positive decimal number (digits with at most one point), nothing else.
bool parsePositive(const std::string& s, double& v) {
  // The character test comes first because from_chars alone would also take a minus sign, an
  // exponent or inf.
  if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end test refuses what from_chars stops before: "1.2.3" parses as 1.2 and leaves ".3" over.
  // A lone "." fails with an error code, and "0" fails the last test. v may already hold a number
  // when false comes back.
  return ec == std::errc() && end == s.data() + s.size() && v > 0;
}

// Digits only, so a sign, a point or a space fails; both bounds are inclusive. A value out of
// range is left in v although the result is false.
bool parseWhole(const std::string& s, int lo, int hi, int& v) {
  // Six digits at most keep std::atoi well inside an int: the largest value it can meet is 999999.
  // Leading zeros count towards the six.
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  v = std::atoi(s.c_str());
  return v >= lo && v <= hi;
}

// Takes a named size in either case, stored upright, or a size in millimetres with the width
// first. The request is written only on success, so a refused value leaves the former paper in
// place.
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
  // "420x297mm" arrives here as "420X297MM": dims is "420X297", the X is at 3, the width is "420"
  // and the height "297". A second X stays in the height and makes parsePositive refuse it.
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
  static const char* const kKeys[] = {"COMPANY", "TITLE", "DESCRIPT", "DATE", "NUMBER", "DESCRIPTION"};
  // Tells whether a field's name and its "=" stand at pos, in either case. Sets field to the index
  // in r.title, where both spellings of the description share place 2, and len to the length with
  // the "=". pos may equal value.size(), as after a trailing comma: substr then gives an empty
  // text and nothing matches.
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
  // One field a turn. An empty value is accepted with no field set, a field named twice keeps its
  // last text, and on an error the fields before it are already stored.
  while (pos < value.size()) {
    int field;
    size_t len;
    if (!keyAt(pos, field, len)) {
      error = "--title: expected COMPANY=, TITLE=, DESCRIPT=, DATE= or NUMBER= at \"" + value.substr(pos) + "\"";
      return false;
    }
    size_t end = pos + len;
    for (;;) {
      // Looks for the comma that ends this value, skipping those with no field behind them. In
      // "TITLE=Pump, large,DATE=1" the comma at 10 is followed by " large" and skipped, the one at
      // 17 by DATE=, so the text is the 11 characters from 6, "Pump, large".
      end = value.find(',', end);
      int f2;
      size_t l2;
      if (end == std::string::npos || keyAt(end + 1, f2, l2)) break;
      ++end;
    }
    const std::string text = value.substr(pos + len, end == std::string::npos ? std::string::npos : end - pos - len);
    r.title[size_t(field)] = platform::utf8ToCp437(text);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return true;
}

// Each option's reading of its value into the request; false with the
// message. `name` is the option as given ("-j" or "--jobs").
using TakeOption = bool (*)(const std::string& name, std::string& value, ExportRequest& r, std::string& error);

// Where an option belongs: every subcommand, info alone, check alone, the
// reports in JSON (info, and check with --rules), or the formats whose row
// names it.
enum class OptionScope { Any, Info, Check, Json, Format };

struct OptionRow {
  std::string_view shortName;  // "-o"; empty: none
  std::string_view name;       // "--output"
  std::string_view value;      // the value in the usage; empty: the option takes none
  OptionScope scope;
  TakeOption take;
};

bool takeOutput(const std::string&, std::string& v, ExportRequest& r, std::string&) {
  r.output = v;
  return true;
}

bool takeOutputDir(const std::string&, std::string& v, ExportRequest& r, std::string&) {
  r.outputDir = v;
  return true;
}

bool takeJobs(const std::string& name, std::string& v, ExportRequest& r, std::string& error) {
  if (parseWhole(v, 1, 1024, r.jobs)) return true;
  error = name + " needs a whole number from 1 to 1024";
  return false;
}

bool takePrinter(const std::string&, std::string& value, ExportRequest& r, std::string& error) {
  const std::string v = lower(value);
  if (v != "laser" && v != "24" && v != "9") {
    error = "--printer must be laser, 24 or 9";
    return false;
  }
  r.printer = v;
  return true;
}

bool takeTitle(const std::string&, std::string& v, ExportRequest& r, std::string& error) {
  r.titleGiven = true;
  return parseTitle(v, r, error);
}

bool takeDelimiter(const std::string&, std::string& value, ExportRequest& r, std::string& error) {
  // Both spellings of a tab become the real character first, so that the length test below lets
  // them pass. That test counts bytes, so a character of several UTF-8 bytes is refused.
  if (value == "\\t" || value == "tab") value = "\t";
  if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n") {
    error = "--delimiter needs one character other than a quote or a line end";
    return false;
  }
  r.delimiter = value[0];
  return true;
}

bool takePaper(const std::string&, std::string& v, ExportRequest& r, std::string& error) {
  // checkTogether and the png writer tell by this flag, not by the size, whether a sheet was asked
  // for.
  r.paperGiven = true;
  if (parsePaper(v, r)) return true;
  error = "--paper must be A4, A3, letter or WxHmm (for example 420x297mm)";
  return false;
}

bool takeScale(const std::string&, std::string& v, ExportRequest& r, std::string& error) {
  // The upper limit is 10000. A value above zero is also how checkTogether and drawingAlone see
  // that a scale was given.
  if (parsePositive(v, r.scale_mm) && r.scale_mm <= 10000) return true;
  error = "--scale needs the millimetres of one drawing unit (a number above 0)";
  return false;
}

bool takeDpi(const std::string&, std::string& v, ExportRequest& r, std::string& error) {
  if (parseWhole(v, 10, 2400, r.dpi)) return true;
  error = "--dpi needs a whole number from 10 to 2400";
  return false;
}

// A switch: the request's flag it sets.
template <bool ExportRequest::*Flag>
bool takeSwitch(const std::string&, std::string&, ExportRequest& r, std::string&) {
  // The flag is a template argument, so each switch is its own plain function and fits TakeOption,
  // which has no room for a captured member.
  r.*Flag = true;
  return true;
}

// Every option, in the order the usage names them. Which formats an
// option of the Format scope applies to, their rows in the format table
// say.
const std::vector<OptionRow>& optionRows() {
  using S = OptionScope;
  // Built on the first call and kept until the program ends, so the pointers that findOption
  // returns stay valid. A format's row must also list the long name of a Format option, or
  // readOption refuses it there.
  static const std::vector<OptionRow> kRows = {
      {"-o", "--output", "FILE", S::Any, takeOutput},
      {"-O", "--output-dir", "DIR", S::Any, takeOutputDir},
      {"-j", "--jobs", "N", S::Any, takeJobs},
      {"", "--printer", "laser|24|9", S::Format, takePrinter},
      {"", "--title", "COMPANY=...,TITLE=...,DESCRIPT=...,DATE=...,NUMBER=...", S::Format, takeTitle},
      {"", "--delimiter", "C", S::Format, takeDelimiter},
      {"", "--paper", "A4|A3|letter|WxHmm", S::Format, takePaper},
      {"", "--scale", "MM", S::Format, takeScale},
      {"", "--dpi", "N", S::Format, takeDpi},
      {"", "--screen", "", S::Format, takeSwitch<&ExportRequest::screen>},
      {"", "--screen-colors", "", S::Format, takeSwitch<&ExportRequest::screenColors>},
      {"", "--no-hops", "", S::Format, takeSwitch<&ExportRequest::noHops>},
      {"", "--no-labels", "", S::Format, takeSwitch<&ExportRequest::noLabels>},
      {"", "--view", "", S::Format, takeSwitch<&ExportRequest::savedView>},
      {"", "--no-frame", "", S::Format, takeSwitch<&ExportRequest::noFrame>},
      {"", "--layers", "", S::Format, takeSwitch<&ExportRequest::dxfLayers>},
      {"", "--text", "", S::Format, takeSwitch<&ExportRequest::dxfText>},
      {"", "--xref", "", S::Format, takeSwitch<&ExportRequest::xref>},
      {"", "--rules", "", S::Check, takeSwitch<&ExportRequest::rules>},
      {"", "--json", "", S::Json, takeSwitch<&ExportRequest::json>},
  };
  return kRows;
}

const OptionRow* findOption(const std::string& name) {
  for (const OptionRow& row : optionRows())
    if (name == row.name || (!row.shortName.empty() && name == row.shortName)) return &row;
  return nullptr;
}

// Format rows list options by their long names, so the test uses option.name however the option
// was typed.
bool appliesTo(const OptionRow& option, const ExportFormatRow& format) {
  return std::find(format.options.begin(), format.options.end(), option.name) != format.options.end();
}

// Splits an option argument: "--name=value", "--name value", "-o FILE",
// "-oFILE", "-j4".
void splitOption(const std::string& a, std::string& name, std::string& value, bool& hasValue) {
  name = a, value.clear(), hasValue = false;
  // Only the first "=" splits, so "--title=TITLE=Pump" gives the name "--title" and the value
  // "TITLE=Pump". hasValue is kept apart from value because "--title=" does give a value, an empty
  // one.
  if (a.rfind("--", 0) == 0) {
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
}

// Reads the option at args[i] (and its value, which may be the next
// argument) into the request.
bool readOption(const std::vector<std::string>& args, size_t& i, ExportRequest& r, const std::string& formatArg,
                std::string& error) {
  std::string name, value;
  bool hasValue = false;
  splitOption(args[i], name, value, hasValue);
  const OptionRow* option = findOption(name);
  if (!option) {
    error = "unknown option " + name;
    return false;
  }
  if (option->value.empty() && hasValue) {
    error = name + " takes no value";
    return false;
  }
  if (!option->value.empty() && !hasValue) {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return false;
    }
    // Moves the caller's index onto the value so that its loop steps past it. The next argument is
    // taken whatever it looks like: "-o --json" names an output "--json".
    value = args[++i];
  }
  // The value is read before the scope is tested, so a bad value is reported ahead of an option
  // that does not belong here. The request may thus be changed when false is returned.
  if (!option->take(name, value, r, error)) return false;
  if (option->scope == OptionScope::Info && r.command != "info") {
    error = name + " belongs to info";
    return false;
  }
  if (option->scope == OptionScope::Check && r.command != "check") {
    error = name + " belongs to check";
    return false;
  }
  if (option->scope == OptionScope::Json && r.command != "info" && r.command != "check" &&
      !(r.command == "export" && r.format == ExportFormat::Steps)) {
    error = name + " belongs to info, check --rules and export steps";
    return false;
  }
  // The command is tested first, so the format row is looked up only for export, where
  // parseExportRequest has set r.format before reading any option.
  if (option->scope == OptionScope::Format && (r.command != "export" || !appliesTo(*option, exportFormat(r.format)))) {
    error = name + " does not apply to " + (r.command == "export" ? formatArg : r.command);
    return false;
  }
  return true;
}

// The checks of the options together, once all are read.
bool checkTogether(const ExportRequest& r, std::string& error) {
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
  // With --json no output name is needed, while a drawing takes its kind from the ending of -o, so
  // -O alone does not do.
  if (r.command == "export" && r.format == ExportFormat::Steps && !r.json && !stepsDrawnAs(r.output)) {
    error = "export steps writes the table with --json, or the diagram into -o FILE.svg, .pdf, .png, .dxf "
            "or .cir";
    return false;
  }
  if (r.command == "check" && r.json && !r.rules) {
    error = "--json on check needs --rules (plain check tells one line a bad file)";
    return false;
  }
  // Only export gets past this test with an output, so the tests of -o below need not look at the
  // command.
  if (r.command != "export" && (!r.output.empty() || !r.outputDir.empty())) {
    error = r.command + " writes no files (-o and -O belong to export)";
    return false;
  }
  if (!r.output.empty() && !r.outputDir.empty()) {
    error = "-o and -O exclude each other";
    return false;
  }
  if (!r.output.empty() && r.inputs.size() > 1 && !exportFormat(r.format).severalOnOneOutput) {
    error = "-o names one output: give one FILE, or -O DIR for several (only pdf puts several on one output)";
    return false;
  }
  // A png is the drawing alone unless it is on a sheet: a frame and a
  // title block only come with the sheet.
  if (r.command == "export" && r.format == ExportFormat::Png && !r.paperGiven && (r.titleGiven || r.noFrame)) {
    error = std::string(r.titleGiven ? "--title" : "--no-frame") +
            " needs --paper with png (without a sheet a png is the drawing alone, with no frame or title block)";
    return false;
  }
  if (r.screen && (r.savedView || r.scale_mm > 0 || r.noFrame || r.screenColors)) {
    error = "--screen is the screen's own picture: --view, --scale, --no-frame and --screen-colors do not apply";
    return false;
  }
  return true;
}

// Lines of at most kUsageWidth columns, broken after a comma; the lines
// after the first indented by two.
constexpr size_t kUsageWidth = 88;

std::string wrapped(const std::string& text) {
  std::string out, line;
  size_t pos = 0;
  // Each chunk runs up to and including its comma; the text after the last comma is the final
  // chunk. The break falls before the chunk that would take the line past the width, and that
  // chunk's leading spaces give way to the indent.
  while (pos < text.size()) {
    size_t comma = text.find(',', pos);
    const size_t end = comma == std::string::npos ? text.size() : comma + 1;
    std::string chunk = text.substr(pos, end - pos);
    pos = end;
    if (!line.empty() && line.size() + chunk.size() > kUsageWidth) {
      out += line + "\n";
      line = "  " + chunk.substr(chunk.find_first_not_of(' ') == std::string::npos ? 0 : chunk.find_first_not_of(' '));
    } else {
      line += chunk;
    }
  }
  return out + line + "\n";
}

}  // namespace

bool isSubcommand(const std::string& first) { return first == "export" || first == "check" || first == "info"; }

// Reads the subcommand, then for export the format, which must follow at once, then options and
// inputs in any order. Use r only when this returns true: on false it holds whatever was read
// before the fault.
bool parseExportRequest(const std::vector<std::string>& args, ExportRequest& r, std::string& error) {
  if (args.empty() || !isSubcommand(args[0])) {
    error = "expected export, check or info";
    return false;
  }
  r.command = args[0];
  size_t i = 1;
  std::string formatArg;
  if (r.command == "export") {
    if (i >= args.size()) {
      error = "export needs a format: " + exportFormatNames(", ", " or ");
      return false;
    }
    const ExportFormatRow* format = findExportFormat(args[i]);
    if (!format) {
      error = "unknown format " + args[i] + " (" + exportFormatNames(", ", " or ") + ")";
      return false;
    }
    r.format = format->format;
    formatArg = args[i++];
  }
  bool onlyInputs = false;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument are kept as inputs here so that checkTogether can refuse
    // them with its message. After "--" everything is an input, even a name that begins with a
    // dash.
    if (onlyInputs || a == "-" || a.empty() || a[0] != '-') {
      r.inputs.push_back(a);
    } else if (a == "--") {
      onlyInputs = true;
    } else if (!readOption(args, i, r, formatArg, error)) {
      return false;
    }
  }
  return checkTogether(r, error);
}

// The loop appends the options of info straight to usage, so the info line has to be the last one
// there. The others are collected apart and wrapped below it.
std::string exportUsage() {
  std::string usage = "usage: vellumax export " + exportFormatNames("|", "|") + " [options] FILE...\n" +
                      "       vellumax check [--rules [--json]] FILE...\n" + "       vellumax info";
  std::string options = "options:";
  const char* sep = " ";
  for (const OptionRow& row : optionRows()) {
    const std::string_view shown = row.shortName.empty() ? row.name : row.shortName;
    const std::string value = row.value.empty() ? "" : " " + std::string(row.value);
    if (row.scope == OptionScope::Check) continue;  // (on the check line)
    if (row.scope == OptionScope::Info || row.scope == OptionScope::Json) {
      usage += " [" + std::string(shown) + value + "]";
      continue;
    }
    options += sep + std::string(shown) + value;
    sep = ", ";
  }
  return usage + " FILE...\n" + wrapped(options + " (see docs/export.md)");
}

// The input's directory is dropped and the format's ending appended: "jobs/PUMP.#03" becomes
// "PUMP-03.pdf" for pdf and "PUMP-03-bom.csv" for bom, while "jobs/PUMP.###" becomes "PUMP.pdf".
std::string defaultOutputName(const std::string& input, ExportFormat format) {
  const size_t slash = input.rfind('/');
  std::string leaf = slash == std::string::npos ? input : input.substr(slash + 1);
  std::string suffix;
  // A dot in first place starts a name, not an extension, so ".plan" stays whole.
  if (const size_t dot = leaf.rfind('.'); dot != std::string::npos && dot > 0) {
    const std::string ext = leaf.substr(dot + 1);
    leaf.resize(dot);
    // ".#03" keeps its number; "###" and other extensions are dropped.
    if (ext.size() >= 2 && ext[0] == '#' && ext.find_first_not_of("0123456789", 1) == std::string::npos)
      suffix = "-" + ext.substr(1);
  }
  return leaf + suffix + std::string(exportFormat(format).ending);
}

}  // namespace vx
