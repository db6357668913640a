// DXF export: the header copied from "dxf.inc", one ENTITIES section filled
// by the ordinary redraw into the DXF output.
#pragma once

#include <optional>
#include <string>

#include "files/picture.h"
#include "render/output.h"
#include "render/scene.h"


namespace vx::files {

// DXF colour number of a screen colour (1, 9 -> 5; 2, 10 -> 3; ...; 0, 8 -> 0).
int dxfColor(int screenColor);

// Beside the original file: the entities sorted onto layers of their own
// (symbols, the drawing frame, texts, and one layer a line class of
// wires), and texts written as TEXT entities instead of their strokes.
struct DxfOptions {
  bool layers = false;
  bool text = false;
};

// The layer names `layers` uses, with the colour each layer is declared in
// (the entities keep their own colours).
struct DxfLayer {
  const char* name;
  int color;
};
inline constexpr DxfLayer kDxfLayers[] = {
    {"SYMBOLS", 7}, {"FRAME", 7}, {"TEXT", 7}, {"WIRES-MAIN", 4}, {"WIRES-ELECTRICAL", 4}, {"WIRES-PILOT", 4},
    {"WIRES", 4},
};
// The layer of an instance's strokes (by symbol number) and of a wire's
// (by line class: 11 main lines, 13 electrical and step-chart lines, 15
// pilot lines, any other value of a damaged file "WIRES").
const char* dxfSymbolLayer(int symbol);
const char* dxfWireLayer(int lineClass);

// The DXF writer as an output of the renderer (the hops as their gap line,
// arc and point): each line, point, circle
// and arc it receives appends its entity to text() in drawing order; text
// runs come as their strokes (as TEXT entities with `text`), and fills are
// not written. Without options every entity is on layer 0, as F10 writes.
class DxfOutput final : public render::Output {
 public:
  DxfOutput() = default;
  explicit DxfOutput(const DxfOptions& options) : options_(options) {}
  void line(float x1, float y1, float x2, float y2, const render::StrokeStyle& style) override;
  void point(float x, float y, int color) override;
  void circle(float x, float y, float r, const render::StrokeStyle& style) override;
  // a1, a2 already normalised, in degrees.
  void arc(float x, float y, float a1, float a2, float r, const render::StrokeStyle& style) override;
  bool text(const render::TextRun& run) override;
  void endText() override;
  void beginItem(const render::DrawnItem& item) override;
  // The entities so far, each group line ended with CR LF.
  const std::string& text() const { return text_; }
  // Empties the entities (as a redraw starts).
  void clear() override { text_.clear(); }

 private:
  const char* layer() const;
  void begin(const char* type);

  DxfOptions options_;
  std::string text_;
  const char* itemLayer_ = "0";
  int textDepth_ = 0;
};

// The header with the layers of `kDxfLayers` declared in its LAYER table
// (added to the table, or as a table of its own when the header has none;
// a name the table holds already is left as it is). Lines end in CR LF.
std::string withDxfLayers(const std::string& header);

// The whole DXF file of the drawing as F10 writes it (by a full redraw
// into the DXF output alone: the screen is not drawn on).
// Nullopt when "DXF.INC" is found neither in the working folder nor in the
// data folder.
std::optional<std::string> dxfFileText(render::Stage c, const DxfOptions& options = {});
// The same around the header given (the text of "DXF.INC", nullopt where
// there is none): a batch reads it once for all its drawings.
std::optional<std::string> dxfFileText(render::Stage c, const std::optional<std::string>& header,
                                       const DxfOptions& options);

// A recorded picture as a DXF file with F10's header: its lines, points,
// circles and arcs as F10 writes the drawing's (texts as their strokes;
// fills are not written), around the header given (the text of "DXF.INC").
// Nullopt without one.
std::optional<std::string> dxfFileOfPicture(const std::optional<std::string>& header, const Picture& p);

// Writes the drawing as DXF (empty name: only redraws).
void exportDxf(render::Stage c, const std::string& name);

}  // namespace vx::files
