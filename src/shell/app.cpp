// Start-up and main loop: sizes the tables from the free memory, reads the
// DOS options, shows the notice, picks the screen mode, checks the mouse and
// the support files, loads the library and the font, and then runs the
// status line / side menu / dispatch loop until QUIT.
#include "shell/app.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <optional>

#include "circuit/ports.h"
#include "edit/blocks.h"
#include "edit/editcmd.h"
#include "edit/history.h"
#include "edit/place.h"
#include "edit/rules_list.h"
#include "edit/dialogs.h"
#include "files/drawing_file.h"
#include "files/dxf.h"
#include "edit/form.h"
#include "model/numtext.h"
#include "print/pdf_page.h"
#include "print/preview.h"
#include "print/print.h"
#include "render/primitives.h"
#include "render/redraw.h"
#include "render/text.h"
#include "edit/viewcmd.h"
#include "edit/session.h"
#include "shell/load_commands.h"
#include "shell/menu.h"
#include "shell/messages.h"
#include "edit/pointer.h"
#include "shell/recovery.h"
#include "shell/reports.h"
#include "shell/step_block.h"

namespace vx {

namespace {


// The key wait after a fatal start-up message; the run ends with status 1
// even when the window is closed instead of a key being pressed.
int endAfterKey(Session& c) {
  try {
    c.machine.waitKey();
  } catch (const platform::QuitRequest&) {
  }
  return 1;
}

// One fatal start-up message at the cursor, the key wait, and exit status 1.
int fatal(Session& c, std::initializer_list<const char*> lines) {
  for (const char* l : lines) c.screen.print(l);
  return endAfterKey(c);
}

// Text mode 0 with the cursor home, as a mode switch leaves it.
void textMode(Session& c) {
  c.screen.setMode(0);
  c.screen.locate(1, 1);
}

// Switches to the chosen graphics mode and sets what follows from it.
void enterGraphicsMode(Session& c, int mode) {
  c.screen.setMode(mode);
  c.screen.locate(1, 1);
  render::geometryForMode(mode, c.geometry);
  c.pen = render::PenState{};
  c.pen.currentColor = c.screen.defaultColor();
  c.pen.lineType = 0;
  c.pen.linePattern = render::patternForLineType(0);
}

void showNotice(Session& c) {
  platform::Screen& s = c.screen;
  s.clear();
  s.locate(1, 1);
  s.setTextColor(11);
  for (const char* l : messages::kNoticeBlock) s.print(l);
  s.setTextColor(14);
  s.print("");
  s.print("");
  s.setTextColor(12);
  for (const char* l : messages::kDisclaimer) s.print(l);
  s.print("");
  s.print(messages::kPackageLine);
  s.setTextColor(15);
  s.printAt(25, 10, messages::kPressAnyKey);
  c.machine.waitKey();
}

void printCommand(Session& c) {
  c.flags.renderMode = model::RenderMode::CollectPins;  // the redraw leaves out the grid
  edit::askTitleBlock(c);
  render::redrawAll(c);
  hidePointer(c);
  printPage(c);
  platform::PrinterPort& port = c.machine.printer();
  if (!port.pendingJob().empty()) {
    std::string message;
    if (c.machine.options().printPreview)
      message = print::writeJobPreview(c.machine, c.options.pins24 ? 24 : 9, port.pendingJob());
    const std::string delivered = port.endJob();
    if (!delivered.empty()) message = delivered;
    if (!message.empty()) {
      c.screen.setTextColor(15);
      c.screen.printAt(1, 1, message);
      c.machine.waitKey();
    }
  }
  render::redrawAll(c);
  showPointer(c);
}

}  // namespace

void printPage(Session& c) {
  const std::string& partList = c.state.titleBlock[5];
  const bool reports = std::string("YyOo").find(partList) != std::string::npos;
  if (c.machine.options().printAsPdf) {
    // The same page (or reports) as a PDF, to the same destination.
    platform::PrinterPort& port = c.machine.printer();
    std::string error;
    std::optional<std::string> pdf;
    // Whatever the drawing holds, the run goes on (memory may run out for
    // a page; the drawing is never lost for it).
    try {
      if (reports) {
        printPartsReports(c);
        const std::vector<uint8_t> text = port.takeJob();
        pdf = print::textPdf(c, std::string(text.begin(), text.end()), error);
      } else {
        // --xref: the zones and cross-references, from the port table of
        // the support files (a table that cannot be read gives a page
        // without them, as the export does).
        std::optional<circuit::PortTable> ports;
        if (c.machine.options().printXref) {
          ports.emplace();
          if (const std::optional<std::string> text = c.machine.dos().readSupport(circuit::kPortFile))
            *ports = circuit::parsePortTable(*text);
        }
        pdf = print::drawingPdf(c, c.state.titleBlock, error, ports ? &*ports : nullptr);
      }
    } catch (const std::exception& e) {
      pdf.reset();
      error = e.what();
    }
    if (pdf) {
      port.sendString(*pdf);
    } else {
      c.screen.setTextColor(15);
      c.screen.printAt(1, 1, "Cannot make the PDF page: " + error);
      c.machine.waitKey();
    }
    return;
  }
  if (reports) {
    printPartsReports(c);
  } else if (c.options.laser) {
    print::printLaser(c, c.state.titleBlock);
  } else if (c.options.pins24) {
    print::printDotMatrix(c, c.state.titleBlock, 24);
  } else {
    print::printDotMatrix(c, c.state.titleBlock, 9);
  }
}

int colorOption(const std::string& tail) {
  size_t at = tail.find("C:");
  if (at == std::string::npos) return 15;
  double v = model::numericValue(tail.substr(at + 2, 2));
  double r = std::nearbyint(v);  // rounds halves to even, as the integer conversion does
  if (r > 15 || r < 0) return 15;
  return int(r);
}

void parseDosOptions(Session& c, const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& a : args) {
    if (!tail.empty()) tail += ' ';
    tail += a;
  }
  for (char& ch : tail) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  DosOptions& o = c.options;
  o.commandLine = tail;
  o.defaultColor = colorOption(tail);
  o.forceVga = tail.find("S:VGA") != std::string::npos;
  o.forceEga = tail.find("S:EGA") != std::string::npos;
  o.laser = tail.find("P:L") != std::string::npos;
  o.pins24 = tail.find("P:24") != std::string::npos;
}

int bestScreenMode(platform::Screen& screen) {
  int best = 0;
  for (int m = 19; m >= 1; --m) {
    if (screen.setMode(m)) {
      best = m;
      break;
    }
  }
  screen.setMode(0);
  return best;
}

int chooseScreenMode(int best, bool forceVga, bool forceEga) {
  int mode = 0;
  if (forceVga && best > 11) mode = 12;
  if (forceEga && best > 8) mode = 9;
  return mode != 0 ? mode : best;
}

const std::vector<std::string>& supportFiles() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"piecea.hyd", "pieceb.hyd", "dxf.inc", "part.dat"};
    for (int i = 1; i <= 8; ++i) {
      n.push_back("c" + std::to_string(i) + "-a.mnu");
      n.push_back("c" + std::to_string(i) + "-b.mnu");
    }
    for (int i = 1; i <= 8; ++i) {
      n.push_back("cc" + std::to_string(i) + "-a.mnu");
      n.push_back("cc" + std::to_string(i) + "-b.mnu");
    }
    n.push_back("txt.fnt");  // without it every text would be invisible
    return n;
  }();
  return names;
}

int startUp(Session& c) {
  platform::Screen& s = c.screen;
  s.clear();
  s.locate(1, 1);

  // Capacity rule: the tables take what the free memory allows.
  const int n = model::instanceCapacityFor(c.machine.freeMemory());
  if (n < model::kMinInstances) {
    s.printAt(1, 1, messages::kOutOfMemory);
    return endAfterKey(c);
  }
  c.drawing.allocate(n);

  c.state.defaultColor = c.options.defaultColor;
  c.state.titleBlock[0].clear();

  showNotice(c);

  const int best = bestScreenMode(s);
  s.locate(1, 1);
  // A monochrome adapter's best mode (10) has no geometry to draw in.
  if (best < 9 || best == 10) return fatal(c, {messages::kNeedsGraphics});

  enterGraphicsMode(c, chooseScreenMode(best, c.options.forceVga, c.options.forceEga));

  if (mouseReset(c) == 0) {
    textMode(c);
    return fatal(c, {messages::kNeedsMouse, messages::kInstallMouse});
  }

  for (const std::string& name : supportFiles()) {
    if (c.machine.dos().findSupport(name).empty()) {
      s.setTextColor(15);
      s.locate(1, 1);
      s.print(messages::kMissingFile + name);
      return endAfterKey(c);
    }
  }

  c.drawing.view = model::ViewState{};
  c.drawing.view.zoom = 8.0f / 3.0f * 24.5f;

  c.library = model::SymbolLibrary{};
  if (auto a = c.machine.dos().loadMemoryImage("piecea.hyd")) c.library.setStarts(*a);
  if (auto b = c.machine.dos().loadMemoryImage("pieceb.hyd")) c.library.setWords(*b);
  render::loadFont(c, 0);

  // Snapping starts on with a step of 1/32; no grid is drawn.
  render::drawGrid(c, c.snap, c.flags.gridVisible, 1.0f / 8.0f, true);
  render::drawGrid(c, c.snap, false, 1.0f / 32.0f, true);
  showPointer(c);

  c.flags.gridVisible = false;
  c.flags.showLabels = true;
  c.flags.showHops = true;
  c.flags.renderMode = model::RenderMode::Place;
  c.state.defaultFlip = 1;
  c.state.defaultRotation = 1;
  c.state.symbolPage = 1;
  c.state.customPage = 1;
  c.drawing.textStore.clear();
  c.drawing.instanceCount = 0;
  c.drawing.wireCount = 0;
  c.drawing.nodeCount = 0;
  c.drawing.lastInstanceNumber = 0;
  c.drawing.instances.scale[0] = 1;
  c.history.reset(c.drawing);
  c.state.savedStateId = c.history.stateId();
  c.state.autosaveDueAt = c.machine.clockTicks() + c.machine.autosaveInterval();
  edit::noteChange(c);  // the window's first title
  // What a crashed or killed run left behind: kept or cleared, and told.
  recoverLeftovers(c);
  c.state.inMainLoop = true;
  return 0;
}

void mainLoop(Session& c) {
  for (;;) {
    const float n = float(c.drawing.instanceCapacity);
    const float freeShare = 100.0f - float(c.drawing.instanceCount) * 100.0f / n;
    c.screen.printAt(1, 40, model::formatTemplate(messages::kFreeShare, {double(freeShare)}));
    // The last command's name, and the pointer read-out's columns left of
    // the side menu (62..65), where a digit of it would stay beside the menu.
    c.screen.printAt(1, 49, std::string(17, ' '));
    runMenu(c);
    c.flags.renderMode = model::RenderMode::Place;
    c.drawing.pinList.clear();
    const int code = c.state.commandCode;
    dispatch(c, code);
    edit::noteChange(c);
    if (c.afterCommand) c.afterCommand(c);
    if (code == kQuitCode) return;
  }
}

void dispatch(Session& c, int code) {
  if (code >= 1 && code <= 400) {
    edit::placeComponents(c, code);
    return;
  }
  switch (code) {
    case kLoadCode:
      loadCommand(c);
      break;
    case kSaveCode:
      c.machine.discardKey();
      edit::askFileName(c, edit::FileNameKind::Drawing);
      if (files::saveDrawing(c, c.state.currentFileName) && !c.state.currentFileName.empty())
        markSaved(c, c.state.currentFileName);
      render::redrawAll(c);
      break;
    case kPrintCode:
      printCommand(c);
      break;
    case kBlockLoadCode:
      blockLoadCommand(c);
      break;
    case kBlockSaveCode:
      edit::askFileName(c, edit::FileNameKind::Block);
      render::redrawAll(c);
      edit::blockSave(c, c.state.currentFileName);
      render::redrawAll(c);
      break;
    case kBlockMoveCode:
      edit::blockMove(c);
      render::redrawAll(c);
      break;
    case kLineCode:
      if (c.drawing.wireCount < c.drawing.nodeCapacity()) edit::lineCommand(c);
      break;
    case kMoveCode: edit::editCommand(c, edit::EditMode::Move); break;
    case kFlipCode: edit::editCommand(c, edit::EditMode::Flip); break;
    case kRotateCode: edit::editCommand(c, edit::EditMode::Rotate); break;
    case kScaleCode: edit::editCommand(c, edit::EditMode::Scale); break;
    case kColorCode: edit::editCommand(c, edit::EditMode::Color); break;
    case kDeleteCode: edit::editCommand(c, edit::EditMode::Delete); break;
    case kEditCode: edit::editCommand(c, edit::EditMode::Edit); break;
    case kPanCode: edit::pan(c); break;
    case kZoomAllCode:
      edit::zoomAll(c);
      render::redrawAll(c);
      break;
    case kZoomScaleCode: {
      const float factor = edit::askZoomFactor(c);
      edit::zoomScale(c, factor);
      break;
    }
    case kZoomWindowCode: edit::zoomWindow(c); break;
    case kQuitCode: quitSave(c); break;
    case kHopsKeyCode:  // toggled by the menu
    case kLabelsKeyCode:
    case kGridKeyCode:
      render::redrawAll(c);
      break;
    case kDxfKeyCode:
      edit::askFileName(c, edit::FileNameKind::Dxf);
      files::exportDxf(c, c.state.currentFileName);
      break;
    case kUndoCode:
      edit::stepHistory(c, platform::EditKey::Undo);
      break;
    case kRedoCode:
      edit::stepHistory(c, platform::EditKey::Redo);
      break;
    case kWheelCode:
      edit::zoomAbout(c, c.state.wheelSteps, c.state.wheelX, c.state.wheelY);
      break;
    case kRulesListCode: {
      const std::optional<std::string> catalogue = c.machine.dos().readSupport("PART.DAT");
      std::optional<CatalogueIndex> index;
      circuit::PartLookup known;
      if (catalogue) {
        index.emplace(*catalogue);
        known = [&index](const std::string& m, const std::string& p) { return index->lookUp(m, p).found; };
      }
      edit::violationList(c, known);
      break;
    }
    case kStepDiagramCode:
      placeStepDiagram(c);
      render::redrawAll(c);
      break;
    default:
      break;
  }
}

void markSaved(Session& c, const std::string& name) {
  c.history.commit(c.drawing);
  c.state.drawingFileName = name;
  c.state.savedStateId = c.history.stateId();
  edit::noteChange(c);
}

void quitSave(Session& c) {
  if (!c.state.inMainLoop) return;
  c.state.inMainLoop = false;  // one QUIT per run, even when a close follows
  try {
    // A quit while a browser shows other files puts the user's drawing back first.
    // Work in progress that the quit could not unwind to (the emergency
    // save of a lost display) is undone first, as an unwinding quit does.
    runRollBacks(c);
    restoreBackupIfPending(c);
    // In the working folder, else in the user's state folder.
    const bool saved = writeQuitCopy(c);
    if (saved) deleteBackup(c);
    // QUIT.### holds it all now; only this run's own autosave goes.
    if (saved && !c.state.autosaveName.empty()) c.machine.dos().remove(c.state.autosaveName);
    if (saved) c.state.autosaveName.clear();
    // The working folder's own files are free for another run now.
    c.machine.runFiles().release();
  } catch (const platform::QuitRequest&) {
    // The run is ending anyway; a failed write's key wait may see the close.
  }
}

}  // namespace vx
