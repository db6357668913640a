// Raster printing of the screen. The screen is read back pixel by pixel and
// sent turned by 90 degrees (the bottom of the screen at the left of the
// paper, its left edge at the top), then the title block is drawn on the
// screen and sent the same way. PCL laser printers get 75 dpi raster rows,
// 9- and 24-pin dot-matrix printers ESC/P double-density bit images.
// Holding the right button alone stops the pass that is running.
#include "print/print.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "render/text.h"
#include "machine/mouse.h"

namespace vx::print {

namespace {

constexpr int kFrameColor = 15;  // highest colour of the 16-colour modes
constexpr uint8_t kEsc = 27;

void send(render::Stage c, uint8_t b) { c.machine.printer().sendByte(b); }
void sendEsc(render::Stage c, const char* command) {
  send(c, kEsc);
  c.machine.printer().sendString(command);
}

// A pixel's screen row in the title block's layout, H the screen height.
int rowAt(double fraction, int h) { return int(std::lround(fraction * h)); }

bool rightButtonHeld(render::Stage c) { return platform::mouseButtons(c.machine) == platform::kRightButton; }

}  // namespace

void drawPageFrame(render::Canvas& c) {
  const int h = c.geometry.bottomRow;
  c.screen.line(0, 0, 639, 0, kFrameColor);
  c.screen.line(0, 0, 0, h - 1, kFrameColor);
  c.screen.line(0, h - 1, 639, h - 1, kFrameColor);
}

void drawTitleBlock(render::Stage c, const model::TitleBlock& tb) {
  // The texts at zoom 100 from the origin, on a canvas of their own: the
  // drawing's view stays as it is.
  model::ViewState view = c.view();
  view.zoom = 100;
  view.originX = 0;
  view.originY = 0;
  render::Canvas page(c.canvas, view);
  c.screen().clear();

  const int h = c.canvas.geometry.bottomRow;
  c.screen().box(0, 0, 57, h - 1, kFrameColor);
  c.screen().line(28, 0, 28, rowAt(0.8, h) - 1, kFrameColor);
  c.screen().line(0, rowAt(0.8, h), 57, rowAt(0.8, h), kFrameColor);
  c.screen().line(0, rowAt(0.475, h), 28, rowAt(0.475, h), kFrameColor);
  c.screen().line(0, rowAt(0.1375, h), 28, rowAt(0.1375, h), kFrameColor);
  c.screen().line(28, rowAt(0.3375, h), 57, rowAt(0.3375, h), kFrameColor);

  const render::FontTable& font = c.scene.font;
  const float zoom = view.zoom;
  const float big = 15 / zoom, small = 10 / zoom;
  render::drawText(page, font, tb[0], 0.25f, 1.0f, 90, big, 12);    // company
  render::drawText(page, font, tb[1], 0.25f, 2.6f, 90, big, 12);    // title
  render::drawText(page, font, tb[2], 0.55f, 1.0f, 90, big, 12);    // description
  render::drawText(page, font, tb[3], 0.55f, 3.6f, 90, small, 12);  // date
  render::drawText(page, font, tb[4], 0.25f, 4.2f, 90, small, 12);  // number
  c.canvas.pen = page.pen;
}

void laserRasterPass(render::Stage c, int last) {
  for (int x = 0; x <= last; ++x) {
    if (rightButtonHeld(c)) return;
    sendEsc(c, "*b66W");
    for (int y0 = 527; y0 >= 7; y0 -= 8) {
      uint8_t b = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (c.screen().getPixel(x, y0 - bit) > 0) b |= uint8_t(0x80 >> bit);
      send(c, b);
    }
  }
}

void dotMatrixRasterPass(render::Stage c, int last) {
  const int rows = c.canvas.geometry.bottomRow;
  for (int x0 = 0; x0 <= last; x0 += 8) {
    if (rightButtonHeld(c)) return;
    const int n = 2 * rows;
    send(c, kEsc);
    send(c, 'L');
    send(c, uint8_t(n % 256));
    send(c, uint8_t(n / 256));
    for (int y = rows - 1; y >= 0; --y) {
      uint8_t b = 0;
      // A dot for every lit pixel; a read off the screen (-1) stays white.
      for (int bit = 0; bit < 8; ++bit)
        if (c.screen().getPixel(x0 + bit, y) > 0) b |= uint8_t(0x80 >> bit);
      send(c, b);
      send(c, b);
    }
    send(c, 10);
  }
}

void printLaser(render::Stage c, const model::TitleBlock& tb) {
  drawPageFrame(c.canvas);
  c.machine.discardKey();
  sendEsc(c, "*t75R");       // 75 dots per inch
  sendEsc(c, "&a100h100V");  // cursor 100 decipoints across and down
  sendEsc(c, "*r1A");        // raster graphics from the cursor
  for (int i = 0; i < 19; ++i) {
    sendEsc(c, "*b1W");
    send(c, 0);
  }
  laserRasterPass(c, 639);
  drawTitleBlock(c, tb);
  laserRasterPass(c, 57);
  sendEsc(c, "*rB");
  send(c, 12);
}

void printDotMatrix(render::Stage c, const model::TitleBlock& tb, int pins) {
  drawPageFrame(c.canvas);
  c.machine.discardKey();
  c.machine.printer().init();
  send(c, kEsc);
  send(c, '3');
  send(c, 24);
  dotMatrixRasterPass(c, pins == 24 ? 558 : 639);
  drawTitleBlock(c, tb);
  dotMatrixRasterPass(c, 57);
  send(c, 12);
  send(c, kEsc);
  send(c, '2');
}

}  // namespace vx::print
