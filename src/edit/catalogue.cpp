// The catalogue list of the part information form.
#include "edit/catalogue.h"

#include <algorithm>
#include <cctype>

#include "edit/pointer.h"
#include "edit/session.h"
#include "machine/mouse.h"
#include "machine/text_lines.h"

namespace vx::edit {

namespace {

// The list sits in the top left 25 text rows: row 1 for the filter, rows 2 to 24 for entries, row
// 25 for the bottom of the frame. With cells 8 pixels wide the 72 columns end at pixel 575, and
// kBoxRight puts the frame's right edge just beyond, at 579.
constexpr int kColumns = 72;       // characters a row of the list holds
constexpr int kEntryRows = 23;     // text rows 2..24
constexpr int kBoxRight = 8 * kColumns + 3;
constexpr size_t kFilterLength = 20;

// Strips blanks only, not tabs; a text of nothing but blanks finds no first character and comes
// back empty.
std::string trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// The cast keeps characters above 127 from reaching toupper as negative values, for which it is
// undefined.
char upper(char ch) { return char(std::toupper(static_cast<unsigned char>(ch))); }

bool holds(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  return std::search(text.begin(), text.end(), word.begin(), word.end(),
                     [](char a, char b) { return upper(a) == upper(b); }) != text.end();
}

// One row of the list: the fields in columns, cut to the row.
std::string rowText(const CatalogueEntry& e) {
  // Pads or cuts a field to exactly n characters, so the columns line up; 20 + 1 + 8 + 1 leave 42
  // characters for the description.
  auto cell = [](std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
  };
  std::string row = cell(e.partNumber, 20) + " " + cell(e.manufacturer, 8) + " " + e.description;
  row.resize(kColumns, ' ');
  return row;
}

}  // namespace

std::vector<CatalogueEntry> catalogueEntries(std::string_view text) {
  std::vector<CatalogueEntry> out;
  platform::forEachLine(text, [&](std::string_view line) {
    // For "ACME,X1,Relay,2.50" the commas a, b and d are at 4, 7 and 13, giving "ACME", "X1" and
    // "Relay"; the cost is not kept. With no first comma b is npos too, and the line is skipped.
    const size_t a = line.find(','), b = a == std::string_view::npos ? a : line.find(',', a + 1);
    if (b != std::string_view::npos) {
      const size_t d = line.find(',', b + 1);
      out.push_back({std::string(line.substr(0, a)), std::string(line.substr(a + 1, b - a - 1)),
                     std::string(line.substr(b + 1, d == std::string_view::npos ? std::string_view::npos : d - b - 1))});
    }
  });
  return out;
}

bool inCatalogue(std::string_view text, const std::string& manufacturer, const std::string& partNumber) {
  // The closing comma makes the part number match whole: "ACME,X1," does not match a line for X10.
  const std::string key = manufacturer + "," + partNumber + ",";
  size_t pos = 0;
  while (pos < text.size()) {
    // The key is compared only at line starts, so the same text further along a line does not
    // count.
    if (text.compare(pos, key.size(), key) == 0) return true;
    const size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return false;
}

// The result points into `entries`, which must outlive it and stay unchanged while it is in use.
std::vector<const CatalogueEntry*> filterCatalogue(const std::vector<CatalogueEntry>& entries, std::string_view typed) {
  const std::string word = trimmed(typed);
  std::vector<const CatalogueEntry*> out;
  for (const CatalogueEntry& e : entries)
    if (holds(e.partNumber, word) || holds(e.description, word)) out.push_back(&e);
  return out;
}

std::optional<CatalogueEntry> pickFromCatalogue(Session& c, const std::string& typed) {
  const std::optional<std::string> text = c.machine.dos().readSupport("PART.DAT");
  if (!text) {
    c.machine.beep();
    return std::nullopt;
  }
  const std::vector<CatalogueEntry> entries = catalogueEntries(*text);
  platform::Screen& s = c.screen;
  const int h = s.cellHeight();
  hidePointer(c);
  // Captured with the pointer hidden, so that its image is not among the pixels put back at the
  // end.
  const std::vector<uint8_t> under = s.capture(0, 0, kBoxRight, 25 * h - 1);
  const int colorWas = 15;

  std::string filter = trimmed(typed).substr(0, kFilterLength);
  size_t page = 0;
  std::vector<const CatalogueEntry*> shown;
  auto draw = [&] {
    hidePointer(c);
    shown = filterCatalogue(entries, filter);
    // Rounds up: 46 entries make 2 pages, 47 make 3. An empty list still counts as one page, so
    // pages - 1 cannot wrap below zero.
    const size_t pages = std::max<size_t>(1, (shown.size() + kEntryRows - 1) / kEntryRows);
    // Page Down adds to `page` without a check; this clamp is what stops it at the last page.
    page = std::min(page, pages - 1);
    s.filledBox(0, 0, kBoxRight, 25 * h - 1, 0);
    s.box(0, 0, kBoxRight, 25 * h - 1, 15);
    s.setTextColor(14);
    std::string head = " " + filter;
    head.resize(22, ' ');
    head += std::to_string(shown.size()) + " of " + std::to_string(entries.size()) + ", page " +
            std::to_string(page + 1) + " of " + std::to_string(pages);
    head.resize(kColumns, ' ');
    s.printAt(1, 1, head);
    s.setTextColor(15);
    for (int r = 0; r < kEntryRows; ++r) {
      const size_t i = page * kEntryRows + size_t(r);
      if (i >= shown.size()) break;
      s.printAt(r + 2, 1, rowText(*shown[i]));
    }
    showPointer(c);
  };
  draw();

  std::optional<CatalogueEntry> picked;
  for (;;) {
    int b = 0, x = 0, y = 0;
    readMouse(c, b, x, y);
    if (b == kRightButton) {
      waitRelease(c);
      break;
    }
    if (b == kLeftButton) {
      waitRelease(c);
      const int row = y / h;  // 0: the filter's row
      // With cells 14 pixels high, y = 30 gives row 2, the second entry of the page. On the
      // filter's row, row - 1 wraps as a size_t, but the row >= 1 test below refuses it.
      const size_t i = page * kEntryRows + size_t(row - 1);
      if (x <= kBoxRight && row >= 1 && row <= kEntryRows && i < shown.size()) {
        // Copies the entry, because `shown` points into the local `entries`, which is gone after
        // the return.
        picked = *shown[i];
        break;
      }
      continue;
    }
    const std::string k = c.machine.readKey();
    // Without a key the loop goes round again, so the mouse and the keyboard are polled in turn.
    if (k.empty()) continue;
    const unsigned char ch = static_cast<unsigned char>(k[0]);
    if (ch == 27) break;
    if (ch == '\r') {
      // Takes the first entry of the page on view, not of the whole list.
      if (!shown.empty()) picked = *shown[page * kEntryRows < shown.size() ? page * kEntryRows : 0];
      break;
    }
    // Extended keys come as two characters, a zero and then the scan code.
    if (ch == 0 && k.size() == 2) {
      const unsigned char scan = static_cast<unsigned char>(k[1]);
      if (scan == 81) ++page, draw();                   // Page Down
      else if (scan == 73 && page > 0) --page, draw();  // Page Up
      continue;
    }
    if (ch == '\b') {
      if (!filter.empty()) filter.pop_back(), page = 0, draw();
      continue;
    }
    if (ch > 31 && ch < 167 && filter.size() < kFilterLength) {
      filter += char(ch);
      // A changed filter gives a different list, so the view starts again at its first page.
      page = 0;
      draw();
    }
  }
  hidePointer(c);
  s.put(0, 0, under);
  s.setTextColor(colorWas);
  showPointer(c);
  return picked;
}

}  // namespace vx::edit
