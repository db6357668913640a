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
#include "render/context.h"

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
      e.found = true;
      return e;
    }
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return e;
}

bool isElectricalDevice(int symbol) {
  if (symbol < 151 || symbol > 199) return false;
  if (symbol >= 171 && symbol <= 174) return false;  // rails and supplies
  return symbol != 178 && symbol != 183 && symbol != 190 && symbol != 195;  // wire and terminal tags
}

std::vector<PartsLine> partsLines(const model::Drawing& d, const std::optional<std::string>& catalogue,
                                  bool withReferences) {
  std::vector<PartsLine> out;
  for (int k = 1; k <= d.instanceCount; ++k) {
    PartsLine p;
    p.row = k;
    p.number = d.instances.number[size_t(k)];
    p.symbol = d.instances.symbol[size_t(k)];
    const std::string text = model::recordText(d.textStore, p.number);
    if (size_t sep = text.find(model::kSep1); sep != std::string::npos) {
      p.manufacturer = text.substr(0, sep);
      p.partNumber = text.substr(sep + 1);
    }
    p.listed = !p.manufacturer.empty() || !p.partNumber.empty();
    if (isElectricalDevice(p.symbol) && !p.listed) p.reference = text;
    if (!p.listed && !(withReferences && !p.reference.empty())) continue;
    if (p.listed && catalogue) {
      CataloguePart part = lookUpPart(*catalogue, p.manufacturer, p.partNumber);
      p.description = std::move(part.description);
      p.unitCost = part.unitCost;
      p.inCatalogue = part.found;
    }
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<OrderLine> orderLines(const std::vector<PartsLine>& parts) {
  struct Entry {
    std::string key;  // manufacturer + 248 + part number
    OrderLine line;
  };
  std::vector<Entry> entries;
  for (const PartsLine& p : parts) {
    if (!p.listed) continue;
    const std::string key = p.manufacturer + model::kSep1 + p.partNumber;
    bool found = false;
    for (Entry& e : entries) {
      if (e.key == key) {
        // An entry keeps the description and cost of the part that made it.
        ++e.line.quantity;
        found = true;
        break;
      }
    }
    if (!found) entries.push_back({key, {p.manufacturer, p.partNumber, p.description, 1, p.unitCost}});
  }
  // By the whole key, byte by byte (std::string compares unsigned bytes,
  // so character 248 sorts above every letter and "AB" + 248 after
  // "ABC" + 248). The keys are distinct, so this is the one order any
  // exchange sort of them ends in.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<OrderLine> out;
  out.reserve(entries.size());
  for (Entry& e : entries) out.push_back(std::move(e.line));
  return out;
}

void printPartsReports(Context& c) {
  const std::optional<std::string> catalogue = c.machine.dos().readSupport("PART.DAT");
  const std::vector<PartsLine> parts = partsLines(c.drawing, catalogue, false);

  // Parts list. The page break test follows every component, listed or
  // not; only a listed one moves the count, so testing after those is the same.
  int page = 1, printed = 0;
  pageHeader(c, kPartsTitle, kPartsHeader, page);
  for (const PartsLine& p : parts) {
    ++printed;
    printLine(c, model::formatTemplate(kPartsLine, {double(p.number), p.partNumber, p.manufacturer, p.description}));
    if (printed / kLinesPerPage == page) {
      pageEnd(c);
      ++page;
      pageHeader(c, kPartsTitle, kPartsHeader, page);
    }
  }
  pageEnd(c);

  // Purchase order list.
  const std::vector<OrderLine> order = orderLines(parts);
  page = 1;
  double total = 0;
  pageHeader(c, kOrderTitle, kOrderHeader, page);
  for (size_t i = 1; i <= order.size(); ++i) {
    const OrderLine& e = order[i - 1];
    const double cost = e.cost();
    printLine(c, model::formatTemplate(kOrderLine, {double(i), double(e.quantity), e.partNumber, e.manufacturer,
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
