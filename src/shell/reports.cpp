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
#include "edit/session.h"
#include "machine/text_lines.h"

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

void printLine(Session& c, const std::string& s) { c.machine.printer().printItems({s}); }

void pageHeader(Session& c, const char* title, const char* columns, int page) {
  const auto& tb = c.state.titleBlock;
  printLine(c, model::formatTemplate(title, {double(page)}));
  printLine(c, kRule);
  printLine(c, model::formatTemplate(kProjectLine, {tb[1], tb[2], tb[4]}));
  printLine(c, kRule);
  printLine(c, columns);
  printLine(c, kRule);
}

// A rule with a form feed on the same line.
void pageEnd(Session& c) { c.machine.printer().printItems({kRule, std::string(1, '\f')}); }

}  // namespace

namespace {

// What a catalogue line says after the key it begins with: the
// description up to the next comma, and the cost after it.
CataloguePart partAfterKey(std::string_view rest) {
  CataloguePart e;
  const size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    e.description = std::string(rest);
  } else {
    e.description = std::string(rest.substr(0, comma));
    e.unitCost = model::numericValue(std::string(rest.substr(comma + 1)));
  }
  e.found = true;
  return e;
}

// The beginning of a text up to and including its second comma; empty
// when it has fewer.
std::string_view firstTwoFields(std::string_view s) {
  const size_t a = s.find(',');
  if (a == std::string_view::npos) return {};
  const size_t b = s.find(',', a + 1);
  if (b == std::string_view::npos) return {};
  return s.substr(0, b + 1);
}

}  // namespace

CataloguePart lookUpPart(const std::string& t, const std::string& manufacturer, const std::string& partNumber) {
  const std::string key = manufacturer + "," + partNumber + ",";
  CataloguePart part;
  platform::forEachLine(t, [&](std::string_view line) {
    if (line.substr(0, key.size()) != key) return true;
    part = partAfterKey(line.substr(key.size()));
    return false;
  });
  return part;
}

CatalogueIndex::CatalogueIndex(std::string_view text) {
  // Every line that begins with a key begins with the key's first two
  // fields (a key is "manufacturer,part number," and may hold more commas
  // of its own), so the lines are found by those, in catalogue order.
  platform::forEachLine(text, [&](std::string_view line) {
    lines_.push_back(line);
    return lines_.size() < kNone / 4;
  });
  const size_t n = lines_.size();
  headLength_.resize(n);
  next_.assign(n, kNone);
  size_t slots = 16;
  while (slots < 2 * n) slots *= 2;
  mask_ = slots - 1;
  first_.assign(slots, kNone);
  last_.assign(slots, kNone);
  for (uint32_t i = 0; i < n; ++i) {
    const std::string_view head = firstTwoFields(lines_[i]);
    headLength_[i] = uint32_t(head.size());
    if (head.empty()) continue;  // fewer than two commas: no key matches it
    const size_t s = slotOf(head);
    if (first_[s] == kNone) first_[s] = i;
    else next_[last_[s]] = i;
    last_[s] = i;
  }
}

size_t CatalogueIndex::slotOf(std::string_view head) const {
  size_t s = std::hash<std::string_view>{}(head) & mask_;
  while (first_[s] != kNone && headOf(first_[s]) != head) s = (s + 1) & mask_;
  return s;
}

CataloguePart CatalogueIndex::lookUp(const std::string& manufacturer, const std::string& partNumber) const {
  const std::string key = manufacturer + "," + partNumber + ",";
  for (uint32_t i = first_[slotOf(firstTwoFields(key))]; i != kNone; i = next_[i])
    if (lines_[i].substr(0, key.size()) == key) return partAfterKey(lines_[i].substr(key.size()));
  return {};
}

bool isElectricalDevice(int symbol) {
  if (symbol < 151 || symbol > 199) return false;
  if (symbol >= 171 && symbol <= 174) return false;  // rails and supplies
  return symbol != 178 && symbol != 183 && symbol != 190 && symbol != 195;  // wire and terminal tags
}

std::vector<PartsLine> partsLines(const model::Drawing& d, const std::optional<std::string>& catalogue,
                                  bool withReferences) {
  std::vector<PartsLine> out;
  std::optional<CatalogueIndex> index;  // made at the first part that needs it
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
      if (!index) index.emplace(*catalogue);
      CataloguePart part = index->lookUp(p.manufacturer, p.partNumber);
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

void printPartsReports(Session& c) {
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
