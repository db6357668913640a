// The main loop in-process: commands picked from the menu by computed
// positions reach their modules, the status line follows the instance
// count, LINE stops at a full wire table, and PRINT goes where the options
// and the part-list answer send it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "files/drawing_file.h"
#include "model/numtext.h"
#include "render/view.h"
#include "shell/app.h"
#include "shell/fixtures.h"
#include "shell/menu.h"
#include "support/harness.h"

namespace vx {
namespace {

std::string menuRow(int row) { return "580 " + std::to_string((row - 1) * 16 + 8); }
std::string pickerCell(int k, int r) {
  return std::to_string((k - 1) * kPickerCellWidth + 50) + " " + std::to_string(r * kPickerCellHeight + 30);
}
const std::string kQuit = "click " + menuRow(25) + "\nwait 50\n";

model::Drawing savedDrawing(const std::string& path, int capacity) {
  model::Drawing d;
  d.allocate(capacity);
  EXPECT_EQ(files::parseDrawing(test::readFile(path), d), files::LoadOutcome::Loaded) << path;
  return d;
}

TEST(MainLoop, PickPlaceAndQuit) {
  test::StartedProgram p;
  platform::MachineOptions mo;
  mo.freeMemory = 100000 + 92 * 15;  // N = 15
  ASSERT_EQ(p.start("expect-text 1 40 100.0 %\n"
                    "click " + menuRow(8) + "\nclick " + pickerCell(3, 2) +  // symbol 13
                    "\nwait 3\nclick 200 240\nwait 3\nclick right 200 240\nwait 3\n"
                    "expect-text 1 41 93.3 %\n" + kQuit,
                    mo, {"C:4"}),
            0);
  p.loop();
  model::Drawing d = savedDrawing(p.path("QUIT.###"), 15);
  ASSERT_EQ(d.instanceCount, 1);
  EXPECT_EQ(d.instances.symbol[1], 13);
  EXPECT_EQ(d.instances.color[1], 4);
  float x = 0, y = 0;
  render::screenToWorld(d.view, p.ctx().geometry, 200, 240, x, y);
  EXPECT_FLOAT_EQ(d.instances.x[1], render::snap(p.ctx().snap, x));
  EXPECT_FLOAT_EQ(d.instances.y[1], render::snap(p.ctx().snap, y));
  EXPECT_EQ(d.nodeCount, 2);
}

TEST(MainLoop, LineOnlyWhileWiresAreLeft) {
  test::StartedProgram p;
  ASSERT_EQ(p.start("wait 5\n"), 0);
  Session& c = p.ctx();
  c.drawing.nodeCount = 2;
  c.drawing.nodes.x[2] = 1;
  c.drawing.wireCount = c.drawing.nodeCapacity();
  // A full wire table: LINE does not even read the pointer.
  EXPECT_NO_THROW(dispatch(c, 1011));
  c.drawing.wireCount = c.drawing.nodeCapacity() - 1;
  // One row left: LINE runs and polls until the script ends the run.
  EXPECT_THROW(dispatch(c, 1011), platform::QuitRequest);
}

TEST(MainLoop, CodesWithoutACommandDoNothing) {
  test::StartedProgram p;
  ASSERT_EQ(p.start("wait 5\n"), 0);
  Session& c = p.ctx();
  const std::vector<uint8_t> before = c.screen.pixels();
  for (int code : {0, 401, 999, 1000, 1004, 1008, 1009, 1010, 1019, 1024, 1026, 1095, 1100, -1})
    EXPECT_NO_THROW(dispatch(c, code)) << code;
  EXPECT_TRUE(c.screen.pixels() == before);
  EXPECT_TRUE(c.state.inMainLoop);
}

TEST(MainLoop, SaveAndZoomScaleFromTheMenu) {
  test::StartedProgram p;
  ASSERT_EQ(p.start("click " + menuRow(2) + "\ntype plan\nkey Enter\nwait 3\n"
                    "click " + menuRow(22) + "\ntype 2\nkey Enter\nwait 3\n" + kQuit),
            0);
  const float zoom0 = p.ctx().view().zoom;
  p.loop();
  EXPECT_TRUE(p.machine().dos().readFile("PLAN.#00").has_value());
  EXPECT_FLOAT_EQ(p.ctx().view().zoom, 2 * zoom0);
  EXPECT_FLOAT_EQ(savedDrawing(p.path("QUIT.###"), 1365).view.zoom, 2 * zoom0);
}

TEST(MainLoop, NewFilesAreNamedInCapitalsAndOldOnesReplaced) {
  // SAVE, BLOCK SAVE (an empty window) and the DXF export, each given a name
  // in small letters; a block file of that name exists in small letters.
  test::StartedProgram p;
  std::ofstream(p.path("pneu.cir"), std::ios::binary) << "old\r\n";
  ASSERT_EQ(p.start("click " + menuRow(2) + "\ntype pneu\nkey Enter\nwait 3\n"
                    "click " + menuRow(6) + "\ntype pneu\nkey Enter\nwait 3\n"
                    "click right 32 448\nwait 3\nclick right 32 448\nwait 3\n"
                    "key F10\ntype epneu\nkey Enter\nwait 3\n" + kQuit),
            0);
  p.loop();
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(p.dir()))
    if (e.is_regular_file()) names.insert(e.path().filename().string());
  EXPECT_TRUE(names.count("PNEU.#00"));
  EXPECT_TRUE(names.count("EPNEU.DXF"));
  EXPECT_TRUE(names.count("pneu.cir"));
  EXPECT_FALSE(names.count("PNEU.CIR"));
  EXPECT_FALSE(names.count("pneu.#00"));
  EXPECT_FALSE(names.count("epneu.DXF"));
  EXPECT_EQ(test::readFile(p.path("pneu.cir")).substr(0, 3), "151");
}

TEST(MainLoop, PrintGoesWhereOptionsAndPartListSendIt) {
  struct Case {
    std::vector<std::string> dos;
    std::string partList;  // typed into the last title-block field
    std::string kind;
  } cases[] = {
      {{}, "", "9"},         {{"P:24"}, "", "24"}, {{"p:l"}, "", "laser"}, {{"P:L", "P:24"}, "", "laser"},
      {{"P:L"}, "Y", "report"}, {{}, "o", "report"}, {{}, "X", "9"},
  };
  std::string bytes9, bytes24;
  for (const Case& k : cases) {
    test::StartedProgram p;
    const std::string answer = k.partList.empty() ? "" : "key PgDn\ntype " + k.partList + "\n";
    ASSERT_EQ(p.start("click " + menuRow(3) + "\nwait 2\n" + answer + "key Enter\nwait 20000\n" + kQuit, {}, k.dos), 0);
    p.loop();
    const std::string out = test::readFile(p.path("LPT1.PRN"));
    ASSERT_FALSE(out.empty()) << k.kind;
    const bool pcl = out.find("\x1b*t75R") != std::string::npos;
    EXPECT_EQ(pcl, k.kind == "laser") << k.kind;
    if (k.kind == "report") {
      EXPECT_EQ(out.find('\x1b'), std::string::npos) << "a text report";
    }
    if (k.kind == "9") bytes9 = out;
    if (k.kind == "24") bytes24 = out;
    EXPECT_EQ(p.ctx().state.titleBlock[5], k.partList.empty() ? "N" : k.partList) << k.kind;
  }
  EXPECT_NE(bytes9, bytes24);
}

TEST(MainLoop, PrinterThatCannotTakeTheJobIsReported) {
  test::StartedProgram p;
  platform::MachineOptions mo;
  mo.printerDestination = p.path("no-such-folder/lpt");
  ASSERT_EQ(p.start("click " + menuRow(3) + "\nwait 2\nkey Enter\nwait 20000\n"
                    "expect-text 1 1 Cannot print to\nwait 50\nexpect-text 1 1 Cannot print to\nkey x\nwait 20\n" +
                        kQuit,
                    mo),
            0);
  p.loop();
  EXPECT_TRUE(std::filesystem::exists(p.path("QUIT.###"))) << "the run went on after the message";
}

// Places symbol 13 at (200, 240) through the component picker.
const std::string kPlaceOne = "click " + menuRow(8) + "\nclick " + pickerCell(3, 2) +
                              "\nwait 3\nclick 200 240\nwait 3\nclick right 200 240\nwait 3\n";

TEST(MainLoop, LoadLeftWithoutAPickKeepsTheDrawing) {
  test::StartedProgram p;
  ASSERT_EQ(p.start(kPlaceOne + "click " + menuRow(1) + "\nwait 5\nclick right 300 300\nwait 5\n" + kQuit), 0);
  p.loop();
  EXPECT_EQ(savedDrawing(p.path("QUIT.###"), 1365).instanceCount, 1);
  EXPECT_FALSE(std::filesystem::exists(p.path("@@@@@@@@.@@@")));
}

TEST(MainLoop, QuitDuringLoadSavesTheUsersDrawing) {
  test::StartedProgram p;
  // Another drawing for the browser to show, then the run ends inside it.
  model::Drawing other;
  other.allocate(1365);
  test::writeText(p.path("OTHER.#00"), files::drawingText(other));
  for (int code : {1, 5}) {  // LOAD and BLOCK LOAD rows
    // Into the empty second list row and back onto OTHER.#00, which LOAD previews.
    ASSERT_EQ(p.start(kPlaceOne + "click " + menuRow(code) + "\nwait 5\nmove 50 20\nwait 5\nmove 50 5\nwait 5\n"), 0);
    p.loop();
    EXPECT_EQ(savedDrawing(p.path("QUIT.###"), 1365).instanceCount, 1) << code;
    EXPECT_FALSE(std::filesystem::exists(p.path("@@@@@@@@.@@@"))) << code;
  }
}

}  // namespace
}  // namespace vx
