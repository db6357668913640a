// The drawing file: exact lines, checksums, the reader's partial resets,
// damaged files, failed saves, and byte-identical round trips.
#include "files/drawing_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/numtext.h"
#include "support/harness.h"

namespace vx::files {
namespace {

namespace fs = std::filesystem;
using model::Drawing;

// Drawings are built in memory, turned into file text with drawingText, changed either before
// writing or line by line afterwards, and read into a second drawing with parseDrawing. The
// outcome, the counts and the surviving fields then show how far the reader got and what it reset.
// The target is usually given contents first, so that an emptied table can be told from one that
// was not touched. The last group goes through real files in the harness's work folder, where
// failures also put a message on the screen and wait for a key.
Drawing sized(int n = 20) {
  Drawing d;
  d.allocate(n);
  return d;
}

// Arguments follow the order of an instance line in the file, with the position after the colour;
// appendInstance wants the position right after the symbol.
void addInstance(Drawing& d, int symbol, int flip, int rotation, int color, float x, float y, float scale = 1) {
  test::appendInstance(d, symbol, x, y, flip, rotation, color, scale);
}

void addNode(Drawing& d, float kind, float x, float y) { test::appendNode(d, kind, x, y); }

// Writes the row without checking room or ends, so the caller stays within the capacity. The count
// is raised first because rows start at 1.
void addWire(Drawing& d, int from, int to, int lineClass) {
  const int i = ++d.wireCount;
  d.wires.fromNode[i] = int16_t(from);
  d.wires.toNode[i] = int16_t(to);
  d.wires.lineClass[i] = int16_t(lineClass);
}

// A drawing with a bit of everything: fractions that are not exact in
// binary, negative coordinates, records with every control character.
Drawing richDrawing() {
  Drawing d = sized();
  d.view = {23.75f, -1.1f, 0.3f};
  addInstance(d, 5, 1, 1, 15, 2, 3);
  addInstance(d, 200, -1, 3, 9, -0.1f, 12.34567f, 0.25f);
  addInstance(d, 27, 1, 4, 14, 100.03125f, -7.5f);
  addNode(d, -5, 2.5f, 3);
  addNode(d, -15, 1.9f, 3.125f);
  addNode(d, -55, -0.1f, 12.1f);
  addWire(d, 1, 2, 11);
  addWire(d, 3, 1, 13);
  // Higher than the three instances present, so a reader that derived it from the instance count
  // would be caught.
  d.lastInstanceNumber = 17;
  model::appendRecord(d.textStore, 1, std::string("ACME") + model::kSep1 + "R-100");
  model::appendRecord(d.textStore, 2, std::string("A") + model::kSep1 + "B" + model::kSep2 + "C");
  return d;
}

TEST(DrawingFile, EmptyDrawingLines) {
  Drawing d = sized();
  d.lastInstanceNumber = 4;
  // After the version and the view comes "4,0": the last number given, then the instance count.
  // The five zeros are the instance checksum, the node count and its checksum, and the wire count
  // and its checksum; the quoted text closes the file.
  EXPECT_EQ(drawingText(d), "150\r\n65.3333358764648,0,0\r\n4,0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\"\"\r\n");
}

TEST(DrawingFile, InstanceChecksumExample) {
  Drawing d = sized();
  addInstance(d, 5, 1, 1, 15, 2, 3);
  const auto lines = test::crlfLines(drawingText(d));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[2], "1,1");
  EXPECT_EQ(lines[3], "5,1,1,15,2,3");
  // 5 - 15 + 2 - 3 = -11: symbol less colour, plus x, less y. Flip and rotation are both 1 here
  // and cancel out.
  EXPECT_EQ(lines[4], "-11");
  EXPECT_EQ(lines[8], "0");    // C3
  EXPECT_EQ(lines[9], "1,1");  // scale, number
  EXPECT_EQ(lines[10], "\"\"");
}

TEST(DrawingFile, SumsAreKeptInSinglePrecision) {
  Drawing d = sized();
  addInstance(d, 1, 1, 1, 0, 0.1f, 0);
  addInstance(d, 1, 1, 1, 0, 0.2f, 0);
  addNode(d, -5, 0, 0.1f);
  const auto lines = test::crlfLines(drawingText(d));
  // 1 + 0.1f, then 2 + 0.2f added to that single-precision sum.
  const float c1 = float(double(float(1 + double(0.1f))) + 1 + double(0.2f));
  // The sum is rounded to single precision after each row; one kept in double and rounded at the
  // end could print other digits.
  EXPECT_EQ(lines[5], model::writeFormat(c1));
  // A node adds its kind and its y; x is 0 here and contributes nothing.
  EXPECT_EQ(lines[8], model::writeFormat(float(-5 + double(0.1f))));
}

TEST(DrawingFile, StoredChecksumComparedAfterRounding) {
  Drawing d = sized();
  addInstance(d, 5, 1, 1, 15, 2, 3);
  const auto lines = test::crlfLines(drawingText(d));
  struct Case {
    const char* line;
    float y;
    LoadOutcome outcome;
  } cases[] = {
      {"5,1,1,15,2,3.25", 3.25f, LoadOutcome::Loaded},    // -11.25 rounds to -11
      {"5,1,1,15,2,5", 5, LoadOutcome::Corrupted},        // -13
      {"5,1,1,15,2,3.5", 3.5f, LoadOutcome::Corrupted},   // -11.5 rounds to even, -12
      {"5,1,1,15,2.5,3", 3, LoadOutcome::Corrupted},      // -10.5 rounds to even, -10
  };
  // Only the instance line is changed and the stored checksum stays -11, so each case turns on
  // what the new values sum to. Halves go to the even neighbour, which makes both -11.5 and -10.5
  // miss it.
  for (const auto& k : cases) {
    Drawing e = sized();
    // Cleared so that the zoom checked below can only have come from the file.
    e.view = {};
    auto changed = lines;
    changed[3] = k.line;
    EXPECT_EQ(parseDrawing(test::joinCrlfLines(changed), e), k.outcome) << k.line;
    if (k.outcome == LoadOutcome::Loaded) {
      EXPECT_EQ(e.instanceCount, 1);
      EXPECT_EQ(e.instances.y[1], k.y);
    } else {
      EXPECT_EQ(e.instanceCount, 0);
      EXPECT_EQ(e.lastInstanceNumber, 0);
      EXPECT_EQ(e.view.zoom, d.view.zoom);  // the view read from the file stays
    }
  }
}

TEST(DrawingFile, OtherVersionsAndEmptyFilesLeaveTheDrawingAlone) {
  const Drawing before = richDrawing();
  for (const std::string& text : {std::string("151\r\n0,0,0\r\n"), std::string(""), std::string("149\r\n"),
                                 std::string("\"text\"\r\n")}) {
    Drawing d = before;
    EXPECT_EQ(parseDrawing(text, d), LoadOutcome::NotDrawing) << text;
    // Comparing the whole text covers view, counts, rows and records at once.
    EXPECT_EQ(drawingText(d), drawingText(before));
  }
}

TEST(DrawingFile, CountsBeyondCapacityResetOnlyWhatWasRead) {
  // Capacity 2: 2 instances, 8 nodes, 8 wires. The drawing in memory has
  // 1 instance, 3 nodes and 2 wires before each read.
  Drawing big = sized(10);
  for (int i = 0; i < 3; ++i) addInstance(big, 5, 1, 1, 15, float(i), 0);
  for (int i = 0; i < 9; ++i) addNode(big, -5, float(i), 0);
  for (int i = 0; i < 9; ++i) addWire(big, 1, 2, 11);
  struct Case {
    int instances, nodes, wires;
    int expectInstances, expectLast, expectNodes, expectWires;
  } cases[] = {
      {3, 0, 0, 0, 0, 3, 2},  // too many instances: nodes and wires keep their counts
      {2, 9, 0, 0, 0, 0, 0},  // too many nodes: the old wires would name lost nodes, so they go too
      {2, 8, 9, 0, 0, 0, 0},  // too many wires: all four counts 0
  };
  for (const auto& k : cases) {
    // The file is made by lowering the counts of the larger drawing, so just the first rows are
    // written and the checksums agree with them. Size is then the only thing wrong.
    Drawing file = big;
    file.instanceCount = k.instances;
    file.nodeCount = k.nodes;
    file.wireCount = k.wires;
    // Must not survive in the target: once the instances are read or refused, the last number is 0
    // in each case.
    file.lastInstanceNumber = 33;
    Drawing d = sized(2);
    d.view = {};
    addInstance(d, 7, 1, 1, 15, 1, 1);
    addNode(d, -5, 0, 0);
    addNode(d, -5, 1, 0);
    addNode(d, -5, 2, 0);
    addWire(d, 1, 2, 11);
    addWire(d, 2, 3, 11);
    // The text is the last item in the file and reading stops before it, so the old store stays.
    d.textStore = "kept";
    // The trace number packs the three counts: 290 is 2 instances, 9 nodes and no wires.
    SCOPED_TRACE(k.instances * 100 + k.nodes * 10 + k.wires);
    EXPECT_EQ(parseDrawing(drawingText(file), d), LoadOutcome::TooLarge);
    EXPECT_EQ(d.instanceCount, k.expectInstances);
    EXPECT_EQ(d.lastInstanceNumber, k.expectLast);
    EXPECT_EQ(d.nodeCount, k.expectNodes);
    EXPECT_EQ(d.wireCount, k.expectWires);
    EXPECT_EQ(d.textStore, "kept");
    EXPECT_EQ(d.view.zoom, file.view.zoom);
    EXPECT_TRUE(d.consistent());
  }
}

TEST(DrawingFile, SaveLoadSaveIsByteIdentical) {
  const Drawing d = richDrawing();
  const std::string first = drawingText(d);
  Drawing e = sized();
  ASSERT_EQ(parseDrawing(first, e), LoadOutcome::Loaded);
  // Equal text is the stronger check for the format; the loops below add that each value comes
  // back bit for bit, which needs enough printed digits for fractions such as -0.1f.
  EXPECT_EQ(drawingText(e), first);
  EXPECT_EQ(e.textStore, d.textStore);
  EXPECT_EQ(e.view, d.view);
  EXPECT_EQ(e.lastInstanceNumber, 17);
  for (int i = 1; i <= d.instanceCount; ++i) {
    EXPECT_EQ(e.instances.x[i], d.instances.x[i]);
    EXPECT_EQ(e.instances.y[i], d.instances.y[i]);
    EXPECT_EQ(e.instances.scale[i], d.instances.scale[i]);
    EXPECT_EQ(e.instances.number[i], d.instances.number[i]);
  }
  for (int i = 1; i <= d.nodeCount; ++i) EXPECT_EQ(e.nodes.x[i], d.nodes.x[i]);
  for (int i = 1; i <= d.wireCount; ++i) EXPECT_EQ(e.wires.lineClass[i], d.wires.lineClass[i]);
}

TEST(DrawingFile, TextWithDoubleQuotesLoadsWhole) {
  Drawing d = sized();
  addInstance(d, 200, 1, 1, 15, 0, 0, 0.25f);
  // The quotes are written as they are inside a quoted field, and one stands at the very end. A
  // reader that stopped at the first inner quote would lose the rest of the record.
  model::appendRecord(d.textStore, 1, "a \"quoted\" word, and \"");
  const std::string text = drawingText(d);
  Drawing e = sized();
  ASSERT_EQ(parseDrawing(text, e), LoadOutcome::Loaded);
  EXPECT_EQ(e.textStore, d.textStore);
  EXPECT_EQ(drawingText(e), text);
}

TEST(DrawingFile, AgreeingChecksumsButBrokenValuesAreDamaged) {
  struct Case {
    const char* what;
    void (*damage)(Drawing&);
  } cases[] = {
      {"symbol 0", [](Drawing& d) { d.instances.symbol[1] = 0; }},
      {"symbol 401", [](Drawing& d) { d.instances.symbol[2] = 401; }},
      {"wire end beyond the nodes", [](Drawing& d) { d.wires.toNode[1] = 4; }},
      {"wire end 0", [](Drawing& d) { d.wires.fromNode[2] = 0; }},
      {"negative instance count", [](Drawing& d) { d.instanceCount = -1; }},
      {"negative node count", [](Drawing& d) {
         // The wires go as well, since they would name nodes outside a negative count and be a
         // second fault.
         d.nodeCount = -2;
         d.wireCount = 0;
       }},
      {"negative wire count", [](Drawing& d) { d.wireCount = -1; }},
  };
  for (const auto& k : cases) {
    Drawing file = richDrawing();
    // The damage is done before the text is written, so the checksums are computed from the bad
    // values and match. Only the checks on ranges can refuse these files; "wire end beyond the
    // nodes", for instance, names node 4 of 3.
    k.damage(file);
    Drawing d = richDrawing();
    EXPECT_EQ(parseDrawing(drawingText(file), d), LoadOutcome::Corrupted) << k.what;
    EXPECT_EQ(d.instanceCount, 0) << k.what;
    EXPECT_EQ(d.nodeCount, 0) << k.what;
    EXPECT_EQ(d.wireCount, 0) << k.what;
    EXPECT_EQ(d.lastInstanceNumber, 0) << k.what;
    // Unlike a file that is too large, a damaged one clears the text store too.
    EXPECT_EQ(d.textStore, "") << k.what;
  }
}

TEST(DrawingFile, ShortOrOverflowingFilesAreDamaged) {
  const std::string good = drawingText(richDrawing());
  auto lines = test::crlfLines(good);
  std::vector<std::string> texts;
  // The cuts end the file after the view, after two of the three instance lines, after the first
  // node line, and just before the final line.
  for (size_t cut : {size_t(2), size_t(5), size_t(9), lines.size() - 1}) {
    texts.push_back(test::joinCrlfLines(std::vector<std::string>(lines.begin(), lines.begin() + long(cut))));
  }
  auto big = lines;
  big[3] = "40000,1,1,15,2,3";  // does not fit the symbol column
  texts.push_back(test::joinCrlfLines(big));
  for (const auto& t : texts) {
    Drawing d = richDrawing();
    EXPECT_EQ(parseDrawing(t, d), LoadOutcome::Corrupted) << t;
    EXPECT_TRUE(d.consistent());
    EXPECT_EQ(d.instanceCount + d.nodeCount + d.wireCount, 0);
  }
}

// --- with the machine: messages, key waits, files -------------------------

TEST(DrawingFileMachine, CorruptedFileShowsMessageWaitsAndEmpties) {
  test::HarnessOptions o;
  // Two keys, because the message must take exactly one; the second has to be left for the readKey
  // below.
  o.script = "key x\nkey y\n";
  test::Harness h(o);
  Session& c = h.ctx();
  Drawing d = sized();
  addInstance(d, 5, 1, 1, 15, 2, 3);
  auto lines = test::crlfLines(drawingText(d));
  // y goes from 3 to 5, so the sum is -13 against the stored -11.
  lines[3] = "5,1,1,15,2,5";
  // Binary mode keeps the CRLF endings as they are, and the temporary stream is closed at the end
  // of the statement, before the load. The load asks for the name in lower case and must still
  // find this file.
  std::ofstream(h.workDir() + "/BAD.#00", std::ios::binary) << test::joinCrlfLines(lines);
  c.drawing = richDrawing();
  EXPECT_EQ(loadDrawingFile(c, "bad.#00"), LoadOutcome::Corrupted);
  EXPECT_EQ(c.screen.textAt(1, 1, 29), " FILE CORRUPTED, CANNOT LOAD ");
  EXPECT_EQ(c.screen.textColor(), 15);
  EXPECT_EQ(c.machine.readKey(), "y");  // the first key was consumed
  EXPECT_EQ(c.drawing.instanceCount, 0);
  EXPECT_EQ(c.drawing.textStore, "");
}

TEST(DrawingFileMachine, SaveThenLoadThroughTheFolder) {
  test::Harness h;
  Session& c = h.ctx();
  c.drawing = richDrawing();
  const std::string expected = drawingText(c.drawing);
  ASSERT_TRUE(saveDrawing(c, "QUIT.###"));
  EXPECT_EQ(test::readFile(h.workDir() + "/QUIT.###"), expected);
  // Emptied in between, so the equal text below has to come from the file.
  c.drawing.clear();
  loadDrawing(c, "quit.###");
  EXPECT_EQ(drawingText(c.drawing), expected);
  // Empty names do nothing.
  EXPECT_TRUE(saveDrawing(c, ""));
  c.drawing.clear();
  loadDrawing(c, "");
  EXPECT_EQ(c.drawing.instanceCount, 0);
  // A missing file leaves the drawing alone.
  c.drawing = richDrawing();
  // A missing file is told apart from a damaged one, which would have emptied the drawing.
  EXPECT_EQ(loadDrawingFile(c, "NONE.#00"), LoadOutcome::Missing);
  EXPECT_EQ(drawingText(c.drawing), expected);
}

TEST(DrawingFileMachine, FailedSaveShowsMessageAndKeepsEverything) {
  test::HarnessOptions o;
  o.script = "key x\nkey y\n";
  test::Harness h(o);
  Session& c = h.ctx();
  c.drawing = richDrawing();
  const std::string before = drawingText(c.drawing);
  // A folder of that name cannot be replaced by a file.
  fs::create_directory(h.workDir() + "/PLAN.#00");
  // The file inside keeps the folder from being empty, since an empty one might be removed or
  // replaced on the way.
  std::ofstream(h.workDir() + "/PLAN.#00/inside") << "x";
  EXPECT_FALSE(saveDrawing(c, "PLAN.#00"));
  EXPECT_NE(c.screen.textAt(1, 1, 40).find("PLAN.#00"), std::string::npos) << c.screen.textAt(1, 1, 80);
  EXPECT_EQ(c.screen.textColor(), 15);
  EXPECT_EQ(c.machine.readKey(), "y");
  EXPECT_EQ(drawingText(c.drawing), before);
  EXPECT_TRUE(fs::is_directory(h.workDir() + "/PLAN.#00"));
  // Only the top level is listed, so the folder itself is the one entry expected; a partly written
  // file left by the failed save would appear here as a second.
  for (const auto& e : fs::directory_iterator(h.workDir()))
    EXPECT_EQ(e.path().filename().string(), "PLAN.#00") << "left behind";
}

}  // namespace
}  // namespace vx::files
