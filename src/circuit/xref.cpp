// Coils, their contacts and the zones they lie in.
#include "circuit/xref.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "circuit/circuit.h"

namespace vx::circuit {

// Divides a drawing region into lettered and numbered zones, and pairs each contact with the coil
// of its reference. zoneGrid sets up the grid that zoneOf reads; reversed limits shrink to a
// region of no size, and a square one gets 6 columns and 8 rows.
ZoneGrid zoneGrid(float xmin, float ymin, float xmax, float ymax) {
  ZoneGrid g;
  g.xmin = xmin;
  g.ymin = ymin;
  g.xmax = std::max(xmax, xmin);
  g.ymax = std::max(ymax, ymin);
  const bool wide = g.xmax - g.xmin > g.ymax - g.ymin;
  g.columns = wide ? 8 : 6;
  g.rows = wide ? 6 : 8;
  return g;
}

std::string zoneOf(const ZoneGrid& g, float x, float y) {
  // A region of no size would divide by zero, so it gives cell 0. Clamping comes before the cast
  // because a double too large for int has no defined conversion; it also puts v == hi in the last
  // cell.
  auto cell = [](double v, double lo, double hi, int n) {
    if (!(hi > lo) || !std::isfinite(v)) return 0;
    const double k = std::floor((v - lo) / (hi - lo) * n);
    return int(std::clamp(k, 0.0, double(n - 1)));
  };
  const int col = cell(x, g.xmin, g.xmax, g.columns);
  const int row = cell(double(g.ymax) - y, 0, double(g.ymax) - g.ymin, g.rows);  // rows from the top
  return std::to_string(col + 1) + char('A' + row);
}

std::vector<CrossReference> crossReferences(const model::Drawing& d, const PortTable& ports) {
  const int rows = std::clamp(d.instanceCount, 0, int(d.instances.symbol.size()) - 1);
  std::map<std::string, int> coil;  // reference -> its first coil's row
  std::vector<std::string> refs(size_t(rows) + 1);
  // Coils are gathered first, since a contact may precede its coil.
  for (int r = 1; r <= rows; ++r) {
    refs[size_t(r)] = referenceOf(d, r);
    if (ports.of(d.instances.symbol[size_t(r)]).device == Device::Coil && !refs[size_t(r)].empty())
      coil.emplace(refs[size_t(r)], r);
  }
  std::vector<CrossReference> out;
  for (int r = 1; r <= rows; ++r) {
    const Device dv = ports.of(d.instances.symbol[size_t(r)]).device;
    if (!isContact(dv) || refs[size_t(r)].empty()) continue;
    const auto it = coil.find(refs[size_t(r)]);
    out.push_back({refs[size_t(r)], it == coil.end() ? 0 : it->second, r, std::string(contactKind(dv))});
  }
  return out;
}

}  // namespace vx::circuit
