// Damaged drawing and block files: thousands of variants of fixture files
// with flipped bits, cut ends, dropped and doubled bytes are loaded; after
// each the tables are consistent, and a refused file leaves the drawing as
// the loader promises (a drawing: unchanged, partly reset or empty; a
// block: exactly as before the insertion).
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "edit/blocks.h"
#include "files/block_file.h"
#include "files/drawing_file.h"
#include "model/drawing.h"
#include "support/blocks.h"
#include "support/harness.h"

using namespace vx;

namespace {

model::Drawing fixture(int n, int capacity) {
  model::Drawing d;
  d.allocate(capacity);
  for (int i = 1; i <= n; ++i) {
    d.instances.symbol[i] = int16_t(1 + (i * 37) % 400);
    d.instances.flip[i] = i % 3 ? 1 : -1;
    d.instances.rotation[i] = int16_t(1 + i % 4);
    d.instances.color[i] = int16_t(i % 16);
    d.instances.x[i] = float(i) * 0.375f;
    d.instances.y[i] = float(i % 7) - 2.25f;
    d.instances.scale[i] = i % 5 ? 1.0f : 0.25f;
    d.instances.number[i] = float(i + 3);
    for (int k = 0; k < 2; ++k) {
      int r = ++d.nodeCount;
      d.nodes.kind[r] = k ? -15 : -5;
      d.nodes.x[r] = d.instances.x[i] + float(k) * 0.125f;
      d.nodes.y[r] = d.instances.y[i];
    }
  }
  d.instanceCount = n;
  d.lastInstanceNumber = n + 3;
  for (int w = 1; w + 2 <= d.nodeCount; w += 2) d.appendWire(w, w + 2, w % 4 == 1 ? 11 : 15);
  model::appendRecord(d.textStore, 4, std::string("ACME") + model::kSep1 + "74LS00");
  model::appendRecord(d.textStore, 5, "say \"hi\"");
  d.view = {31.5f, -2.0f, 1.25f};
  return d;
}

// Numbers the tables cannot hold soundly, or only just: beyond single
// precision, sums past it, the largest instance numbers, far views.
const char* const kHostileNumbers[] = {"1E39", "2E38", "-3E38", "3.4028235E38", "1E999", "2147483647",
                                       "16777216", "16777217", "1E25", "2097152", "0", "-0", "1E-39"};

std::string mutate(std::string s, std::mt19937& rng) {
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n ? n - 1 : 0)(rng); };
  switch (pick(6)) {
    case 5: {  // one value replaced by a hostile number
      if (s.empty()) break;
      size_t p = pick(s.size());
      while (p > 0 && s[p - 1] != ',' && s[p - 1] != '\n') --p;
      size_t e = p;
      while (e < s.size() && s[e] != ',' && s[e] != '\r') ++e;
      s.replace(p, e - p, kHostileNumbers[pick(std::size(kHostileNumbers))]);
      break;
    }
    case 0: {  // flip one to four bits
      for (size_t k = 0, n = 1 + pick(4); k < n && !s.empty(); ++k) s[pick(s.size())] ^= char(1 << pick(8));
      break;
    }
    case 1: s.resize(pick(s.size())); break;  // cut
    case 2: if (!s.empty()) s.erase(pick(s.size()), 1 + pick(8)); break;
    case 3: if (!s.empty()) { size_t p = pick(s.size()); s.insert(p, s.substr(p, 1 + pick(12))); } break;
    default: if (!s.empty()) s[pick(s.size())] = "0123456789-.,E\"\r\n"[pick(17)]; break;
  }
  return s;
}

}  // namespace

TEST(DamagedDrawingFiles, LoadingNeverBreaksTheTables) {
  const int capacities[] = {15, 60};
  std::mt19937 rng(20261222);
  int loaded = 0, refused = 0;
  for (int capacity : capacities) {
    for (int n : {0, 1, 12}) {
      const std::string original = files::drawingText(fixture(n, capacity));
      for (int variant = 0; variant < 1500; ++variant) {
        std::string damaged = mutate(original, rng);
        if (variant % 3 == 0) damaged = mutate(damaged, rng);
        model::Drawing d = fixture(2, capacity);
        const model::Drawing before = d;
        files::LoadOutcome r = files::parseDrawing(damaged, d);
        ASSERT_TRUE(d.consistent()) << "variant " << variant << " outcome " << int(r);
        switch (r) {
          case files::LoadOutcome::Loaded: {
            ++loaded;
            // What loads can be written, and the writer's file loads again.
            ASSERT_TRUE(files::writable(d)) << "variant " << variant << ":\n" << damaged;
            ASSERT_TRUE(model::soundView(d.view)) << "variant " << variant;
            model::Drawing again = fixture(0, capacity);
            ASSERT_EQ(files::parseDrawing(files::drawingText(d), again), files::LoadOutcome::Loaded);
            break;
          }
          case files::LoadOutcome::Corrupted:
            ++refused;
            EXPECT_EQ(d.instanceCount + d.nodeCount + d.wireCount, 0);
            EXPECT_TRUE(d.textStore.empty());
            break;
          case files::LoadOutcome::NotDrawing:
          case files::LoadOutcome::Missing:
            ++refused;
            EXPECT_EQ(d.instanceCount, before.instanceCount);
            EXPECT_EQ(d.textStore, before.textStore);
            break;
          case files::LoadOutcome::TooLarge:
            ++refused;
            break;
        }
      }
    }
  }
  // Most damage is caught; some (a changed scale, a digit of the text store)
  // is not covered by any checksum and loads.
  EXPECT_GT(refused, loaded / 4);
}

namespace {

files::Block farBlock() {
  files::Block b;
  b.instances.push_back({5, 1, 1, 15, 2e38f, 0, 1, 12});
  b.nodes.push_back({3, -5, 2e38f, 0});
  b.nodes.push_back({4, -5, -2e38f, 1});
  b.wires.push_back({3, 4, 11});
  return b;
}

// Block fixtures: one instance; two with records, nodes and wires; six in a
// chain of electrical wires with records that need re-keying.
std::vector<std::string> blockFixtures() {
  std::vector<std::string> out;
  {
    files::Block b;
    b.instances.push_back({5, 1, 1, 15, 0, 0, 1, 12});
    out.push_back(files::blockText(b));
  }
  {
    files::Block b = test::twoInstanceBlock();
    out.push_back(files::blockText(b));
  }
  {
    files::Block b;
    for (int i = 0; i < 6; ++i) {
      b.instances.push_back({1 + i * 60, i % 2 ? -1 : 1, 1 + i % 4, i, 0.125f * float(i), -float(i), 1, float(100 + i)});
      model::appendRecord(b.texts, float(100 + i), "T" + std::to_string(i));
      b.nodes.push_back({double(20 + 3 * i), -55, float(i), 0.5f});
    }
    for (int i = 0; i + 1 < 6; ++i) b.wires.push_back({double(20 + 3 * i), double(23 + 3 * i), 13});
    out.push_back(files::blockText(b));
  }
  {
    // Far out: it fits single precision, and inserted into a drawing that
    // already holds it, its instance sum would not (rolled back).
    files::Block b = farBlock();
    out.push_back(files::blockText(b));
  }
  return out;
}

// The drawing as far as its counts reach: tables, records, view.
::testing::AssertionResult sameDrawing(const model::Drawing& a, const model::Drawing& b) {
  if (a.instanceCount != b.instanceCount || a.nodeCount != b.nodeCount || a.wireCount != b.wireCount ||
      a.lastInstanceNumber != b.lastInstanceNumber)
    return ::testing::AssertionFailure() << "counts differ";
  if (a.textStore != b.textStore) return ::testing::AssertionFailure() << "text store differs";
  for (int i = 1; i <= a.instanceCount; ++i) {
    const auto& p = a.instances;
    const auto& q = b.instances;
    if (p.symbol[i] != q.symbol[i] || p.flip[i] != q.flip[i] || p.rotation[i] != q.rotation[i] ||
        p.color[i] != q.color[i] || p.x[i] != q.x[i] || p.y[i] != q.y[i] || p.scale[i] != q.scale[i] ||
        p.number[i] != q.number[i])
      return ::testing::AssertionFailure() << "instance " << i << " differs";
  }
  for (int n = 1; n <= a.nodeCount; ++n)
    if (a.nodes.kind[n] != b.nodes.kind[n] || a.nodes.x[n] != b.nodes.x[n] || a.nodes.y[n] != b.nodes.y[n])
      return ::testing::AssertionFailure() << "node " << n << " differs";
  for (int w = 1; w <= a.wireCount; ++w)
    if (a.wires.fromNode[w] != b.wires.fromNode[w] || a.wires.toNode[w] != b.wires.toNode[w] ||
        a.wires.lineClass[w] != b.wires.lineClass[w])
      return ::testing::AssertionFailure() << "wire " << w << " differs";
  if (!(a.view == b.view)) return ::testing::AssertionFailure() << "view differs";
  return ::testing::AssertionSuccess();
}

}  // namespace

// BLOCK LOAD (mode 2, the insertion point clicked) of damaged block files
// into a drawing that already holds instances, nodes, wires and records:
// the tables stay consistent; a refused block leaves the drawing exactly
// as it was; an accepted one adds exactly its own rows.
TEST(DamagedBlockFiles, InsertingNeverBreaksTheTables) {
  test::HarnessOptions o;
  o.capacity = 15;
  test::Harness h(o);
  Session& c = h.ctx();
  const model::Drawing start = fixture(4, 15);
  model::Drawing farStart = start;
  ASSERT_TRUE(edit::insertBlock(farStart, farBlock(), 0, 0));
  const std::string path = h.workDir() + "/DAMAGED.CIR";
  std::mt19937 rng(151);
  int inserted = 0, refused = 0;
  for (const std::string& original : blockFixtures()) {
    for (int variant = 0; variant < 1200; ++variant) {
      std::string damaged = mutate(original, rng);
      if (variant % 3 == 0) damaged = mutate(damaged, rng);
      // Every tenth drawing is nearly full, so some whole blocks do not fit;
      // every seventh holds the far block, so a far one overflows its sums.
      const model::Drawing before = variant % 10 ? (variant % 7 ? start : farStart) : fixture(14, 15);
      c.drawing = before;
      std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
      h.script("click left 320 240\n");
      edit::blockLoad(c, "DAMAGED.CIR", 2);
      ASSERT_TRUE(c.drawing.consistent()) << "variant " << variant << ":\n" << damaged;
      ASSERT_TRUE(files::writable(c.drawing)) << "variant " << variant << ":\n" << damaged;
      files::Block b;
      const bool whole = files::parseBlock(damaged, b) == files::BlockOutcome::Read;
      if (c.drawing.instanceCount == before.instanceCount && c.drawing.nodeCount == before.nodeCount &&
          c.drawing.wireCount == before.wireCount && c.drawing.lastInstanceNumber == before.lastInstanceNumber) {
        ++refused;
        ASSERT_TRUE(sameDrawing(c.drawing, before)) << "variant " << variant << ":\n" << damaged;
      } else {
        ++inserted;
        ASSERT_TRUE(whole) << "a damaged block went in, variant " << variant << ":\n" << damaged;
        EXPECT_EQ(c.drawing.instanceCount, before.instanceCount + int(b.instances.size()));
        EXPECT_EQ(c.drawing.nodeCount, before.nodeCount + int(b.nodes.size()));
        EXPECT_EQ(c.drawing.wireCount, before.wireCount + int(b.wires.size()));
        EXPECT_EQ(c.drawing.textStore.str().compare(0, before.textStore.size(), before.textStore), 0);
      }
    }
  }
  EXPECT_GT(inserted, 0);
  EXPECT_GT(refused, inserted / 4);
}
