// Framebuffer screen services (first stand-in; the full adapter replaces it).
#include "platform/screen.h"

namespace vx::platform {

// Supplies the colour table and a minimal Screen whose buffers are sized once, in the constructor.
// Among the functions defined here only locate changes the screen's state afterwards; the drawing,
// text and PNG functions do nothing or return a fixed answer.
const uint32_t kEgaPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// One byte per pixel, matching the default 640 x 400 size, and one char per text cell. Zero means
// colour 0 in the first and no character in the second.
Screen::Screen(Adapter a) : adapter_(a), fb_(640 * 400, 0), cells_(25 * 80, 0) {}
bool Screen::hasMode(int) const { return true; }
bool Screen::setMode(int) { return true; }
int Screen::cellHeight() const { return height_ == 350 ? 14 : 16; }
void Screen::clear() {}
void Screen::line(int, int, int, int, int, uint16_t) {}
void Screen::box(int, int, int, int, int, uint16_t) {}
void Screen::filledBox(int, int, int, int, int) {}
void Screen::circle(int, int, double, double, int) {}
void Screen::arc(int, int, double, double, double, double, int) {}
void Screen::setPixel(int, int, int) {}
// -1 lies outside the colour range 0..15, so it cannot be mistaken for a pixel.
int Screen::getPixel(int, int) const { return -1; }
void Screen::floodFill(int, int, int, int) {}
std::vector<uint8_t> Screen::capture(int, int, int, int) const { return {}; }
bool Screen::put(int, int, const std::vector<uint8_t>&) { return false; }
// Four header bytes, then four planes per row, each rounded up to whole bytes: 10 x 3 gives 4 + 3
// * 4 * 2 = 28.
size_t Screen::blockBytes(int w, int h) { return 4 + size_t(h) * 4 * size_t((w + 7) / 8); }
void Screen::setViewport(int, int, int, int) {}
void Screen::resetViewport() {}
void Screen::locate(int r, int c) { curRow_ = r; curCol_ = c; }
void Screen::print(const std::string&, bool) {}
char Screen::charAt(int, int) const { return 0; }
std::string Screen::textAt(int, int, int) const { return {}; }
void Screen::plot(int, int, int) {}
bool writeIndexedPng(const std::string&, int, int, const std::vector<uint8_t>&) { return false; }
bool writeScreenPng(const std::string&, const Screen&) { return false; }
bool readIndexedPng(const std::string&, int&, int&, std::vector<uint8_t>&) { return false; }

}  // namespace vx::platform
