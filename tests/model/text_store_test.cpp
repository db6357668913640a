// The text store's index from instance number to record, against a plain
// search of the same characters.
#include <gtest/gtest.h>

#include <random>

#include "model/drawing.h"
#include "model/numtext.h"

using namespace vx::model;

namespace {

// The numbers looked up: the small ones a drawing holds, some past the
// dense part of the index, the largest indexed one and those that are
// searched for (too large, negative, not whole, minus zero).
std::vector<float> probes() {
  std::vector<float> v;
  for (int i = 0; i <= 40; ++i) v.push_back(float(i));
  for (float f : {65535.0f, 65536.0f, 70000.0f, 9999999.0f, 1e7f, 16777216.0f, -1.0f, -0.0f, 1.5f, 0.25f}) v.push_back(f);
  return v;
}

::testing::AssertionResult sameAsPlainSearch(const TextStore& t) {
  for (float n : probes()) {
    const auto a = t.keyPosition(n), b = findRecord(t.str(), n);
    if (a != b)
      return ::testing::AssertionFailure() << "number " << n << ": index " << (a ? long(*a) : -1L) << ", search "
                                           << (b ? long(*b) : -1L);
    if (recordText(t, n) != recordText(t.str(), n) || wholeRecord(t, n) != wholeRecord(t.str(), n))
      return ::testing::AssertionFailure() << "number " << n << ": record differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(TextStoreIndex, FindsWhatASearchOfTheCharactersFinds) {
  const std::string k = "\x11", e = "\x12", t = "\x13", z = "\x14";
  struct Case {
    const char* what;
    std::string store;
  } cases[] = {
      {"empty", ""},
      {"plain records", k + " 1" + e + t + "A" + z + k + " 12" + e + t + "B" + z},
      {"the same key twice: the first", k + " 3" + e + t + "A" + z + k + " 3" + e + t + "B" + z},
      {"a key inside another record's text", k + " 4" + e + t + "x" + k + " 5" + e + "y" + z + k + " 5" + e + t + "C" + z},
      {"a key broken by a second 17", k + " 6" + k + " 7" + e + t + "D" + z},
      {"leading zero and no blank are no keys of whole numbers", k + " 07" + e + t + "E" + z + k + "8" + e + t + "F" + z},
      {"minus, a fraction, a large number", k + "-1" + e + t + "G" + z + k + " 1.5" + e + t + "H" + z + k + " 70000" + e +
                                                t + "I" + z + k + " 1E+07" + e + t + "J" + z},
      {"a key without its 18 at the end", k + " 9" + e + t + "K" + z + k + " 2"},
      {"control characters alone", "\x12\x11\x12\x11\x11 \x12 \x12"},
  };
  for (const auto& c : cases) {
    TextStore s(c.store);
    EXPECT_TRUE(sameAsPlainSearch(s)) << c.what;
  }
}

TEST(TextStoreIndex, AKeyCompletedByALaterAppendIsFound) {
  TextStore s;
  appendRecord(s, 1, "A");
  EXPECT_TRUE(sameAsPlainSearch(s));  // the index is built here
  s += "\x11 2";
  EXPECT_FALSE(s.keyPosition(2));
  s += "\x12\x13" "B\x14";
  EXPECT_EQ(s.keyPosition(2), findRecord(s.str(), 2));
  EXPECT_EQ(recordText(s, 2), "B");
  EXPECT_TRUE(sameAsPlainSearch(s));
}

// Random sequences of what the program does to the store (forms take a
// record out and append its new text or put the old one back where it was,
// DELETE cuts records out, BLOCK LOAD appends records and rolls back to the
// old length, LOAD and undo replace the whole store, a new drawing clears
// it), with damaged pieces between: after every step the index gives what
// a search of the characters gives, for every number.
TEST(TextStoreIndex, RandomEditSequencesKeepTheIndexTrue) {
  std::mt19937 rng(2027);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto number = [&]() -> float {
    const int r = pick(20);
    if (r == 0) return float(65530 + pick(12));
    if (r == 1) return -float(pick(3));
    if (r == 2) return 0.5f + float(pick(3));
    return float(pick(40));
  };
  std::vector<std::string> earlier;
  for (int run = 0; run < 40; ++run) {
    TextStore s;
    for (int step = 0; step < 250; ++step) {
      const size_t size = s.size();
      switch (pick(10)) {
        case 0:
        case 1:
        case 2: appendRecord(s, number(), std::string(size_t(pick(4)), 'a' + char(pick(26)))); break;
        case 3: removeRecord(s, number()); break;
        case 4: {  // a form: out, then back where it was
          const float n = number();
          if (auto p = findRecord(s, n)) {
            const std::string whole = wholeRecord(s, n);
            removeRecord(s, n);
            ASSERT_TRUE(sameAsPlainSearch(s));
            s.insert(*p, whole);
          }
          break;
        }
        case 5: s.resize(size_t(pick(int(size) + 1))); break;
        case 6: {  // damaged pieces: stray control characters and key texts
          static const char* pieces[] = {"\x11", "\x12", "\x13", "\x14", " 1", " 3", "\x11 4", "\x12\x13z\x14", "0"};
          s += pieces[pick(9)];
          break;
        }
        case 7: s.erase(size_t(pick(int(size) + 1)), size_t(pick(12))); break;
        case 8:
          earlier.push_back(s.str());
          if (pick(4) == 0) s = earlier[size_t(pick(int(earlier.size())))];
          break;
        case 9:
          if (pick(5) == 0) s.clear();
          break;
      }
      ASSERT_TRUE(sameAsPlainSearch(s)) << "run " << run << " step " << step;
    }
  }
}

TEST(TextStoreIndex, KeysOfWholeNumbersAreABlankAndTheirDigits) {
  // The index reads key texts this way; numberText must agree.
  for (float n : {0.0f, -0.0f, 1.0f, 9.0f, 10.0f, 65535.0f, 65536.0f, 1234567.0f, 9999999.0f})
    EXPECT_EQ(numberText(n), " " + std::to_string(long(n))) << n;
}
