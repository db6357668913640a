// The command-line subcommands of the program: `export FORMAT`, `check`
// and `info`. They run without a window, a script or the DOS options:
// every input is read, drawn and written by a session of its own, several
// inputs at once by workers in processes of their own, and each output is
// written through a temporary file renamed over the old one. The formats
// and their options are rows of tables (shell/export_formats.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/drawing.h"

namespace vx {

struct Session;

enum class ExportFormat { Dxf, Svg, Pdf, Png, Bom, Order, Print, Nets, Wires, Xref, Steps };

// What the command line asks for.
struct ExportRequest {
  std::string command;  // "export", "check" or "info"
  ExportFormat format = ExportFormat::Dxf;
  std::vector<std::string> inputs;
  std::string output;     // -o FILE ("-": standard output); empty: beside each input
  std::string outputDir;  // -O DIR; empty: beside each input
  int jobs = 0;           // -j N; 0: one per core
  // --printer: "laser", "24" or "9" (the default, as without P: options).
  std::string printer = "9";
  // --title: company, title, description, date, number (code page 437).
  std::array<std::string, 5> title{};
  bool titleGiven = false;
  char delimiter = ',';  // --delimiter
  // --paper: the page in millimetres (A4 portrait by default); the
  // orientation is chosen to fit the picture.
  double paperWidth_mm = 210, paperHeight_mm = 297;
  bool paperGiven = false;  // png: the page instead of the drawing alone
  double scale_mm = 0;  // --scale: millimetres per drawing unit; 0: the default
  int dpi = 150;        // --dpi
  bool screen = false;        // --screen: the emulated screen's picture (png)
  bool screenColors = false;  // --screen-colors: the 16 colours on black
  bool noHops = false, noLabels = false;
  bool dxfLayers = false;  // --layers: dxf with a layer for each kind of thing drawn
  bool dxfText = false;    // --text: dxf with texts as TEXT entities
  bool savedView = false;  // --view: the window the saved view shows, not the whole drawing
  bool noFrame = false;    // --no-frame: pdf without the printed page's frame and title block
  bool json = false;       // info --json, check --rules --json, export steps --json
  bool rules = false;      // check --rules: the circuit's rules, not only the file's integrity
  bool xref = false;       // --xref: the zone grid and the cross-references on a page export
};

// True when the first argument names a subcommand (main hands the whole
// command line to runSubcommand then, before any port or DOS option).
bool isSubcommand(const std::string& first);

// Reads the subcommand's arguments (args[0] is the subcommand). False
// with a one-line message for the first unusable argument.
bool parseExportRequest(const std::vector<std::string>& args, ExportRequest& out, std::string& error);

// The file name an input's output gets when no -o is given: the input's
// leaf name without its extension, "-" and the number of a numbered
// drawing (".#03" gives "-03"), and the format's ending ("PLAN.#03" gives
// "PLAN-03.pdf"; "QUIT.###" gives "QUIT.pdf", "VALVE.CIR" "VALVE.pdf").
std::string defaultOutputName(const std::string& input, ExportFormat format);

// Reads a drawing file (version 150) or a block file (version 151, put
// into the drawing at its base point, the origin) into d, whose tables are
// allocated. Empty on success, else the reason in a few words.
std::string loadInput(const std::string& text, model::Drawing& d, bool& isBlock);

// The CSV files: the parts list (one row per listed component and per
// electrical device with a reference) and the purchase order with its
// total, RFC 4180 (CR LF rows, fields quoted when they hold the
// delimiter, a quote or a line end), texts in UTF-8. `catalogue` is the
// text of "PART.DAT" (nullopt: none found).
std::string partsCsv(const model::Drawing& d, const std::optional<std::string>& catalogue, char delimiter);
std::string orderCsv(const model::Drawing& d, const std::optional<std::string>& catalogue, char delimiter);

// Runs a subcommand; args[0] is its name, `exePath` the program's path
// (for the data folder). Returns the exit status: 0 all done, 1 bad
// arguments, 3 some inputs could not be read (the others were done),
// 4 an output could not be written.
int runSubcommand(const std::vector<std::string>& args, const std::string& exePath);

}  // namespace vx
