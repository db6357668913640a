// Quitting is crash-safe: the real program, run headless from a script that
// builds a drawing through the menu and the pickers and then ends (the end
// of a script quits, which writes "QUIT.###"), is killed with SIGKILL at
// random moments, many times, over an older "QUIT.###". The file is always
// either the old one or the new one, whole and loading with its checksums.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "e2e/e2e.h"
#include "files/drawing_file.h"
#include "model/drawing.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

// Start-up notice, then symbols from the first picture page placed on a
// grid of clicks, a page of custom symbols, and the display keys.
std::string buildScript() {
  std::string s = "key Enter\nwait 2\n";
  for (int cell = 1; cell <= 4; ++cell) {
    s += "click " + test::menuRow(8) + "\nwait 2\n";
    s += "click " + test::pickerCell(cell, cell % 3) + "\nwait 2\n";
    for (int k = 0; k < 6; ++k)
      s += "click " + std::to_string(40 + 80 * k) + " " + std::to_string(60 + 90 * cell) + "\nwait 1\n";
    s += "click right\nwait 2\n";
  }
  s += "click " + test::menuRow(9) + "\nwait 2\nclick " + test::pickerCell(3, 1) + "\nwait 2\n";
  s += "click 300 420\nwait 1\nclick right\nwait 2\nkey F9\nwait 2\nkey F8\nwait 2\n";
  return s;
}

// Starts the program in `dir`; returns its process id.
pid_t startProgram(const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(VX_PROGRAM, VX_PROGRAM, "--headless", "--script=run.vxs", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool loadsWhole(const std::string& text) {
  model::Drawing d;
  d.allocate(1365);
  return files::parseDrawing(text, d) == files::LoadOutcome::Loaded && d.consistent();
}

}  // namespace

TEST(CrashSafeQuit, KilledWhileQuittingLeavesOldOrNewFile) {
  test::ProgramRun run;
  const std::string dir = run.dir();
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/run.vxs", std::ios::binary) << buildScript();

  // The reference run: what a quit of this script writes, and how long it takes.
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = startProgram(dir);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const auto whole = std::chrono::steady_clock::now() - t0;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const std::string fresh = test::readFile(dir + "/QUIT.###");
  model::Drawing d;
  d.allocate(1365);
  ASSERT_EQ(files::parseDrawing(fresh, d), files::LoadOutcome::Loaded);
  ASSERT_GE(d.instanceCount, 20) << "the script placed the symbols";

  // The older file: a drawing of its own.
  d.instanceCount = 3;
  d.wireCount = 0;
  const std::string old = files::drawingText(d);
  ASSERT_NE(old, fresh);

  const long span_us = long(std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
  // The kills close in on the moment of the save: each one falls between
  // the latest kill that still left the old file and the earliest that left
  // the new one, widened by a tenth of the run on both sides.
  std::mt19937 rng(4242);
  int sawOld = 0, sawNew = 0;
  long lastOld = 0, firstNew = span_us;
  for (int round = 0; round < 60; ++round) {
    std::ofstream(dir + "/QUIT.###", std::ios::binary | std::ios::trunc) << old;
    const long lo = std::max(0L, lastOld - span_us / 10), hi = firstNew + span_us / 10;
    const long at = std::uniform_int_distribution<long>(lo, std::max(lo, hi))(rng);
    pid = startProgram(dir);
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string now = test::readFile(dir + "/QUIT.###");
    ASSERT_TRUE(now == old || now == fresh) << "round " << round << ": a torn file of " << now.size() << " bytes";
    ASSERT_TRUE(loadsWhole(now));
    if (now == old) {
      ++sawOld;
      lastOld = std::max(lastOld, at);
    } else {
      ++sawNew;
      firstNew = std::min(firstNew, at);
    }
  }
  // The kills landed both before and after the quit's save.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  std::printf("crash-safe quit: %d kills left the old file, %d the new one (save between %ld and %ld us of %ld)\n",
              sawOld, sawNew, lastOld, firstNew, span_us);
}
