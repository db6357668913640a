// The autosave survives a crash: the real program, run headless from a
// script that places symbols and then sits in the side menu, is killed with
// SIGKILL once its autosave has appeared; the file loads with its checksums
// and holds what was placed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/e2e.h"
#include "files/drawing_file.h"
#include "model/drawing.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using namespace vx;

TEST(Autosave, KilledAfterChangesLeavesAFileThatLoads) {
  test::ProgramRun run;
  const std::string dir = run.dir();
  ASSERT_FALSE(dir.empty());
  std::string s = "key Enter\nwait 2\nclick " + test::menuRow(8) + "\nwait 2\nclick " + test::pickerCell(3, 2) +
                  "\nwait 2\n";
  for (int k = 0; k < 3; ++k) s += "click " + std::to_string(100 + 120 * k) + " 200\nwait 1\n";
  s += "click right\nwait 2\nwait 2000000000\n";
  std::ofstream(dir + "/run.vxs", std::ios::binary) << s;

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(VX_PROGRAM, VX_PROGRAM, "--headless", "--script=run.vxs", "--autosave=500", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string file = dir + "/AUTOSAVE.###";
  for (int i = 0; i < 6000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(fs::exists(file)) << "no autosave within a minute";
  model::Drawing d;
  d.allocate(1365);
  ASSERT_EQ(files::parseDrawing(test::readFile(file), d), files::LoadOutcome::Loaded);
  EXPECT_EQ(d.instanceCount, 3);
  EXPECT_FALSE(fs::exists(dir + "/QUIT.###"));
}
