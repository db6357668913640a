// The formats of `export`: their table and their writers, each drawing
// the loaded drawing through the ordinary redraw (dxf, print, the
// pictures) or reading its tables (the CSV reports).
#include "shell/export_formats.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "edit/pointer.h"
#include "files/cairo_pages.h"
#include "files/dxf.h"
#include "files/picture.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "host/png_file.h"
#include "print/pdf_page.h"
#include "print/xref_page.h"
#include "circuit/ports.h"
#include "shell/app.h"
#include "edit/session.h"
#include "render/redraw.h"
#include "shell/export_circuit.h"
#include "shell/export_worker.h"
#include "shell/reports.h"

namespace vx {

namespace {

// The drawing's state just after LOAD: its saved view, drawn once.
void drawAsLoaded(Session& c) {
  c.flags.renderMode = model::RenderMode::Place;
  render::redrawAll(c);
}

std::string printJob(ExportWorker& w, const ExportRequest& r) {
  Session& c = w.ctx();
  w.feedInput();
  for (size_t i = 0; i < 5; ++i) c.state.titleBlock[i] = r.title[i];
  c.state.titleBlock[5] = "N";
  c.options.laser = r.printer == "laser";
  c.options.pins24 = r.printer == "24";
  // As PRINT has it after its form: redrawn without the grid, no pointer.
  c.flags.renderMode = model::RenderMode::CollectPins;
  render::redrawAll(c);
  hidePointer(c);
  printPage(c);
  const std::vector<uint8_t> job = c.machine.printer().takeJob();
  c.flags.renderMode = model::RenderMode::Place;
  return std::string(job.begin(), job.end());
}

// The screen as an indexed PNG file's bytes (through a temporary file,
// as the PNG writer writes files).
std::optional<std::string> screenPng(const platform::Screen& screen, std::string& reason) {
  char path[] = "/tmp/vx-screen-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) {
    reason = "cannot make a temporary file: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  ::close(fd);
  std::optional<std::string> bytes;
  if (platform::writeScreenPng(path, screen)) bytes = readWholeFile(path, reason);
  else reason = "cannot write the screen's picture";
  ::unlink(path);
  return bytes;
}

print::PageRequest pageRequest(const ExportRequest& r) {
  print::PageRequest p;
  p.paperWidth_mm = r.paperWidth_mm;
  p.paperHeight_mm = r.paperHeight_mm;
  p.scale_mm = r.scale_mm;
  p.frame = !r.noFrame;
  p.savedView = r.savedView;
  p.hops = !r.noHops;
  p.labels = !r.noLabels;
  return p;
}

files::PageStyle pageStyle(const Session& c, const ExportRequest& r) {
  files::PageStyle st;
  st.screenColors = r.screenColors;
  // A pattern bit is a screen pixel: at the saved zoom when the saved view
  // is shown, else at zoom 40.
  st.patternBit_units = r.savedView ? 1.0 / std::max(1.0, double(c.view().zoom)) : 1.0 / 40.0;
  return st;
}

// The page set of one input: the drawing's page (pdf, and png with a paper).
// --xref: the zone grid and the cross-references over the drawing's region.
// The port names for --xref (none without "ports.dat").
const circuit::PortTable& xrefPorts(ExportWorker& w) {
  static const circuit::PortTable kNone;
  const circuit::PortTable* ports = w.ports();
  return ports ? *ports : kNone;
}

std::unique_ptr<print::PageSet> drawingPages(ExportWorker& w, const ExportRequest& r) {
  Session& c = w.ctx();
  for (size_t i = 0; i < 5; ++i) c.state.titleBlock[i] = r.title[i];
  return print::drawingPages(c, c.state.titleBlock, pageRequest(r), r.xref ? &xrefPorts(w) : nullptr);
}

// Fills bytes with a writer's file, or o.failure with its reason.
void take(std::optional<std::string> file, const std::string& error, ExportOutcome& o, std::string& bytes) {
  if (!file) o.failure = error;
  else bytes = std::move(*file);
}

void writeDxf(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes) {
  Session& c = w.ctx();
  drawAsLoaded(c);
  take(files::dxfFileText(c, w.support("DXF.INC"), {r.dxfLayers, r.dxfText}), "dxf.inc was not found", o, bytes);
}

void writePrint(ExportWorker& w, const ExportRequest& r, ExportOutcome&, std::string& bytes) {
  drawAsLoaded(w.ctx());
  bytes = printJob(w, r);
}

void writeBom(ExportWorker& w, const ExportRequest& r, ExportOutcome&, std::string& bytes) {
  Session& c = w.ctx();
  bytes = partsCsv(c.drawing, w.support("PART.DAT"), r.delimiter);
}

void writeOrder(ExportWorker& w, const ExportRequest& r, ExportOutcome&, std::string& bytes) {
  Session& c = w.ctx();
  bytes = orderCsv(c.drawing, w.support("PART.DAT"), r.delimiter);
}

// The drawing alone on a page of its region at the scale (svg, png), with
// --xref's grid and cross-references over it.
std::unique_ptr<print::PageSet> drawingAlone(ExportWorker& w, const ExportRequest& r) {
  Session& c = w.ctx();
  int open = 0;
  auto set = std::make_unique<print::PageSet>();
  set->pictures.push_back(std::make_unique<files::Picture>(print::drawingPicture(c, !r.noHops, !r.noLabels, open)));
  const files::Box region = print::pictureRegion(c, *set->pictures.back(), r.savedView);
  set->pages.push_back(files::drawingOnly(*set->pictures.back(), region, r.scale_mm > 0 ? r.scale_mm : 25.4));
  if (r.xref) {
    set->pictures.push_back(
        std::make_unique<files::Picture>(print::xrefPicture(c, xrefPorts(w), region)));
    print::addOverDrawing(set->pages.back(), *set->pictures.back());
  }
  return set;
}

void writeSvg(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes) {
  Session& c = w.ctx();
  const std::unique_ptr<print::PageSet> set = drawingAlone(w, r);
  std::string error;
  std::optional<std::string> file = files::svgFile(set->pages[0], pageStyle(c, r), error);
  take(std::move(file), error, o, bytes);
}

void writePng(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes) {
  Session& c = w.ctx();
  std::optional<std::string> file;
  std::string error;
  if (r.screen) {
    drawAsLoaded(c);
    file = screenPng(c.screen, error);
  } else if (r.paperGiven) {
    const std::unique_ptr<print::PageSet> set = drawingPages(w, r);
    file = files::pngFile(set->pages[0], r.dpi, pageStyle(c, r), error);
  } else {
    const std::unique_ptr<print::PageSet> set = drawingAlone(w, r);
    file = files::pngFile(set->pages[0], r.dpi, pageStyle(c, r), error);
  }
  take(std::move(file), error, o, bytes);
}

void writePdf(ExportWorker& w, const ExportRequest& r, ExportOutcome& o, std::string& bytes) {
  Session& c = w.ctx();
  std::unique_ptr<print::PageSet> set = drawingPages(w, r);
  if (r.inputs.size() > 1 && !r.output.empty()) {
    o.pages = std::move(set);  // one file of every input's page, written at the end
    return;
  }
  std::string error;
  std::optional<std::string> file = files::pdfFile(set->pages, pageStyle(c, r), error);
  take(std::move(file), error, o, bytes);
}

}  // namespace

const std::vector<ExportFormatRow>& exportFormats() {
  // The options of the drawn pictures, and of the pictures on a sheet.
  static const std::vector<ExportFormatRow> kRows = {
      {ExportFormat::Dxf, "dxf", ".dxf", {"--layers", "--text"}, true, false, writeDxf},
      {ExportFormat::Svg, "svg", ".svg", {"--xref", "--scale", "--screen-colors", "--no-hops", "--no-labels", "--view"},
       true, false, writeSvg},
      {ExportFormat::Pdf, "pdf", ".pdf",
       {"--xref", "--title", "--paper", "--scale", "--screen-colors", "--no-hops", "--no-labels", "--view",
        "--no-frame"},
       true, true, writePdf},
      {ExportFormat::Png, "png", ".png",
       {"--xref", "--title", "--paper", "--scale", "--dpi", "--screen", "--screen-colors", "--no-hops", "--no-labels",
        "--view", "--no-frame"},
       true, false, writePng},
      {ExportFormat::Bom, "bom", "-bom.csv", {"--delimiter"}, false, false, writeBom},
      {ExportFormat::Order, "order", "-order.csv", {"--delimiter"}, false, false, writeOrder},
      {ExportFormat::Print, "print", ".prn", {"--printer", "--title"}, true, false, writePrint},
      {ExportFormat::Nets, "nets", "-nets.json", {}, true, false, writeNets},
      {ExportFormat::Wires, "wires", "-wires.csv", {"--delimiter"}, true, false, writeWires},
      {ExportFormat::Xref, "xref", "-xref.csv", {"--delimiter"}, true, false, writeXref},
      {ExportFormat::Steps, "steps", "-steps.json", {"--dpi"}, true, false, writeSteps},
  };
  return kRows;
}

const ExportFormatRow& exportFormat(ExportFormat f) {
  for (const ExportFormatRow& row : exportFormats())
    if (row.format == f) return row;
  return exportFormats().front();
}

const ExportFormatRow* findExportFormat(std::string_view name) {
  for (const ExportFormatRow& row : exportFormats()) {
    if (row.name.size() != name.size()) continue;
    if (std::equal(name.begin(), name.end(), row.name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
      return &row;
  }
  return nullptr;
}

std::string exportFormatNames(std::string_view joiner, std::string_view last) {
  std::string out;
  const std::vector<ExportFormatRow>& rows = exportFormats();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += i + 1 == rows.size() ? last : joiner;
    out += rows[i].name;
  }
  return out;
}

}  // namespace vx
