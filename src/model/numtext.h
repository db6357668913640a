// Number text: how numbers become text on the screen, on the printer and in
// the drawing, block and DXF files, and the formatted-output templates of
// the status line and the reports.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace vx::model {

// Significant digits, without any sign or blank: the value rounded to
// `digits` significant digits, trailing fraction zeros dropped, no 0 before
// the point of a magnitude below 1, exponent form ("1.5E+9", "1E-8") when the
// integer part or the fraction would need more than `digits` digits.
std::string significantText(double magnitude, int digits);
// The same written at out (room for kSignificantChars characters); returns
// the end of what it wrote.
constexpr int kSignificantChars = 96;
char* significantChars(char* out, double magnitude, int digits);

// Print format: "-" or one blank, the digits, one trailing blank.
// printFormat(12.5, 7) == " 12.5 ", printFormat(1e7, 7) == " 1E+7 ".
std::string printFormat(double v, int digits = 7);

// Number text: the print format without its trailing blank, 7 digits for a
// single-precision value: numberText(12) == " 12", numberText(-.25) == "-.25".
std::string numberText(float v);

// Write format of the drawing and block files: "-" or nothing, 15 digits.
// writeFormat(0.1f) == ".100000001490116".
std::string writeFormat(double v);
// writeFormat(v) appended to out (the file writers' form: no text of its own).
void appendWriteFormat(std::string& out, double v);

// A formatted-output template filled left to right from the arguments:
// "#" digit positions with an optional "." (a number, rounded, right-aligned;
// one too wide is written in full after a "%"), "\  \" text fields of their
// full width (left-aligned, padded or cut); every other character is copied.
using TemplateArg = std::variant<double, std::string>;
std::string formatTemplate(const std::string& pattern, const std::vector<TemplateArg>& args);

// The numeric value of a text: leading blanks skipped, the longest leading
// part that forms a number (sign, digits, point, exponent); 0 when none.
double numericValue(const std::string& text);

}  // namespace vx::model
