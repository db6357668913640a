// DXF export: the header copied from "dxf.inc", one ENTITIES section filled
// by the ordinary redraw through the DXF entity sink.
#pragma once

#include <optional>
#include <string>

#include "render/entity_sink.h"
#include "render/scene.h"


namespace vx::files {

// DXF colour number of a screen colour (1, 9 -> 5; 2, 10 -> 3; ...; 0, 8 -> 0).
int dxfColor(int screenColor);

// The DXF writer as an output of the renderer: each line, point, circle
// and arc it receives appends its entity to text() in drawing order; text
// runs come as their strokes, and fills are not written.
class DxfSink : public render::EntitySink {
 public:
  void line(float x1, float y1, float x2, float y2, const render::StrokeStyle& style) override;
  void point(float x, float y, int color) override;
  void circle(float x, float y, float r, const render::StrokeStyle& style) override;
  // a1, a2 already normalised, in degrees.
  void arc(float x, float y, float a1, float a2, float r, const render::StrokeStyle& style) override;
  // The entities so far, each group line ended with CR LF.
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

// The whole DXF file of the drawing as F10 writes it (the full redraw runs
// on the screen meanwhile, as redrawInto leaves it).
// Nullopt when "DXF.INC" is found neither in the working folder nor in the
// data folder.
std::optional<std::string> dxfFileText(render::Stage c);

// Writes the drawing as DXF (empty name: only redraws).
void exportDxf(render::Stage c, const std::string& name);

}  // namespace vx::files
