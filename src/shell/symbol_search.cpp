// The symbols' names and the search over them.
#include "shell/symbol_search.h"

#include <algorithm>
#include <cctype>

namespace vx {

std::vector<SymbolName> parseSymbolNames(std::string_view text) {
  std::vector<SymbolName> out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t d = 0;
    int n = 0;
    while (d < line.size() && d < 3 && line[d] >= '0' && line[d] <= '9') n = n * 10 + (line[d++] - '0');
    if (d > 0 && d < line.size() && line[d] == ' ' && n >= 1 && n <= 400)
      out.push_back({n, std::string(line.substr(d + 1))});
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return out;
}

std::vector<int> findSymbols(const std::vector<SymbolName>& names, std::string_view word, int first, int last) {
  const size_t a = word.find_first_not_of(' '), b = word.find_last_not_of(' ');
  if (a == std::string_view::npos) return {};
  word = word.substr(a, b - a + 1);
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  std::vector<int> out;
  for (const SymbolName& s : names)
    if (s.number >= first && s.number <= last &&
        std::search(s.name.begin(), s.name.end(), word.begin(), word.end(), same) != s.name.end())
      out.push_back(s.number);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace vx
