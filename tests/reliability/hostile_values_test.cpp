// Values the tables cannot hold soundly: numbers beyond single precision,
// views that cannot be drawn, instance numbers that cannot be counted on,
// blocks that would push a position or a checksum past single precision.
// A file holding them is refused (a view alone is replaced by the start-up
// view); a block is rolled back; whatever the tables hold, the writer's
// file loads again, and the grid and the redraw end whatever the view.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "edit/blocks.h"
#include "edit/place.h"
#include "files/block_file.h"
#include "edit/dialogs.h"
#include "files/drawing_file.h"
#include "model/drawing.h"
#include "render/primitives.h"
#include "render/redraw.h"
#include "support/harness.h"

using namespace vx;

namespace {

// One instance of symbol 5 at (2, 3), no nodes or wires: C1 = -11.
std::string oneInstanceFile(const std::string& view = "65.3333333333333,0,0", const std::string& counts = "1,1",
                            const std::string& x = "2", const std::string& scale = "1",
                            const std::string& c1 = "-11") {
  return "150\r\n" + view + "\r\n" + counts + "\r\n5,1,1,15," + x + ",3\r\n" + c1 + "\r\n0\r\n0\r\n0\r\n0\r\n" +
         scale + ",1\r\n\"\"\r\n";
}

bool reloads(const model::Drawing& d) {
  model::Drawing back;
  back.allocate(d.instanceCapacity);
  return files::parseDrawing(files::drawingText(d), back) == files::LoadOutcome::Loaded;
}

}  // namespace

// Values beyond single precision, and last instance numbers that cannot be
// counted on, make the file damaged; the drawing is cleared as for any.
TEST(HostileValues, DrawingFileValuesBeyondTheTablesAreDamage) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      // The stored checksum as infinite as the sum would be.
      {"x = 1e39", oneInstanceFile("65.3333333333333,0,0", "1,1", "1E39", "1", "1E39")},
      {"x = 1e999", oneInstanceFile("65.3333333333333,0,0", "1,1", "1E999", "1", "1E39")},
      {"scale = 1e39", oneInstanceFile("65.3333333333333,0,0", "1,1", "2", "1E39")},
      {"last number 2147483647", oneInstanceFile("65.3333333333333,0,0", "2147483647,1")},
      {"last number 2^24 + 1", oneInstanceFile("65.3333333333333,0,0", "16777217,1")},
      {"last number -1", oneInstanceFile("65.3333333333333,0,0", "-1,1")},
      {"node kind 1e39", "150\r\n65,0,0\r\n0,0\r\n0\r\n1\r\n1E39,0,0\r\n0\r\n0\r\n0\r\n\"\"\r\n"},
      // Each value fits; the running sum of the nodes does not.
      {"node checksum past single precision",
       "150\r\n65,0,0\r\n0,0\r\n0\r\n2\r\n-5,0,3E38\r\n-5,0,3E38\r\n1E39\r\n0\r\n0\r\n\"\"\r\n"},
  };
  for (const Case& k : cases) {
    model::Drawing d;
    d.allocate(15);
    EXPECT_EQ(files::parseDrawing(k.text, d), files::LoadOutcome::Corrupted) << k.what;
    EXPECT_EQ(d.instanceCount + d.nodeCount + d.wireCount, 0) << k.what;
  }
  // The largest number that can be counted on still loads.
  model::Drawing d;
  d.allocate(15);
  EXPECT_EQ(files::parseDrawing(oneInstanceFile("65.3333333333333,0,0", "16777216,1"), d),
            files::LoadOutcome::Loaded);
}

// A view that cannot be drawn is replaced by the start-up view and the rest
// of the file loads; a far but drawable view stays.
TEST(HostileValues, UndrawableViewGivesTheStartUpView) {
  const model::ViewState start = model::startupView();
  struct Case {
    const char* view;
    bool kept;
  } cases[] = {
      {"0,0,0", false},         {"-2,0,0", false},    {"1E39,0,0", false},        {"65,1E39,0", false},
      {"65,0,-1E999", false},   {"1E-35,0,0", false}, {"65,1E31,0", false},       {"65,2097152,0", true},
      {"31.5,1E25,-1E25", true}, {"65,0,0", true},
  };
  for (const Case& k : cases) {
    model::Drawing d;
    d.allocate(15);
    ASSERT_EQ(files::parseDrawing(oneInstanceFile(k.view), d), files::LoadOutcome::Loaded) << k.view;
    EXPECT_EQ(d.instanceCount, 1) << k.view;
    if (k.kept) {
      EXPECT_FALSE(d.view == start) << k.view;
      EXPECT_TRUE(model::soundView(d.view)) << k.view;
    } else {
      EXPECT_TRUE(d.view == start) << k.view;
    }
  }
}

// The grid far from the origin (where a step of 1/8 adds nothing to a
// single-precision coordinate) and the whole redraw end.
TEST(HostileValues, GridAndRedrawEndFarFromTheOrigin) {
  test::HarnessOptions o;
  o.loadLibrary = true;
  test::Harness h(o);
  Session& c = h.ctx();
  const model::ViewState views[] = {{65.33f, 2097152.0f, 2097152.0f},
                                    {65.33f, 1e25f, -1e25f},
                                    {600.0f, -8388608.0f, 16777216.0f},
                                    {9.0f, 1e29f, 1e29f}};
  for (const model::ViewState& v : views) {
    ASSERT_TRUE(model::soundView(v));
    c.drawing.clear();
    c.drawing.view = v;
    test::appendInstance(c.drawing, 5, v.originX + 1, v.originY + 1);
    test::appendNode(c.drawing, -5, v.originX + 1, v.originY + 1);
    test::appendNode(c.drawing, -5, v.originX + 3, v.originY + 2);
    c.drawing.appendWire(1, 2, 11);
    c.flags.gridVisible = true;
    render::redrawAll(c);  // before the mend, the grid's loop stood still here
    EXPECT_EQ(c.flags.renderMode, model::RenderMode::Place);
  }
  // Nodes as far apart as single precision allows: the hop search's cells
  // and the culling still end.
  c.drawing.clear();
  c.drawing.view = model::startupView();
  test::appendNode(c.drawing, -5, 3e38f, -3e38f);
  test::appendNode(c.drawing, -5, -3e38f, 3e38f);
  test::appendNode(c.drawing, -5, 1, -3e38f);
  test::appendNode(c.drawing, -5, 2, 3e38f);
  c.drawing.appendWire(1, 2, 11);
  c.drawing.appendWire(3, 4, 11);
  render::redrawAll(c);
}

// Placing after the last instance number that can be counted on does
// nothing, as with a full table.
TEST(HostileValues, NoPlacementPastTheLastInstanceNumber) {
  for (int last : {model::kMaxInstanceNumber - 1, model::kMaxInstanceNumber}) {
    test::HarnessOptions o;
    o.loadLibrary = true;
    test::Harness h(o);
    Session& c = h.ctx();
    c.drawing.lastInstanceNumber = last;
    h.script("move 200 200\nwait 2\nclick left 200 200\nwait 2\nclick left 260 200\nwait 2\nclick right 200 200\n");
    try {
      edit::placeComponents(c, 5);
    } catch (const platform::QuitRequest&) {
    }
    EXPECT_EQ(c.drawing.instanceCount, model::kMaxInstanceNumber - last) << last;
    EXPECT_EQ(c.drawing.lastInstanceNumber, model::kMaxInstanceNumber) << last;
    EXPECT_TRUE(reloads(c.drawing));
  }
}

// Blocks: a value beyond single precision is damage; a block that fits
// each time but whose second insertion would overflow the running
// checksum, or that needs numbers past the last countable one, is rolled
// back; every drawing left is written and loads again.
TEST(HostileValues, BlocksThatWouldOverflowAreRolledBack) {
  {
    files::Block b;
    b.instances.push_back({5, 1, 1, 15, 0, 0, 1, 12});
    std::string text = files::blockText(b);
    const size_t at = text.find("5,1,1,15,0,0");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, "5,1,1,15,1E39,0");
    files::Block out;
    EXPECT_EQ(files::parseBlock(text, out), files::BlockOutcome::Damaged);
  }
  model::Drawing d;
  d.allocate(15);
  files::Block far;
  far.instances.push_back({5, 1, 1, 15, 2e38f, 0, 1, 12});
  far.nodes.push_back({1, -5, 2e38f, 0});
  files::Block text = far;
  files::Block back;
  ASSERT_EQ(files::parseBlock(files::blockText(text), back), files::BlockOutcome::Read);
  ASSERT_TRUE(edit::insertBlock(d, back, 1, 1));
  const model::Drawing once = d;
  EXPECT_FALSE(edit::insertBlock(d, back, 1, 1)) << "the instance checksum would pass single precision";
  EXPECT_EQ(d.instanceCount, once.instanceCount);
  EXPECT_EQ(d.nodeCount, once.nodeCount);
  EXPECT_EQ(d.lastInstanceNumber, once.lastInstanceNumber);
  EXPECT_TRUE(reloads(d));

  model::Drawing e;
  e.allocate(15);
  e.lastInstanceNumber = model::kMaxInstanceNumber - 1;
  files::Block two;
  two.instances.push_back({5, 1, 1, 15, 0, 0, 1, 12});
  two.instances.push_back({6, 1, 1, 15, 1, 0, 1, 13});
  EXPECT_FALSE(edit::insertBlock(e, two, 0, 0));
  EXPECT_EQ(e.instanceCount, 0);
  two.instances.pop_back();
  EXPECT_TRUE(edit::insertBlock(e, two, 0, 0));
  EXPECT_EQ(e.lastInstanceNumber, model::kMaxInstanceNumber);
  EXPECT_TRUE(reloads(e));
}

// The writer's own guard: tables that would give a file the reader refuses
// are not written, and the old file stays.
TEST(HostileValues, WriterNeverWritesWhatItsReaderRefuses) {
  test::Harness h;
  Session& c = h.ctx();
  test::appendInstance(c.drawing, 5, 2, 3);
  ASSERT_TRUE(files::writable(c.drawing));
  ASSERT_TRUE(files::saveDrawing(c, "PLAN.#00"));
  const std::string old = test::readFile(h.workDir() + "/PLAN.#00");
  struct Case {
    const char* what;
    void (*spoil)(model::Drawing&);
  } cases[] = {
      {"x infinite", [](model::Drawing& d) { d.instances.x[1] = std::numeric_limits<float>::infinity(); }},
      {"checksum infinite", [](model::Drawing& d) { d.instances.x[1] = 3e38f, d.instances.y[1] = -3e38f; }},
      {"last number", [](model::Drawing& d) { d.lastInstanceNumber = model::kMaxInstanceNumber + 1; }},
      {"line end in a text", [](model::Drawing& d) { model::appendRecord(d.textStore, 1, "a\r\nb"); }},
  };
  for (const Case& k : cases) {
    const model::Drawing saved = c.drawing;
    k.spoil(c.drawing);
    EXPECT_FALSE(files::writable(c.drawing)) << k.what;
    h.script("key Enter\n");
    EXPECT_FALSE(files::saveDrawing(c, "PLAN.#00")) << k.what;
    EXPECT_EQ(test::readFile(h.workDir() + "/PLAN.#00"), old) << k.what;
    c.drawing = saved;
  }
}

// Numbers pasted into number fields (Ctrl+F5) that single precision cannot
// hold are refused: the text keeps its height, the zoom factor is none.
TEST(HostileValues, PastedNumbersBeyondSinglePrecisionAreRefused) {
  for (const char* pasted : {"1E39", "-1E39", "9E99"}) {
    SCOPED_TRACE(pasted);
    test::HarnessOptions o;
    o.script = "type T\nkey Down\nkey Ctrl+F5\nkey Enter\n";
    test::Harness h(o);
    Session& c = h.ctx();
    const int r = test::appendInstance(c.drawing, 200, 3, 3, 1, 1, 15, 0.25f);
    c.state.clipboard = pasted;
    edit::editTextAndHeight(c, r);
    EXPECT_EQ(c.drawing.instances.scale[size_t(r)], 0.25f);
    EXPECT_TRUE(reloads(c.drawing));

    h.script("key Ctrl+F5\nkey Enter\n");
    EXPECT_EQ(edit::askZoomFactor(c), 0.0f);
  }
  // A large height that single precision holds is the user's.
  test::HarnessOptions o;
  o.script = "key Down\nkey Ctrl+F5\nkey Enter\n";
  test::Harness h(o);
  Session& c = h.ctx();
  const int r = test::appendInstance(c.drawing, 200, 3, 3, 1, 1, 15, 0.25f);
  c.state.clipboard = "3E38";
  edit::editTextAndHeight(c, r);
  EXPECT_EQ(c.drawing.instances.scale[size_t(r)], 3e38f);
}

// A file far larger than any tables could need (1 GB, sparse) named like a
// drawing or a block is refused after reading only what a drawing could
// hold: as damaged when it starts as a drawing, not inserted as a block.
// The largest drawing the program writes stays well within the bound.
TEST(HostileValues, FilesLargerThanAnyTablesAreRefused) {
  model::Drawing full;
  full.allocate(model::kMaxInstances);
  for (int i = 1; i <= model::kMaxInstances; ++i) {
    test::appendInstance(full, 1 + i % 400, -123456.789f * float(i), 0.000123f * float(i), -1, 4, 15, 0.0625f);
    model::appendRecord(full.textStore, float(i), std::string(20, 'W') + model::kSep1 + std::string(8, 'M'));
  }
  for (int n = 1; n <= full.nodeCapacity(); ++n) test::appendNode(full, -55, -98765.4321f * float(n), 1.0f / float(n));
  for (int w = 1; w <= full.nodeCapacity(); ++w) full.appendWire(w, full.nodeCapacity() + 1 - w, 13);
  EXPECT_LT(files::drawingText(full).size() * 2, files::kLargestFile);

  test::Harness h;
  Session& c = h.ctx();
  for (const char* name : {"HUGE.#00", "HUGE.CIR"}) {
    const std::string path = h.workDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << (name[5] == '#' ? "150\r\n" : "151\r\n-1,0\r\n\"\"\r\n-2,0\r\n-3,0\r\n");
    ASSERT_EQ(truncate(path.c_str(), off_t(1) << 30), 0);
  }
  test::appendInstance(c.drawing, 5, 2, 3);
  const model::Drawing before = c.drawing;
  h.script("click left 320 240\n");
  edit::blockLoad(c, "HUGE.CIR", 2);
  EXPECT_EQ(c.drawing.instanceCount, before.instanceCount);
  h.script("key Enter\n");
  EXPECT_EQ(files::loadDrawingFile(c, "HUGE.#00"), files::LoadOutcome::Corrupted);
  EXPECT_EQ(c.screen.textAt(1, 1, 29), " FILE CORRUPTED, CANNOT LOAD ");
  EXPECT_EQ(c.drawing.instanceCount, 0);

  // The command line's check reads no more of it either.
  const std::string cmd = "'" VX_PROGRAM "' check '" + h.workDir() + "/HUGE.#00' > '" + h.workDir() + "/check.txt' 2>&1";
  const int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) != 0);
  EXPECT_NE(test::readFile(h.workDir() + "/check.txt").find("larger than any drawing could be"), std::string::npos)
      << test::readFile(h.workDir() + "/check.txt");
}
