// One step of a script, as the parser makes it and the machine plays it;
// shared by the machine's script player and its keyboard, nothing else.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace vx::platform {

// Polls of the other device before a waiting step is forced.
inline constexpr int kForcePolls = 1000;

struct ScriptStep {
  enum class Kind { Move, Buttons, Wheel, Key, Wait, Screenshot, ExpectText, Fullscreen } kind = Kind::Wait;
  int line = 0;
  int x = 0, y = 0;  // Move
  int buttons = 0;   // Buttons
  int count = 1;     // Wait; Wheel steps (negative: towards the user)
  int row = 0, col = 0;
  std::string text;  // Key code, Screenshot path, ExpectText text
};

// Reads a script's text into its steps; false with "line N: what" for
// the first line that is not a step.
bool parseScriptSteps(const std::string& text, std::vector<std::unique_ptr<ScriptStep>>& steps, std::string& error);

}  // namespace vx::platform
