// The built picker pictures: 32 memory images of screen-image blocks that
// fit the picture buffer, whose halves put at (0, 0) and (0, 152) cover the
// 5 x 5 grid, with a symbol drawn in every cell.
#include <gtest/gtest.h>

#include "machine/dos.h"
#include "machine/screen.h"
#include "support/harness.h"

using namespace vx;

TEST(Pictures, EveryPageFitsTheBufferAndFillsItsCells) {
  platform::Screen s;
  s.setMode(12);
  for (const std::string prefix : {"c", "cc"}) {
    for (int page = 1; page <= 8; ++page) {
      const std::string stem = test::dataDir() + "/" + prefix + std::to_string(page);
      s.clear();
      int row = 0;
      for (const char* half : {"-a.mnu", "-b.mnu"}) {
        const std::string text = test::readFile(stem + half);
        const auto data = platform::parseMemoryImage(std::vector<uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(data) << stem << half;
        ASSERT_EQ(uint8_t(text[0]), 0xFD);
        EXPECT_LE(data->size(), 19239u * 2) << stem << half;
        ASSERT_GE(data->size(), 4u);
        const int w = (*data)[0] | (*data)[1] << 8, h = (*data)[2] | (*data)[3] << 8;
        EXPECT_EQ(w, 504) << stem << half;
        EXPECT_EQ(h, row == 0 ? 152 : 148) << stem << half;
        EXPECT_EQ(data->size(), platform::Screen::blockBytes(w, h));
        EXPECT_TRUE(s.put(0, row, *data)) << stem << half;
        row = 152;
      }
      // Every cell shows something in the symbol colour.
      for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 5; ++k) {
          int lit = 0;
          for (int y = 60 * r + 1; y < 60 * r + 59; ++y)
            for (int x = 101 * k + 1; x < 101 * k + 100; ++x) lit += s.getPixel(x, y) == 15;
          EXPECT_GT(lit, 4) << stem << " cell " << r << "," << k;
        }
    }
  }
}
