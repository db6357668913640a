// Cross-references between coils and their contacts, and the zones of an
// exported page: the references EDIT gives electrical devices tie a coil
// to every contact that carries its reference; which symbol is a coil and
// which a contact of which kind comes from the side file "ports.dat".
#pragma once

#include <string>
#include <vector>

#include "circuit/ports.h"
#include "model/drawing.h"

namespace vx::circuit {

// The zone grid over a region of the drawing (x to the right, y upward):
// columns numbered from 1 at the left, rows lettered from A at the top.
// A region wider than high gets 8 columns and 6 rows, any other 6 and 8
// (about the 50 mm zones of an A4 or A3 sheet's frame).
struct ZoneGrid {
  float xmin = 0, ymin = 0, xmax = 1, ymax = 1;
  int columns = 8, rows = 6;
};
ZoneGrid zoneGrid(float xmin, float ymin, float xmax, float ymax);
// "3B": the zone holding the point (a point outside the region takes the
// nearest zone).
std::string zoneOf(const ZoneGrid& g, float x, float y);

struct CrossReference {
  std::string reference;
  int coilRow = 0;     // the first coil of the reference; 0: none carries it
  int contactRow = 0;
  std::string kind;    // NO, NC or CO
};
// One entry a contact with a reference, in instance order.
std::vector<CrossReference> crossReferences(const model::Drawing& d, const PortTable& ports);

}  // namespace vx::circuit
