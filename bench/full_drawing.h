// The drawings the benchmarks measure on, built once here so that every
// benchmark file measures the same contents: a headless program with the
// symbol library and font loaded, and the "full drawing" (1365 mixed
// instances on a 39 x 35 raster, their pins, the rest of the node table
// filled, 5460 wires, a record for each instance) or a smaller one.
#pragma once

#include <memory>
#include <string>

#include "edit/session.h"

namespace vx::bench {

// A headless program in a temporary folder of its own (removed at the
// end), in mode 12 with the library and font loaded and an empty drawing
// of the largest size.
struct BenchProgram {
  std::string dir;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<Session> ctx;

  BenchProgram();
  ~BenchProgram();
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;
};

// Places `count` (at most 1365) instances of 18 mixed symbols on a raster
// of 39 columns, all in view at 12 pixels a unit; placing makes their pins.
void placeMixedInstances(Session& c, int count);

// Fills the rest of `d`'s node table with points near the pins (as wire
// corners would be), at coordinates that are not whole numbers.
void fillNodes(model::Drawing& d);

// Adds wires between random nodes (far apart, so they cross often) until
// `d` has `wires` of them; the same wires at every call on the same drawing.
void addRandomWires(model::Drawing& d, int wires);

// A part-information record for every instance.
void addRecords(model::Drawing& d);

// The full drawing: every table full.
struct FullDrawing : BenchProgram {
  FullDrawing();
};

// `count` instances and 4 wires an instance between their pins.
struct MixedDrawing : BenchProgram {
  explicit MixedDrawing(int count);
};

}  // namespace vx::bench
