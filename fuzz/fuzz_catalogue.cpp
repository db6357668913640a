// Fuzz target: the catalogue lookup of the parts reports. The input is the
// manufacturer, a line end, the part number, a line end, and the catalogue
// text. Whatever the bytes, the lookup never crashes, and what it finds
// lies within one catalogue line; the catalogue's index finds the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/reports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const size_t a = in.find('\n');
  if (a == std::string::npos) return 0;
  const size_t b = in.find('\n', a + 1);
  if (b == std::string::npos) return 0;
  const std::string manufacturer = in.substr(0, a), partNumber = in.substr(a + 1, b - a - 1);
  const std::string catalogue = in.substr(b + 1);
  const vx::CataloguePart p = vx::lookUpPart(catalogue, manufacturer, partNumber);
  // The index the reports use finds exactly the same.
  const vx::CataloguePart q = vx::CatalogueIndex(catalogue).lookUp(manufacturer, partNumber);
  if (q.found != p.found || q.description != p.description ||
      !(q.unitCost == p.unitCost || (std::isnan(q.unitCost) && std::isnan(p.unitCost))))
    std::abort();
  if (p.description.find('\n') != std::string::npos) std::abort();
  if (p.description.size() > catalogue.size()) std::abort();
  if (p.description.empty() && p.unitCost != 0 && catalogue.find(manufacturer + "," + partNumber + ",,") == std::string::npos)
    std::abort();
  return 0;
}
