// The circuit's outputs of the subcommands: the rules check of `check
// --rules` and the files of `export nets`, `export wires`, `export xref` and `export steps`.
#pragma once

#include <string>

namespace vx {

class ExportWorker;
struct ExportRequest;
struct ExportOutcome;

// The violations of the loaded drawing: one line a violation, or with
// --json the objects of the array (joined by commas, no brackets); empty
// when nothing is found.
std::string rulesText(ExportWorker& w, const ExportRequest& r, const std::string& input, std::string& failure);

// The writers of the format table.
void writeNets(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes);
void writeWires(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes);
void writeXref(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes);
// The step diagram's table (--json) or the diagram drawn (by the ending of
// -o: .svg, .pdf, .png); its faults in o.text, one a line.
void writeSteps(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes);
// True for an output the step diagram is drawn into.
bool stepsDrawnAs(const std::string& path);

}  // namespace vx
