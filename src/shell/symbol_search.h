// Finding a symbol by name in the pickers: the names the symbol sources
// give ("names.dat", built beside the library), and the symbols of a
// picker whose names hold a word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The file of names: "NUMBER NAME" a line, as the library compiler writes it.
inline constexpr const char* kSymbolNamesFile = "NAMES.DAT";

struct SymbolName {
  int number = 0;
  std::string name;
};

// Every line that starts with a number 1..400 and a blank; the rest of the
// line is the name (line ends CR LF or LF).
std::vector<SymbolName> parseSymbolNames(std::string_view text);

// The numbers first..last whose names hold `word` (small and capital
// letters alike; blanks at either end of the word left out), ascending;
// none for a blank word.
std::vector<int> findSymbols(const std::vector<SymbolName>& names, std::string_view word, int first, int last);

}  // namespace vx
