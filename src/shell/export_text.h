// The text forms the subcommands' reports share: CSV rows (RFC 4180, CR
// LF, fields quoted when they hold the delimiter, a quote or a line end)
// and JSON strings and numbers, texts turned from code page 437 to UTF-8.
#pragma once

#include <string>
#include <vector>

namespace vx {

std::string csvRow(const std::vector<std::string>& fields, char delimiter);
std::string jsonString(const std::string& cp437);
// A file name as a JSON string: its bytes as UTF-8 where they are valid
// UTF-8, control characters as \u escapes, and each byte that is no part
// of valid UTF-8 as the escape \udcHH (a lone surrogate, as Python's
// "surrogateescape" reads it: os.fsencode gives the name's bytes back).
std::string jsonFileName(const std::string& name);
// A number in the fewest digits that give it back ("null" when not finite).
std::string jsonNumber(double v);

}  // namespace vx
