// Fuzz target: the block file reader and the insertion of what it read.
// Whatever the bytes, reading never crashes; a block read whole is inserted
// into a drawing that already holds instances, nodes, wires and records,
// and the tables stay consistent; a block that does not fit leaves the
// drawing exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "edit/blocks.h"
#include "files/block_file.h"
#include "model/drawing.h"

namespace {

vx::model::Drawing base() {
  vx::model::Drawing d;
  d.allocate(15);
  for (int i = 1; i <= 3; ++i) {
    d.instances.symbol[i] = int16_t(i * 40);
    d.instances.flip[i] = 1;
    d.instances.rotation[i] = 1;
    d.instances.color[i] = 15;
    d.instances.x[i] = float(i);
    d.instances.scale[i] = 1;
    d.instances.number[i] = float(i + 4);
    d.nodes.kind[i] = -5;
    d.nodes.x[i] = float(i);
  }
  d.instanceCount = d.nodeCount = 3;
  d.lastInstanceNumber = 7;
  d.appendWire(1, 2, 11);
  d.appendWire(2, 3, 15);
  vx::model::appendRecord(d.textStore, 5, std::string("ACME") + vx::model::kSep1 + "R-100");
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vx::model::Drawing before = base();
  static vx::model::Drawing d = base();
  d.instanceCount = before.instanceCount;
  d.nodeCount = before.nodeCount;
  d.wireCount = before.wireCount;
  d.lastInstanceNumber = before.lastInstanceNumber;
  d.textStore = before.textStore;

  const std::string text(reinterpret_cast<const char*>(data), size);
  vx::files::Block b;
  if (vx::files::parseBlock(text, b) != vx::files::BlockOutcome::Read) return 0;
  // The records parse whatever the text store holds.
  (void)vx::files::parseBlockTexts(b.texts);
  const bool in = vx::edit::insertBlock(d, b, 2.5f, -1.25f);
  if (!d.consistent()) std::abort();
  if (in) {
    if (d.instanceCount != before.instanceCount + int(b.instances.size())) std::abort();
    if (d.lastInstanceNumber != before.lastInstanceNumber + int(b.instances.size())) std::abort();
    if (d.textStore.str().compare(0, before.textStore.size(), before.textStore) != 0) std::abort();
  } else if (d.instanceCount != before.instanceCount || d.nodeCount != before.nodeCount ||
             d.wireCount != before.wireCount || d.lastInstanceNumber != before.lastInstanceNumber ||
             d.textStore != before.textStore) {
    std::abort();
  }
  return 0;
}
