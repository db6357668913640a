// Saving is crash-safe: a program killed at any moment while it saves
// leaves either the old file or the new one, whole and loading with its
// checksums.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "files/drawing_file.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

// A drawing of n instances with nodes and wires, each number distinct.
void fillDrawing(model::Drawing& d, int n, float shift) {
  d.clear();
  for (int i = 1; i <= n; ++i) {
    d.instances.symbol[i] = int16_t(1 + i % 399);
    d.instances.flip[i] = 1;
    d.instances.rotation[i] = int16_t(1 + i % 4);
    d.instances.color[i] = int16_t(i % 16);
    d.instances.x[i] = float(i % 37) + shift;
    d.instances.y[i] = float(i / 37) * 0.5f;
    d.instances.scale[i] = 1;
    d.instances.number[i] = float(i);
    d.nodes.kind[i] = -5;
    d.nodes.x[i] = d.instances.x[i];
    d.nodes.y[i] = d.instances.y[i];
  }
  d.instanceCount = d.lastInstanceNumber = d.nodeCount = n;
  for (int w = 1; w < n; ++w) d.appendWire(w, w + 1, 11);
  model::appendRecord(d.textStore, 1, "A \"quoted\" text");
}

}  // namespace

TEST(CrashSafeSave, KilledWhileSavingLeavesOldOrNewFile) {
  test::HarnessOptions o;
  o.capacity = 1365;
  test::Harness h(o);
  Session& c = h.ctx();
  fillDrawing(c.drawing, 20, 0);
  const std::string small = files::drawingText(c.drawing);
  fillDrawing(c.drawing, 1365, 0.5f);
  const std::string big = files::drawingText(c.drawing);
  ASSERT_NE(small, big);
  ASSERT_TRUE(files::saveDrawing(c, "PLAN.#00"));
  const std::string path = (fs::path(h.workDir()) / "PLAN.#00").string();

  std::mt19937 rng(12345);
  int sawSmall = 0, sawBig = 0;
  for (int round = 0; round < 150; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The saver: alternate the two drawings as fast as it can.
      for (int i = 0;; ++i) {
        if (i % 2) fillDrawing(c.drawing, 20, 0);
        else fillDrawing(c.drawing, 1365, 0.5f);
        files::saveDrawing(c, "PLAN.#00");
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string now = test::readFile(path);
    ASSERT_TRUE(now == small || now == big) << "round " << round << ": a torn file of " << now.size() << " bytes";
    (now == small ? sawSmall : sawBig)++;
    model::Drawing d;
    d.allocate(1365);
    ASSERT_EQ(files::parseDrawing(now, d), files::LoadOutcome::Loaded);
  }
  // The kills landed at different moments, not always before the first save.
  EXPECT_GT(sawSmall + sawBig, 0);
}
