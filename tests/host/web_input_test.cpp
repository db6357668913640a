// The web page's keys and pointer: page key events as the DOS codes the
// window gives for the same keys, and the driver's arrow over a frame.
#include "host/web_input.h"

#include <gtest/gtest.h>

#include <random>

#include "machine/machine.h"

namespace vx::platform {
namespace {

std::string ext(int scan) { return std::string(1, '\0') + char(scan); }

TEST(WebInput, PageKeysGiveTheDosCodes) {
  struct Case {
    const char *key, *code;
    bool ctrl, shift, alt;
    std::string dos;
  };
  const Case cases[] = {
      {"F1", "F1", false, false, false, ext(59)},
      {"F10", "F10", false, false, false, ext(68)},
      {"F7", "F7", false, true, false, ext(90)},     // Shift+F7
      {"F5", "F5", true, false, false, ext(98)},     // Ctrl+F5
      {"F10", "F10", false, false, true, ext(113)},  // Alt+F10
      {"F11", "F11", false, false, false, ""},       // the browser's full screen
      {"F12", "F12", false, false, false, ""},
      {"Enter", "NumpadEnter", false, false, false, "\r"},
      {"Backspace", "Backspace", false, false, false, "\b"},
      {"Escape", "Escape", false, false, false, "\x1B"},
      {"Tab", "Tab", false, false, false, "\t"},
      {"Tab", "Tab", false, true, false, ext(15)},
      {"Home", "Numpad7", false, false, false, ext(71)},  // keypad without Num Lock
      {"7", "Numpad7", false, false, false, "7"},         // and with it
      {"Home", "Home", true, false, false, ext(119)},
      {"End", "End", true, false, false, ext(117)},
      {"ArrowLeft", "ArrowLeft", true, false, false, ext(115)},
      {"ArrowDown", "ArrowDown", false, false, false, ext(80)},
      {"PageDown", "PageDown", false, false, false, ext(81)},
      {"Delete", "Delete", false, false, false, ext(83)},
      {"d", "KeyD", true, false, false, "\x04"},
      {"D", "KeyD", true, true, false, "\x04"},
      {"z", "KeyZ", true, false, false, editKeyEntry(26, EditKey::Undo)},
      {"Z", "KeyZ", true, true, false, editKeyEntry(26, EditKey::Redo)},
      {"y", "KeyY", true, false, false, editKeyEntry(25, EditKey::Redo)},
      {"a", "KeyA", false, false, false, "a"},
      {"A", "KeyA", false, true, false, "A"},
      {"#", "Digit3", false, true, false, "#"},
      {" ", "Space", false, false, false, " "},
      {"\xC3\xA9", "KeyE", false, false, false, "\x82"},  // é in code page 437
      {"\xE2\x82\xAC", "KeyE", false, false, false, "?"},  // € has no code page 437 form
      {"a", "KeyA", false, false, true, ""},              // Alt+a stays with the browser
      {"Enter", "Enter", false, false, true, ""},         // Alt+Enter is the page's
      {"Shift", "ShiftLeft", false, true, false, ""},
      {"Dead", "BracketLeft", false, false, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dosKeyForDom(c.key, c.code, c.ctrl, c.shift, c.alt), c.dos)
        << c.key << " " << c.code << (c.ctrl ? " ctrl" : "") << (c.shift ? " shift" : "") << (c.alt ? " alt" : "");
}

TEST(WebInput, PointerIsTheDriversArrowAndStaysOnTheFrame) {
  const int w = 20, h = 20;
  std::vector<uint8_t> frame(size_t(w * h), 7);
  overlayPointer(frame, w, h, 2, 2);
  auto at = [&](int x, int y) { return frame[size_t(y * w + x)]; };
  EXPECT_EQ(at(2, 2), 0);     // the hot spot: black border
  EXPECT_EQ(at(3, 4), 15);    // inside the arrow: white
  EXPECT_EQ(at(12, 3), 7);    // beside it: the screen unchanged
  EXPECT_EQ(at(1, 1), 7);     // above and left of the hot spot: unchanged
  // Over the edges only the part on the frame is drawn.
  std::vector<uint8_t> edge(size_t(w * h), 1);
  overlayPointer(edge, w, h, w - 3, h - 3);
  overlayPointer(edge, w, h, -10, -10);
  EXPECT_EQ(edge[size_t((h - 3) * w + (w - 3))], 0);
  // A frame shorter than its size is left alone.
  std::vector<uint8_t> small(10, 3);
  overlayPointer(small, w, h, 0, 0);
  EXPECT_EQ(small, std::vector<uint8_t>(10, 3));
}

// The canvas's copy, converted rectangle by rectangle, is after every
// presentation the whole frame converted at once: the screen's colours,
// the marks over them, the pointer over both. Random drawing, marks that
// come and go, a pointer that moves, hides and leaves the frame, and a
// change of mode.
TEST(WebInput, CanvasFrameIsTheWholeFrameConvertedAfterEveryPresentation) {
  Screen screen;
  ASSERT_TRUE(screen.setMode(12));
  Overlay marks;
  CanvasFrame frame;
  std::mt19937 rng(7);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int px = 100, py = 100;
  bool shown = true;
  for (int step = 0; step < 400; ++step) {
    if (step == 250) {
      ASSERT_TRUE(screen.setMode(9));  // 640 x 350: the copy starts again
    }
    const int w = screen.width(), h = screen.height();
    switch (pick(6)) {
      case 0: screen.line(pick(w), pick(h), pick(w), pick(h), pick(16)); break;
      case 1: screen.filledBox(pick(w / 2), pick(h / 2), w / 2 + pick(w / 2), h / 2 + pick(h / 2), pick(16)); break;
      case 2:
        marks.resize(w, h);
        marks.clear();
        for (int k = 0; k < 20; ++k) marks.set(pick(w), pick(h), uint8_t(pick(16)));
        marks.finish();
        break;
      case 3: px = pick(w + 40) - 20, py = pick(h + 40) - 20; break;
      case 4: shown = !shown; break;
      default: break;  // nothing changed
    }
    frame.present(screen, &marks, px, py, shown);
    screen.forgetChanges();
    std::vector<uint8_t> whole(screen.pixels().begin(), screen.pixels().begin() + long(w) * h);
    marks.over(whole, w, h);
    if (shown) overlayPointer(whole, w, h, px, py);
    ASSERT_EQ(frame.width(), w);
    ASSERT_EQ(frame.height(), h);
    for (size_t i = 0; i < whole.size(); ++i) {
      const uint32_t c = kEgaPalette[whole[i]];
      const uint32_t want = (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16 | 0xFF000000u;
      ASSERT_EQ(frame.rgba()[i], want) << "step " << step << ", pixel " << i % size_t(w) << ", " << i / size_t(w);
    }
  }
}

}  // namespace
}  // namespace vx::platform
