// Fuzz target: the symbol interpreter over a damaged library. The first two
// bytes choose a symbol; it is drawn in each render mode in turn (placing
// makes its nodes, collecting finds them, moving moves them) from the
// library the rest of the input holds (810 bytes of symbol starts, then the
// shape words). Drawing never crashes, never runs past the word array and
// never leaves more nodes than the table holds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/machine.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "render/view.h"
#include "edit/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vx;
  static platform::Machine m(platform::MachineOptions{}, platform::makeHeadlessBackend());
  // Made in place: the session's canvas points into it.
  static Session c(m);
  static const bool ready = [] {
    c.drawing.allocate(15);
    m.screen().setMode(12);
    render::geometryForMode(12, c.geometry);
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  const int first = 1 + (data[0] | data[1] << 8) % 400;
  data += 2;
  size -= 2;
  const size_t startBytes = 810;
  std::vector<uint8_t> starts(data, data + std::min(size, startBytes));
  std::vector<uint8_t> words;
  if (size > startBytes) words.assign(data + startBytes, data + size);
  c.library = model::SymbolLibrary{};
  c.library.setStarts(starts);
  c.library.setWords(words);
  c.drawing.clear();
  c.drawing.pinList.clear();
  const model::RenderMode modes[] = {model::RenderMode::Place, model::RenderMode::CollectPins,
                                     model::RenderMode::MovePins, model::RenderMode::Redraw};
  for (auto mode : modes) {
    c.flags.renderMode = mode;
    render::renderInstance(c, 0, first, first % 2 ? 1 : -1, 1 + first % 4, 5, 5, 15);
    if (c.drawing.nodeCount > c.drawing.nodeCapacity()) std::abort();
  }
  return 0;
}
