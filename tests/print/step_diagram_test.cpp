// The step diagram's signal lines: from where the previous step's movement
// ends (or the top of the columns) down or up to each move a step whose
// condition names sensors starts, an arrowhead on the move; none for a step
// without a condition.
#include <gtest/gtest.h>

#include <cmath>

#include "print/step_diagram.h"
#include "support/harness.h"

using namespace vx;

namespace {

// The lines of the picture that no shape holds and that stand upright at x.
std::vector<std::pair<float, float>> uprightAt(const files::Picture& p, float x) {
  std::vector<bool> inShape(p.items.size(), false);
  for (const auto& s : p.shapes)
    for (uint32_t i = s.first; i < s.first + s.count; ++i) inShape[i] = true;
  std::vector<std::pair<float, float>> out;
  for (size_t i = 0; i < p.items.size(); ++i) {
    const auto& it = p.items[i];
    if (!inShape[i] && it.kind == files::Picture::Kind::Line && std::fabs(it.x1 - x) < 1e-5f &&
        std::fabs(it.x2 - x) < 1e-5f)
      out.push_back({it.y1, it.y2});
  }
  return out;
}

}  // namespace

TEST(StepDiagramPicture, SignalLinesFromTheLastMovementToTheMovesTheyStart) {
  test::HarnessOptions o;
  o.loadLibrary = true;
  test::Harness h(o);
  // C 1 out (started by S1), C 2 out (by S2, when C 1 is out), both back
  // (no condition).
  circuit::StepDiagram d;
  d.steps = {1, 2, 3};
  d.conditions = {"S1", "S2 & S3", ""};
  d.rows.push_back({"C 1", 1, {0, 1, 1, 0}});
  d.rows.push_back({"C 2", 2, {0, 0, 1, 0}});
  const files::Picture p = print::stepDiagramPicture(h.ctx(), d);
  // Step 1 (x 1.5): from the top of the columns down to C 1's line, 0.1
  // past its start at y -1: ends at -0.9.
  EXPECT_EQ(uprightAt(p, 1.6f), (std::vector<std::pair<float, float>>{{0.25f, -0.9f}}));
  // Step 2 (x 2.5): from C 1's end (extended, y 0) down to C 2's line past
  // its start (-2.5 + 0.1).
  EXPECT_EQ(uprightAt(p, 2.6f), (std::vector<std::pair<float, float>>{{0.0f, -2.4f}}));
  // Step 3 has no condition: no signal line.
  EXPECT_TRUE(uprightAt(p, 3.6f).empty());
  // Each signal line's arrowhead: two strokes from its tip, back up.
  int barbs = 0;
  for (const auto& it : p.items)
    if (it.kind == files::Picture::Kind::Line && std::fabs(it.x1 - 2.6f) < 1e-5f && std::fabs(it.y1 + 2.4f) < 1e-5f &&
        std::fabs(it.x2 - 2.6f) > 1e-3f)
      barbs += it.y2 > it.y1;
  EXPECT_EQ(barbs, 2);
}
