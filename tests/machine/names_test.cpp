// Names shown on a terminal: valid UTF-8 as it is, control characters,
// stray bytes and backslashes escaped so that the bytes can be told back.
#include <gtest/gtest.h>

#include "machine/names.h"

using namespace vx;

TEST(ShownText, ControlsStrayBytesAndBackslashesEscapedTheRestKept) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"PLAN.#03", "PLAN.#03"},
      {"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1B[2J\x07\x7F", "\\x1B[2J\\x07\\x7F"},
      {"C1 \xC2\x9B" "31m", "C1 \\xC2\\x9B31m"},           // the one-byte CSI in UTF-8
      {"\xC2\xA0", "\xC2\xA0"},                            // U+00A0 is no control
      {"back\\slash", "back\\\\slash"},
      {"stray \xFF \x80 cut \xC3", "stray \\xFF \\x80 cut \\xC3"},
      {"overlong \xC0\xAF \xE0\x80\xAF", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"beyond \xF4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80"},
      {std::string("nul\0!", 5), "nul\\x00!"},
  };
  for (const Case& k : cases) EXPECT_EQ(platform::shownText(k.text), k.shown) << k.shown;
}
