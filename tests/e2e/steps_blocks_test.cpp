// export steps into .dxf and .cir: the DXF holds the diagram's lines as
// F10 writes lines (the slopes as single 45 degree lines), and the block
// file is one that BLOCK LOAD places: loaded into a drawing at a click,
// saved, read back, and drawn where the diagram is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "circuit/sheet.h"
#include "circuit/step_diagram.h"
#include "e2e/e2e.h"
#include "edit/blocks.h"
#include "files/block_file.h"
#include "files/drawing_file.h"
#include "files/line_block.h"
#include "print/pdf_page.h"
#include "print/step_diagram.h"
#include "support/harness.h"

using namespace vx;
using test::kProgram;
using test::ProgramRun;
using test::shellApart;
using test::Sheet;

namespace {

// C1+ C2+ C2- C1- (the first two started by the limit switches S1 and S2),
// and C1+ with C2+ in one step, then both back.
void sequence(Sheet& s, bool together) {
  s.place(2, 0, 4);
  s.place(2, 0, 2);
  if (together) {
    s.step(s.place(128, 5, 0), "1", "", "C1+, C2+");
    s.step(s.place(128, 5, -2), "2", "", "C1- C2-");
    return;
  }
  s.reference(s.place(162, 10, 0), "S1");
  s.reference(s.place(162, 10, -1), "S2");
  s.step(s.place(128, 5, 0), "1", "S1", "C1+");
  s.step(s.place(128, 5, -2), "2", "S2", "C2+");
  s.step(s.place(128, 5, -4), "3", "", "C2-");
  s.step(s.place(128, 5, -6), "4", "", "C1-");
}

// The LINE entities of a DXF file: x1, y1, x2, y2.
std::vector<std::array<double, 4>> dxfLines(const std::string& text) {
  const std::vector<std::string> l = test::crlfLines(text);
  std::vector<std::array<double, 4>> out;
  for (size_t i = 0; i + 1 < l.size(); i += 2) {
    auto trim = [](std::string s) { return s.substr(s.find_first_not_of(' ')); };
    if (trim(l[i]) != "0" || l[i + 1] != "LINE") continue;
    std::array<double, 4> v{};
    for (size_t k = i + 2; k + 1 < l.size() && trim(l[k]) != "0"; k += 2) {
      const std::string code = trim(l[k]);
      const int at = code == "10" ? 0 : code == "20" ? 1 : code == "11" ? 2 : code == "21" ? 3 : -1;
      if (at >= 0) v[size_t(at)] = std::stod(l[k + 1]);
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace

TEST(StepsBlocks, DxfHoldsTheDiagramsLinesWithItsSlopes) {
  ProgramRun run;
  {
    Sheet s;
    sequence(s, false);
    std::ofstream(run.path("SEQ.#00"), std::ios::binary) << files::drawingText(s.d());
  }
  std::string err;
  ASSERT_EQ(shellApart(run, kProgram + " export steps -o SEQ.dxf SEQ.#00", nullptr, &err), 0) << err;
  const std::string dxf = test::readFile(run.path("SEQ.dxf"));
  const std::string header = test::readFile(test::dataDir() + "/dxf.inc");
  ASSERT_FALSE(header.empty());
  EXPECT_EQ(dxf.substr(0, 40), header.substr(0, 40));
  EXPECT_NE(dxf.find("ENTITIES\r\n"), std::string::npos);
  EXPECT_EQ(dxf.substr(dxf.size() - 11), "   0\r\nEOF\r\n");
  // Four moves, each a thick line of three strokes rising or falling one
  // unit across one unit.
  int slopes = 0;
  for (const auto& v : dxfLines(dxf)) {
    const double dx = v[2] - v[0], dy = v[3] - v[1];
    if (std::fabs(std::fabs(dx) - 1) < 1e-5 && std::fabs(std::fabs(dy) - 1) < 1e-5) ++slopes;
  }
  EXPECT_EQ(slopes, 4 * 3);
}

TEST(StepsBlocks, BlockFileIsPlacedByBlockLoadSavedAndDrawnAsTheDiagram) {
  for (bool together : {false, true}) {
    SCOPED_TRACE(together ? "two cylinders in one step" : "C1+ C2+ C2- C1-");
    ProgramRun run;
    circuit::StepDiagram diagram;
    {
      Sheet s;
      sequence(s, together);
      std::ofstream(run.path("SEQ.#00"), std::ios::binary) << files::drawingText(s.d());
      diagram = circuit::stepDiagram(s.d(), s.ports());
    }
    std::string err;
    ASSERT_EQ(shellApart(run, kProgram + " export steps -o SEQ.cir SEQ.#00", nullptr, &err), 0) << err;
    files::Block block;
    ASSERT_EQ(files::parseBlock(test::readFile(run.path("SEQ.cir")), block), files::BlockOutcome::Read);

    // BLOCK LOAD at a click in a drawing of the program's own library.
    test::HarnessOptions o;
    o.capacity = 3000;
    o.loadLibrary = true;
    o.workDir = run.dir();
    test::Harness h(o);
    Session& c = h.ctx();
    h.script("move 160 160\npress left\nrelease\n");
    edit::blockLoad(c, "SEQ.cir", 2);
    ASSERT_EQ(c.drawing.instanceCount, int(block.instances.size()));
    for (int r = 1; r <= c.drawing.instanceCount; ++r) {
      const int s = c.drawing.instances.symbol[size_t(r)];
      EXPECT_TRUE(s == 304 || s == 305 || s == 200) << s;
    }
    const float ix = c.drawing.instances.x[1] - block.instances[0].dx;
    const float iy = c.drawing.instances.y[1] - block.instances[0].dy;
    // Every instance where the block has it, from the point clicked.
    EXPECT_NE(ix, 0.0f);
    for (size_t i = 0; i < block.instances.size(); ++i) {
      EXPECT_EQ(c.drawing.instances.x[i + 1], block.instances[i].dx + ix) << i;
      EXPECT_EQ(c.drawing.instances.y[i + 1], block.instances[i].dy + iy) << i;
    }

    // Saved and read back whole.
    ASSERT_TRUE(files::saveDrawing(c, "PLACED.#00"));
    model::Drawing back;
    back.allocate(3000);
    ASSERT_EQ(files::parseDrawing(test::readFile(run.path("PLACED.#00")), back), files::LoadOutcome::Loaded);
    EXPECT_EQ(back.instanceCount, c.drawing.instanceCount);
    EXPECT_EQ(back.textStore, c.drawing.textStore);

    // Drawn, the placed block covers the diagram's picture moved to the
    // click (within a tread), and writes the same texts.
    int open = 0;
    const files::Picture placed = print::drawingPicture(c, true, true, open);
    const files::Picture drawn = print::stepDiagramPicture(c, diagram);
    EXPECT_NEAR(placed.bounds.xmin, drawn.bounds.xmin + ix, 1e-4);
    EXPECT_NEAR(placed.bounds.xmax, drawn.bounds.xmax + ix, 1e-4);
    EXPECT_NEAR(placed.bounds.ymin, drawn.bounds.ymin + iy, files::kStairTread);
    EXPECT_NEAR(placed.bounds.ymax, drawn.bounds.ymax + iy, 1e-4);
    std::vector<std::string> placedTexts, drawnTexts;
    for (const auto& t : placed.texts) placedTexts.push_back(t.text);
    for (const auto& t : drawn.texts) drawnTexts.push_back(t.text);
    std::sort(placedTexts.begin(), placedTexts.end());
    std::sort(drawnTexts.begin(), drawnTexts.end());
    EXPECT_EQ(placedTexts, drawnTexts);
    for (const auto& t : drawn.texts) {
      bool found = false;
      for (const auto& p : placed.texts)
        found |= p.text == t.text && std::fabs(p.x - (t.x + ix)) < 1e-4 && std::fabs(p.y - (t.y + iy)) < 1e-4 &&
                 std::fabs(p.height - t.height) < 1e-5;
      EXPECT_TRUE(found) << t.text << " at " << t.x << ", " << t.y;
    }
  }
}
