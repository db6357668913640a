// Nothing stuck: printer destinations that do not take a job (a FIFO
// without a reader, a command that never reads or never ends) give the
// printer message after a few seconds or are left to finish, and a quit
// while waiting is never held up; the default "LPT1.PRN" is never opened
// through a symbolic link. The real program, given SIGTERM while a print
// command is stuck or right after a far view was loaded with the grid on,
// ends as QUIT with "QUIT.###".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/e2e.h"
#include "files/drawing_file.h"
#include "model/drawing.h"
#include "machine/printer.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using namespace vx;
using Clock = std::chrono::steady_clock;

namespace {

struct GiveUp {};

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vx-printer-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data()) ? tmpl : "";
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& n) const { return dir_ + "/" + n; }

 private:
  std::string dir_;
};

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

// A FIFO nobody reads: the printer message after a few seconds; and a quit
// asked for meanwhile (the wait hook throws) gives the job up at once.
TEST(StuckPrinter, FifoWithoutReader) {
  TempDir t;
  ASSERT_EQ(mkfifo(t.path("fifo").c_str(), 0600), 0);
  auto port = platform::makePrinterPort(t.path("fifo"));
  port->sendString("JOB");
  const auto t0 = Clock::now();
  const std::string m = port->endJob();
  EXPECT_NE(m.find("does not take the job"), std::string::npos) << m;
  EXPECT_LT(secondsSince(t0), 10.0);

  int calls = 0;
  port->setWaitHook([&] {
    if (++calls == 5) throw GiveUp{};
  });
  port->sendString("JOB");
  EXPECT_THROW(port->endJob(), GiveUp);
  EXPECT_EQ(calls, 5);
}

// A command that never reads a large job is ended with the printer
// message; one that takes the job but does not end is left to finish; a
// quit while the job is being written ends the command, so nothing prints.
TEST(StuckPrinter, CommandsThatDoNotReadOrDoNotEnd) {
  TempDir t;
  const std::vector<uint8_t> big(1 << 20, 'x');
  {
    auto port = platform::makePrinterPort("|sleep 20");
    for (uint8_t b : big) port->sendByte(b);
    const std::string m = port->endJob();
    EXPECT_NE(m.find("does not take the job"), std::string::npos) << m;
  }
  {
    // Takes the job, then goes on for longer than the program waits.
    auto port = platform::makePrinterPort("|exec >/dev/null 2>&1; cat > '" + t.path("job") + "'; sleep 5");
    port->sendString("SMALL JOB");
    const auto t0 = Clock::now();
    EXPECT_EQ(port->endJob(), "");
    EXPECT_LT(secondsSince(t0), 5.0) << "the program did not wait for the command to end";
    EXPECT_EQ(test::readFile(t.path("job")), "SMALL JOB");
  }
  {
    auto port = platform::makePrinterPort("|sleep 1; cat > '" + t.path("half") + "'");
    int calls = 0;
    port->setWaitHook([&] {
      if (++calls == 3) throw GiveUp{};
    });
    for (uint8_t b : big) port->sendByte(b);
    EXPECT_THROW(port->endJob(), GiveUp);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(fs::exists(t.path("half")) && fs::file_size(t.path("half")) > 0) << "a half-made job printed";
  }
}

// The default printer file is not opened through a symbolic link; a path
// the user named may be one.
TEST(StuckPrinter, DefaultPrinterFileFollowsNoSymbolicLink) {
  TempDir t;
  fs::create_directory(t.path("work"));
  std::ofstream(t.path("victim")) << "KEEP";
  fs::create_symlink("../victim", t.path("work/LPT1.PRN"));
  platform::MachineOptions mo;
  mo.workDir = t.path("work");
  platform::Machine m(mo, platform::makeHeadlessBackend());
  m.printer().sendString("JOB");
  EXPECT_NE(m.printer().endJob(), "");
  EXPECT_EQ(test::readFile(t.path("victim")), "KEEP");

  mo.printerDestination = t.path("work/LPT1.PRN");
  platform::Machine chosen(mo, platform::makeHeadlessBackend());
  chosen.printer().sendString("JOB");
  EXPECT_EQ(chosen.printer().endJob(), "");
  EXPECT_EQ(test::readFile(t.path("victim")), "KEEPJOB");
}

namespace {

// Starts the program in `dir` with the script and the extra argument, with
// its output to out.txt; returns its process id.
pid_t startProgram(const std::string& dir, const std::string& script, const std::string& arg) {
  std::ofstream(dir + "/run.vxs", std::ios::binary) << script;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    if (arg.empty()) execl(VX_PROGRAM, VX_PROGRAM, "--headless", "--script=run.vxs", static_cast<char*>(nullptr));
    else execl(VX_PROGRAM, VX_PROGRAM, "--headless", "--script=run.vxs", arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool waitFor(const std::string& path, double seconds) {
  const auto t0 = Clock::now();
  while (!fs::exists(path)) {
    if (secondsSince(t0) > seconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// SIGTERM, then the exit status (-1 when the program did not end in time
// and had to be killed).
int terminate(pid_t pid, double& took) {
  kill(pid, SIGTERM);
  const auto t0 = Clock::now();
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (secondsSince(t0) > 10) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  took = secondsSince(t0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// SIGTERM while a print command neither reads nor ends, and while the
// program runs on after a view far out was loaded with the grid on: the
// run ends as QUIT at once, with the drawing in "QUIT.###".
TEST(StuckPrinter, SigtermEndsTheRunAsQuit) {
  struct Case {
    const char* what;
    std::string script, printer, marker;
  } cases[] = {
      {"stuck print", "key Enter\nwait 2\nclick " + test::menuRow(3) + "\nwait 2\nkey Enter\nwait 100000000\n",
       "--printer=|exec >/dev/null 2>&1; touch started; sleep 5", "started"},
      {"far view with the grid",
       "key Enter\nwait 2\nkey F7\nwait 2\nclick " + test::menuRow(1) +
           "\nwait 5\nclick 50 5\nwait 5\nscreenshot loaded.png\nwait 100000000\n",
       "", "loaded.png"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::ProgramRun run;
    model::Drawing far;
    far.allocate(100);
    far.view = {65.33f, 2097152.0f, 1e25f};
    test::appendInstance(far, 5, 2097153.0f, 1e25f);
    std::ofstream(run.path("FAR.#00"), std::ios::binary) << files::drawingText(far);
    const pid_t pid = startProgram(run.dir(), k.script, k.printer);
    ASSERT_TRUE(waitFor(run.path(k.marker), 60)) << test::readFile(run.path("out.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double took = 0;
    EXPECT_EQ(terminate(pid, took), 0) << test::readFile(run.path("out.txt"));
    std::printf("%s: ended %.3f s after SIGTERM\n", k.what, took);
    model::Drawing d;
    d.allocate(1365);
    EXPECT_EQ(files::parseDrawing(test::readFile(run.path("QUIT.###")), d), files::LoadOutcome::Loaded);
    EXPECT_FALSE(run.exists("@@@@@@@@.@@@"));
  }
}
