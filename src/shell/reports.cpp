// Parts reports (first stand-in).
#include "shell/reports.h"

#include "shell/context.h"

namespace vx {

void printPartsReports(Context&) {}

}  // namespace vx
