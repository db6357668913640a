// The redraw benchmarks' instances.
#include "redraw_drawing.h"

#include "render/interpreter.h"
#include "render/redraw.h"
#include "render/view.h"

namespace vx::bench {

void placeRedrawInstances(Session& c) {
  c.view() = {26, 0, 0};
  auto& d = c.drawing;
  for (int i = 0; i < model::kMaxInstances; ++i) {
    // 37 shares no factor with 400, so any 400 successive values of i give each number from 1 to
    // 400 once, before 200 is replaced by 201.
    int symbol = 1 + (i * 37) % 400;
    if (symbol == 200) symbol = 201;
    const size_t r = size_t(++d.instanceCount);
    d.lastInstanceNumber = int(r);
    d.instances.symbol[r] = int16_t(symbol);
    d.instances.flip[r] = int16_t(i % 2 ? -1 : 1);
    // Rotation advances every second instance while flip alternates, so eight in a row cover all
    // eight pairs.
    d.instances.rotation[r] = int16_t(1 + (i / 2) % 4);
    d.instances.color[r] = int16_t(9 + i % 7);
    // Columns run from 0.5 to 24.25 and rows from 0.5 to 17.5; at 26 pixels a unit that ends at
    // 630.5 by 455.
    d.instances.x[r] = 0.5f + float(i % 39) * 0.625f;
    d.instances.y[r] = 0.5f + float(i / 39) * 0.5f;
    d.instances.scale[r] = 1;
    d.instances.number[r] = float(r);
    // The mode is still Place on return; a caller that needs another must set it afterwards.
    c.flags.renderMode = model::RenderMode::Place;
    render::renderInstance(c, int(r), symbol, d.instances.flip[r], d.instances.rotation[r], d.instances.x[r],
                           d.instances.y[r], d.instances.color[r]);
  }
}

}  // namespace vx::bench
