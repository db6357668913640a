// The file browser with its live preview.
#pragma once

#include <string>

namespace vx {
struct Context;

// Lists the names matching the mask ("*.#*" or "*.cir"), previews the one
// under the pointer, and returns the picked name (empty when cancelled).
std::string browseFiles(Context& c, const std::string& mask);

}  // namespace vx
