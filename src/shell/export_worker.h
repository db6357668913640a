// One worker of the subcommands: a headless machine and a program session
// set up as start-up leaves them, which reads an input as LOAD does and
// hands it to its format's writer.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/ports.h"
#include "shell/export.h"
#include "shell/reports.h"

namespace vx {

namespace platform {
class Machine;
}
namespace print {
struct PageSet;
}

// One worker's program: a headless machine in the VGA mode with the
// tables (sized from the default free memory, so every drawing the program
// saves fits), library and font as start-up leaves them. Nothing in it is
// shared.
class ExportWorker {
 public:
  explicit ExportWorker(const std::vector<std::string>& dataDirs);
  ~ExportWorker();
  Session& ctx() { return *ctx_; }
  bool haveLibrary() const { return haveLibrary_; }
  // Gives the machine input for the polls of one job (print passes poll).
  void feedInput();

  // What every input of a batch reads alike, read the first time it is
  // asked for and kept: finding a support file looks through the working
  // folder, which may hold every drawing of the batch. A support file's
  // text (nullopt when there is none); the library's port names and the
  // parts catalogue's index (null without "ports.dat" or "PART.DAT"). And
  // the library's pins, which the worker's library keeps.
  const std::optional<std::string>& support(const std::string& name);
  const circuit::PortTable* ports();
  const CatalogueIndex* catalogue();
  const circuit::LibraryPins& pins();

 private:
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<Session> ctx_;
  bool haveLibrary_ = false;
  std::map<std::string, std::optional<std::string>> support_;
  std::optional<std::optional<circuit::PortTable>> ports_;
  std::optional<std::unique_ptr<CatalogueIndex>> catalogue_;
  std::optional<circuit::LibraryPins> pins_;
};

// The outcome of one input.
struct ExportOutcome {
  ExportOutcome();
  ExportOutcome(ExportOutcome&&) noexcept;
  ExportOutcome& operator=(ExportOutcome&&) noexcept;
  ~ExportOutcome();
  std::string failure;       // why the input could not be read (status 3)
  std::string writeFailure;  // why its output could not be written (status 4)
  std::string text;          // check and info: what to print on standard output
  bool ended = false;        // its worker ended before telling how it went (status 3)
  // pdf with one output for several inputs: the input's page, written
  // with the others once all are done.
  std::unique_ptr<print::PageSet> pages;
};

// Runs one input through the request on the worker: for export the output
// bytes (or the reason it failed), for check and info the text to print.
ExportOutcome convertInput(ExportWorker& w, const ExportRequest& r, const std::string& input, std::string& bytes);

// A whole file's bytes; nullopt with the reason when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path, std::string& reason);

// What info tells of one input (a line or a JSON object); `failure` empty
// when it was read.
std::string infoText(const std::string& path, const model::Drawing& d, bool isBlock, const std::string& failure,
                     bool json);

}  // namespace vx
