// The parts list and the purchase order list, printed as text.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
  bool found = false;  // a line of the catalogue matched
};
CataloguePart lookUpPart(const std::string& catalogue, const std::string& manufacturer,
                         const std::string& partNumber);

namespace model {
struct Drawing;
}

// True for the electrical control devices (contacts, push buttons,
// switches, coils, lamps, solenoids, timers), whose record is their
// reference rather than part information.
bool isElectricalDevice(int symbol);

// One component of the parts list, in table order: its row, instance
// number, symbol, the part information of its record, the catalogue's
// description and unit cost (and whether the catalogue had the part).
// `listed` when the printed parts list shows it (it has part information);
// an electrical device without part information has its record as its
// reference instead.
struct PartsLine {
  int row = 0;
  float number = 0;
  int symbol = 0;
  std::string manufacturer, partNumber, reference, description;
  double unitCost = 0;
  bool inCatalogue = false;
  bool listed = false;
};
// The components the printed parts list shows, priced from the catalogue
// text (nullopt: no catalogue, every part unpriced); withReferences adds
// the electrical devices that carry a reference. Pure.
std::vector<PartsLine> partsLines(const model::Drawing& d, const std::optional<std::string>& catalogue,
                                  bool withReferences);

// One line of the purchase order: equal parts (same manufacturer and part
// number) grouped, with the description and unit cost of the first.
struct OrderLine {
  std::string manufacturer, partNumber, description;
  int quantity = 0;
  double unitCost = 0;
  double cost() const { return double(quantity) * unitCost; }
};
// The purchase order of the listed parts, in the printed order's sort
// (by manufacturer, character 248, part number, byte by byte). Pure.
std::vector<OrderLine> orderLines(const std::vector<PartsLine>& parts);

}  // namespace vx
