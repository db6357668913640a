// The parts list and the purchase order list, printed as text.
#pragma once

#include <string>

namespace vx {
struct Context;

void printPartsReports(Context& c);

// What the catalogue says of one part: the description and the unit cost
// of the first line of `catalogue` (the text of "PART.DAT") that begins
// with "manufacturer,part number," (exact, case-sensitive). Empty and 0
// when no line matches; the rest of the line and 0 when no comma follows
// the description. Pure: called by the parts reports for every listed part.
struct CataloguePart {
  std::string description;
  double unitCost = 0;
};
CataloguePart lookUpPart(const std::string& catalogue, const std::string& manufacturer,
                         const std::string& partNumber);

}  // namespace vx
