// Fuzz target: memory images (library, font and picture files) and putting a
// picture block on the screen.
#include <cstdint>
#include <vector>

#include "model/drawing.h"
#include "machine/dos.h"
#include "machine/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  auto img = vx::platform::parseMemoryImage(file);
  if (!img) return 0;
  static vx::model::SymbolLibrary lib;
  lib.setStarts(*img);
  lib.setWords(*img);
  static vx::platform::Screen screen(vx::platform::Adapter::Vga);
  static bool once = screen.setMode(12);
  (void)once;
  screen.put(0, 0, *img);
  screen.put(0, 152, *img);
  return 0;
}
