// The lines of a text file as DOS writes them (CR LF, or LF alone): each
// without its LF and the CR before it. A last line without an ending is a
// line; an ending at the very end starts none, and an empty text has none.
#pragma once

#include <string_view>
#include <type_traits>

namespace vx::platform {

// Calls f(line) for each line in order; an f that returns bool stops the
// walk by returning false.
template <class F>
void forEachLine(std::string_view text, F&& f) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if constexpr (std::is_same_v<std::invoke_result_t<F&, std::string_view>, bool>) {
      if (!f(line)) return;
    } else {
      f(line);
    }
    if (nl == std::string_view::npos) return;
    pos = nl + 1;
  }
}

}  // namespace vx::platform
