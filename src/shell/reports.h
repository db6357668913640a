// The parts list and the purchase order list, printed as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {
struct Session;

void printPartsReports(Session& c);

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

// The same lookups over a catalogue read once: its lines indexed by their
// first two fields, so a report of many parts does not scan the whole
// catalogue for each. lookUp(m, p) gives exactly what lookUpPart(text, m,
// p) gives. The text must outlive the index (it is not copied).
class CatalogueIndex {
 public:
  explicit CatalogueIndex(std::string_view text);
  CataloguePart lookUp(const std::string& manufacturer, const std::string& partNumber) const;

 private:
  static constexpr uint32_t kNone = ~uint32_t(0);
  // The slot of a "field,field," beginning: where it is, or the free slot
  // where it would go (open addressing over a power of two of slots).
  size_t slotOf(std::string_view head) const;
  std::string_view headOf(uint32_t line) const { return lines_[line].substr(0, headLength_[line]); }
  std::vector<std::string_view> lines_;  // without line ends
  std::vector<uint32_t> headLength_;     // of each line's "field,field," beginning (0: none)
  std::vector<uint32_t> next_;           // the next line with the same beginning (kNone: none)
  std::vector<uint32_t> first_, last_;   // per slot: the first and the last line of its beginning
  size_t mask_ = 0;
};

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
