// The step diagram as a block placed into the drawing.
#include "shell/step_block.h"

#include <optional>
#include <string>

#include "circuit/ports.h"
#include "circuit/step_diagram.h"
#include "edit/blocks.h"
#include "edit/session.h"
#include "files/block_file.h"
#include "files/drawing_file.h"
#include "files/line_block.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "print/step_diagram.h"
#include "render/redraw.h"

namespace vx {

namespace {
constexpr const char* kStepsBlockFile = "STEPS.CIR";
}

// Each check that fails shows one message and returns, so the block reaches the pointer only once
// the diagram has been built and its file written.
void placeStepDiagram(Session& c) {
  const std::optional<std::string> ports = c.machine.dos().readSupport(circuit::kPortFile);
  if (!ports) {
    files::showFileMessage(c, std::string(" Unable to find this file : ") + circuit::kPortFile + " ");
    return;
  }
  const circuit::StepDiagram diagram = circuit::stepDiagram(c.drawing, circuit::parsePortTable(*ports));
  // Only the rows decide here. What the diagram lists under its problems is not shown, so a step
  // chart with faults is still placed as long as one cylinder moves.
  if (diagram.rows.empty()) {
    files::showFileMessage(c, " NO STEP OF THE DRAWING MOVES A CYLINDER ");
    return;
  }
  // The picture is drawn through the canvas without touching the screen.
  const files::Picture picture = print::stepDiagramPicture(c, diagram);
  files::Block block = files::lineBlock(picture);
  // Written before the placing, so a placement the user cancels still leaves the file in the
  // working folder.
  const platform::WriteResult written = c.machine.dos().writeFile(kStepsBlockFile, files::blockText(block));
  if (!written.ok) {
    files::showFileMessage(c, " " + (written.message.empty() ? "Unable to write " + std::string(kStepsBlockFile)
                                                             : written.message) + " ");
    return;
  }
  render::redrawAll(c);
  // A false return leaves the render mode as it was.
  if (!edit::placeBlock(c, block)) return;
  c.flags.renderMode = model::RenderMode::Place;
}

}  // namespace vx
