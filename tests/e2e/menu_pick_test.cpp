// The side menu and the pickers through the whole program, with the real
// support data of the build: a symbol picked from its picture page is
// placed where the user clicks, and the display keys redraw.
#include <gtest/gtest.h>

#include "e2e/e2e.h"
#include "files/drawing_file.h"
#include "host/png_file.h"
#include "machine/screen.h"

namespace vx::test {
namespace {

// Pixels other than colour 0 inside a rectangle of a screenshot.
int inkIn(const std::string& png, int x1, int y1, int x2, int y2) {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  if (!platform::readIndexedPng(png, w, h, px)) return -1;
  int n = 0;
  for (int y = y1; y <= y2 && y < h; ++y)
    for (int x = x1; x <= x2 && x < w; ++x) n += px[size_t(y) * size_t(w) + size_t(x)] != 0;
  return n;
}

TEST(ProgramMenu, PickFromThePicturesAndPlace) {
  ProgramRun r;
  // Page 1, cell column 1 row 0 is symbol 1; custom page 2, column 3 row 1 is 233.
  const int rc = r.run("key Enter\n"
                       "click " + menuRow(8) + "\nwait 3\nscreenshot page1.png\n"
                       "click " + pickerCell(1, 0) + "\nwait 3\n"
                       "click 200 240\nwait 3\nclick right\nwait 3\n"
                       "click " + menuRow(9) + "\nkey 2\nwait 3\nscreenshot custom2.png\n"
                       "click " + pickerCell(3, 1) + "\nwait 3\n"
                       "click 400 100\nwait 3\nclick right\nwait 3\n"
                       "key F9\nwait 3\nkey F8\nwait 3\n"
                       "click " + menuRow(25) + "\nwait 50\n",
                       "", false);
  ASSERT_EQ(rc, 0) << r.output();
  // Each picture half shows symbols.
  EXPECT_GT(inkIn(r.path("page1.png"), 0, 0, 504, 151), 200);
  EXPECT_GT(inkIn(r.path("page1.png"), 0, 152, 504, 299), 200);
  EXPECT_GT(inkIn(r.path("custom2.png"), 0, 0, 504, 299), 200);

  model::Drawing d;
  d.allocate(1365);
  ASSERT_EQ(files::parseDrawing(readFile(r.path("QUIT.###")), d), files::LoadOutcome::Loaded);
  ASSERT_EQ(d.instanceCount, 2);
  EXPECT_EQ(d.instances.symbol[1], 1);
  EXPECT_EQ(d.instances.symbol[2], 233);
  EXPECT_EQ(d.instances.number[2], 2);
  // 200 / (196/3) = 3.061 snaps to 3.0625; (480 - 240) / (196/3) = 3.673 to 3.6875.
  EXPECT_FLOAT_EQ(d.instances.x[1], 3.0625f);
  EXPECT_FLOAT_EQ(d.instances.y[1], 3.6875f);
  EXPECT_GT(d.nodeCount, 0) << "the cylinder's ports became nodes";
}

// The pointer read-out of a command (row 1 from column 62) runs under the
// side menu's left edge; back in the menu nothing of it stays beside it.
TEST(ProgramMenu, NoDigitOfTheReadOutStaysBesideTheMenu) {
  ProgramRun r;
  const int rc = r.run("key Enter\n"
                       "click " + menuRow(8) + "\nwait 3\nclick " + pickerCell(1, 0) + "\nwait 3\n"
                       "click 200 240\nwait 3\nclick right\nwait 3\n"
                       "click " + menuRow(12) + "\nwait 3\nmove 100 100\nwait 5\nmove 0 470\nwait 5\n"
                       "screenshot during.png\nclick right\nwait 20\nscreenshot after.png\n",
                       "", false);
  ASSERT_EQ(rc, 0) << r.output();
  // Columns 62..65 of row 1 (pixels 488..518, left of the menu's frame).
  EXPECT_GT(inkIn(r.path("during.png"), 488, 0, 518, 15), 0) << "the read-out was not shown";
  EXPECT_EQ(inkIn(r.path("after.png"), 488, 0, 518, 15), 0);
}

}  // namespace
}  // namespace vx::test
