// The side menu and the symbol pickers, driven by scripted clicks at
// positions computed from the menu rows and the picker cells.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/dos.h"
#include "host/png_file.h"
#include "edit/session.h"
#include "shell/fixtures.h"
#include "shell/menu.h"
#include "edit/pointer.h"
#include "support/harness.h"

namespace vx {
namespace {

// Pixel centre of menu row r (1..25) for a cell height.
std::string menuRow(int row, int cellHeight = 16) {
  return std::to_string(580) + " " + std::to_string((row - 1) * cellHeight + cellHeight / 2);
}
// Pixel centre of picker cell column k (1..5), row r (0..4).
std::string pickerCell(int k, int r) {
  return std::to_string((k - 1) * kPickerCellWidth + 50) + " " + std::to_string(r * kPickerCellHeight + 30);
}

// The script runs out after this, which would end the run at the next poll.
const std::string kTail = "\nwait 100\n";

// Text cells without the blanks and empty cells around them.
std::string trimmed(std::string s) {
  auto blank = [](char ch) { return ch == ' ' || ch == '\0'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

struct MenuRun {
  int code;
  std::string status;  // the 11 cells at row 1, column 49
  Session* c;
};

class Menu : public ::testing::Test {
 protected:
  // Runs the menu once with this script (mode 12 unless told).
  MenuRun run(const std::string& script, int mode = 12) {
    test::HarnessOptions o;
    o.mode = mode;
    h = std::make_unique<test::Harness>(o);
    test::writeSupportFixtures(h->workDir());
    mouseReset(h->ctx());
    showPointer(h->ctx());
    h->script(script + kTail);
    runMenu(h->ctx());
    return {h->ctx().state.commandCode, trimmed(h->ctx().screen.textAt(1, 49, 11)), &h->ctx()};
  }
  std::unique_ptr<test::Harness> h;
};

TEST_F(Menu, RowsGiveTheirCodes) {
  struct Case {
    std::string script;
    int code;
    std::string status;
  } cases[] = {
      {"click " + menuRow(2), 1002, "SAVE"},
      {"click " + menuRow(1), 1001, "LOAD       "},
      {"click " + menuRow(4), 0, "-----------"},
      {"click " + menuRow(19), 0, "-----------"},
      {"click " + menuRow(24), 0, "-----------"},
      {"click " + menuRow(10), 200, "TEXT"},
      {"click " + menuRow(11), 1011, "LINE"},
      {"click " + menuRow(23), 1023, "ZOOM WINDOW"},
      {"click " + menuRow(25), 1025, "QUIT       "},
      {"click 300 100", 1000, ""},     // outside the menu: nothing printed
      {"click 519 100", 1000, ""},     // x 519 is the outline, still outside
      {"click 520 100", 1007, "BLOCK MOVE"},
      {"click right " + menuRow(2), 0, ""},
      {"move " + menuRow(2) + "\npress both\nrelease\nclick right", 0, ""},
      {"move " + menuRow(3) + "\nkey x\nclick right", 0, ""},
  };
  for (const Case& k : cases) {
    MenuRun r = run(k.script);
    EXPECT_EQ(r.code, k.code) << k.script;
    EXPECT_EQ(r.status, trimmed(k.status)) << k.script;
  }
}

TEST_F(Menu, FunctionKeys) {
  struct Case {
    std::string key;
    int code;
    bool grid, hops, labels;
  } cases[] = {
      {"F7", 1099, true, true, true},
      {"F8", 1096, false, false, true},
      {"F9", 1097, false, true, false},
      {"F10", 1098, false, true, true},
  };
  for (const Case& k : cases) {
    MenuRun r = run("move " + menuRow(2) + "\nwait\nkey " + k.key);
    EXPECT_EQ(r.code, k.code) << k.key;
    EXPECT_EQ(r.status, "SAVE") << "the row under the pointer is named: " << k.key;
    EXPECT_EQ(r.c->flags.gridVisible, k.grid) << k.key;
    EXPECT_EQ(r.c->flags.showHops, k.hops) << k.key;
    EXPECT_EQ(r.c->flags.showLabels, k.labels) << k.key;
  }
  // Outside the menu F7 still gives 1099 and prints nothing.
  MenuRun r = run("move 100 100\nwait\nkey F7");
  EXPECT_EQ(r.code, 1099);
  EXPECT_EQ(r.status, "");
}

TEST_F(Menu, EgaRowsAreFourteenPixels) {
  EXPECT_EQ(run("click " + menuRow(2, 14), 9).code, 1002);
  EXPECT_EQ(run("click " + menuRow(25, 14), 9).code, 1025);
  EXPECT_EQ(run("click 580 15", 9).code, 1002);  // row 2 starts at pixel 14
}

TEST_F(Menu, ScreenUnderTheMenuComesBack) {
  test::HarnessOptions o;
  h = std::make_unique<test::Harness>(o);
  Session& c = h->ctx();
  mouseReset(c);
  for (int i = 0; i < 40; ++i) c.screen.line(400 + i, 0, 639 - i, 479, i % 16);
  c.screen.printAt(3, 70, "XYZ");
  const std::vector<uint8_t> before = c.screen.pixels();
  h->script("move " + menuRow(5) + "\nwait 3\nmove " + menuRow(9) + "\nwait 3\nclick right" + kTail);
  runMenu(c);
  EXPECT_EQ(c.state.commandCode, 0);
  EXPECT_TRUE(c.screen.pixels() == before);
}

TEST_F(Menu, HighlightFollowsThePointer) {
  test::HarnessOptions o;
  h = std::make_unique<test::Harness>(o);
  Session& c = h->ctx();
  mouseReset(c);
  // Stop the menu while the pointer is over row 5 (y 64..79) and look.
  h->script("move " + menuRow(5) + "\nwait 3\nscreenshot " + h->workDir() + "/m.png\nclick right" + kTail);
  runMenu(c);
  int w = 0, hh = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(platform::readIndexedPng(h->workDir() + "/m.png", w, hh, px));
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
  EXPECT_EQ(at(520, 64), 14);
  EXPECT_EQ(at(638, 79), 14);
  EXPECT_EQ(at(600, 64), 14);
  EXPECT_EQ(at(519, 64), 15);  // the outline
  EXPECT_EQ(at(639, 200), 15);
  EXPECT_EQ(at(519, 399), 15);
  EXPECT_EQ(at(632, 399), 15);  // right of the entry texts, which are opaque cells
  EXPECT_NE(at(600, 63), 14);   // row 4 not highlighted
}

TEST_F(Menu, ComponentPicker) {
  struct Case {
    std::string script;
    int code, page;
  } cases[] = {
      {"click " + pickerCell(3, 2), 13, 1},
      {"click " + pickerCell(1, 0), 1, 1},
      {"key 3\nclick " + pickerCell(1, 0), 51, 3},
      {"key 8\nclick " + pickerCell(5, 4), 200, 8},  // the same code as TEXT
      {"key 9\nkey 0\nkey a\nclick " + pickerCell(2, 1), 7, 1},
      {"key 2\nkey 5\nclick " + pickerCell(1, 1), 106, 5},
      {"click right", 1008, 1},
      {"key 4\nclick right", 1008, 4},
      {"click 505 10", 1008, 1},   // right of the grid
      {"click 10 300", 1008, 1},   // below it
      {"click 504 299", 25, 1},    // the last pixel of the last cell
      {"move 30 30\npress both\nrelease\nclick " + pickerCell(2, 0), 2, 1},
  };
  for (const Case& k : cases) {
    MenuRun r = run("click " + menuRow(8) + "\n" + k.script);
    EXPECT_EQ(r.code, k.code) << k.script;
    EXPECT_EQ(r.c->state.symbolPage, k.page) << k.script;
    EXPECT_EQ(r.c->state.customPage, 1) << k.script;
  }
}

TEST_F(Menu, CustomPicker) {
  MenuRun r = run("click " + menuRow(9) + "\nclick " + pickerCell(1, 0));
  EXPECT_EQ(r.code, 201);
  r = run("click " + menuRow(9) + "\nkey 8\nclick " + pickerCell(5, 4));
  EXPECT_EQ(r.code, 400);
  EXPECT_EQ(r.c->state.customPage, 8);
  EXPECT_EQ(r.c->state.symbolPage, 1);
  EXPECT_EQ(run("click " + menuRow(9) + "\nclick right").code, 1009);
  EXPECT_EQ(run("click " + menuRow(9) + "\nclick 600 10").code, 1009);
}

TEST_F(Menu, PickerRemembersItsPage) {
  test::HarnessOptions o;
  h = std::make_unique<test::Harness>(o);
  test::writeSupportFixtures(h->workDir());
  Session& c = h->ctx();
  mouseReset(c);
  h->script("click " + menuRow(8) + "\nkey 3\nclick right" + kTail);
  runMenu(c);
  EXPECT_EQ(c.state.commandCode, 1008);
  h->script("click " + menuRow(8) + "\nclick " + pickerCell(2, 0) + kTail);
  runMenu(c);
  EXPECT_EQ(c.state.commandCode, 52);
}

TEST(Picker, ShowsBothHalvesAndSurvivesABadOne) {
  // The build's data folder is hidden, so a half removed here is missing.
  test::StartedProgram p;
  const std::string dir = p.dir();
  test::writeBytes(dir + "/c1-a.mnu", platform::makeMemoryImage(test::solidBlock(504, 152, 9)));
  test::writeBytes(dir + "/c1-b.mnu", platform::makeMemoryImage(test::solidBlock(504, 148, 10)));
  ASSERT_EQ(p.start(""), 0);
  // Page 2: the first half is not a memory image, the second is missing.
  test::writeText(dir + "/c2-a.mnu", "not a picture");
  std::filesystem::remove(dir + "/c2-b.mnu");
  // Page 3: a half that would not fit on the screen, and one too large for the buffer.
  test::writeBytes(dir + "/c3-a.mnu", platform::makeMemoryImage(test::solidBlock(700, 10, 9)));
  test::writeBytes(dir + "/c3-b.mnu", platform::makeMemoryImage(test::solidBlock(504, 160, 10)));
  Session& c = p.ctx();
  c.screen.filledBox(0, 0, 639, 479, 4);  // what was on the screen before
  std::string err;
  p.machine().loadScriptText("click " + menuRow(8) + "\nwait 2\nscreenshot " + dir + "/p1.png\nkey 2\nwait 2\nscreenshot " +
                                 dir + "/p2.png\nkey 3\nwait 2\nscreenshot " + dir + "/p3.png\nclick " + pickerCell(4, 3) +
                                 kTail,
                             err);
  runMenu(c);
  EXPECT_EQ(c.state.commandCode, 69);  // page 3, column 4, row 3
  auto pixel = [&](const std::string& png, int x, int y) {
    int w = 0, hh = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(platform::readIndexedPng(dir + "/" + png, w, hh, px)) << png;
    return px.empty() ? -1 : int(px[size_t(y) * size_t(w) + size_t(x)]);
  };
  EXPECT_EQ(pixel("p1.png", 10, 10), 9);
  EXPECT_EQ(pixel("p1.png", 503, 151), 9);
  EXPECT_EQ(pixel("p1.png", 10, 152), 10);
  EXPECT_EQ(pixel("p1.png", 10, 299), 10);
  for (const char* p : {"p2.png", "p3.png"}) {
    EXPECT_EQ(pixel(p, 10, 10), 0) << p;   // blank, not the old screen
    EXPECT_EQ(pixel(p, 10, 200), 0) << p;
    EXPECT_EQ(pixel(p, 504, 299), 0) << p;
  }
}

TEST(MenuLook, BothScreenModes) {
  // The menu over a drawing, the pointer on row 5 and then moved to row 9,
  // so one highlight was drawn and erased: a golden image per mode.
  for (int mode : {12, 9}) {
    test::HarnessOptions o;
    o.mode = mode;
    test::Harness h(o);
    Session& c = h.ctx();
    mouseReset(c);
    const int cell = c.screen.cellHeight();
    for (int i = 0; i < 20; ++i) c.screen.line(0, i * 17, 639, 340 - i * 17, 1 + i % 14);
    const std::string shot = h.workDir() + "/menu.png";
    h.script("move " + menuRow(5, cell) + "\nwait 2\nmove " + menuRow(9, cell) + "\nwait 2\nscreenshot " + shot +
             "\nclick right" + kTail);
    runMenu(c);
    int w = 0, hh = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(platform::readIndexedPng(shot, w, hh, px));
    platform::Screen shown(platform::Adapter::Vga);
    shown.setMode(mode);
    for (int y = 0; y < hh; ++y)
      for (int x = 0; x < w; ++x) shown.setPixel(x, y, px[size_t(y) * size_t(w) + size_t(x)]);
    EXPECT_TRUE(test::matchesGolden(shown, std::string(VX_TEST_DIR) + "/golden/menu-mode" + std::to_string(mode) + ".png"));
  }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Ctrl+F and a word in the component picker: the symbols whose names hold
// it (taken from the pages 1 and 2 that hold them), as a page of their own
// in the order of their numbers; a click picks the one in its cell. The
// letters mean nothing before Ctrl+F, and a digit turns to a page as ever.
TEST(PickerSearch, AWordFoundOnTwoPagesIsAPageOfItsOwn) {
  test::StartedProgram p;
  const std::string dir = p.dir();
  // Picture pages whose cells are each one colour, by symbol number.
  auto colourOf = [](int code) { return code % 14 + 1; };
  platform::Screen page(platform::Adapter::Vga);
  page.setMode(12);
  for (int n = 1; n <= 8; ++n) {
    for (int cell = 0; cell < 25; ++cell) {
      const int x0 = kPickerCellWidth * (cell % 5), y0 = kPickerCellHeight * (cell / 5);
      page.filledBox(x0, y0, x0 + kPickerCellWidth - 2, y0 + kPickerCellHeight - 2, colourOf((n - 1) * 25 + cell + 1));
    }
    test::writeBytes(dir + "/c" + std::to_string(n) + "-a.mnu", platform::makeMemoryImage(page.capture(0, 0, 503, 151)));
    test::writeBytes(dir + "/c" + std::to_string(n) + "-b.mnu", platform::makeMemoryImage(page.capture(0, 152, 503, 299)));
  }
  test::writeText(dir + "/names.dat",
                  "3 double-acting cylinder\r\n30 filter\r\n31 lubricator\r\n44 Cylinder Valve\r\n"
                  "115 cylinder switch\r\n201 cylinder, custom\r\n");
  ASSERT_EQ(p.start(""), 0);
  Session& c = p.ctx();
  std::string err;
  ASSERT_TRUE(p.machine().loadScriptText(
      "click " + menuRow(8) + "\nkey a\nkey Ctrl+F\ntype CYLinder\nwait 2\nscreenshot " + dir + "/found.png\n" +
          "expect-text 20 2 CYLinder: 3 found\nclick " + pickerCell(2, 0) + kTail,
      err))
      << err;
  runMenu(c);
  EXPECT_EQ(c.state.commandCode, 44);
  int w = 0, hh = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(platform::readIndexedPng(dir + "/found.png", w, hh, px));
  auto cellColour = [&](int i) {
    return int(px[size_t((i / 5) * kPickerCellHeight + 30) * size_t(w) + size_t((i % 5) * kPickerCellWidth + 50)]);
  };
  EXPECT_EQ(cellColour(0), colourOf(3));
  EXPECT_EQ(cellColour(1), colourOf(44));
  EXPECT_EQ(cellColour(2), colourOf(115));
  EXPECT_EQ(cellColour(3), 0);  // no more found

  // The letters alone, Escape after a search, and a digit: the pages as ever.
  ASSERT_TRUE(p.machine().loadScriptText("click " + menuRow(8) + "\nkey a\nclick " + pickerCell(2, 0) + kTail, err));
  runMenu(c);
  EXPECT_EQ(c.state.commandCode, 2);
  ASSERT_TRUE(p.machine().loadScriptText(
      "click " + menuRow(8) + "\nkey Ctrl+F\ntype filt\nkey Esc\nclick " + pickerCell(2, 0) + kTail, err));
  runMenu(c);
  EXPECT_EQ(c.state.commandCode, 2);
  ASSERT_TRUE(p.machine().loadScriptText(
      "click " + menuRow(8) + "\nkey Ctrl+F\ntype filt\nkey 2\nclick " + pickerCell(1, 0) + kTail, err));
  runMenu(c);
  EXPECT_EQ(c.state.commandCode, 26);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// F6 in the side menu shows the pin marks over the drawing; they go with
// the menu, so the picker's page that covers the drawing shows none.
TEST(PinMarks, F6ShowsThemInTheMenuAndThePickerCoversThem) {
  test::HarnessOptions o;
  test::Harness h(o);
  test::writeSupportFixtures(h.workDir());
  Session& c = h.ctx();
  c.view() = {40, 0, 0};
  test::appendNode(c.drawing, -5, 2, 8);
  const render::Pixel p = render::worldToScreen(c.view(), c.geometry, 2, 8);
  mouseReset(c);
  showPointer(c);
  h.script("key F6\nwait 3\nscreenshot menu.png\nclick " + menuRow(8) + "\nwait 3\nscreenshot picker.png\nclick right" +
           kTail);
  runMenu(c);
  EXPECT_TRUE(c.state.pinsShown);
  EXPECT_TRUE(c.machine.overlay().empty());
  auto pixel = [&](const std::string& png) {
    int w = 0, hh = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(platform::readIndexedPng(h.workDir() + "/" + png, w, hh, px)) << png;
    return px.empty() ? -1 : int(px[size_t(p.y) * size_t(w) + size_t(p.x + 2)]);
  };
  EXPECT_EQ(pixel("menu.png"), 12);  // a main-line pin's cross, red
  EXPECT_NE(pixel("picker.png"), 12);
}

}  // namespace
}  // namespace vx
