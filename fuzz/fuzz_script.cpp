// Fuzz target: the input script (--script=FILE). Whatever the text, parsing
// never crashes; a script that parses is run at mouse samples and keyboard
// reads until it ends, and its steps (pointer moves far off the screen,
// odd key names, typed text in any encoding, expectations of any cell)
// never crash the machine. Scripts that would write screenshots are only
// parsed, so the target never writes files.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vx::platform;
  Machine m(MachineOptions{}, makeHeadlessBackend());
  m.screen().setMode(12);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string err;
  if (!m.loadScriptText(text, err)) return 0;
  std::string low = text;
  std::transform(low.begin(), low.end(), low.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  if (low.find("screenshot") != std::string::npos) return 0;
  MouseRegs reset;
  m.mouseCall(reset);
  try {
    for (int i = 0; i < 4000; ++i) {
      MouseRegs r;
      r.ax = 3;
      switch (i % 5) {
        case 0: m.readKey(); break;
        case 1: m.keyWaiting(); break;
        case 2: m.discardKey(); break;
        default: m.mouseCall(r); break;
      }
    }
  } catch (const QuitRequest&) {
  } catch (const ScriptFailure&) {
  }
  return 0;
}
