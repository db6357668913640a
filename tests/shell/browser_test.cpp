// The file browser and the LOAD / BLOCK LOAD sequences, driven by scripts:
// the sorted list in columns, the remembered cell, the preview window, the
// picked or cancelled result, the safety copy and a quit in the middle.
#include "shell/browser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edit/blocks.h"
#include "files/block_file.h"
#include "files/drawing_file.h"
#include "machine/machine.h"
#include "host/png_file.h"
#include "shell/app.h"
#include "shell/load_commands.h"
#include "edit/pointer.h"
#include "support/harness.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Symbol 1: a one-unit line with a pin at each end; symbol 2: a small box
// with one pin. Every other symbol is empty.
void fixtureLibrary(Session& c) {
  auto& lib = c.library;
  const std::vector<int16_t> words = {80,  1280, 0,    -400, 0, 0, -400, 1280, 0,                // symbol 1
                                      80,  640,  0,    80,   0, 640, 80, -640, 0, 80, 0, -640,  // symbol 2
                                      -400, 0,   0};
  for (size_t i = 0; i < words.size(); ++i) lib.shapeWords[i + 1] = words[i];
  lib.symbolStart[1] = 0;
  lib.symbolStart[2] = 9;
  for (int s = 3; s <= model::SymbolLibrary::kStartRows; ++s) lib.symbolStart[size_t(s)] = int16_t(words.size());
}

void addInstance(model::Drawing& d, int symbol, float x, float y, int color = 15) {
  test::appendInstance(d, symbol, x, y, 1, 1, color);
}

void addNode(model::Drawing& d, float x, float y) { test::appendNode(d, -5, x, y); }

// Pixel of list cell (row, column), rows and columns from 0, in mode 12.
std::string cell(int row, int column) {
  return std::to_string(column * 104 + 20) + " " + std::to_string(row * 16 + 8);
}

struct Browser {
  Browser(int mode = 12) : h(options(mode)) {
    fixtureLibrary(c());
    mouseReset(c());
  }
  static test::HarnessOptions options(int mode) {
    test::HarnessOptions o;
    o.mode = mode;
    return o;
  }
  Session& c() { return h.ctx(); }
  std::string path(const std::string& name) { return h.workDir() + "/" + name; }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  // A drawing file holding one instance of symbol `symbol` at (x, y) and
  // `last` as its last instance number.
  std::string drawing(int symbol, float x, float y, int last) {
    model::Drawing d;
    d.allocate(c().drawing.instanceCapacity);
    addInstance(d, symbol, x, y, 14);
    addNode(d, x, y);
    d.lastInstanceNumber = last;
    return files::drawingText(d);
  }
  // A right click ends the browser at the press: the release still waits in
  // the script, which each browse replaces, so every script starts with one.
  std::string browse(const std::string& mask, const std::string& script) {
    h.script("release\n" + script);
    return browseFiles(c(), mask);
  }
  // True when some pixel of the preview window is not colour 0.
  bool previewShowsSomething() {
    for (int y = 100; y <= 189; ++y)
      for (int x = 520; x <= 638; ++x)
        if (c().screen.getPixel(x, y) != 0) return true;
    return false;
  }
  test::Harness h;
};

// The user's drawing before LOAD: everything the cancel must keep.
void userDrawing(Session& c) {
  auto& d = c.drawing;
  d.clear();
  addInstance(d, 1, 3, 4);
  addInstance(d, 2, 6.5f, 1.25f, 12);
  addNode(d, 3, 4);
  addNode(d, 4, 4);
  addNode(d, 6.5f, 1.25f);
  d.appendWire(2, 3, 11);
  d.lastInstanceNumber = 77;
  model::appendRecord(d.textStore, 1, "USER");
  d.view = {30.5f, 1.5f, -2.25f};
  c.flags.gridVisible = true;
  c.flags.showHops = true;
  c.flags.showLabels = false;
}

TEST(Browser, TwoNamesListedInAscendingOrder) {
  Browser b;
  b.write("ZETA.#00", b.drawing(1, 1, 1, 1));
  b.write("ALPHA.#01", b.drawing(1, 1, 1, 1));
  b.write("OTHER.TXT", "x");
  b.write("@@@@@@@@.@@@", "x");  // the safety copy is never offered
  EXPECT_EQ(b.browse("*.#*", "move 300 300\nclick right\n"), "");
  EXPECT_EQ(b.c().screen.textAt(1, 2, 9), "ALPHA.#01");
  EXPECT_EQ(b.c().screen.textAt(2, 2, 8), "ZETA.#00");
  EXPECT_EQ(b.c().screen.textAt(3, 2, 8), std::string(8, ' '));
  // The list box of one column: 0..107 by 0..384, outlined in colour 15.
  EXPECT_EQ(b.c().screen.getPixel(107, 200), 15);
  EXPECT_EQ(b.c().screen.getPixel(50, 384), 15);
  EXPECT_EQ(b.c().screen.getPixel(108, 200), 0);
  // The preview frame, one pixel outside the 119 x 90 window.
  EXPECT_EQ(b.c().screen.getPixel(519, 150), 13);
  EXPECT_EQ(b.c().screen.getPixel(639, 150), 13);
  EXPECT_EQ(b.c().screen.getPixel(560, 190), 13);
}

TEST(Browser, SortIsByCharacterCodes) {
  Browser b;
  for (const char* n : {"b.#00", "B.#00", "AB.#00", "A.#00", "A.#0", "_.#00", "1.#00"}) b.write(n, "");
  b.browse("*.#*", "move 300 300\nclick right\n");
  const std::vector<std::string> expected = {"1.#00", "A.#0", "A.#00", "AB.#00", "B.#00", "_.#00", "b.#00"};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(b.c().screen.textAt(int(i) + 1, 2, int(expected[i].size())), expected[i]) << i;
}

TEST(Browser, TwentyFiveNamesMakeTwoColumnsAndOnly120AreListed) {
  Browser b;
  for (int i = 0; i < 25; ++i) b.write("N" + std::to_string(100 + i) + ".#00", "");
  b.browse("*.#*", "move 300 300\nclick right\n");
  EXPECT_EQ(b.c().screen.textAt(24, 2, 8), "N123.#00");
  EXPECT_EQ(b.c().screen.textAt(1, 15, 8), "N124.#00");
  EXPECT_EQ(b.c().screen.getPixel(211, 100), 15);  // 104 x 2 + 3

  Browser many;
  for (int i = 0; i < 121; ++i) many.write("M" + std::to_string(100 + i) + ".#00", "");
  many.browse("*.#*", "move 300 300\nclick right\n");
  int listed = 0;
  for (int col = 0; col < 6; ++col)
    for (int row = 1; row <= 24; ++row)
      if (many.c().screen.textAt(row, 13 * col + 2, 1) == "M") ++listed;
  EXPECT_EQ(listed, 120);
}

TEST(Browser, RememberedCellIsNotPreviewedUntilThePointerComesBack) {
  Browser b;
  b.write("A.#00", b.drawing(1, 2, 2, 11));
  b.write("B.#00", b.drawing(2, 5, 5, 22));
  b.c().drawing.lastInstanceNumber = 99;
  // Resting on the first name from the start: nothing is loaded.
  EXPECT_EQ(b.browse("*.#*", "move " + cell(0, 0) + "\nwait 5\nclick right\n"), "");
  EXPECT_EQ(b.c().drawing.lastInstanceNumber, 99);
  EXPECT_FALSE(b.previewShowsSomething());
  // Away to the second name and back: both are loaded in turn.
  EXPECT_EQ(b.browse("*.#*", "move " + cell(0, 0) + "\nmove " + cell(1, 0) + "\nmove " + cell(0, 0) +
                                 "\nclick right\n"),
            "");
  EXPECT_EQ(b.c().drawing.lastInstanceNumber, 11);
  EXPECT_TRUE(b.previewShowsSomething());
}

// A file previewed again within one browse comes from what its first
// preview kept: the same picture and the same drawing as reading it anew.
TEST(Browser, AFilePreviewedAgainShowsAndLoadsWhatItDidTheFirstTime) {
  Browser b;
  b.write("A.#00", b.drawing(1, 2, 2, 11));
  b.write("B.#00", b.drawing(2, 5, 5, 22));
  b.write("C.#00", "hello\r\n");
  b.browse("*.#*", "move " + cell(2, 0) + "\nmove " + cell(0, 0) + "\nwait 2\nscreenshot first.png\nmove " +
                       cell(1, 0) + "\nwait 2\nscreenshot b.png\nmove " + cell(2, 0) + "\nmove " + cell(0, 0) +
                       "\nwait 2\nscreenshot again.png\nclick right\n");
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0, w3 = 0, h3 = 0;
  std::vector<uint8_t> first, again, other;
  ASSERT_TRUE(platform::readIndexedPng(b.path("first.png"), w1, h1, first));
  ASSERT_TRUE(platform::readIndexedPng(b.path("again.png"), w2, h2, again));
  ASSERT_TRUE(platform::readIndexedPng(b.path("b.png"), w3, h3, other));
  EXPECT_TRUE(first == again) << "the preview shown again differs from the first";
  EXPECT_FALSE(first == other);
  EXPECT_TRUE(b.previewShowsSomething());
  model::Drawing fresh;
  fresh.allocate(b.c().drawing.instanceCapacity);
  ASSERT_EQ(files::parseDrawing(*b.c().machine.dos().readFile("A.#00"), fresh), files::LoadOutcome::Loaded);
  EXPECT_EQ(files::drawingText(b.c().drawing), files::drawingText(fresh));
}

// What tells a kept preview from the file as it is now.
TEST(DosFiles, StampChangesWithTheFile) {
  Browser b;
  b.write("A.#00", "150\r\n");
  const auto one = b.c().machine.dos().stamp("a.#00");
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->size, 5);
  EXPECT_EQ(b.c().machine.dos().stamp("A.#00"), one);
  b.write("A.#00", "151\r\n");  // the same size, written later
  fs::last_write_time(b.path("A.#00"), fs::last_write_time(b.path("A.#00")) + std::chrono::seconds(2));
  EXPECT_NE(b.c().machine.dos().stamp("A.#00"), one);
  EXPECT_FALSE(b.c().machine.dos().stamp("NONE.#00").has_value());
}

TEST(Browser, EmptyCellClearsThePreview) {
  Browser b;
  b.write("A.#00", b.drawing(1, 2, 2, 11));
  b.write("B.#00", b.drawing(2, 5, 5, 22));
  b.browse("*.#*", "move " + cell(1, 0) + "\nclick right\n");
  EXPECT_TRUE(b.previewShowsSomething());
  b.browse("*.#*", "move " + cell(1, 0) + "\nmove " + cell(2, 0) + "\nclick right\n");
  EXPECT_FALSE(b.previewShowsSomething());
  EXPECT_EQ(b.c().drawing.lastInstanceNumber, 22);  // the last preview stays loaded
}

TEST(Browser, AFileThatGivesNoDrawingShowsAnEmptyPreview) {
  struct Case {
    const char* what;
    std::string text;
    const char* keys;  // a damaged file waits for a key after its message
  };
  Browser b;
  const std::string good = b.drawing(2, 5, 5, 22);
  const Case cases[] = {
      {"empty", "", ""},
      {"not a drawing", "151\r\n0\r\n", ""},
      {"text", "hello\r\n", ""},
      {"damaged", good.substr(0, good.size() / 2), "key x\n"},
      {"too large", "150\r\n1,0,0\r\n0,30000\r\n", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    b.write("A.#00", good);
    b.write("B.#00", good);
    b.write("C.#00", k.text);
    b.browse("*.#*", "move " + cell(1, 0) + "\nmove " + cell(2, 0) + "\n" + k.keys + "click right\n");
    EXPECT_FALSE(b.previewShowsSomething());
  }
}

TEST(Browser, ClicksOnAndBesideTheList) {
  Browser b;
  b.write("A.#00", b.drawing(1, 2, 2, 11));
  b.write("B.#00", b.drawing(2, 5, 5, 22));
  EXPECT_EQ(b.browse("*.#*", "move " + cell(1, 0) + "\nclick left\n"), "B.#00");
  EXPECT_EQ(b.browse("*.#*", "move " + cell(1, 0) + "\nclick right\n"), "");  // right over a name
  EXPECT_EQ(b.browse("*.#*", "click left " + cell(2, 0) + "\n"), "");         // below the last name
  EXPECT_EQ(b.browse("*.#*", "click left " + cell(0, 1) + "\n"), "");         // beside the only column
  EXPECT_EQ(b.browse("*.#*", "click left " + cell(30, 0) + "\n"), "");        // below the list box
  // Display state is as before every time.
  EXPECT_EQ(b.c().geometry.bottomRow, 480);
  EXPECT_EQ(b.c().geometry.screenWidth, 640);
}

TEST(Browser, NoMatchingFile) {
  Browser b;
  EXPECT_EQ(b.browse("*.#*", "click left " + cell(0, 0) + "\n"), "");
  EXPECT_EQ(b.c().screen.getPixel(107, 100), 15);  // still one (empty) column
}

TEST(Browser, PreviewGolden) {
  Browser b;
  model::Drawing d;
  d.allocate(20);
  addInstance(d, 1, 1, 1, 14);
  addInstance(d, 2, 4, 2, 10);
  addInstance(d, 1, 6, 5, 12);
  addNode(d, 1, 1);
  addNode(d, 2, 1);
  addNode(d, 4, 2);
  d.appendWire(2, 3, 11);
  d.view = {196.0f / 3.0f, 0, 0};
  b.write("PLANT.#00", files::drawingText(d));
  b.write("ANOTHER.#01", b.drawing(1, 2, 2, 1));
  b.c().flags.gridVisible = true;  // switched off for the preview
  b.browse("*.#*", "move " + cell(1, 0) + "\nclick right\n");
  EXPECT_TRUE(test::matchesGolden(b.c().screen, VX_TEST_DIR "/golden/browser_preview.png"));
}

TEST(Browser, BlockPreviewReplacesTheDrawingAtZoomAll) {
  Browser b;
  files::Block blk;
  blk.instances.push_back({1, 1, 1, 15, 0, 0, 1, 4});
  blk.instances.push_back({2, 1, 1, 15, 3, 1, 1, 9});
  b.write("ONE.CIR", files::blockText(blk));
  b.write("TWO.cir", files::blockText(blk));
  userDrawing(b.c());
  b.browse("*.cir", "move " + cell(1, 0) + "\nclick right\n");
  EXPECT_EQ(b.c().drawing.instanceCount, 2);
  EXPECT_EQ(b.c().drawing.instances.number[2], 2);
  EXPECT_EQ(b.c().drawing.view.originX, -1.5f);  // zoom all over (0, 0) and (3, 1)
  EXPECT_TRUE(b.previewShowsSomething());
}

TEST(LoadCommand, CancelKeepsDrawingViewAndFlagsExactly) {
  Browser b;
  b.write("A.#00", b.drawing(1, 2, 2, 11));
  b.write("B.#00", b.drawing(2, 5, 5, 22));
  userDrawing(b.c());
  const std::string before = files::drawingText(b.c().drawing);
  const model::ViewState view = b.c().view();
  b.c().state.currentFileName = "OLD";
  b.h.script("move " + cell(1, 0) + "\nmove " + cell(0, 0) + "\nclick right\n");
  loadCommand(b.c());
  EXPECT_EQ(files::drawingText(b.c().drawing), before);
  EXPECT_EQ(b.c().view(), view);
  EXPECT_TRUE(b.c().flags.gridVisible);
  EXPECT_TRUE(b.c().flags.showHops);
  EXPECT_FALSE(b.c().flags.showLabels);
  EXPECT_EQ(b.c().geometry.bottomRow, 480);
  EXPECT_EQ(b.c().geometry.screenWidth, 640);
  EXPECT_EQ(b.c().state.currentFileName, "");
  EXPECT_FALSE(b.c().state.backupPending);
  EXPECT_FALSE(fs::exists(b.path("@@@@@@@@.@@@")));
}

TEST(LoadCommand, PickedDrawingStaysLoaded) {
  struct Case {
    const char* what;
    std::string script;
    const char* name;
    int last;  // lastInstanceNumber afterwards
  } cases[] = {
      {"previewed and picked", "move " + cell(0, 0) + "\nmove " + cell(1, 0) + "\nclick left\n", "B.#00", 22},
      // The pointer rests on the first name from the start: it was never
      // previewed, and is loaded when picked.
      {"picked in the first cell", "move " + cell(0, 0) + "\nclick left\n", "A.#00", 11},
      // Not a drawing: the user's drawing comes back, no name.
      {"a block file named like a drawing", "move " + cell(1, 0) + "\nmove " + cell(2, 0) + "\nclick left\n", "", 77},
  };
  for (const auto& k : cases) {
    Browser b;
    b.write("A.#00", b.drawing(1, 2, 2, 11));
    b.write("B.#00", b.drawing(2, 5, 5, 22));
    b.write("C.#00", "151\r\n-1,0\r\n\"\"\r\n-2,0\r\n-3,0\r\n");
    userDrawing(b.c());
    b.h.script(k.script);
    loadCommand(b.c());
    EXPECT_EQ(b.c().state.currentFileName, k.name) << k.what;
    EXPECT_EQ(b.c().drawing.lastInstanceNumber, k.last) << k.what;
    EXPECT_FALSE(fs::exists(b.path("@@@@@@@@.@@@"))) << k.what;
  }
}

TEST(BlockLoadCommand, InsertsThePickedBlockIntoTheUsersDrawing) {
  Browser b;
  files::Block blk;
  blk.instances.push_back({1, 1, 1, 15, 0, 0, 1, 4});
  blk.nodes.push_back({1, -5, 0, 0});
  model::appendRecord(blk.texts, 4, "BLOCK");
  b.write("PART.CIR", files::blockText(blk));
  b.write("ZZZ.CIR", files::blockText(blk));
  userDrawing(b.c());
  b.c().view() = {16, 0, 0};
  // Previews ZZZ, picks PART, then the insertion point (10, 10).
  b.h.script("move " + cell(1, 0) + "\nmove " + cell(0, 0) + "\nclick left\nmove 160 320\nclick left\n");
  blockLoadCommand(b.c());
  EXPECT_EQ(b.c().state.currentFileName, "PART.CIR");
  ASSERT_EQ(b.c().drawing.instanceCount, 3);
  EXPECT_EQ(b.c().drawing.instances.number[3], 78);
  EXPECT_EQ(b.c().drawing.instances.x[3], 10);
  EXPECT_EQ(b.c().drawing.nodeCount, 4);
  EXPECT_EQ(model::recordText(b.c().drawing.textStore, 78), "BLOCK");
  EXPECT_EQ(model::recordText(b.c().drawing.textStore, 1), "USER");
  EXPECT_EQ(b.c().view(), (model::ViewState{16, 0, 0}));
  EXPECT_FALSE(fs::exists(b.path("@@@@@@@@.@@@")));
}

TEST(LoadCommand, QuitDuringThePreviewKeepsTheUsersDrawing) {
  for (const char* mask : {"*.#*", "*.cir"}) {
    Browser b;
    b.write("A.#00", b.drawing(1, 2, 2, 11));
    b.write("B.#00", b.drawing(2, 5, 5, 22));
    files::Block blk;
    blk.instances.push_back({1, 1, 1, 15, 0, 0, 1, 4});
    b.write("A.CIR", files::blockText(blk));
    b.write("B.CIR", files::blockText(blk));
    userDrawing(b.c());
    const std::string before = files::drawingText(b.c().drawing);
    // The script ends while the second name is previewed: the next poll
    // ends the run as a window close does.
    b.c().state.inMainLoop = true;
    b.h.script("move " + cell(1, 0) + "\nwait 2\n");
    bool quit = false;
    try {
      if (std::string(mask) == "*.#*")
        loadCommand(b.c());
      else
        blockLoadCommand(b.c());
    } catch (const platform::QuitRequest&) {
      quit = true;
    }
    ASSERT_TRUE(quit) << mask;
    EXPECT_TRUE(b.c().state.backupPending) << mask;
    EXPECT_NE(files::drawingText(b.c().drawing), before) << mask;  // the preview is in memory
    EXPECT_EQ(b.c().geometry.bottomRow, 480) << mask;
    EXPECT_TRUE(b.c().flags.gridVisible) << mask;
    // QUIT, as on a window close: the user's drawing comes back and goes
    // to "QUIT.###", and the safety copy is gone.
    quitSave(b.c());
    EXPECT_FALSE(b.c().state.backupPending) << mask;
    EXPECT_EQ(files::drawingText(b.c().drawing), before) << mask;
    EXPECT_EQ(test::readFile(b.path("QUIT.###")), before) << mask;
    EXPECT_FALSE(fs::exists(b.path("@@@@@@@@.@@@"))) << mask;
    EXPECT_FALSE(restoreBackupIfPending(b.c())) << mask;  // only once
  }
}

TEST(Browser, EgaPreviewWindow) {
  Browser b(9);
  b.write("A.#00", b.drawing(1, 2, 2, 11));
  b.browse("*.#*", "click right 300 300\n");
  // Cells 14 pixels high; the window 119 x 66 from (520, 100), framed outside.
  EXPECT_EQ(b.c().screen.getPixel(50, 336), 15);  // list box bottom at 24 x 14
  EXPECT_EQ(b.c().screen.getPixel(560, 166), 13);
  EXPECT_EQ(b.c().screen.getPixel(560, 165), 0);
}

}  // namespace
}  // namespace vx
