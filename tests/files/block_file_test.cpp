// The block file: exact lines, section markers, checksums, refusals.
#include "files/block_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/drawing_file.h"
#include "model/drawing.h"
#include "model/numtext.h"
#include "support/blocks.h"
#include "support/harness.h"

namespace vx::files {
namespace {

using test::twoInstanceBlock;

TEST(BlockFile, OneInstanceExample) {
  Block b;
  b.instances.push_back({5, 1, 1, 15, 0, 0, 1, 12});
  const auto lines = test::crlfLines(blockText(b));
  // The eight instance fields add up to 35 while the marker holds -10, so the checksum is not
  // their plain total. Scale and number go on a second line. Sections without entries still write
  // their marker, with sum 0.
  const std::vector<std::string> expected = {"151", "5,1,1,15,0,0", "1,12", "-1,-10", "\"\"", "-2,0", "-3,0"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(b.computed[0], -10);
}

TEST(BlockFile, RoundTripKeepsEveryValue) {
  Block b = twoInstanceBlock();
  const std::string text = blockText(b);
  Block r;
  ASSERT_EQ(parseBlock(text, r), BlockOutcome::Read);
  ASSERT_EQ(r.instances.size(), 2u);
  EXPECT_EQ(r.instances[1].symbol, 51);
  EXPECT_EQ(r.instances[1].flip, -1);
  // The value is written as -.100000001490116, which has enough digits to give the same float
  // back, so an exact comparison holds.
  EXPECT_EQ(r.instances[1].dy, -0.1f);
  EXPECT_EQ(r.instances[1].scale, 0.5f);
  EXPECT_EQ(r.instances[1].number, 7);
  EXPECT_EQ(r.texts, b.texts);  // a double quote inside a text survives
  ASSERT_EQ(r.nodes.size(), 3u);
  EXPECT_EQ(r.nodes[2].number, 9);
  EXPECT_EQ(r.nodes[1].kind, -15);
  ASSERT_EQ(r.wires.size(), 2u);
  EXPECT_EQ(r.wires[1].lineClass, 15);
  EXPECT_EQ(blockText(r), text);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r.stored[k], b.computed[k]);
}

TEST(BlockFile, StrayValuesBeforeEntriesAreSkippedSingly) {
  Block b = twoInstanceBlock();
  auto lines = test::crlfLines(blockText(b));
  // A 0 and a -7 in the instance section, a -1 in the node section, a 0 in the wires.
  lines.insert(lines.begin() + 1, "0,-7");
  // The first insertion moved the later lines down by one, so index 8 is now the first node line.
  // A -1 closes only the instance section; among the nodes, whose marker is -2, it is a stray
  // value.
  lines.insert(lines.begin() + 8, "-1");
  lines.insert(lines.end() - 1, "0");
  Block r;
  // Strays must also stay out of the checksums: counting the -7 would make the instance sum
  // disagree with its marker.
  ASSERT_EQ(parseBlock(test::joinCrlfLines(lines), r), BlockOutcome::Read) << test::joinCrlfLines(lines);
  EXPECT_EQ(r.instances.size(), 2u);
  EXPECT_EQ(r.nodes.size(), 3u);
  EXPECT_EQ(r.wires.size(), 2u);
}

// The marker line with its checksum moved by delta (to keep a changed entry's sum right).
std::string shiftedMarker(const std::string& marker, double delta) {
  // The marker must contain a comma; the text after it is the sum. With a delta of 396, "-1,-10"
  // becomes "-1,386".
  const size_t comma = marker.find(',');
  const float sum = float(model::numericValue(marker.substr(comma + 1)) + delta);
  return marker.substr(0, comma + 1) + model::writeFormat(sum);
}

TEST(BlockFile, DamagedAndForeignFilesAreRefused) {
  Block b = twoInstanceBlock();
  const auto lines = test::crlfLines(blockText(b));
  // lines: 0 version, 1-4 instances, 5 "-1,C1", 6 texts, 7-9 nodes, 10 "-2,C2",
  // 11-14 wires, 15 "-3,C3".
  struct Case {
    const char* what;
    size_t line;
    std::string text;
    size_t marker;  // 0: none
    double delta;
    BlockOutcome outcome;
  } cases[] = {
      {"dx changed by 2", 3, "51,-1,2,14,4.5,-.100000001490116", 0, 0, BlockOutcome::Damaged},
      {"node dx changed", 7, "5,-5,1.25,0", 0, 0, BlockOutcome::Damaged},
      {"wire end changed", 11, "6,9", 0, 0, BlockOutcome::Damaged},
      {"a drawing file", 0, "150", 0, 0, BlockOutcome::NotBlock},
      {"symbol 401 with its sum", 1, "401,1,1,15,0,0", 5, 396, BlockOutcome::Damaged},
      {"wire to a node not in the block", 11, "5,10", 15, -1, BlockOutcome::Damaged},
      {"marker without its sum", 15, "-3", 0, 0, BlockOutcome::Damaged},
      {"dx changed with its sum", 3, "51,-1,2,14,4.5,-.100000001490116", 5, 2, BlockOutcome::Read},
  };
  for (auto& k : cases) {
    auto changed = lines;
    changed[k.line] = k.text;
    if (k.marker) changed[k.marker] = shiftedMarker(lines[k.marker], k.delta);
    Block r;
    EXPECT_EQ(parseBlock(test::joinCrlfLines(changed), r), k.outcome) << k.what << "\n" << test::joinCrlfLines(changed);
  }
  // A file cut short anywhere is damaged.
  for (size_t n = 1; n < lines.size(); ++n) {
    // Even the version line alone (n = 1) counts as damaged and not as foreign, because 151
    // already identifies a block. An empty text, by contrast, is NotBlock.
    Block r;
    EXPECT_EQ(parseBlock(test::joinCrlfLines(std::vector<std::string>(lines.begin(), lines.begin() + long(n))), r),
              BlockOutcome::Damaged)
        << n << " lines";
  }
}

TEST(BlockFile, DrawingFileIsNotABlock) {
  model::Drawing d;
  d.allocate(15);
  d.instanceCount = 1;
  d.instances.symbol[1] = 5;
  d.instances.flip[1] = d.instances.rotation[1] = 1;
  Block r;
  EXPECT_EQ(parseBlock(drawingText(d), r), BlockOutcome::NotBlock);
  EXPECT_EQ(parseBlock("", r), BlockOutcome::NotBlock);
}

TEST(BlockFile, TextRecordsParsedInOrder) {
  const char s17 = model::kRecStart, s18 = model::kKeyEnd, s19 = model::kTextStart, s20 = model::kRecEnd;
  struct Case {
    // The inputs start from std::string() because a char plus a literal, as in s17 + " 3", would
    // be pointer arithmetic and not joined text.
    std::string texts;
    // A body runs from kTextStart through kRecEnd, both included, so the junk before kTextStart is
    // dropped. keyText keeps the key as written, with its leading blank: " 12" beside the number
    // 12.
    std::vector<BlockRecord> records;
  } cases[] = {
      {"", {}},
      {std::string() + s17 + " 3" + s18 + s19 + "A" + s20 + s17 + " 12" + s18 + "junk" + s19 + "B" + s20,
       {{3, std::string() + s19 + "A" + s20, " 3"}, {12, std::string() + s19 + "B" + s20, " 12"}}},
      // The second record lacks its character 20: parsing ends there.
      {std::string() + s17 + " 3" + s18 + s19 + "A" + s20 + s17 + " 4" + s18 + s19 + "B",
       {{3, std::string() + s19 + "A" + s20, " 3"}}},
  };
  for (const auto& k : cases) {
    const auto got = parseBlockTexts(k.texts);
    ASSERT_EQ(got.size(), k.records.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].oldNumber, k.records[i].oldNumber);
      EXPECT_EQ(got[i].body, k.records[i].body);
      EXPECT_EQ(got[i].keyText, k.records[i].keyText);
    }
  }
}

}  // namespace
}  // namespace vx::files
