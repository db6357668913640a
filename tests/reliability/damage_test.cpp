// Damaged drawing files: thousands of variants of fixture drawings with
// flipped bits, cut ends, dropped and doubled bytes are loaded; after each
// the tables are consistent, and a refused file leaves the drawing as the
// loader promises (unchanged, partly reset or empty).
#include <gtest/gtest.h>

#include <random>

#include "files/drawing_file.h"
#include "model/drawing.h"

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

std::string mutate(std::string s, std::mt19937& rng) {
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n ? n - 1 : 0)(rng); };
  switch (pick(5)) {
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
          case files::LoadOutcome::Loaded:
            ++loaded;
            break;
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
