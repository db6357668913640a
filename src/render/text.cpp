// Stroke-font text: loading the font's memory image into the font table,
// and drawing a text as line strokes that scale and turn with the drawing.
#include "render/text.h"

#include <cmath>
#include <numbers>

#include "render/primitives.h"
#include "render/stroker.h"
#include "shell/context.h"

namespace vx::render {

const char* fontFileName(int number) {
  switch (number) {
    case 1: return "normal.fnt";
    case 2: return "simplex.fnt";
    case 3: return "italic.fnt";
    case 4: return "complex.fnt";
    default: return "txt.fnt";
  }
}

bool loadFont(Context& c, int number) {
  const auto data = c.machine.dos().loadMemoryImage(fontFileName(number));
  if (!data) return false;
  // Words in storage order; a short file fills only the start of the table.
  const size_t words = std::min(data->size() / 2, c.font.data.size());
  for (size_t w = 0; w < words; ++w)
    c.font.data[w] = int16_t(uint16_t((*data)[2 * w]) | uint16_t(uint16_t((*data)[2 * w + 1]) << 8));
  return true;
}

void drawText(Context& c, const std::string& text, float x, float y, float angle, float height, int color) {
  const int saved = c.pen.currentColor;
  setColor(c, color);
  const float alpha = float(double(angle) * std::numbers::pi / 180.0);
  const float ca = std::cos(alpha), sa = std::sin(alpha);
  const float u = height * 0.014f;
  float a = 0;
  Stroker stroke(c);
  for (const char chr : text) {
    const int ch = static_cast<unsigned char>(chr);
    if (ch < FontTable::kFirst || ch > FontTable::kLast) continue;
    int n = c.font.at(ch, 0, 1);
    if (n > FontTable::kRows - 1) n = FontTable::kRows - 1;  // a damaged font cannot reach past its rows
    float w = 0;
    // Most strokes of a glyph start where the one before ended: that end,
    // already placed and mapped, is taken again.
    int lastX = 0, lastY = 0;
    float endX = 0, endY = 0;
    Pixel endPixel{0, 0};
    for (int j = 1; j <= n; ++j) {
      const int fx1 = c.font.at(ch, j, 1), fy1 = c.font.at(ch, j, 2);
      const int fx2 = c.font.at(ch, j, 3), fy2 = c.font.at(ch, j, 4);
      const float x1 = u * fx1, y1 = u * fy1, x2 = u * fx2, y2 = u * fy2;
      w = std::max(w, std::max(x1, x2));
      float sx, sy;
      Pixel start;
      if (j > 1 && fx1 == lastX && fy1 == lastY) {
        sx = endX;
        sy = endY;
        start = endPixel;
      } else {
        sx = x + (x1 + a) * ca - y1 * sa;
        sy = y + (x1 + a) * sa + y1 * ca;
        start = stroke.map()(sx, sy);
      }
      endX = x + (x2 + a) * ca - y2 * sa;
      endY = y + (x2 + a) * sa + y2 * ca;
      endPixel = stroke.map()(endX, endY);
      lastX = fx2;
      lastY = fy2;
      stroke.shortLine(sx, sy, endX, endY, start, endPixel);
    }
    if (ch == 32) w = 60 * u;
    a += w;
  }
  setColor(c, saved);
}

}  // namespace vx::render
