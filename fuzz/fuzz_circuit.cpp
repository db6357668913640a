// Fuzz target: the circuit model and its rules check over every drawing the
// drawing file reader loads (its corpus is the drawing reader's). Whatever
// the tables hold, the model never crashes, puts every pin in exactly one
// net, numbers the nets 1.. in order and gives each wire one net or none.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "circuit/circuit.h"
#include "circuit/ports.h"
#include "circuit/rules.h"
#include "files/drawing_file.h"
#include "machine/dos.h"

namespace {

std::string readData(const std::string& name) {
  const char* dir = std::getenv("VX_DATA_DIR");
  std::ifstream f(std::string(dir ? dir : VX_BUILD_DATA_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

vx::model::SymbolLibrary loadLibrary() {
  vx::model::SymbolLibrary lib;
  auto image = [](const std::string& text) {
    auto data = vx::platform::parseMemoryImage(std::vector<uint8_t>(text.begin(), text.end()));
    return data ? *data : std::vector<uint8_t>{};
  };
  lib.setStarts(image(readData("piecea.hyd")));
  lib.setWords(image(readData("pieceb.hyd")));
  return lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vx;
  static model::Drawing d = [] {
    model::Drawing x;
    x.allocate(60);
    return x;
  }();
  static const circuit::LibraryPins pins = circuit::libraryPins(loadLibrary());
  static const circuit::PortTable ports = circuit::parsePortTable(readData(circuit::kPortFile));
  d.clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (files::parseDrawing(text, d) != files::LoadOutcome::Loaded) return 0;

  const circuit::Circuit c = circuit::buildCircuit(d, pins);
  std::vector<int> seen(c.pins.size(), 0);
  for (size_t n = 0; n < c.nets.size(); ++n) {
    if (c.nets[n].number != int(n) + 1) std::abort();
    for (int p : c.nets[n].pins) {
      if (p < 0 || size_t(p) >= c.pins.size() || c.pins[size_t(p)].net != int(n)) std::abort();
      ++seen[size_t(p)];
    }
    for (int w : c.nets[n].wires)
      if (w < 1 || w > d.wireCount || c.wireNet[size_t(w)] != int(n)) std::abort();
  }
  for (int s : seen)
    if (s != 1) std::abort();
  const auto found = circuit::checkRules(d, c, ports, [](const std::string& m, const std::string&) { return m.size() % 2; });
  for (const auto& v : found)
    if (v.row < 0 || v.row > d.instanceCount || v.wire < 0 || v.wire > d.wireCount) std::abort();
  return 0;
}
