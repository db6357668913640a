// Blocks: BLOCK SAVE, BLOCK LOAD in both modes, BLOCK MOVE, and the
// insertion with renumbering, re-keyed records and roll-back.
#include "edit/blocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/block_file.h"
#include "files/drawing_file.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "support/harness.h"

namespace vx::edit {
namespace {

using files::Block;

// A fixture library: symbol 1 is a one-unit line with a pin of kind -5 at
// each end; symbol 2 has a pin of kind -15 at its insertion point and one a
// half unit above. Every other symbol is empty.
void fixtureLibrary(Session& c) {
  auto& lib = c.library;
  const std::vector<int16_t> words = {80, 1280, 0, -400, 0, 0, -400, 1280, 0,  // symbol 1
                                      80, 0, 640, -1200, 0, 0, -1200, 0, 640};  // symbol 2
  for (size_t i = 0; i < words.size(); ++i) lib.shapeWords[i + 1] = words[i];
  lib.symbolStart[1] = 0;
  lib.symbolStart[2] = 9;
  for (int s = 3; s <= model::SymbolLibrary::kStartRows; ++s) lib.symbolStart[size_t(s)] = 18;
}

// 16 pixels per drawing unit, origin (0, 0): drawing (x, y) is pixel
// (16 x, 480 - 16 y) in mode 12.
struct Fixture {
  explicit Fixture(int capacity = 30) : h(options(capacity)) {
    fixtureLibrary(h.ctx());
    h.ctx().view() = {16, 0, 0};
  }
  static test::HarnessOptions options(int capacity) {
    test::HarnessOptions o;
    o.capacity = capacity;
    return o;
  }
  Session& c() { return h.ctx(); }
  model::Drawing& d() { return h.ctx().drawing; }

  // Places an instance as the placement command does: a new row and a
  // drawing in Place mode, which appends its nodes.
  int place(int symbol, float x, float y, int color = 15) {
    auto& dr = d();
    const int i = ++dr.instanceCount;
    ++dr.lastInstanceNumber;
    auto& in = dr.instances;
    in.symbol[size_t(i)] = int16_t(symbol);
    in.flip[size_t(i)] = 1;
    in.rotation[size_t(i)] = 1;
    in.color[size_t(i)] = int16_t(color);
    in.x[size_t(i)] = x;
    in.y[size_t(i)] = y;
    in.scale[size_t(i)] = 1;
    in.number[size_t(i)] = float(dr.lastInstanceNumber);
    c().flags.renderMode = model::RenderMode::Place;
    render::renderInstance(c(), i, symbol, 1, 1, x, y, color);
    return i;
  }
  // Script text that presses at drawing point (x1, y1), drags to (x2, y2)
  // and releases.
  static std::string drag(float x1, float y1, float x2, float y2) {
    return "move " + px(x1) + " " + py(y1) + "\npress left\nmove " + px(x2) + " " + py(y2) + "\nrelease\n";
  }
  static std::string clickAt(float x, float y, const char* button = "left") {
    return "move " + px(x) + " " + py(y) + "\npress " + button + "\nrelease\n";
  }
  static std::string px(float x) { return std::to_string(int(x * 16)); }
  static std::string py(float y) { return std::to_string(int(480 - y * 16)); }
  std::string file(const std::string& name) { return test::readFile(h.workDir() + "/" + name); }
  void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(h.workDir() + "/" + name, std::ios::binary) << text;
  }
  void save(const std::string& name, float x1, float y1, float x2, float y2, float bx, float by) {
    h.script(drag(x1, y1, x2, y2) + clickAt(bx, by));
    d().pinList.clear();
    blockSave(c(), name);
  }
  void loadAt(const std::string& name, float x, float y) {
    h.script(clickAt(x, y));
    blockLoad(c(), name, 2);
  }

  test::Harness h;
};

TEST(BlockSave, PositionsRelativeToTheBasePointAndLoadedAtAnyPoint) {
  Fixture f;
  f.place(1, 12, 15);
  f.save("ONE.CIR", 11, 14, 13, 16, 10, 10);
  const auto lines = test::crlfLines(f.file("ONE.CIR"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "1,1,1,15,2,5");
  EXPECT_EQ(lines[2], "1,1");
  EXPECT_EQ(lines[3], "-1,-17");  // 1 - 1 + 1 - 15 + 2 - 5
  EXPECT_EQ(f.c().flags.renderMode, model::RenderMode::Place);
  EXPECT_EQ(f.c().screen.textAt(1, 1, 28), " Select the Insertion Point ");

  // Mode 1 replaces the drawing and inserts at (0, 0).
  blockLoad(f.c(), "one.cir", 1);
  ASSERT_EQ(f.d().instanceCount, 1);
  EXPECT_EQ(f.d().instances.x[1], 2);
  EXPECT_EQ(f.d().instances.y[1], 5);
  EXPECT_EQ(f.d().instances.number[1], 1);
  EXPECT_EQ(f.d().nodeCount, 2);
  EXPECT_EQ(f.d().nodes.x[2], 3);

  // Mode 2 inserts at the picked point.
  f.c().view() = {16, 90, 90};
  f.loadAt("ONE.CIR", 10, 10);  // the pixel of (10, 10) is now the point (100, 100)
  ASSERT_EQ(f.d().instanceCount, 2);
  EXPECT_EQ(f.d().instances.x[2], 102);
  EXPECT_EQ(f.d().instances.y[2], 105);
  EXPECT_EQ(f.d().instances.number[2], 2);
  EXPECT_EQ(f.d().nodeCount, 4);
  EXPECT_EQ(f.d().nodes.x[4], 103);
  EXPECT_EQ(f.d().nodes.y[4], 105);
}

TEST(BlockSave, MembershipIsStrictAndWiresNeedBothEnds) {
  Fixture f;
  f.place(1, 2, 2);   // inside; nodes 1, 2
  f.place(1, 5, 2);   // inside; nodes 3, 4
  f.place(1, 10, 2);  // outside; nodes 5, 6
  f.place(1, 8, 2);   // on the right border x = 8: not taken; nodes 7, 8
  f.d().appendWire(2, 3, 11);  // inside to inside
  f.d().appendWire(4, 5, 11);  // inside to outside
  f.d().appendWire(6, 7, 11);  // outside to outside
  f.save("W.CIR", 1, 1, 8, 3, 0, 0);
  Block b;
  ASSERT_EQ(files::parseBlock(f.file("W.CIR"), b), files::BlockOutcome::Read);
  ASSERT_EQ(b.instances.size(), 2u);
  ASSERT_EQ(b.nodes.size(), 4u);
  EXPECT_EQ(b.nodes[0].number, 1);
  EXPECT_EQ(b.nodes[3].number, 4);
  ASSERT_EQ(b.wires.size(), 1u);
  EXPECT_EQ(b.wires[0].fromNode, 2);
  EXPECT_EQ(b.wires[0].toNode, 3);
  // The taken instances were drawn in colour 13.
  EXPECT_EQ(f.c().screen.getPixel(2 * 16 + 8, 480 - 2 * 16), 13);
  EXPECT_NE(f.c().screen.getPixel(10 * 16 + 8, 480 - 2 * 16), 13);
}

TEST(BlockSave, CancelledWindowAndEmptyName) {
  Fixture f;
  f.place(1, 2, 2);
  // A right click cancels the window: a block without instances is written.
  f.h.script("move 32 448\npress right\nrelease\n" + Fixture::clickAt(0, 0, "right"));
  blockSave(f.c(), "NONE.CIR");
  EXPECT_EQ(f.file("NONE.CIR"), "151\r\n-1,0\r\n\"\"\r\n-2,0\r\n-3,0\r\n");
  // An empty name writes nothing.
  f.save("", 1, 1, 3, 3, 0, 0);
  EXPECT_EQ(f.c().flags.renderMode, model::RenderMode::Place);
}

TEST(BlockLoad, RenumbersAndRekeysRecordsInOrder) {
  Fixture f;
  // Numbers 3 and 7 with records, and a record of an instance outside.
  f.place(1, 2, 2);
  f.place(2, 4, 2);
  f.d().instances.number[1] = 3;
  f.d().instances.number[2] = 7;
  model::appendRecord(f.d().textStore, 7, "SEVEN");
  model::appendRecord(f.d().textStore, 3, std::string("ACME") + model::kSep1 + "R-100");
  f.save("TWO.CIR", 1, 1, 5, 3, 0, 0);

  f.d().clear();
  f.d().lastInstanceNumber = 40;
  model::appendRecord(f.d().textStore, 1, "ONE");
  f.loadAt("TWO.CIR", 10, 10);
  ASSERT_EQ(f.d().instanceCount, 2);
  EXPECT_EQ(f.d().instances.number[1], 41);
  EXPECT_EQ(f.d().instances.number[2], 42);
  EXPECT_EQ(f.d().lastInstanceNumber, 42);
  EXPECT_EQ(model::recordText(f.d().textStore, 41), std::string("ACME") + model::kSep1 + "R-100");
  EXPECT_EQ(model::recordText(f.d().textStore, 42), "SEVEN");
  EXPECT_EQ(model::recordText(f.d().textStore, 1), "ONE");
  // Records follow the instances' order: 41 before 42.
  EXPECT_LT(*model::findRecord(f.d().textStore, 41), *model::findRecord(f.d().textStore, 42));

  // A second insertion is an independent copy.
  f.loadAt("TWO.CIR", 20, 10);
  ASSERT_EQ(f.d().instanceCount, 4);
  EXPECT_EQ(f.d().instances.number[3], 43);
  EXPECT_EQ(f.d().instances.number[4], 44);
  EXPECT_EQ(f.d().nodeCount, 8);
  EXPECT_EQ(f.d().instances.x[3], 22);
  EXPECT_EQ(model::recordText(f.d().textStore, 44), "SEVEN");
  EXPECT_EQ(model::recordText(f.d().textStore, 42), "SEVEN");
}

TEST(InsertBlock, NodeRowsAndWiresFollowTheFreeRows) {
  model::Drawing d;
  d.allocate(30);
  d.nodeCount = 20;
  d.appendWire(1, 2, 11);
  d.appendWire(2, 3, 11);
  Block b;
  b.instances.push_back({1, 1, 1, 15, 0, 0, 1, 100000});  // a number far beyond 4N
  b.nodes.push_back({5, -5, 0, 0});
  b.nodes.push_back({6, -5, 1, 0});
  b.nodes.push_back({9, -15, 0, 1});
  b.wires.push_back({5, 9, 15});
  b.wires.push_back({6, 5, 11});
  model::appendRecord(b.texts, 100000, "FAR");
  model::appendRecord(b.texts, 8, "NOBODY");  // no such instance in the block
  ASSERT_TRUE(insertBlock(d, b, 1.5f, -2));
  EXPECT_EQ(d.nodeCount, 23);
  EXPECT_EQ(d.nodes.y[23], -1);
  EXPECT_EQ(d.nodes.kind[23], -15);
  EXPECT_EQ(d.wireCount, 4);
  EXPECT_EQ(d.wires.fromNode[3], 21);
  EXPECT_EQ(d.wires.toNode[3], 23);
  EXPECT_EQ(d.wires.lineClass[3], 15);
  EXPECT_EQ(d.wires.fromNode[4], 22);
  EXPECT_EQ(d.wires.toNode[4], 21);
  EXPECT_EQ(model::recordText(d.textStore, 1), "FAR");
  EXPECT_EQ(d.textStore.str().find("NOBODY"), std::string::npos);
  EXPECT_TRUE(d.consistent());
}

TEST(BlockLoad, RefusedBlocksLeaveTheDrawingExactlyAsBefore) {
  Fixture f(3);  // 3 instances, 12 nodes, 12 wires
  f.place(1, 2, 2);
  f.place(1, 5, 2);
  f.d().appendWire(2, 3, 11);
  model::appendRecord(f.d().textStore, 1, "KEEP");
  f.save("PAIR.CIR", 1, 1, 7, 3, 0, 0);
  const std::string before = files::drawingText(f.d());

  // Too big: two more instances do not fit beside the two there.
  f.loadAt("PAIR.CIR", 10, 10);
  EXPECT_EQ(files::drawingText(f.d()), before);

  // Damaged: a dx changed by 2.
  auto lines = test::crlfLines(f.file("PAIR.CIR"));
  lines[1] = "1,1,1,15,4,2";
  std::string damaged;
  for (const auto& l : lines) damaged += l + "\r\n";
  f.writeFile("BAD.CIR", damaged);
  f.d().instanceCount = 1;  // room for the block now, were it whole
  f.d().nodeCount = 2;
  f.d().wireCount = 0;
  const std::string smaller = files::drawingText(f.d());
  f.loadAt("BAD.CIR", 10, 10);
  EXPECT_EQ(files::drawingText(f.d()), smaller);

  // A drawing file chosen as a block, and a missing file.
  ASSERT_TRUE(files::saveDrawing(f.c(), "PLAN.#00"));
  f.loadAt("PLAN.#00", 10, 10);
  EXPECT_EQ(files::drawingText(f.d()), smaller);
  f.loadAt("GONE.CIR", 10, 10);
  EXPECT_EQ(files::drawingText(f.d()), smaller);

  // A right click at the insertion point cancels.
  f.h.script(Fixture::clickAt(10, 10, "right"));
  blockLoad(f.c(), "PAIR.CIR", 2);
  EXPECT_EQ(files::drawingText(f.d()), smaller);

  // In mode 1 a refused block leaves an empty drawing (text store kept).
  blockLoad(f.c(), "BAD.CIR", 1);
  EXPECT_EQ(f.d().instanceCount + f.d().nodeCount + f.d().wireCount + f.d().lastInstanceNumber, 0);
  EXPECT_EQ(model::recordText(f.d().textStore, 1), "KEEP");
}

TEST(BlockMove, MovesInstancesAndTheirNodesAndStretchesWires) {
  Fixture f;
  f.place(1, 2, 2);   // nodes 1 (2,2), 2 (3,2)
  f.place(1, 10, 5);  // outside; nodes 3 (10,5), 4 (11,5)
  f.d().appendWire(2, 3, 11);
  f.h.script(Fixture::drag(1, 1, 4, 3) + Fixture::drag(6, 6, 7, 6));
  f.d().pinList.clear();
  blockMove(f.c());
  EXPECT_EQ(f.d().instances.x[1], 3);
  EXPECT_EQ(f.d().instances.y[1], 2);
  EXPECT_EQ(f.d().nodes.x[1], 3);
  EXPECT_EQ(f.d().nodes.x[2], 4);
  EXPECT_EQ(f.d().instances.x[2], 10);
  EXPECT_EQ(f.d().nodes.x[3], 10);
  EXPECT_EQ(f.d().nodes.x[4], 11);
  EXPECT_EQ(f.d().wires.fromNode[1], 2);
  EXPECT_EQ(f.d().wires.toNode[1], 3);
  EXPECT_EQ(f.c().flags.renderMode, model::RenderMode::Place);
  EXPECT_EQ(f.c().screen.textAt(1, 1, 26), " Select the Starting Point");
}

TEST(BlockMove, PinWithoutNodeIsIgnored) {
  Fixture f;
  f.place(1, 2, 2);
  f.d().nodes.x[2] = 50;  // the second pin no longer finds its node
  f.h.script(Fixture::drag(1, 1, 4, 3) + Fixture::drag(6, 6, 6, 7));
  f.d().pinList.clear();
  blockMove(f.c());
  EXPECT_EQ(f.d().nodes.y[1], 3);
  EXPECT_EQ(f.d().nodes.y[2], 2);  // not moved, and no row 0 touched
  EXPECT_EQ(f.d().nodes.x[0], 0);
}

TEST(InsertBlock, EveryTableMustHaveRoomForItsSection) {
  // Capacity 2: 2 instances, 8 nodes, 8 wires; the drawing uses 1, 6 and 5.
  struct Case {
    const char* what;
    int instances, nodes, wires;
    bool fits;
  } cases[] = {
      {"exactly full", 1, 2, 3, true},
      {"one instance too many", 2, 0, 0, false},
      {"one node too many", 1, 3, 0, false},
      {"one wire too many", 0, 2, 4, false},
  };
  for (const auto& k : cases) {
    model::Drawing d;
    d.allocate(2);
    d.instanceCount = 1;
    d.instances.symbol[1] = 1;
    d.nodeCount = 6;
    for (int i = 0; i < 5; ++i) d.appendWire(1, 2, 11);
    d.lastInstanceNumber = 5;
    d.textStore = "T";
    Block b;
    for (int i = 0; i < k.instances; ++i) b.instances.push_back({1, 1, 1, 15, 0, 0, 1, float(i + 1)});
    for (int i = 0; i < k.nodes; ++i) b.nodes.push_back({double(i + 1), -5, 0, 0});
    for (int i = 0; i < k.wires; ++i) b.wires.push_back({1, 2, 11});
    model::appendRecord(b.texts, 1, "R");
    const model::Drawing before = d;
    EXPECT_EQ(insertBlock(d, b, 0, 0), k.fits) << k.what;
    if (k.fits) {
      EXPECT_EQ(d.instanceCount, 2) << k.what;
      EXPECT_EQ(d.nodeCount, 8) << k.what;
      EXPECT_EQ(d.wireCount, 8) << k.what;
      EXPECT_TRUE(d.consistent()) << k.what;
    } else {
      EXPECT_EQ(d.instanceCount, before.instanceCount) << k.what;
      EXPECT_EQ(d.nodeCount, before.nodeCount) << k.what;
      EXPECT_EQ(d.wireCount, before.wireCount) << k.what;
      EXPECT_EQ(d.lastInstanceNumber, before.lastInstanceNumber) << k.what;
      EXPECT_EQ(d.textStore, before.textStore) << k.what;
    }
  }
}

TEST(BlockSave, FailedWriteShowsAMessage) {
  Fixture f;
  f.place(1, 2, 2);
  std::filesystem::create_directory(f.h.workDir() + "/DIR.CIR");
  std::ofstream(f.h.workDir() + "/DIR.CIR/x") << "x";
  f.h.script(Fixture::drag(1, 1, 4, 3) + Fixture::clickAt(0, 0) + "key x\n");
  f.d().pinList.clear();
  blockSave(f.c(), "DIR.CIR");
  EXPECT_NE(f.c().screen.textAt(1, 1, 80).find("DIR.CIR"), std::string::npos) << f.c().screen.textAt(1, 1, 80);
  EXPECT_EQ(f.c().screen.textColor(), 15);
  EXPECT_EQ(f.c().flags.renderMode, model::RenderMode::Place);
  EXPECT_TRUE(std::filesystem::is_directory(f.h.workDir() + "/DIR.CIR"));
}

}  // namespace
}  // namespace vx::edit
