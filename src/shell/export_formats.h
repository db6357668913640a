// The formats of `export` in one table: each row gives the format's name
// on the command line, the ending of its default file name, the options
// that apply to it and the writer that makes its bytes. The command line,
// its checks, its usage text and the default names all read this table;
// a new format is one row and its writer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/export.h"

namespace vx {

class ExportWorker;
struct ExportOutcome;

// Makes the output of the loaded drawing on the worker: its bytes, or the
// reason in o.failure (or, for one PDF of several inputs, the pages in
// o.pages).
using ExportWriter = void (*)(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes);

struct ExportFormatRow {
  ExportFormat format;
  std::string_view name;    // on the command line ("pdf")
  std::string_view ending;  // of the default name (".pdf", "-bom.csv")
  // The options (their long names) that apply to this format besides
  // those of every subcommand.
  std::vector<std::string_view> options;
  bool needsLibrary = true;       // drawn with the symbol library
  bool severalOnOneOutput = false;  // -o with several inputs makes one file
  ExportWriter writer = nullptr;
};

// Every format, in the order the usage names them.
const std::vector<ExportFormatRow>& exportFormats();
const ExportFormatRow& exportFormat(ExportFormat f);
// The row of a name on the command line (any case); nullptr: none.
const ExportFormatRow* findExportFormat(std::string_view name);
// "dxf, svg, pdf, png, bom, order or print" (joiner "|": "dxf|svg|...").
std::string exportFormatNames(std::string_view joiner, std::string_view last);

// The usage text of the subcommands, options and all.
std::string exportUsage();

}  // namespace vx
