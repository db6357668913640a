// A headless backend for tests that counts the machine's beeps: it shows
// nothing, reads no input and has no real window.
#pragma once

#include "machine/machine.h"

namespace vx::test {

// Adds one to `beeps` at every beep; `beeps` must outlive the backend.
class CountingBackend : public platform::Backend {
 public:
  explicit CountingBackend(int& beeps) : beeps_(beeps) {}
  platform::HostInput pump(bool) override { return {}; }
  void present(const platform::Screen&, int, int, bool) override {}
  void beep() override { ++beeps_; }
  bool realWindow() const override { return false; }

 private:
  int& beeps_;
};

}  // namespace vx::test
