// What the symbol library says about a symbol's pins beyond their places:
// a port name for each pin, the ports that may stay open, and which kind
// of device the symbol is (a coil, a contact, a sensor, a cylinder). The
// library files hold only the shapes; this lives in the side file
// "ports.dat", which the symbol compiler writes from the same sources.
//
// The side file is text, one line a symbol that has anything to say:
//
//   81 - 5* 1 3* 4 2
//   155 coil A1 A2
//
// the symbol number, its device kind ("-" for none), then one entry per
// pin in program order: the port name, "-" for a pin left unnamed, each
// with a "*" after it when the port may stay open. "#" starts a comment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::circuit {

inline constexpr const char* kPortFile = "ports.dat";

enum class Device : uint8_t {
  None,
  Coil,       // relay, timer, counter coils, contactors: contacts carry their reference
  Solenoid,   // a valve's coil
  ContactNO,  // contacts worked by the coil of their reference
  ContactNC,
  ContactCO,
  SensorNO,   // switches worked by hand or by the machine
  SensorNC,
  SensorCO,
  Cylinder,
};

// The side file's word for a kind ("coil", "contact-no", ...; "-" for None)
// and back.
std::string_view deviceWord(Device d);
std::optional<Device> deviceFromWord(std::string_view w);
inline bool isContact(Device d) { return d == Device::ContactNO || d == Device::ContactNC || d == Device::ContactCO; }
inline bool isSensor(Device d) { return d == Device::SensorNO || d == Device::SensorNC || d == Device::SensorCO; }
// "NO", "NC" or "CO" for a contact or a sensor, empty for anything else.
std::string_view contactKind(Device d);

struct Port {
  std::string name;  // empty: numbered by its order
  bool mayBeOpen = false;
};

struct SymbolPorts {
  Device device = Device::None;
  std::vector<Port> pins;  // in program order; empty when the file says nothing
};

struct PortTable {
  static constexpr int kSymbols = 400;
  std::vector<SymbolPorts> bySymbol = std::vector<SymbolPorts>(kSymbols + 1);
  // The entry of a symbol; an empty one outside 1..400.
  const SymbolPorts& of(int symbol) const;
};

// A port name may hold letters, digits and . _ + / - (not "-" alone), at
// most 8 characters.
bool validPortName(std::string_view name);

// Reads the side file's text. A damaged line is skipped and counted in
// *skipped (when given), so that a project's file with a typing error
// still names the other symbols' ports.
PortTable parsePortTable(std::string_view text, int* skipped = nullptr);
// The side file's text of a table (only the symbols that have anything).
std::string portTableText(const PortTable& t);

// The name of pin `index` (0-based, program order) of a symbol that has
// `pinCount` pins: the side file's name when it gives one and lists
// exactly that many pins, else the pin's number in order ("1", "2", ...).
std::string portName(const PortTable& t, int symbol, int index, int pinCount);
// True when the side file marks that pin as one that may stay open (with
// the same rule on the pin count).
bool portMayBeOpen(const PortTable& t, int symbol, int index, int pinCount);

}  // namespace vx::circuit
