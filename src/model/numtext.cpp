// Number text and formatted-output templates.
#include "model/numtext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vx::model {

std::string significantText(double magnitude, int digits) {
  double m = std::fabs(magnitude);
  if (m == 0 || !std::isfinite(m)) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, m);
  // buf: d.ddddde[+-]xx
  std::string d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') d += *p;
  int e = std::atoi(p + 1);
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int n = int(d.size());
  const int intDigits = e >= 0 ? e + 1 : 0;
  const int fracDigits = e >= 0 ? std::max(0, n - 1 - e) : (-e - 1) + n;
  if (intDigits <= digits && fracDigits <= digits) {
    if (e >= 0) {
      std::string ip = d.substr(0, std::min(n, e + 1));
      ip.append(size_t(std::max(0, e + 1 - n)), '0');
      std::string fp = n > e + 1 ? d.substr(size_t(e + 1)) : "";
      return fp.empty() ? ip : ip + "." + fp;
    }
    return "." + std::string(size_t(-e - 1), '0') + d;
  }
  std::string s(1, d[0]);
  if (n > 1) s += "." + d.substr(1);
  s += e < 0 ? "E-" : "E+";
  s += std::to_string(std::abs(e));
  return s;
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

std::string formatTemplate(const std::string& pattern, const std::vector<TemplateArg>& args) {
  std::string out;
  size_t argi = 0;
  for (size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    if (c == '\\') {
      size_t j = pattern.find('\\', i + 1);
      if (j == std::string::npos) {
        out += pattern.substr(i);
        break;
      }
      size_t width = j - i + 1;
      std::string text;
      if (argi < args.size() && std::holds_alternative<std::string>(args[argi])) text = std::get<std::string>(args[argi]);
      ++argi;
      text.resize(width, ' ');
      out += text;
      i = j + 1;
    } else if (c == '#' || (c == '.' && i + 1 < pattern.size() && pattern[i + 1] == '#')) {
      size_t j = i;
      int decimals = -1;
      while (j < pattern.size() && (pattern[j] == '#' || (pattern[j] == '.' && decimals < 0))) {
        if (pattern[j] == '.') decimals = 0;
        else if (decimals >= 0) ++decimals;
        ++j;
      }
      size_t width = j - i;
      double v = 0;
      if (argi < args.size() && std::holds_alternative<double>(args[argi])) v = std::get<double>(args[argi]);
      ++argi;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*f", std::max(0, decimals), v);
      std::string num = buf;
      if (decimals >= 0 && num.size() > 1 && num[0] == '0' && num[1] == '.' && num.size() > width) num.erase(0, 1);
      if (num.size() > width) out += "%" + num;
      else out += std::string(width - num.size(), ' ') + num;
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
  std::string s = text.substr(i);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return 0;
  // strtod accepts forms (hex, inf, nan) that are not decimal numbers.
  for (const char* p = s.c_str(); p < end; ++p)
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.' || *p == 'e' || *p == 'E'))
      return 0;
  return std::isfinite(v) ? v : 0;
}

}  // namespace vx::model
