// Start-up and main loop (first stand-in).
#include "shell/app.h"

#include "shell/context.h"

namespace vx {

void parseDosOptions(Context&, const std::vector<std::string>&) {}
int startUp(Context&) { return 0; }
void mainLoop(Context&) {}
void dispatch(Context&, int) {}
void quitSave(Context&) {}

}  // namespace vx
