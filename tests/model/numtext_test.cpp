// Number text, print and write formats, formatted-output templates.
#include "model/numtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vx::model {
namespace {

// Checks the way from number to text and back: the print format with its sign cell and trailing
// blank, the write format without blanks, templates whose fields are filled from a list of
// arguments, and the reader that takes a number off the front of a text. The first tests compare
// with fixed texts. The last one runs fixed and random values through the digit routine at several
// digit counts and compares it with a plain string-built reference, on which both appending and
// returning the write format are then checked.
struct FormatCase {
  double value;
  // The largest number of significant digits. It also limits the digits on either side of the
  // point before the exponent form takes over.
  int digits;
  const char* expected;
};

// A number that is not negative has a blank where the minus would stand. 0.0001234 needs three
// zeros and four digits after the point, 7 in all, and stays plain; 0.00001234 needs 8 and goes to
// the exponent. 9999999.6 rounds to 10000000 at seven digits, which is eight integer digits, hence
// 1E+7.
TEST(PrintFormat, SignDigitsAndTrailingBlank) {
  const FormatCase cases[] = {
      {12.5, 7, " 12.5 "},
      {-0.25, 7, "-.25 "},
      {100, 7, " 100 "},
      {0.5, 7, " .5 "},
      {-3, 7, "-3 "},
      {0, 7, " 0 "},
      {0.0001234, 7, " .0001234 "},   // fraction of 7 digits: plain
      {0.00001234, 7, " 1.234E-5 "},  // fraction of 8 digits: exponent
      {1234567, 7, " 1234567 "},      // seven integer digits in full
      {1e7, 7, " 1E+7 "},             // eight digits: exponent
      {12345678, 7, " 1.234568E+7 "},
      {1.5e9, 7, " 1.5E+9 "},
      {1e-8, 7, " 1E-8 "},
      {9999999.6, 7, " 1E+7 "},       // rounding carries into a new digit
      {double(0.1f), 7, " .1 "},
      {double(0.1f), 15, " .100000001490116 "},
      {-1234.5678, 7, "-1234.568 "},
      {7, 7, " 7 "},
  };
  for (const auto& k : cases)
    EXPECT_EQ(printFormat(k.value, k.digits), k.expected) << k.value << " at " << k.digits;
}

TEST(NumberText, IsPrintFormatWithoutTrailingBlank) {
  EXPECT_EQ(numberText(12), " 12");
  EXPECT_EQ(numberText(-0.25f), "-.25");
  EXPECT_EQ(numberText(1), " 1");
  EXPECT_EQ(numberText(0), " 0");
  // Negative zero prints like zero, without a minus.
  EXPECT_EQ(numberText(-0.0f), " 0");
  EXPECT_EQ(numberText(0.1f), " .1");
  // Eight integer digits are more than the seven kept, so even a whole number is rounded and gets
  // an exponent.
  EXPECT_EQ(numberText(16777216.0f), " 1.677722E+7");
  EXPECT_EQ(numberText(1365), " 1365");
}

// 1e15 has sixteen integer digits and so needs the exponent. 1e-5f would need five zeros and
// fifteen digits after the point, 20 in all, and gets it too.
TEST(WriteFormat, FifteenDigitsNoBlanks) {
  const FormatCase cases[] = {
      {double(0.1f), 15, ".100000001490116"},
      {-0.25, 15, "-.25"},
      {150, 15, "150"},
      {0, 15, "0"},
      {-11, 15, "-11"},
      {-11.25, 15, "-11.25"},
      {double(3.3f), 15, "3.29999995231628"},
      {123456789012345.0, 15, "123456789012345"},
      {1e15, 15, "1E+15"},
      {double(1e-5f), 15, "9.99999974737875E-6"},
      {double(196.0f / 3.0f), 15, "65.3333358764648"},
  };
  for (const auto& k : cases) EXPECT_EQ(writeFormat(k.value), k.expected) << k.value;
}

// Nine significant digits are enough to tell any two floats apart, so fifteen bring the same float
// back once the double is narrowed. The last two values lie near the ends of the normal range.
TEST(WriteFormat, SinglePrecisionValuesReadBackExactly) {
  const float values[] = {0.1f, 3.3f, -2.71828f, 1e-5f, 196.0f / 3.0f, 12345.678f, -0.0009765625f, 3.4e38f, 1.2e-38f};
  for (float v : values) {
    const std::string t = writeFormat(v);
    EXPECT_EQ(float(numericValue(t)), v) << t;
  }
}

struct TemplateCase {
  const char* pattern;
  // Numbers and texts mixed, taken by the pattern's fields from left to right.
  std::vector<TemplateArg> args;
  const char* expected;
};

// The minus takes up one of the digit positions: -1234.5 does not fit ####.### and comes out in
// full behind a percent sign. Overflow moves the rest of the line right and cuts nothing. Halves
// such as 0.0625 and 2.5 are exact in binary, so they really test the rounding. Without a position
// before the point, as in .##, the leading zero is left out.
TEST(FormatTemplate, NumberFields) {
  const TemplateCase cases[] = {
      {"###.# %", {100.0}, "100.0 %"},
      {"###.# %", {99.2673}, " 99.3 %"},
      {"###.# %", {0.0}, "  0.0 %"},
      {"####.###   ####.###", {1.5, -20.03125}, "   1.500    -20.031"},
      {"####.###   ####.###", {0.0625, -0.0625}, "   0.063     -0.063"},  // halves away from zero
      {"####.###   ####.###", {0.03125, 0.15625}, "   0.031      0.156"},
      {"####.###   ####.###", {12345.5, 2.0}, "%12345.500      2.000"},   // overflow: full, with decimals
      {"####.###", {-1234.5}, "%-1234.500"},
      {"###", {12345.0}, "%12345"},
      {"##", {2.5}, " 3"},
      {"##", {-2.5}, "-3"},
      {"#.#", {-0.04}, "0.0"},         // no minus sign on a zero
      {"#.##", {0.5}, "0.50"},
      {".##", {0.5}, ".50"},
      {"###.", {12.4}, " 12."},
      {"page  ###", {3.0}, "page    3"},
      {"TOTAL COST :    #####.##", {1234.125}, "TOTAL COST :     1234.13"},
      {"| ####.##|", {0.15}, "|    0.15|"},
      {"a.b", {}, "a.b"},  // a point not before a digit position is text
  };
  for (const auto& k : cases) EXPECT_EQ(formatTemplate(k.pattern, k.args), k.expected) << k.pattern;
}

// A text field is as wide as its two backslashes and the blanks between them, here four
// characters. Anything but blanks in between makes it ordinary text.
TEST(FormatTemplate, TextFieldsAreCutAndPadded) {
  const TemplateCase cases[] = {
      {"|\\  \\|", {std::string("AB")}, "|AB  |"},
      {"|\\  \\|", {std::string("ABCDEFG")}, "|ABCD|"},
      {"|\\  \\|", {std::string()}, "|    |"},
      {"\\ x\\", {std::string("Q")}, "\\ x\\"},  // not a field: copied
  };
  for (const auto& k : cases) EXPECT_EQ(formatTemplate(k.pattern, k.args), k.expected) << k.pattern;
}

TEST(FormatTemplate, ReportLines) {
  // The fields are 15, 20 and 6 characters wide, so "PUMP STATION" gets three blanks and "1234567"
  // loses its last digit.
  const std::string project = "|PROJECT: \\             \\ |DESCRIPTION: \\                  \\ |Dwg Num: \\    \\ |";
  EXPECT_EQ(formatTemplate(project, {std::string("PUMP STATION"), std::string("MAIN CIRCUIT WITH A LONG TEXT"),
                                     std::string("1234567")}),
            "|PROJECT: PUMP STATION    |DESCRIPTION: MAIN CIRCUIT WITH A  |Dwg Num: 123456 |");

  const std::string partsLine =
      "|####| \\                  \\| \\          \\| \\                                 \\|";
  const std::string line =
      formatTemplate(partsLine, {12.0, std::string("R-100"), std::string("ACME"), std::string("RESISTOR 100 OHM")});
  EXPECT_EQ(line, "|  12| R-100               | ACME        | RESISTOR 100 OHM                   |");
  // Texts are cut or padded to their fields, so the length depends on the pattern alone as long as
  // the numbers fit.
  EXPECT_EQ(line.size(), 79u);

  const std::string orderLine =
      "|####|###| \\                 \\| \\         \\| \\                      \\| ####.##|";
  EXPECT_EQ(formatTemplate(orderLine, {1.0, 3.0, std::string("R-100"), std::string("ACME"),
                                       std::string("RESISTOR"), 3 * 0.05}),
            "|   1|  3| R-100              | ACME       | RESISTOR                |    0.15|");
  // A cost too wide for its field makes the line longer.
  EXPECT_EQ(formatTemplate(orderLine, {1.0, 1.0, std::string(), std::string(), std::string(), 123456.0}),
            "|   1|  1|                    |            |                         | %123456.00|");
}

// Reading stops at the first character that cannot go on with the number: "2e" gives 2, since no
// exponent digits follow, and "0x10" gives 0. Words such as "inf" and values too large for a
// double also give 0.
TEST(NumericValue, LongestLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12", 12},         {"  -3.5xyz", -3.5}, {".5", 0.5},   {"1E+7", 1e7}, {"1.234E-5", 1.234e-5},
      {"", 0},            {"abc", 0},          {"0x10", 0},   {"inf", 0},    {"2e", 2},
      {"-.100000001490116", -0.100000001490116}, {"+4", 4}, {"1e999", 0},
  };
  for (const auto& k : cases) EXPECT_DOUBLE_EQ(numericValue(k.text), k.value) << k.text;
}

}  // namespace
}  // namespace vx::model

namespace vx::model {
namespace {

// The file writers' number text, built without texts of its own, against
// the form it replaced (kept here only as the reference): the same bytes
// for every kind of value the files hold, at every digit count.
namespace reference {

std::string significantText(double magnitude, int digits) {
  // The sign is dropped here; the caller puts it in front.
  double m = std::fabs(magnitude);
  if (m == 0 || !std::isfinite(m)) return "0";
  digits = std::clamp(digits, 1, 40);
  // Whole numbers below 1e15 fit a long long exactly and need no rounding. One with more digits
  // than allowed goes on to the general way below.
  if (m < 1e15 && m == std::floor(m)) {
    const auto whole = static_cast<long long>(m);
    char ibuf[24];
    auto [iend, iec] = std::to_chars(ibuf, ibuf + sizeof ibuf, whole);
    if (iec == std::errc() && iend - ibuf <= digits) return std::string(ibuf, iend);
  }
  char buf[96];
  // One digit stands before the point, so digits - 1 decimals give the wanted count. The last byte
  // of the buffer is held back for the terminator that atoi needs.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, m, std::chars_format::scientific, digits - 1);
  if (ec != std::errc()) return "0";
  *end = 0;
  // Digits without the point: 12.5 at seven digits is written 1.250000e+01 and leaves "125" once
  // its end zeros are dropped, with exponent 1.
  std::string d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') d += *p;
  const int e = std::atoi(p + 1);
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int n = int(d.size());
  const int intDigits = e >= 0 ? e + 1 : 0;
  // For 12.5 this is 3 - 1 - 1 = 1. Below one, the zeros after the point count too: 0.0001234 has
  // exponent -4, so 3 + 4 = 7.
  const int fracDigits = e >= 0 ? std::max(0, n - 1 - e) : (-e - 1) + n;
  if (intDigits <= digits && fracDigits <= digits) {
    if (e >= 0) {
      std::string ip = d.substr(0, size_t(std::min(n, e + 1)));
      // Rounding can leave fewer digits than integer places: 99.99 at three digits becomes "1"
      // with exponent 2, and two zeros make it "100".
      ip.append(size_t(std::max(0, e + 1 - n)), '0');
      std::string fp = n > e + 1 ? d.substr(size_t(e + 1)) : "";
      return fp.empty() ? ip : ip + "." + fp;
    }
    return "." + std::string(size_t(-e - 1), '0') + d;
  }
  std::string s(1, d[0]);
  if (n > 1) s += "." + d.substr(1);
  s += e < 0 ? "E-" : "E+";
  // The exponent is written without leading zeros, E-5 and not E-05.
  s += std::to_string(std::abs(e));
  return s;
}

}  // namespace reference

TEST(WriteFormat, SameTextAsTheStringFormForTrickyValues) {
  std::vector<double> values = {0.0, -0.0, 1, -1, 0.1, 0.1f, 1.0 / 3, 2.0 / 3, 0.5, 0.05, 1e-15, 1e-16, 9.5e-16,
                                1e15, 1e15 - 1, 1e15 + 2, 999999999999999.0, 999999999999999.5, 1e16, 1e21, 1e-300,
                                5e-324, 1.7976931348623157e308, 123456789012345678.0, 0.000123456789012345,
                                0.999999999999999944, 9.9999999999999995e-8, 99999.999999999999, 1.25f, 12.375f,
                                -1365.0, 32767, -32768, 2147483647.0, 1.0000000000000002, 0.30000000000000004,
                                std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                std::nextafter(1e15, 0.0), std::nextafter(0.1, 1.0), 4.35f, 5.625f, 1e-7f, 3e38f};
  // A fixed seed, so a failing value turns up again on the next run.
  std::mt19937_64 rng(150);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double v;
    // Random bits read as a double reach very large, very small and not-a-number values that
    // arithmetic on small integers would miss.
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
    values.push_back(float(std::ldexp(double(rng() % 100000) / 7.0, int(rng() % 40) - 20)));  // drawing coordinates
    // Multiples of 1/8 from -125000 to 125000, exact in binary.
    values.push_back(double(int64_t(rng() % 2000001) - 1000000) / 8);
  }
  for (double v : values) {
    for (int digits : {1, 2, 7, 15, 17, 40}) {
      ASSERT_EQ(significantText(v, digits), reference::significantText(v, digits)) << v << " at " << digits;
    }
    // The leading x shows that the text is added to what is there and does not replace it.
    std::string appended = "x";
    appendWriteFormat(appended, v);
    // v < 0 is false for negative zero and for NaN, so neither gets a minus.
    ASSERT_EQ(appended, "x" + (v < 0 ? "-" : std::string()) + reference::significantText(v, 15)) << v;
    ASSERT_EQ(writeFormat(v), appended.substr(1));
  }
}

}  // namespace
}  // namespace vx::model
