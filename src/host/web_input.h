// What the web page backend turns into the DOS program's view: a key of
// the page's keyboard events into a DOS key code, and the driver's arrow
// pointer combined with a frame of colour indices; and the other way, the
// page's copy of the frame that the canvas is given. Plain C++ (no browser
// calls), so the native tests check it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/overlay.h"
#include "machine/screen.h"

namespace vx::platform {

// The DOS key code of a key-down event of the page: `key` and `code` as the
// browser names them ("F7", "ArrowLeft", "a", "KeyA"), with the modifier
// states. Function keys with Shift, Ctrl and Alt, the control and cursor
// keys (the keypad's too: with Num Lock off the browser names its keys as
// the cursor block), Ctrl with a letter, the edit keys (Ctrl+Z undo,
// Ctrl+Y and Ctrl+Shift+Z redo), and printable characters as code page 437.
// Empty for every key the program does not know (F11, F12, Alt with a
// character, a lone modifier): those stay with the browser.
std::string dosKeyForDom(const std::string& key, const std::string& code, bool ctrl, bool shift, bool alt);

// Puts the driver's default arrow, hot spot at (x, y), over `pixels` (a
// width x height frame of colour indices) as the driver does on the EGA
// planes: AND with the screen mask, then XOR with the pointer mask. Parts
// off the frame are left out.
void overlayPointer(std::vector<uint8_t>& pixels, int width, int height, int x, int y);

// The frame as the canvas shows it: RGBA bytes (one 32-bit word a pixel),
// the screen's colours with the marks of the overlay and the pointer over
// them. Each presentation converts only what can have changed since the
// last one (the rectangles the screen says were written, the marks' old
// and new rectangles, the pointer's old and new squares), as the window
// does, instead of the whole frame.
class CanvasFrame {
 public:
  // Brings the copy up to the screen; returns the rectangles of it that
  // changed (clipped to the frame; the whole frame after a change of size).
  const std::vector<ScreenRect>& present(const Screen& screen, const Overlay* overlay, int pointerX, int pointerY,
                                         bool pointerVisible);
  const std::vector<uint32_t>& rgba() const { return rgba_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  ScreenRect pointerSquare() const;
  void paint(const Screen& screen, const Overlay* overlay, ScreenRect r);

  std::vector<uint32_t> rgba_;
  std::vector<ScreenRect> painted_;
  int width_ = 0, height_ = 0;
  bool pointerShown_ = false;
  int pointerX_ = 0, pointerY_ = 0;
  uint64_t overlayShown_ = 0;
  ScreenRect overlayPainted_;
};

}  // namespace vx::platform
