// Number text and formatted-output templates.
//
// Digits come from the C++ library's decimal conversion (std::to_chars),
// which gives the correctly rounded decimal digits of the exact binary
// value whatever the locale; the plain or exponent decision and the
// trimming are done here.
//
// Number fields of a template ("###.##") round the exact value of the number
// to the field's decimals with halves away from zero (0.0625 in "#.###"
// gives 0.063, -2.5 in "##" gives -3), as the formatted-print service does;
// a value that rounds to zero is shown without a minus sign. A number too
// wide for its field is shown in full, with the field's decimals, after a
// "%" sign: 12345.678 in "###.#" gives "%12345.7". A leading 0 before the
// point is shown when the field has room for it (".5" in "#.##" gives
// "0.50", in ".##" gives ".50").
#include "model/numtext.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vx::model {

char* significantChars(char* out, double magnitude, int digits) {
  const double m = std::fabs(magnitude);
  if (m == 0 || !std::isfinite(m)) {
    *out = '0';
    return out + 1;
  }
  digits = std::clamp(digits, 1, 40);
  // Whole numbers that fit the digits (counts, symbols, node rows: most of a
  // drawing file) need no decimal conversion.
  if (m < 1e15 && m == std::floor(m)) {
    char ibuf[24];
    auto [iend, iec] = std::to_chars(ibuf, ibuf + sizeof ibuf, static_cast<long long>(m));
    if (iec == std::errc() && iend - ibuf <= digits) return std::copy(ibuf, iend, out);
  }
  char buf[96];
  // The exact binary value's correctly rounded digits, as d.ddddde[+-]xx;
  // the exponent is that of the rounded value.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, m, std::chars_format::scientific, digits - 1);
  if (ec != std::errc()) {
    *out = '0';
    return out + 1;
  }
  char d[48];
  int n = 0;
  const char* p = buf;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') d[n++] = *p;
  int e = 0;
  if (p < end) {
    const bool negative = p + 1 < end && p[1] == '-';
    const char* q = p + 1 + (p + 1 < end && (p[1] == '-' || p[1] == '+'));
    std::from_chars(q, end, e);
    if (negative) e = -e;
  }
  while (n > 1 && d[n - 1] == '0') --n;
  const int intDigits = e >= 0 ? e + 1 : 0;
  const int fracDigits = e >= 0 ? std::max(0, n - 1 - e) : (-e - 1) + n;
  if (intDigits <= digits && fracDigits <= digits) {
    if (e >= 0) {
      out = std::copy(d, d + std::min(n, e + 1), out);
      out = std::fill_n(out, std::max(0, e + 1 - n), '0');
      if (n > e + 1) {
        *out++ = '.';
        out = std::copy(d + e + 1, d + n, out);
      }
      return out;
    }
    *out++ = '.';
    out = std::fill_n(out, -e - 1, '0');
    return std::copy(d, d + n, out);
  }
  *out++ = d[0];
  if (n > 1) {
    *out++ = '.';
    out = std::copy(d + 1, d + n, out);
  }
  *out++ = 'E';
  *out++ = e < 0 ? '-' : '+';
  return std::to_chars(out, out + 8, std::abs(e)).ptr;
}

std::string significantText(double magnitude, int digits) {
  char buf[kSignificantChars];
  return std::string(buf, significantChars(buf, magnitude, digits));
}

void appendWriteFormat(std::string& out, double v) {
  char buf[kSignificantChars + 1];
  char* p = buf;
  if (v < 0) *p++ = '-';
  out.append(buf, significantChars(p, v, 15));
}

std::string printFormat(double v, int digits) {
  return (v < 0 ? "-" : " ") + significantText(v, digits) + " ";
}

std::string numberText(float v) {
  return (v < 0 ? "-" : " ") + significantText(v, 7);
}

std::string writeFormat(double v) {
  return (v < 0 ? "-" : "") + significantText(v, 15);
}

namespace {

// The value with `decimals` places, halves of the exact value rounded away
// from zero, "-" only when the rounded value is not zero.
std::string fixedText(double v, int decimals) {
  if (!std::isfinite(v)) v = 0;
  decimals = std::clamp(decimals, 0, 30);
  // The largest double has 309 digits before the point.
  char buf[400];
  // The exact conversion rounds halves to even. A half is exact in binary
  // only when its decimal expansion stops one place after the field, so
  // writing one place more and reading it back tells whether v is a half.
  auto fixed = [&](double x, int places) {
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, places).ptr);
  };
  const std::string longer = fixed(v, decimals + 1);
  double back = 0;
  if (!longer.empty() && longer.back() == '5' &&
      std::from_chars(longer.data(), longer.data() + longer.size(), back).ec == std::errc() && back == v)
    v = std::nextafter(v, v < 0 ? -HUGE_VAL : HUGE_VAL);
  std::string s = fixed(v, decimals);
  if (s[0] == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
  return s;
}

// One number field: `width` characters with `decimals` places (-1: no
// point in the field; 0: a point with no digits after it).
std::string numberField(double v, size_t width, int decimals) {
  std::string num = fixedText(v, std::max(0, decimals));
  if (decimals == 0) num += ".";
  if (num.size() > width) {
    // Without the leading 0 of a magnitude below 1 it may still fit.
    size_t z = num[0] == '-' ? 1 : 0;
    if (num.size() > z + 1 && num[z] == '0' && num[z + 1] == '.' && num.size() - 1 <= width) num.erase(z, 1);
  }
  if (num.size() > width) return "%" + num;
  return std::string(width - num.size(), ' ') + num;
}

}  // namespace

std::string formatTemplate(const std::string& pattern, const std::vector<TemplateArg>& args) {
  std::string out;
  size_t argi = 0;
  auto nextNumber = [&]() {
    double v = 0;
    if (argi < args.size() && std::holds_alternative<double>(args[argi])) v = std::get<double>(args[argi]);
    ++argi;
    return v;
  };
  auto nextText = [&]() {
    std::string t;
    if (argi < args.size() && std::holds_alternative<std::string>(args[argi])) t = std::get<std::string>(args[argi]);
    ++argi;
    return t;
  };
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\\') {
      // A text field is a backslash, blanks only, and a backslash.
      size_t j = i + 1;
      while (j < pattern.size() && pattern[j] == ' ') ++j;
      if (j < pattern.size() && pattern[j] == '\\') {
        std::string text = nextText();
        text.resize(j - i + 1, ' ');
        out += text;
        i = j + 1;
        continue;
      }
      out += c;
      ++i;
    } else if (c == '#' || (c == '.' && i + 1 < pattern.size() && pattern[i + 1] == '#')) {
      size_t j = i;
      int decimals = -1;
      while (j < pattern.size() && (pattern[j] == '#' || (pattern[j] == '.' && decimals < 0))) {
        if (pattern[j] == '.') decimals = 0;
        else if (decimals >= 0) ++decimals;
        ++j;
      }
      out += numberField(nextNumber(), j - i, decimals);
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

double numericValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // The longest leading part of the form [sign] digits [. digits] [E [sign] digits].
  size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  size_t digits = 0;
  while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
  if (j < text.size() && text[j] == '.') {
    ++j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
  }
  if (digits == 0) return 0;
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    size_t k = j + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
      while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
      j = k;
    }
  }
  // Beyond the range of a double, or below its smallest: 0.
  double v = 0;
  const char* first = text.data() + i + (text[i] == '+');
  if (std::from_chars(first, text.data() + j, v).ec != std::errc()) return 0;
  return std::isfinite(v) ? v : 0;
}

}  // namespace vx::model
