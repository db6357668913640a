// The symbols' names and the search over them.
#include "shell/symbol_search.h"

#include <algorithm>
#include <cctype>

#include "machine/text_lines.h"

namespace vx {

std::vector<SymbolName> parseSymbolNames(std::string_view text) {
  std::vector<SymbolName> out;
  platform::forEachLine(text, [&](std::string_view line) {
    size_t d = 0;
    int n = 0;
    while (d < line.size() && d < 3 && line[d] >= '0' && line[d] <= '9') n = n * 10 + (line[d++] - '0');
    // At most three digits are read, so "1234 X" stops at the 4, which is no blank, and is
    // dropped; "007 X" gives 7, and "401 X" is out of range.
    if (d > 0 && d < line.size() && line[d] == ' ' && n >= 1 && n <= 400)
      out.push_back({n, std::string(line.substr(d + 1))});
  });
  return out;
}

std::vector<int> findSymbols(const std::vector<SymbolName>& names, std::string_view word, int first, int last) {
  const size_t a = word.find_first_not_of(' '), b = word.find_last_not_of(' ');
  // A blank word must leave here, since a would be no valid start for substr.
  if (a == std::string_view::npos) return {};
  word = word.substr(a, b - a + 1);
  // tolower is undefined for negative values, which a plain char above 127 can have, hence the
  // casts.
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  std::vector<int> out;
  for (const SymbolName& s : names)
    if (s.number >= first && s.number <= last &&
        std::search(s.name.begin(), s.name.end(), word.begin(), word.end(), same) != s.name.end())
      out.push_back(s.number);
  // unique drops only neighbouring equals, so the sort comes first: 12, 7, 12 becomes 7, 12.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace vx
