// Helpers to look at the screen for the renderer's unit tests (their
// drawings and libraries are built by the test support, support/harness.h).
#pragma once

#include <map>
#include <vector>

#include "edit/session.h"
#include "support/harness.h"

namespace vx::test {

inline int countColor(const platform::Screen& s, int color) {
  int n = 0;
  for (uint8_t p : s.pixels()) n += p == color;
  return n;
}

inline int countLit(const platform::Screen& s) {
  int n = 0;
  for (uint8_t p : s.pixels()) n += p != 0;
  return n;
}

}  // namespace vx::test
