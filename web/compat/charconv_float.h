// The floating-point forms of to_chars and from_chars, which the standard
// library of Debian's Emscripten lacks (its <charconv> has only the integer
// ones). Taken into every source of the web build (-include), so that the
// program's sources stay as they are. Both go through the C library, whose
// conversions are exact: printf gives the correctly rounded digits of the
// binary value, strtod the nearest binary value of the digits.
#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
  const char* spec = fmt == chars_format::scientific ? "%.*e" : fmt == chars_format::fixed ? "%.*f" : "%.*g";
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, spec, precision, value);
  if (n < 0 || n >= int(sizeof buf) || n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, buf, size_t(n));
  return {first + n, errc()};
}

inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
  return to_chars(first, last, double(value), fmt, precision);
}

namespace vx_compat {

// The general form: an optional minus, digits with an optional point and
// exponent, or inf / nan; no blanks, no plus sign, no hexadecimal.
template <typename T>
from_chars_result parse(const char* first, const char* last, T& value, T (*conv)(const char*, char**)) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  if (p == last || !(std::isalnum(static_cast<unsigned char>(*p)) || *p == '.')) return {first, errc::invalid_argument};
  // strtod would read "0x1p3" as hexadecimal: the general form stops after the 0.
  const bool hex = p + 1 < last && *p == '0' && (p[1] == 'x' || p[1] == 'X');
  const std::string text(first, hex ? p + 1 : last);
  char* end = nullptr;
  errno = 0;
  const T v = conv(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* const stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = v;
  return {stop, errc()};
}

}  // namespace vx_compat

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return vx_compat::parse<double>(first, last, value, std::strtod);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return vx_compat::parse<float>(first, last, value, std::strtof);
}

}  // namespace std
