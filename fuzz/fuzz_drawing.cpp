// Fuzz target: the drawing file reader. Whatever the bytes, reading never
// crashes and a loaded drawing is always consistent.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/drawing_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vx::model::Drawing d = [] {
    vx::model::Drawing x;
    x.allocate(60);
    return x;
  }();
  d.clear();
  std::string text(reinterpret_cast<const char*>(data), size);
  vx::files::LoadOutcome r = vx::files::parseDrawing(text, d);
  if (r == vx::files::LoadOutcome::Loaded && !d.consistent()) std::abort();
  if (r == vx::files::LoadOutcome::Corrupted && (d.instanceCount || d.nodeCount || d.wireCount)) std::abort();
  return 0;
}
