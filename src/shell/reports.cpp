// The parts list and the purchase order list. The parts list has one line
// per component that carries part information (manufacturer and part
// number in its text-store record), priced from the catalogue "PART.DAT";
// the purchase order groups equal parts, counts and prices them and totals
// the cost. Both go to the printer as 79-column text pages, parts list first.
#include "shell/reports.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/drawing.h"
#include "model/numtext.h"
#include "shell/context.h"

namespace vx {

namespace {

constexpr const char* kPartsTitle = "                              PARTS LIST                     page  ###";
constexpr const char* kRule = "-------------------------------------------------------------------------------";
constexpr const char* kProjectLine =
    "|PROJECT: \\             \\ |DESCRIPTION: \\                  \\ |Dwg Num: \\    \\ |";
constexpr const char* kPartsHeader =
    "|ITEM|    PART NUMBER      |MANUFACTURER |      DESCRIPTION                   |";
constexpr const char* kPartsLine =
    "|####| \\                  \\| \\          \\| \\                                 \\|";
constexpr const char* kOrderTitle = "                        PURCHASE ORDER LIST                  page  ###";
constexpr const char* kOrderHeader =
    "|ITEM|QTY|    PART NUMBER     |MANUFACTURER|    DESCRIPTION          |  COST  |";
constexpr const char* kOrderLine =
    "|####|###| \\                 \\| \\         \\| \\                      \\| ####.##|";
constexpr const char* kTotalLine = "                                                      TOTAL COST :    #####.##";

constexpr int kLinesPerPage = 50;

struct OrderEntry {
  std::string key;  // manufacturer + 248 + part number
  int quantity = 0;
  std::string description;
  double unitCost = 0;
};

struct CatalogueEntry {
  std::string description;
  double unitCost = 0;
};

void printLine(Context& c, const std::string& s) { c.machine.printer().printItems({s}); }

void pageHeader(Context& c, const char* title, const char* columns, int page) {
  const auto& tb = c.state.titleBlock;
  printLine(c, model::formatTemplate(title, {double(page)}));
  printLine(c, kRule);
  printLine(c, model::formatTemplate(kProjectLine, {tb[1], tb[2], tb[4]}));
  printLine(c, kRule);
  printLine(c, columns);
  printLine(c, kRule);
}

// A rule with a form feed on the same line.
void pageEnd(Context& c) { c.machine.printer().printItems({kRule, std::string(1, '\f')}); }

// The part's catalogue entry, from "PART.DAT" read afresh.
CatalogueEntry lookUp(Context& c, const std::string& manufacturer, const std::string& partNumber) {
  const std::optional<std::string> file = c.machine.dos().readSupport("PART.DAT");
  if (!file) return {};
  CataloguePart p = lookUpPart(*file, manufacturer, partNumber);
  return {std::move(p.description), p.unitCost};
}

}  // namespace

CataloguePart lookUpPart(const std::string& t, const std::string& manufacturer, const std::string& partNumber) {
  CataloguePart e;
  const std::string key = manufacturer + "," + partNumber + ",";
  size_t pos = 0;
  while (pos < t.size()) {
    size_t nl = t.find('\n', pos);
    std::string line = t.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, key.size(), key) == 0) {
      std::string rest = line.substr(key.size());
      size_t comma = rest.find(',');
      if (comma == std::string::npos) {
        e.description = rest;
      } else {
        e.description = rest.substr(0, comma);
        e.unitCost = model::numericValue(rest.substr(comma + 1));
      }
      return e;
    }
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return e;
}

void printPartsReports(Context& c) {
  const model::Drawing& d = c.drawing;
  std::vector<OrderEntry> entries;

  // Parts list.
  int page = 1, printed = 0;
  pageHeader(c, kPartsTitle, kPartsHeader, page);
  for (int k = 1; k <= d.instanceCount; ++k) {
    const float number = d.instances.number[size_t(k)];
    const std::string text = model::recordText(d.textStore, number);
    std::string manufacturer, partNumber;
    if (size_t sep = text.find(model::kSep1); sep != std::string::npos) {
      manufacturer = text.substr(0, sep);
      partNumber = text.substr(sep + 1);
    }
    if (!manufacturer.empty() || !partNumber.empty()) {
      const CatalogueEntry part = lookUp(c, manufacturer, partNumber);
      ++printed;
      printLine(c, model::formatTemplate(kPartsLine, {double(number), partNumber, manufacturer, part.description}));
      const std::string key = manufacturer + model::kSep1 + partNumber;
      bool found = false;
      for (OrderEntry& e : entries) {
        if (e.key == key) {
          ++e.quantity;
          found = true;
          break;
        }
      }
      if (!found) entries.push_back({key, 1, part.description, part.unitCost});
    }
    if (printed / kLinesPerPage == page) {
      pageEnd(c);
      ++page;
      pageHeader(c, kPartsTitle, kPartsHeader, page);
    }
  }
  pageEnd(c);

  // Purchase order list.
  // By the whole key, byte by byte (std::string compares unsigned bytes,
  // so character 248 sorts above every letter and "AB" + 248 after
  // "ABC" + 248). The keys are distinct, so this is the one order any
  // exchange sort of them ends in.
  std::sort(entries.begin(), entries.end(), [](const OrderEntry& a, const OrderEntry& b) { return a.key < b.key; });
  page = 1;
  double total = 0;
  pageHeader(c, kOrderTitle, kOrderHeader, page);
  for (size_t i = 1; i <= entries.size(); ++i) {
    const OrderEntry& e = entries[i - 1];
    const size_t sep = e.key.find(model::kSep1);
    const std::string manufacturer = e.key.substr(0, sep);
    const std::string partNumber = e.key.substr(sep + 1);
    const double cost = double(e.quantity) * e.unitCost;
    printLine(c, model::formatTemplate(kOrderLine, {double(i), double(e.quantity), partNumber, manufacturer,
                                                    e.description, cost}));
    total += cost;
    if (int(i) / kLinesPerPage == page) {
      pageEnd(c);
      ++page;
      pageHeader(c, kOrderTitle, kOrderHeader, page);
    }
  }
  printLine(c, kRule);
  printLine(c, model::formatTemplate(kTotalLine, {total}));
  printLine(c, std::string(1, '\f'));
}

}  // namespace vx
