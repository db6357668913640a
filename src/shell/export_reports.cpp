// The subcommands' reports: the parts list and the purchase order as CSV
// with the printed reports' figures, and what info tells of a file.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/numtext.h"
#include "machine/cp437.h"
#include "machine/names.h"
#include "shell/export_text.h"
#include "shell/export_worker.h"
#include "shell/reports.h"

namespace vx {

namespace {

// Strips only blanks, not tabs or line ends. A text of blanks alone has to leave early, because
// substr from npos would throw.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A number as the drawing shows it: the number text without its blank.
std::string numberField(float v) { return trim(model::numberText(v)); }

// Money as the printed reports round it (the template's rule), two decimals.
std::string money(double v) { return trim(model::formatTemplate("##############.##", {v})); }

// Appends one field to row, and the delimiter goes in front of every field but the first, so a row
// never ends in one.
void csvField(std::string& row, const std::string& text, char delimiter, bool first) {
  if (!first) row += delimiter;
  const std::string t = platform::cp437ToUtf8(text);
  // Tested on the UTF-8 text, the form that is written. The delimiter is part of the set because
  // the caller chooses it: b;c needs quotes with ';' but not with ','.
  if (t.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos) {
    row += t;
    return;
  }
  row += '"';
  for (char ch : t) {
    // A quote inside a quoted field is doubled: 5" pipe becomes "5"" pipe".
    if (ch == '"') row += '"';
    row += ch;
  }
  row += '"';
}

}  // namespace

std::string csvRow(const std::vector<std::string>& fields, char delimiter) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) csvField(row, fields[i], delimiter, i == 0);
  return row + "\r\n";
}

std::string jsonString(const std::string& cp437) {
  std::string out = "\"";
  for (char ch : platform::cp437ToUtf8(cp437)) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 0x20;
    // unsigned, the bytes of a longer UTF-8 sequence go out as they are.
    const unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// Walks the name one UTF-8 sequence at a time; each branch must move i past exactly what it wrote.
std::string jsonFileName(const std::string& name) {
  std::string out = "\"";
  char buf[8];
  for (size_t i = 0; i < name.size();) {
    const unsigned char b = static_cast<unsigned char>(name[i]);
    const size_t n = platform::utf8SequenceAt(name, i);
    if (n == 0) {
      // Python's "surrogateescape": the byte 0xHH as the lone surrogate U+DCHH.
      std::snprintf(buf, sizeof buf, "\\udc%02x", b);
      out += buf;
      // Only the one bad byte is passed, so a valid sequence right after it is still found.
      ++i;
    } else if (n == 1 && (b == '"' || b == '\\')) {
      out += '\\';
      out += char(b);
      ++i;
    } else if (n == 1 && (b < 0x20 || b == 0x7F)) {
      std::snprintf(buf, sizeof buf, "\\u%04x", b);
      out += buf;
      ++i;
    } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) {
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(name[i + 1]));  // a C1 control
      out += buf;
      i += 2;
    } else {
      out.append(name, i, n);
      i += n;
    }
  }
  return out + "\"";
}

namespace {

// A number with `digits` significant digits as %g writes it in the "C"
// locale, whatever the program's.
std::string generalNumber(double v, int digits) {
  char buf[40];
  // to_chars writes no terminating zero, so the string is built from the start of buf to the end
  // pointer it returns.
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits).ptr);
}

}  // namespace

// Nine significant digits are enough to tell any two floats apart; 0.1f comes out as 0.100000001.
// JSON has no form for infinity or NaN, hence null.
std::string jsonNumber(double v) { return std::isfinite(v) ? generalNumber(v, 9) : "null"; }

namespace {

// The box around the points added. The first point sets both corners, as otherwise the initial
// zeros would pull the box to the origin: (5,7) then (3,9) gives x 3 to 5, y 7 to 9.
struct Extents {
  bool any = false;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  void add(float x, float y) {
    if (!any) {
      xmin = xmax = x, ymin = ymax = y, any = true;
      return;
    }
    xmin = std::min(xmin, x), xmax = std::max(xmax, x);
    ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  }
};

}  // namespace

// Gathers the figures first, then writes them as one JSON object without a line end, or as lines
// of text. With a failure only the path, the kind and the reason are told, since d need not hold
// anything of this file then.
std::string infoText(const std::string& path, const model::Drawing& d, bool isBlock, const std::string& failure,
                     bool json) {
  Extents e;
  // Records count from 1 up to and including the count. The extents cover the points where
  // instances and nodes lie, not the outlines of the symbols drawn there.
  for (int i = 1; i <= d.instanceCount; ++i) e.add(d.instances.x[size_t(i)], d.instances.y[size_t(i)]);
  for (int i = 1; i <= d.nodeCount; ++i) e.add(d.nodes.x[size_t(i)], d.nodes.y[size_t(i)]);
  std::vector<std::string> texts;
  int withParts = 0;
  for (int i = 1; i <= d.instanceCount; ++i) {
    const std::string t = model::recordText(d.textStore, d.instances.number[size_t(i)]);
    if (d.instances.symbol[size_t(i)] == model::kTextSymbol && !t.empty()) texts.push_back(t);
    // A text that is nothing but the separator holds no part information and is not counted.
    if (t.find(model::kSep1) != std::string::npos && t != std::string(1, model::kSep1)) ++withParts;
  }
  const bool ok = failure.empty();
  std::string out;
  if (json) {
    out += "{\"file\":" + jsonFileName(path);
    out += ",\"kind\":\"" + std::string(isBlock ? "block" : "drawing") + "\"";
    out += ",\"check\":" + (ok ? std::string("\"ok\"") : jsonString(failure));
    if (ok) {
      out += ",\"instances\":" + std::to_string(d.instanceCount);
      out += ",\"nodes\":" + std::to_string(d.nodeCount);
      out += ",\"wires\":" + std::to_string(d.wireCount);
      out += ",\"lastInstanceNumber\":" + std::to_string(d.lastInstanceNumber);
      out += ",\"withPartInformation\":" + std::to_string(withParts);
      if (!isBlock)
        out += ",\"view\":{\"zoom\":" + jsonNumber(d.view.zoom) + ",\"originX\":" + jsonNumber(d.view.originX) +
               ",\"originY\":" + jsonNumber(d.view.originY) + "}";
      // Without an instance or a node there is no box; null keeps that apart from a box at the
      // origin.
      if (e.any)
        out += ",\"extents\":{\"xmin\":" + jsonNumber(e.xmin) + ",\"ymin\":" + jsonNumber(e.ymin) +
               ",\"xmax\":" + jsonNumber(e.xmax) + ",\"ymax\":" + jsonNumber(e.ymax) + "}";
      else
        out += ",\"extents\":null";
      out += ",\"texts\":[";
      for (size_t i = 0; i < texts.size(); ++i) out += (i ? "," : "") + jsonString(texts[i]);
      out += "]";
    }
    out += "}";
    return out;
  }
  out += platform::shownText(path) + ": " + (isBlock ? "block" : "drawing") + ", " + (ok ? "ok" : failure) + "\n";
  if (!ok) return out;
  out += "  instances " + std::to_string(d.instanceCount) + ", nodes " + std::to_string(d.nodeCount) + ", wires " +
         std::to_string(d.wireCount) + ", with part information " + std::to_string(withParts) + "\n";
  if (e.any)
    out += "  extents " + generalNumber(e.xmin, 6) + " " + generalNumber(e.ymin, 6) + " to " + generalNumber(e.xmax, 6) +
           " " + generalNumber(e.ymax, 6) + "\n";
  for (const std::string& t : texts) out += "  text " + platform::cp437ToUtf8(t) + "\n";
  return out;
}

// A heading, then a row for each parts line, both with eight fields so that the columns stay
// aligned.
std::string partsCsv(const model::Drawing& d, const std::optional<std::string>& catalogue, char delimiter) {
  std::string out = csvRow({"number", "symbol", "reference", "manufacturer", "part number", "description",
                            "unit cost", "in catalogue"},
                           delimiter);
  for (const PartsLine& p : partsLines(d, catalogue, true)) {
    // An entry that is not listed leaves its last two fields empty, which differs from a cost of
    // zero or a "no".
    out += csvRow({numberField(p.number), std::to_string(p.symbol), p.reference, p.manufacturer, p.partNumber,
                   p.description, p.listed ? money(p.unitCost) : "", p.listed ? (p.inCatalogue ? "yes" : "no") : ""},
                  delimiter);
  }
  return out;
}

// Numbers the order lines from 1 and closes with a total row, which is written even when there are
// no lines.
std::string orderCsv(const model::Drawing& d, const std::optional<std::string>& catalogue, char delimiter) {
  std::string out = csvRow(
      {"item", "quantity", "part number", "manufacturer", "description", "unit cost", "cost"}, delimiter);
  double total = 0;
  const std::vector<OrderLine> lines = orderLines(partsLines(d, catalogue, false));
  for (size_t i = 0; i < lines.size(); ++i) {
    const OrderLine& e = lines[i];
    // Adds the costs themselves, not the rounded texts of the rows, so money rounds the total only
    // once.
    total += e.cost();
    out += csvRow({std::to_string(i + 1), std::to_string(e.quantity), e.partNumber, e.manufacturer, e.description,
                   money(e.unitCost), money(e.cost())},
                  delimiter);
  }
  // Five empty fields put the sum under the cost column, the seventh.
  out += csvRow({"TOTAL", "", "", "", "", "", money(total)}, delimiter);
  return out;
}

}  // namespace vx
