// File browser (first stand-in).
#include "shell/browser.h"

#include "shell/context.h"

namespace vx {

std::string browseFiles(Context&, const std::string&) { return {}; }

}  // namespace vx
