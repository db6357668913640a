// Fixtures shared by the output tests: a small in-code symbol library, a
// fixture drawing built on it, and helpers for files and printer jobs.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/fixtures.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "edit/session.h"
#include "support/harness.h"

namespace vx::test {

// Harness options for the output tests. Every poll needs input from the
// script, or the headless run ends: the script ends in a long wait.
inline HarnessOptions withInput(const std::string& script = {}, int mode = 12) {
  HarnessOptions o;
  o.mode = mode;
  o.script = script + "wait 1000000\n";
  return o;
}

inline std::string outputFixture(const std::string& name) { return std::string(VX_TEST_DIR) + "/fixtures/" + name; }

inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

inline std::string jobString(const std::vector<uint8_t>& job) { return std::string(job.begin(), job.end()); }

// Symbols of the fixture library (numbers above 200 carry no labels):
// 201 a valve-like box with a solid and a dashed part, a circle, an arc,
// a fill and two pins; 202 a small cross with one pin.
inline void setFixtureLibrary(Session& c) {
  setLibrary(c, {
      {201, {400, 0,                                    // line type 0
             160, -640, -320,                          // pen to the lower left corner
             80, 1280, 0, 80, 0, 640, 80, -1280, 0, 80, 0, -640,  // box 1 x 0.5
             160, 640, 320,                            // pen to the centre
             240, 160,                                 // circle r 1/8
             2480, 320, 0, 180 * 80,                   // half arc r 1/4 over 0..180
             320,                                      // fill at the centre
             400, 4,                                   // dashed from here on
             160, 0, -320, 80, 0, -320,                // stem downward
             -400, -640, 0, -1200, 640, 0}},           // pins of kinds -5 and -15
      {202, {80, 320, 320, 160, -640, 0, 80, 320, -320, 160, 0, 320, 80, -320, 320, -400, 0, 0}},
  });
}

// The fixture drawing: three instances of 201 and 202 in several
// orientations and colours, one far outside the view, and two wires.
inline void buildFixtureDrawing(Session& c) {
  setFixtureLibrary(c);
  c.view() = {40, 0, 0};
  c.flags.renderMode = render::RenderMode::Place;
  struct P { int symbol; float x, y; int flip, rotation, color; } parts[] = {
      {201, 3, 5, 1, 1, 12}, {201, 9.5f, 4.25f, -1, 2, 10}, {202, 6, 9, 1, 3, 14}, {201, 500, -250, 1, 4, 9}};
  for (const auto& p : parts) addInstance(c, p.symbol, p.x, p.y, p.flip, p.rotation, p.color);
  // Nodes as placement would make them.
  for (int i = 1; i <= c.drawing.instanceCount; ++i) {
    const auto& t = c.drawing.instances;
    render::renderInstance(c, i, t.symbol[size_t(i)], t.flip[size_t(i)], t.rotation[size_t(i)], t.x[size_t(i)],
                           t.y[size_t(i)], t.color[size_t(i)]);
  }
  c.drawing.appendWire(1, 3, model::lineClassFor(-10));
  c.drawing.appendWire(2, 5, model::lineClassFor(-20));
  c.flags.renderMode = render::RenderMode::Place;
}

}  // namespace vx::test
