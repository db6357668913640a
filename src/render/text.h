// Stroke-font text: the font file and drawing text as line strokes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/canvas.h"
#include "render/scene.h"

namespace vx::platform {
class Dos;
}  // namespace vx::platform

namespace vx::render {

// Font file of a font number: 0 "txt.fnt", 1 "normal.fnt", 2 "simplex.fnt",
// 3 "italic.fnt", 4 "complex.fnt".
const char* fontFileName(int number);
// Loads the font's memory image into the font table; false when the file is
// missing or not a memory image (the table is then left as it was).
bool loadFont(FontTable& font, platform::Dos& dos, int number);
// The same into the stage's font, from its machine's files.
bool loadFont(Stage s, int number);
// How far each character of `text` moves the next one along the baseline
// at that height (drawing units; 0 for codes without a glyph), as
// drawText advances.
std::vector<float> textAdvances(const FontTable& font, std::string_view text, float height);
// The height of a capital letter ("H") of the font at that text height,
// in drawing units; the text height itself when the font has no "H".
float capitalHeight(const FontTable& font, float height);
// Draws text with its baseline starting at (x, y), turned by angle degrees,
// height in drawing units, in colour (the current colour is restored).
// Codes outside 32..166 draw nothing and advance nothing. An output other
// than the screen is offered the run through its text() first, and gets
// its strokes unless it took the run as text.
void drawText(Canvas& c, const FontTable& font, const std::string& text, float x, float y, float angle, float height,
              int color);
// The same on the stage's canvas in its font.
void drawText(Stage s, const std::string& text, float x, float y, float angle, float height, int color);

}  // namespace vx::render
