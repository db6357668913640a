// The side file of port names, open marks and device kinds.
#include "circuit/ports.h"

#include <array>
#include <charconv>
#include <utility>

#include "machine/text_lines.h"

namespace vx::circuit {

namespace {

// Both deviceWord and deviceFromWord search this table, so one entry serves reading and writing.
// The words are the file's own format: if one is changed, lines that hold the old word are
// skipped.
constexpr std::array<std::pair<Device, std::string_view>, 10> kWords{{
    {Device::None, "-"},
    {Device::Coil, "coil"},
    {Device::Solenoid, "solenoid"},
    {Device::ContactNO, "contact-no"},
    {Device::ContactNC, "contact-nc"},
    {Device::ContactCO, "contact-co"},
    {Device::SensorNO, "sensor-no"},
    {Device::SensorNC, "sensor-nc"},
    {Device::SensorCO, "sensor-co"},
    {Device::Cylinder, "cylinder"},
}};

// The blank-separated words of a line.
std::vector<std::string_view> words(std::string_view line) {
  // The words are views into the line, so they hold only while the text behind it lives.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Blanks at the end of a line leave i and j equal, and no empty word is added.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// An entry counts only when it lists exactly as many pins as the caller's symbol has. With 3
// entries for 4 pins the whole line is ignored, so a name never lands on the wrong pin.
const SymbolPorts* usable(const PortTable& t, int symbol, int index, int pinCount) {
  const SymbolPorts& s = t.of(symbol);
  if (index < 0 || index >= pinCount || int(s.pins.size()) != pinCount) return nullptr;
  return &s;
}

}  // namespace

std::string_view deviceWord(Device d) {
  for (const auto& [k, w] : kWords)
    if (k == d) return w;
  return "-";
}

// The match is exact, so "Coil" gives nothing and parsePortTable skips its line.
std::optional<Device> deviceFromWord(std::string_view w) {
  for (const auto& [k, word] : kWords)
    if (word == w) return k;
  return std::nullopt;
}

std::string_view contactKind(Device d) {
  switch (d) {
    case Device::ContactNO:
    case Device::SensorNO: return "NO";
    case Device::ContactNC:
    case Device::SensorNC: return "NC";
    case Device::ContactCO:
    case Device::SensorCO: return "CO";
    default: return "";
  }
}

// Any number out of range gets the shared empty entry, so callers need no check of their own.
const SymbolPorts& PortTable::of(int symbol) const {
  static const SymbolPorts none;
  if (symbol < 1 || symbol > kSymbols || size_t(symbol) >= bySymbol.size()) return none;
  return bySymbol[size_t(symbol)];
}

// A lone "-" marks an unnamed pin, and blanks, '#' and '*' have meanings in the file, so none can
// be a name.
bool validPortName(std::string_view name) {
  if (name.empty() || name.size() > 8 || name == "-") return false;
  for (char ch : name) {
    const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '.' ||
                    ch == '_' || ch == '+' || ch == '/' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

PortTable parsePortTable(std::string_view text, int* skipped) {
  PortTable t;
  int bad = 0;
  platform::forEachLine(text, [&](std::string_view line) {
    // Cutting at '#' first leaves a pure comment line without words, and it is not counted as
    // skipped.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = words(line);
    if (w.empty()) return;
    int number = 0;
    const auto [p, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), number);
    const auto device = w.size() >= 2 ? deviceFromWord(w[1]) : std::nullopt;
    // The number must fill its whole word: "12x" stops short of the end and is refused.
    bool ok = ec == std::errc() && p == w[0].data() + w[0].size() && number >= 1 && number <= PortTable::kSymbols &&
              device.has_value();
    SymbolPorts s;
    if (ok) s.device = *device;
    for (size_t i = 2; ok && i < w.size(); ++i) {
      std::string_view e = w[i];
      Port port;
      // "A*" gives the name A and the open mark, "-*" an unnamed pin that may stay open.
      if (e.size() > 1 && e.back() == '*') {
        port.mayBeOpen = true;
        e.remove_suffix(1);
      } else if (e == "*") {
        ok = false;
        break;
      }
      if (e != "-") {
        if (!validPortName(e)) {
          ok = false;
          break;
        }
        port.name = std::string(e);
      }
      s.pins.push_back(std::move(port));
    }
    if (!ok) {
      ++bad;
      return;
    }
    // Stored only once the whole line has passed, so a bad line leaves an earlier entry alone; a
    // later good line for the same symbol replaces it.
    t.bySymbol[size_t(number)] = std::move(s);
  });
  if (skipped) *skipped = bad;
  return t;
}

std::string portTableText(const PortTable& t) {
  std::string out =
      "# Port names, ports that may stay open (*) and device kinds of the symbol library,\n"
      "# one line a symbol: number, kind, one entry a pin in program order (- unnamed).\n";
  for (int n = 1; n <= PortTable::kSymbols; ++n) {
    const SymbolPorts& s = t.of(n);
    bool any = s.device != Device::None;
    // A symbol with nothing but unnamed, unmarked pins is left out, since lookups answer the same
    // without it.
    for (const Port& p : s.pins) any |= !p.name.empty() || p.mayBeOpen;
    if (!any) continue;
    out += std::to_string(n);
    out += ' ';
    out += deviceWord(s.device);
    for (const Port& p : s.pins) {
      out += ' ';
      // Unnamed pins are written too, because position alone ties an entry to its pin.
      out += p.name.empty() ? std::string("-") : p.name;
      if (p.mayBeOpen) out += '*';
    }
    out += '\n';
  }
  return out;
}

std::string portName(const PortTable& t, int symbol, int index, int pinCount) {
  if (const SymbolPorts* s = usable(t, symbol, index, pinCount); s && !s->pins[size_t(index)].name.empty())
    return s->pins[size_t(index)].name;
  // The fallback counts from 1, so index 0 gives "1".
  return std::to_string(index + 1);
}

bool portMayBeOpen(const PortTable& t, int symbol, int index, int pinCount) {
  const SymbolPorts* s = usable(t, symbol, index, pinCount);
  return s && s->pins[size_t(index)].mayBeOpen;
}

}  // namespace vx::circuit
