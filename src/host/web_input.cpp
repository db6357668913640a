// Key names of the page's keyboard events as DOS key codes, and the arrow
// pointer over a frame, for the web page backend.
#include "host/web_input.h"

#include <algorithm>

#include "machine/machine.h"

namespace vx::platform {

namespace {

// The driver's default arrow: screen mask (AND) and pointer mask (XOR),
// one 16-bit row each, bit 15 leftmost; the hot spot is the top-left pixel.
constexpr uint16_t kArrowAnd[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F};
constexpr uint16_t kArrowXor[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

// Two bytes, a zero and then the scan code. The zero is added by count because a string built from
// the literal "\0" would come out empty.
std::string extended(int scan) { return std::string(1, '\0') + char(scan); }

// True when `s` is exactly one UTF-8 character.
bool oneCharacter(const std::string& s) {
  if (s.empty()) return false;
  const auto b = static_cast<unsigned char>(s[0]);
  // The lead byte gives the length: 0xC3 starts a two-byte character, while a continuation byte
  // such as 0x80 gives 0 and is refused. A key name such as "Shift" fails too, as its first byte
  // asks for length 1 and the size is 5.
  const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  return len != 0 && len == s.size();
}

// The letter a..z a Ctrl key is on: the character the layout gives, else
// the key's position on the keyboard.
char ctrlLetter(const std::string& key, const std::string& code) {
  if (key.size() == 1) {
    const char ch = key[0];
    if (ch >= 'a' && ch <= 'z') return ch;
    if (ch >= 'A' && ch <= 'Z') return char(ch - 'A' + 'a');
  }
  // Reached when the layout gives no Latin letter, as a Cyrillic one does (its characters take two
  // bytes): "KeyZ" still yields 'z'.
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
    return char(code[3] - 'A' + 'a');
  return 0;
}

}  // namespace

// The order of the tests matters: function and named keys go first because Ctrl and Alt change or
// keep their codes, while further down Alt makes the result empty.
std::string dosKeyForDom(const std::string& key, const std::string& code, bool ctrl, bool shift, bool alt) {
  // F1..F10 and their Shift, Ctrl and Alt forms.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key.find_first_not_of("0123456789", 1) == std::string::npos) {
    // At most two digits get here, so the conversion cannot overflow; F0, F11 and F12 are turned
    // away next.
    const int f = std::stoi(key.substr(1));
    if (f < 1 || f > 10) return {};
    // With several modifiers held Alt wins, then Ctrl, then Shift. Alt+F3 gives scan code 104 + 3
    // - 1 = 106.
    if (alt) return extended(104 + f - 1);
    if (ctrl) return extended(94 + f - 1);
    if (shift) return extended(84 + f - 1);
    return extended(59 + f - 1);
  }
  struct Named {
    const char* key;
    int plain, withCtrl;  // < 0: extended key with scan code -code
  };
  static constexpr Named kNamed[] = {
      {"Enter", 13, 13},       {"Backspace", 8, 8},     {"Escape", 27, 27},         {"Home", -71, -119},
      {"End", -79, -117},      {"PageUp", -73, -132},   {"PageDown", -81, -118},    {"ArrowLeft", -75, -115},
      {"ArrowRight", -77, -116}, {"ArrowUp", -72, -72}, {"ArrowDown", -80, -80},    {"Insert", -82, -82},
      {"Delete", -83, -83}};
  if (alt && key == "Enter") return {};  // Alt+Enter is the page's full screen
  for (const Named& k : kNamed) {
    if (key != k.key) continue;
    // Ctrl+Home picks -119 and returns a zero byte and 119; Enter picks 13 and returns that single
    // byte.
    const int v = ctrl ? k.withCtrl : k.plain;
    return v < 0 ? extended(-v) : std::string(1, char(v));
  }
  if (key == "Tab") return shift ? extended(15) : "\t";
  if (ctrl && !alt) {
    const char letter = ctrlLetter(key, code);
    // Z and Y are taken out before the general rule below, so that their codes 26 and 25 go
    // through editKeyEntry with the action wanted.
    if (letter == 'z') return editKeyEntry(26, shift ? EditKey::Redo : EditKey::Undo);
    if (letter == 'y') return editKeyEntry(25, EditKey::Redo);
    // Control codes count from 1: 'c' gives 3.
    if (letter) return std::string(1, char(letter - 'a' + 1));
    return {};
  }
  if (alt || !oneCharacter(key)) return {};
  return utf8ToCp437(key);
}

void overlayPointer(std::vector<uint8_t>& pixels, int width, int height, int px, int py) {
  if (pixels.size() < size_t(width) * size_t(height)) return;
  for (int r = 0; r < 16; ++r) {
    const int y = py + r;
    if (y < 0 || y >= height) continue;
    for (int c = 0; c < 16; ++c) {
      const int x = px + c;
      if (x < 0 || x >= width) continue;
      const uint16_t bit = uint16_t(0x8000u >> c);
      uint8_t& p = pixels[size_t(y) * size_t(width) + size_t(x)];
      // A clear screen-mask bit blackens the pixel and a set pointer bit then flips it to 15, so
      // the clearing must come first. In row 1 (0x1FFF, 0x4000) the first three pixels become 0,
      // 15, 0 and the rest keep the frame's colour.
      if (!(kArrowAnd[r] & bit)) p = 0;
      if (kArrowXor[r] & bit) p ^= 15;
    }
  }
}

namespace {

// An EGA colour as the canvas's RGBA bytes in one little-endian word.
uint32_t canvasColor(uint8_t index) {
  const uint32_t c = kEgaPalette[index & 15];
  // Red and blue change places and alpha is set to opaque: 0xAA5500 becomes 0xFF0055AA, in memory
  // AA 55 00 FF.
  return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16 | 0xFF000000u;
}

bool sameRect(const ScreenRect& a, const ScreenRect& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

}  // namespace

ScreenRect CanvasFrame::pointerSquare() const {
  if (!pointerShown_) return {};
  // Clipped to the frame: on a 640-wide frame a pointer at x = 630 covers columns 630 to 639.
  ScreenRect r{std::max(pointerX_, 0), std::max(pointerY_, 0), std::min(pointerX_ + 15, width_ - 1),
               std::min(pointerY_ + 15, height_ - 1)};
  return r.x1 > r.x2 || r.y1 > r.y2 ? ScreenRect{} : r;
}

// Rebuilds the rectangle from the screen, the marks and the pointer in that order, so painting a
// place again is also how an old mark or pointer is erased.
void CanvasFrame::paint(const Screen& screen, const Overlay* overlay, ScreenRect r) {
  r.x1 = std::max(r.x1, 0), r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, width_ - 1), r.y2 = std::min(r.y2, height_ - 1);
  if (r.x1 > r.x2 || r.y1 > r.y2) return;
  const bool marks = overlay && !overlay->empty() && overlay->width() == width_ && overlay->height() == height_;
  const uint8_t* fb = screen.pixels().data();
  // Holds only columns r.x1 to r.x2, hence the x - r.x1 below; the marks and arrow go into this
  // copy and leave the screen's pixels alone.
  std::vector<uint8_t> row(size_t(r.x2 - r.x1 + 1));
  for (int y = r.y1; y <= r.y2; ++y) {
    const uint8_t* src = fb + size_t(y) * size_t(width_);
    std::copy(src + r.x1, src + r.x2 + 1, row.begin());
    if (marks) overlay->over(row.data(), r.x1, r.x2, y);
    // The driver's arrow over both, as overlayPointer puts it.
    const int pr = y - pointerY_;
    if (pointerShown_ && pr >= 0 && pr < 16) {
      for (int x = std::max(r.x1, pointerX_); x <= std::min(r.x2, pointerX_ + 15); ++x) {
        const uint16_t bit = uint16_t(0x8000u >> (x - pointerX_));
        uint8_t& p = row[size_t(x - r.x1)];
        if (!(kArrowAnd[pr] & bit)) p = 0;
        if (kArrowXor[pr] & bit) p ^= 15;
      }
    }
    uint32_t* out = rgba_.data() + size_t(y) * size_t(width_) + size_t(r.x1);
    for (size_t i = 0; i < row.size(); ++i) out[i] = canvasColor(row[i]);
  }
  painted_.push_back(r);
}

// The returned list is the member itself, and the next call clears it.
const std::vector<ScreenRect>& CanvasFrame::present(const Screen& screen, const Overlay* overlay, int pointerX,
                                                    int pointerY, bool pointerVisible) {
  painted_.clear();
  const int w = screen.width(), h = screen.height();
  if (w <= 0 || h <= 0 || screen.pixels().size() < size_t(w) * size_t(h)) return painted_;
  // Must be taken before the pointer fields change, since pointerSquare reads them.
  const ScreenRect oldPointer = pointerSquare();
  pointerShown_ = pointerVisible, pointerX_ = pointerX, pointerY_ = pointerY;
  if (w != width_ || h != height_) {
    width_ = w, height_ = h;
    rgba_.assign(size_t(w) * size_t(h), 0);
    paint(screen, overlay, ScreenRect{0, 0, w - 1, h - 1});
    if (overlay) overlayShown_ = overlay->generation(), overlayPainted_ = overlay->bounds();
    return painted_;
  }
  for (const ScreenRect& r : screen.changes()) paint(screen, overlay, r);
  // The old bounds are painted to remove marks that have gone, the new ones to show those that
  // came.
  if (overlay && overlay->generation() != overlayShown_) {
    overlayShown_ = overlay->generation();
    paint(screen, overlay, overlayPainted_);
    overlayPainted_ = overlay->bounds();
    paint(screen, overlay, overlayPainted_);
  }
  const ScreenRect newPointer = pointerSquare();
  // A pointer that stayed put needs nothing here: any change beneath it was already painted with
  // the arrow on top.
  if (!sameRect(oldPointer, newPointer)) {
    paint(screen, overlay, oldPointer);
    paint(screen, overlay, newPointer);
  }
  return painted_;
}

}  // namespace vx::platform
