// The text forms the subcommands' reports share: CSV rows (RFC 4180, CR
// LF, fields quoted when they hold the delimiter, a quote or a line end)
// and JSON strings and numbers, texts turned from code page 437 to UTF-8.
#pragma once

#include <string>
#include <vector>

namespace vx {

std::string csvRow(const std::vector<std::string>& fields, char delimiter);
std::string jsonString(const std::string& cp437);
// A number in the fewest digits that give it back ("null" when not finite).
std::string jsonNumber(double v);

}  // namespace vx
