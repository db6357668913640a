// Block fixtures.
#include "support/blocks.h"

#include <string>

#include "model/drawing.h"

namespace vx::test {

// Fills a block's tables by hand, with nothing placed or drawn, so cross-references must be kept
// in step: the records use the instance numbers 3 and 7, the wires the node rows.
files::Block twoInstanceBlock() {
  files::Block b;
  b.instances.push_back({5, 1, 1, 15, 0, 0, 1, 3});
  b.instances.push_back({51, -1, 2, 14, 2.5f, -0.1f, 0.5f, 7});
  model::appendRecord(b.texts, 3, std::string("ACME") + model::kSep1 + "R-100");
  model::appendRecord(b.texts, 7, "TEXT \"quoted\"");
  b.nodes.push_back({5, -5, 0.25f, 0});
  b.nodes.push_back({6, -15, 0.75f, 0});
  b.nodes.push_back({9, -5, 2.5f, -0.1f});
  b.wires.push_back({5, 9, 11});
  b.wires.push_back({6, 9, 15});
  return b;
}

}  // namespace vx::test
