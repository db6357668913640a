// Stroke-font text: loading the font's memory image into the font table,
// and drawing a text as line strokes that scale and turn with the drawing.
#include "render/text.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "render/primitives.h"
#include "render/stroker.h"
#include "machine/dos.h"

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

bool loadFont(FontTable& font, platform::Dos& dos, int number) {
  const auto data = dos.loadMemoryImage(fontFileName(number));
  if (!data) return false;
  // Words in storage order; a short file fills only the start of the table.
  const size_t words = std::min(data->size() / 2, FontTable::kWords);
  for (size_t w = 0; w < words; ++w)
    font.setWord(w, int16_t(uint16_t((*data)[2 * w]) | uint16_t(uint16_t((*data)[2 * w + 1]) << 8)));
  return true;
}

bool loadFont(Stage s, int number) { return loadFont(s.scene.font, s.machine.dos(), number); }

void FontTable::decode(size_t glyph) const {
  const int ch = kFirst + int(glyph);
  int n = at(ch, 0, 1);
  if (n > kRows - 1) n = kRows - 1;  // a damaged font cannot reach past its rows
  first_[glyph] = int(decoded_.size());
  int lastX = 0, lastY = 0;
  for (int j = 1; j <= n; ++j) {
    const int x1 = at(ch, j, 1), y1 = at(ch, j, 2), x2 = at(ch, j, 3), y2 = at(ch, j, 4);
    decoded_.push_back({float(x1), float(y1), float(x2), float(y2), j > 1 && x1 == lastX && y1 == lastY});
    lastX = x2;
    lastY = y2;
  }
  count_[glyph] = std::max(n, 0);
  anyRead_ = true;
}

std::vector<float> textAdvances(const FontTable& font, std::string_view text, float height) {
  const float u = height * 0.014f;
  std::vector<float> out(text.size(), 0.0f);
  for (size_t i = 0; i < text.size(); ++i) {
    const int ch = static_cast<unsigned char>(text[i]);
    if (ch < FontTable::kFirst || ch > FontTable::kLast) continue;
    const auto [strokes, n] = font.strokes(ch);
    float w = 0;
    for (int j = 0; j < n; ++j) w = std::max(w, std::max(u * strokes[j].x1, u * strokes[j].x2));
    out[i] = ch == 32 ? 60 * u : w;
  }
  return out;
}

float capitalHeight(const FontTable& font, float height) {
  const auto [strokes, n] = font.strokes('H');
  float top = 0;
  for (int j = 0; j < n; ++j) top = std::max(top, std::max(strokes[j].y1, strokes[j].y2));
  // A font without the letter: the height the text was asked for.
  return top > 0 ? top * height * 0.014f : height;
}

void drawText(Canvas& c, const FontTable& font, const std::string& text, float x, float y, float angle, float height, int color) {
  const int saved = c.pen.currentColor;
  setColor(c, color);
  const float alpha = float(double(angle) * std::numbers::pi / 180.0);
  const float ca = std::cos(alpha), sa = std::sin(alpha);
  const float u = height * 0.014f;
  float a = 0;
  // An output that takes the run as text gets none of its strokes (the
  // screen takes strokes only, and is not asked); the pen moves all the same.
  Output* out = c.output;
  if (!c.screenOnly()) {
    TextRun run{text, x, y, height, angle, 1, {color, c.pen.lineType, c.pen.linePattern}, {}, 0};
    std::vector<float> advances = textAdvances(font, text, height);
    run.advances = advances;
    run.capHeight = capitalHeight(font, height);
    if (out->text(run)) out = nullptr;
  }
  // The shapes of its characters, for an output that may draw them once.
  Output* const shapes = c.screenOnly() ? nullptr : out;
  Stroker stroke(c, out);
  for (const char chr : text) {
    const int ch = static_cast<unsigned char>(chr);
    if (ch < FontTable::kFirst || ch > FontTable::kLast) continue;
    const auto [strokes, n] = font.strokes(ch);
    if (shapes) shapes->beginShape(x + a * ca, y + a * sa);
    float w = 0;
    // Most strokes of a glyph start where the one before ended: that end,
    // already placed and mapped, is taken again.
    float endX = 0, endY = 0;
    Pixel endPixel{0, 0};
    for (int j = 0; j < n; ++j) {
      const FontTable::Stroke& k = strokes[j];
      const float x1 = u * k.x1, y1 = u * k.y1, x2 = u * k.x2, y2 = u * k.y2;
      w = std::max(w, std::max(x1, x2));
      float sx, sy;
      Pixel start;
      if (k.continues) {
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
      stroke.shortLine(sx, sy, endX, endY, start, endPixel);
    }
    if (shapes) shapes->endShape();
    if (ch == 32) w = 60 * u;
    a += w;
  }
  if (shapes) shapes->endText();
  setColor(c, saved);
}

void drawText(Stage s, const std::string& text, float x, float y, float angle, float height, int color) {
  drawText(s.canvas, s.scene.font, text, x, y, angle, height, color);
}

}  // namespace vx::render
