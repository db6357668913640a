// Drawing tables: capacity rule, row deletion, text store records.
#include <gtest/gtest.h>

#include "model/drawing.h"

using namespace vx::model;

// Checks the drawing's tables on their own, without a screen: how many instances fit in the free
// memory, how wire rows follow when nodes or wires go, and how keyed records and pin lists are
// read. Wire rows count from 1, and the tables are allocated before wires are appended.
TEST(Capacity, RuleAndClamp) {
  // The count is (free - 100000) / 92 rounded down; below 15 it becomes 0, above 1365 it stays
  // 1365.
  struct Case { int64_t freeBytes; int n; } cases[] = {
      {100000 + 92 * 15, 15}, {100000 + 92 * 15 - 1, 0}, {100000 + 92 * 14, 0},
      {100000 + 92 * 1365, 1365}, {100000 + 92 * 2000, 1365}, {655360, 6036 > 1365 ? 1365 : 6036}, {0, 0}};
  for (auto& k : cases) EXPECT_EQ(instanceCapacityFor(k.freeBytes), k.n) << k.freeBytes;
}

TEST(Drawing, DeletingANodeRenumbersWireEnds) {
  Drawing d;
  d.allocate(15);
  d.nodeCount = 10;
  d.appendWire(9, 4, 11);
  d.appendWire(1, 2, 11);
  // Ends above row 3 drop by one, 9 to 8 and 4 to 3; ends 1 and 2 stay.
  d.deleteNodeRow(3);
  EXPECT_EQ(d.nodeCount, 9);
  EXPECT_EQ(d.wires.fromNode[1], 8);
  EXPECT_EQ(d.wires.toNode[1], 3);
  EXPECT_EQ(d.wires.fromNode[2], 1);
  EXPECT_EQ(d.wires.toNode[2], 2);
}

TEST(Drawing, MarkedWiresGoInOnePass) {
  Drawing d;
  d.allocate(15);
  d.nodeCount = 4;
  for (int i = 0; i < 4; ++i) d.appendWire(1, 2, 11 + i);
  // A from-node of -1 marks a wire for removal; the survivors close up in their old order.
  d.wires.fromNode[2] = -1;
  d.wires.fromNode[3] = -1;
  d.removeMarkedWires();
  ASSERT_EQ(d.wireCount, 2);
  EXPECT_EQ(d.wires.lineClass[1], 11);
  EXPECT_EQ(d.wires.lineClass[2], 14);
}

TEST(TextStore, RecordsOfOneAndTwelveKeptApart) {
  std::string store;
  appendRecord(store, 1, "ONE");
  appendRecord(store, 12, "TWELVE");
  appendRecord(store, 120, "X");
  EXPECT_EQ(recordText(store, 12), "TWELVE");
  EXPECT_EQ(recordText(store, 1), "ONE");
  EXPECT_EQ(recordText(store, 7), "");
  EXPECT_TRUE(removeRecord(store, 12));
  EXPECT_EQ(recordText(store, 1), "ONE");
  EXPECT_EQ(recordText(store, 120), "X");
  EXPECT_EQ(recordText(store, 12), "");
  // The closing mark keeps key 1 from matching inside 12 or 120.
  EXPECT_EQ(recordKey(12), std::string("\x11 12\x12"));
}

TEST(TextStore, SplitFields) {
  std::string t = std::string("ACME") + kSep1 + "74LS00";
  auto f = splitFields(t, 2);
  EXPECT_EQ(f[0], "ACME");
  EXPECT_EQ(f[1], "74LS00");
  auto g = splitFields(std::string("S1") + kSep1 + "C" + kSep2 + "A", 3);
  EXPECT_EQ(g[2], "A");
}

TEST(Drawing, PinListRows) {
  // Placeholders 0, rows beyond the node table and repeats name nothing more.
  EXPECT_EQ(pinListRows(" 12 0 3 12 21 3", 20), (std::vector<int>{3, 12}));
  // Rows come back ascending, and the limit itself is still valid.
  EXPECT_EQ(pinListRows(" 20 1", 20), (std::vector<int>{1, 20}));
  EXPECT_TRUE(pinListRows("", 20).empty());
  EXPECT_TRUE(pinListRows(" 0 0", 20).empty());
}
