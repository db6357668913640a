// The parts list and the purchase order list, printed as text.
#pragma once

namespace vx {
struct Context;

void printPartsReports(Context& c);

}  // namespace vx
