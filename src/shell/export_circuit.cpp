// The circuit's outputs of the subcommands: the rules check's lines or
// JSON objects, the nets as JSON and the wire list as CSV.
#include "shell/export_circuit.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <optional>

#include "circuit/circuit.h"
#include "circuit/ports.h"
#include "circuit/rules.h"
#include "circuit/step_diagram.h"
#include "circuit/xref.h"
#include "edit/session.h"
#include "machine/cp437.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/names.h"
#include "print/pdf_page.h"
#include "print/step_diagram.h"
#include "files/cairo_pages.h"
#include "files/dxf.h"
#include "files/line_block.h"
#include "shell/export_formats.h"
#include "shell/export_text.h"
#include "shell/export_worker.h"
#include "shell/reports.h"

namespace vx {

namespace {

// A coordinate or an instance number in the fewest digits that give it
// back ("null" where it is not finite, which no sound drawing holds).
std::string number(float v) {
  if (!std::isfinite(v)) return "null";
  // As %g writes it in the "C" locale, whatever the program's.
  char buf[48];
  char* end = buf;
  // Tries one significant digit more each time until the text reads back as the same float: 25.4
  // gives "3e+01", then "25", then "25.4". Nine digits always give a float back, so the loop
  // cannot end on a text that differs.
  for (int digits = 1; digits <= 9; ++digits) {
    end = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, digits).ptr;
    float back = 0;
    if (std::from_chars(buf, end, back).ec == std::errc() && back == v) break;
  }
  return std::string(buf, end);
}

// The circuit of the loaded drawing with the side file's port names; false
// with the reason when the library or the side file is missing.
struct Loaded {
  const circuit::PortTable* ports = nullptr;  // the worker's
  // Its rows index the columns of the drawing it was built from, so use it only with that drawing,
  // unchanged.
  circuit::Circuit circuit;
};
std::optional<Loaded> loadCircuit(ExportWorker& w, std::string& failure) {
  Session& c = w.ctx();
  // Either lack comes back as nullopt with failure set, and the writers then return with bytes
  // untouched.
  if (!w.haveLibrary()) {
    failure = "the symbol library (piecea.hyd, pieceb.hyd) was not found";
    return std::nullopt;
  }
  const circuit::PortTable* ports = w.ports();
  if (!ports) {
    failure = std::string("the library's port names (") + circuit::kPortFile + ") were not found";
    return std::nullopt;
  }
  Loaded l;
  l.ports = ports;
  l.circuit = circuit::buildCircuit(c.drawing, w.pins());
  return l;
}

// What names the instance of a row in the wire list: its reference, else
// its label, else "#" and its instance number.
std::string instanceName(const model::Drawing& d, int row) {
  if (std::string ref = circuit::referenceOf(d, row); !ref.empty()) return ref;
  if (std::string label = circuit::labelOf(d, row); !label.empty()) return label;
  return "#" + number(d.instances.number[size_t(row)]);
}

// pinIndex counts over the whole circuit, while p.index is the pin's place on its own instance;
// the port table is asked with the symbol, that place and the instance's number of pins.
std::string pinName(const model::Drawing& d, const Loaded& l, int pinIndex) {
  const circuit::Pin& p = l.circuit.pins[size_t(pinIndex)];
  return circuit::portName(*l.ports, d.instances.symbol[size_t(p.row)], p.index, l.circuit.pinCount(p.row));
}

}  // namespace

std::string rulesText(ExportWorker& w, const ExportRequest& r, const std::string& input, std::string& failure) {
  std::optional<Loaded> l = loadCircuit(w, failure);
  // An empty result means either no violations or a failed load; only failure tells the two apart.
  if (!l) return {};
  Session& c = w.ctx();
  const model::Drawing& d = c.drawing;
  // Without a catalogue this keeps its default state and the check still runs.
  circuit::PartLookup known;
  if (const CatalogueIndex* index = w.catalogue())
    known = [index](const std::string& m, const std::string& p) { return index->lookUp(m, p).found; };
  const std::vector<circuit::Violation> found = circuit::checkRules(d, l->circuit, *l->ports, known);
  std::string out;
  for (const circuit::Violation& v : found) {
    // Row 0 stands for no instance: the reference is then empty, the JSON has instance 0, and the
    // text line names the wire instead.
    const std::string reference = v.row ? circuit::referenceOf(d, v.row) : std::string();
    const std::string instance = v.row ? number(d.instances.number[size_t(v.row)]) : "0";
    if (r.json) {
      // The separator goes before every object but the first of this call; joining the objects of
      // several inputs is left to the caller.
      if (!out.empty()) out += ",\n";
      out += "{\"file\": " + jsonFileName(input) + ", \"rule\": " + jsonString(std::string(v.rule)) +
             ", \"instance\": " + instance + ", \"reference\": " + jsonString(reference) + ", \"x\": " + number(v.x) +
             ", \"y\": " + number(v.y) + ", \"message\": " + jsonString(v.message) + "}";
    } else {
      std::string line = platform::shownText(input) + ": " + std::string(v.rule) + ": ";
      line += v.row ? "instance " + instance : "wire " + std::to_string(v.wire);
      if (!reference.empty()) line += " " + platform::cp437ToUtf8(reference);
      line += " at (" + number(v.x) + ", " + number(v.y) + "): " + platform::cp437ToUtf8(v.message) + "\n";
      out += line;
    }
  }
  return out;
}

void writeNets(ExportWorker& w, const ExportRequest&, ExportOutcome& o, std::string& bytes) {
  std::optional<Loaded> l = loadCircuit(w, o.failure);
  if (!l) return;
  const model::Drawing& d = w.ctx().drawing;
  std::string out = "{\"nets\": [";
  // Each net starts a new line, with the comma at the end of the line before. With no nets the
  // result is {"nets": []} on one line, since the newline before the closing bracket is left out
  // too.
  for (size_t n = 0; n < l->circuit.nets.size(); ++n) {
    const circuit::Net& net = l->circuit.nets[n];
    out += n ? ",\n" : "\n";
    out += "{\"net\": " + std::to_string(net.number) + ", \"class\": \"" +
           std::string(circuit::lineClassWord(net.lineClass)) + "\", \"pins\": [";
    for (size_t i = 0; i < net.pins.size(); ++i) {
      // net.pins holds indexes into circuit.pins, and the pin's row leads to the drawing's
      // columns. The row is not the instance number, which is read from its own column.
      const circuit::Pin& p = l->circuit.pins[size_t(net.pins[i])];
      out += i ? ", " : "";
      out += "{\"instance\": " + number(d.instances.number[size_t(p.row)]) +
             ", \"symbol\": " + std::to_string(d.instances.symbol[size_t(p.row)]) +
             ", \"reference\": " + jsonString(circuit::referenceOf(d, p.row)) +
             ", \"label\": " + jsonString(circuit::labelOf(d, p.row)) +
             ", \"pin\": " + jsonString(pinName(d, *l, net.pins[i])) + "}";
    }
    out += "], \"wires\": [";
    for (size_t i = 0; i < net.wires.size(); ++i) out += (i ? ", " : "") + std::to_string(net.wires[i]);
    out += "]}";
  }
  out += l->circuit.nets.empty() ? "]}\n" : "\n]}\n";
  bytes = std::move(out);
}

void writeWires(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes) {
  std::optional<Loaded> l = loadCircuit(w, o.failure);
  if (!l) return;
  const model::Drawing& d = w.ctx().drawing;
  const circuit::Circuit& c = l->circuit;
  // The end of a wire: the first pin at its node's place (none on a node
  // no pin holds).
  auto end = [&](int node) -> std::string {
    // Goes from the node to its point and from there to the first pin; a negative pin gives an
    // empty cell. An end at pin P of the instance V1 reads "V1:P".
    const int pin = c.pointFirstPin[size_t(c.nodePoint[size_t(node)])];
    if (pin < 0) return {};
    return instanceName(d, c.pins[size_t(pin)].row) + ":" + pinName(d, *l, pin);
  };
  std::string out = csvRow({"wire", "net", "class", "from", "to"}, r.delimiter);
  // Slot 0 is passed over: wires are numbered from 1 and the index is the number written.
  for (int wire = 1; wire < int(c.wireNet.size()); ++wire) {
    const int n = c.wireNet[size_t(wire)];
    // A wire on no net still gets its row, with empty cells, so the numbers in the file have no
    // gaps.
    if (n < 0) {
      out += csvRow({std::to_string(wire), "", "", "", ""}, r.delimiter);
      continue;
    }
    const circuit::Net& net = c.nets[size_t(n)];
    out += csvRow({std::to_string(wire), std::to_string(net.number), std::string(circuit::lineClassWord(net.lineClass)),
                   end(d.wires.fromNode[size_t(wire)]), end(d.wires.toNode[size_t(wire)])},
                  r.delimiter);
  }
  bytes = std::move(out);
}

void writeXref(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes) {
  std::optional<Loaded> l = loadCircuit(w, o.failure);
  if (!l) return;
  Session& c = w.ctx();
  const model::Drawing& d = c.drawing;
  // The zones of the region the page export shows: the whole drawing.
  int open = 0;
  const files::Picture picture = print::drawingPicture(c, true, true, open);
  const files::Box region = print::pictureRegion(c.canvas, picture, false);
  const circuit::ZoneGrid grid = circuit::zoneGrid(region.xmin, region.ymin, region.xmax, region.ymax);
  // An instance's zone is that of its x and y alone, not of its symbol's extent.
  auto zone = [&](int row) { return circuit::zoneOf(grid, d.instances.x[size_t(row)], d.instances.y[size_t(row)]); };
  std::string out = csvRow({"reference", "coil", "contact", "kind", "zone", "coil_zone"}, r.delimiter);
  // A contact without a coil has coilRow 0, and its coil and coil_zone cells stay empty.
  for (const circuit::CrossReference& x : circuit::crossReferences(d, *l->ports))
    out += csvRow({x.reference, x.coilRow ? number(d.instances.number[size_t(x.coilRow)]) : "",
                   number(d.instances.number[size_t(x.contactRow)]), x.kind, zone(x.contactRow),
                   x.coilRow ? zone(x.coilRow) : ""},
                  r.delimiter);
  bytes = std::move(out);
}

// The ending of an output's name in small letters (".svg"), empty for none.
std::string endingOf(const std::string& path) {
  const size_t slash = path.rfind('/'), dot = path.rfind('.');
  // The dot must come after the last slash: "out.d/steps" has its dot at 3 and its slash at 5, so
  // no ending. The npos test on slash is needed because npos is the largest size_t, and
  // "steps.svg" would otherwise count as having no ending.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string e = path.substr(dot);
  for (char& ch : e) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return e;
}

// checkTogether lets only these names through to the drawing branches of writeSteps, whose last
// branch takes whatever is left as png. A new ending has to be added in both places.
bool stepsDrawnAs(const std::string& path) {
  const std::string e = endingOf(path);
  return e == ".svg" || e == ".pdf" || e == ".png" || e == ".dxf" || e == ".cir";
}

void writeSteps(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes) {
  std::optional<Loaded> l = loadCircuit(w, o.failure);
  if (!l) return;
  Session& c = w.ctx();
  const circuit::StepDiagram s = circuit::stepDiagram(c.drawing, *l->ports);
  // The diagram's problems are told beside the file, not as a failure: the output is still
  // written.
  for (const std::string& p : s.problems) o.text += p + "\n";
  if (r.json) {
    bytes = circuit::stepDiagramJson(s);
    return;
  }
  const files::Picture picture = print::stepDiagramPicture(c, s);
  const std::string e = endingOf(r.output);
  // The dxf and cir branches work on the picture itself and return before the page is built; only
  // svg, pdf and png need a page and a style.
  if (e == ".dxf") {
    std::optional<std::string> file = files::dxfFileOfPicture(w.support("DXF.INC"), picture);
    if (!file) o.failure = "dxf.inc was not found";
    else bytes = std::move(*file);
    return;
  }
  if (e == ".cir") {
    // Lines and texts of library symbols, from the diagram's origin.
    files::Block block = files::lineBlock(picture);
    bytes = files::blockText(block);
    return;
  }
  // The diagram drawn, 25.4 mm a unit, as the drawing alone is.
  const files::Box region = print::pictureRegion(c.canvas, picture, false);
  const files::Page page = files::drawingOnly(picture, region, 25.4);
  files::PageStyle style;
  // A pattern bit is 1/40 of a unit, as for a drawing exported without its saved view.
  style.patternBit_units = 1.0 / 40.0;
  std::string error;
  std::optional<std::string> file;
  if (e == ".svg") file = files::svgFile(page, style, error);
  else if (e == ".pdf") file = files::pdfFile({page}, style, error);
  else file = files::pngFile(page, r.dpi, style, error);
  if (!file) o.failure = error;
  else bytes = std::move(*file);
}

}  // namespace vx
