// A small in-code symbol library for the editing tests, helpers that fill
// the tables directly, and the script text for clicks at drawing points
// (the pixel is computed through the view, as the pointer reads it back).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "render/view.h"
#include "edit/session.h"
#include "support/harness.h"

namespace vx::test::edit {

// A harness of 15 instances (60 nodes and wires), optionally scripted.
inline HarnessOptions rigOptions(const std::string& script = "", int mode = 12) {
  HarnessOptions o;
  o.capacity = 15;
  o.mode = mode;
  o.script = script;
  return o;
}

// Shape words: op * 80 for the instruction word.
inline std::vector<int> lineBy(int dx, int dy) { return {80, dx, dy}; }
inline std::vector<int> moveBy(int dx, int dy) { return {160, dx, dy}; }
inline std::vector<int> pin(int kind, int dx, int dy) { return {kind * 80, dx, dy}; }
inline std::vector<int> circle(int r) { return {240, r}; }
inline std::vector<int> text() { return {99 * 80, 0, 0}; }

inline std::vector<int> program(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Symbols of the fixture library (1/1280 unit per shape unit):
//   1   a 2 x 0.5 box with main-line pins at (-0.5, -0.25) and (0.5, -0.25)
//   60  a 1 x 1 box with main pins at (0, -0.5), (0.5, -0.5), pilot pin at (-1, 0)
//   27  a dot with one main-line pin at its insertion point
//   126 a dot with one electrical pin at its insertion point
//   151 a contact: a line with electrical pins at (0, 0.5) and (0, -0.5)
//   127 a step box with a step-chart pin at (0, 0.5)
//   200 the text symbol
//   5   two pins of one kind at the same point (a malformed symbol)
inline std::map<int, std::vector<int>> fixturePrograms() {
  return {
      {1, program({moveBy(-1280, -320), lineBy(2560, 0), lineBy(0, 640), lineBy(-2560, 0), lineBy(0, -640),
                   pin(-5, -640, -320), pin(-5, 640, -320)})},
      {60, program({moveBy(-640, -640), lineBy(1280, 0), lineBy(0, 1280), lineBy(-1280, 0), lineBy(0, -1280),
                    pin(-5, 0, -640), pin(-5, 640, -640), pin(-15, -1280, 0)})},
      {27, program({circle(64), pin(-5, 0, 0)})},
      {126, program({circle(64), pin(-55, 0, 0)})},
      {151, program({moveBy(0, 640), lineBy(0, -1280), pin(-55, 0, 640), pin(-55, 0, -640)})},
      {127, program({moveBy(-640, -640), lineBy(1280, 0), lineBy(0, 1280), lineBy(-1280, 0), lineBy(0, -1280),
                     pin(-75, 0, 640)})},
      {200, program({text()})},
      {5, program({lineBy(640, 0), pin(-5, 0, 0), pin(-5, 0, 0)})},
  };
}

// The drawings are built by the test support's builder.
using vx::test::addInstance;
using vx::test::addNode;

inline void installLibrary(Session& c, const std::map<int, std::vector<int>>& programs = fixturePrograms()) {
  setLibrary(c, programs);
}

inline render::Pixel pixelOf(const Session& c, float x, float y) {
  return render::worldToScreen(c.view(), c.geometry, x, y);
}

// "click [left|right] X Y" at the pixel of a drawing point.
inline std::string clickAt(const Session& c, float x, float y, const char* button = "left") {
  const render::Pixel p = pixelOf(c, x, y);
  return std::string("click ") + button + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

inline std::string moveTo(const Session& c, float x, float y) {
  const render::Pixel p = pixelOf(c, x, y);
  return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

inline int pixelAt(const Session& c, float x, float y) {
  const render::Pixel p = pixelOf(c, x, y);
  return c.screen.getPixel(p.x, p.y);
}

}  // namespace vx::test::edit
