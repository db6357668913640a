// Fuzz target: the sequential value reader shared by every text file reader.
#include <cstdint>
#include <string>

#include "machine/dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  vx::platform::SequentialReader r(text);
  // The first byte chooses the mix of reads, as the file readers mix them.
  unsigned pattern = data[0];
  for (int i = 0; i < 10000 && !r.eof(); ++i) {
    switch ((pattern >> (2 * (i % 4))) & 3) {
      case 0: r.number(); break;
      case 1: r.string(); break;
      case 2: r.line(); break;
      default: r.quotedLine(); break;
    }
  }
  return 0;
}
