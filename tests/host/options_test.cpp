// Port options: taken out of the command line before the DOS options.
#include <gtest/gtest.h>

#include "host/options.h"

using vx::platform::Adapter;
using vx::platform::parsePortOptions;
using vx::platform::PortOptions;

namespace {

// Words that are no port options stay in dosArgs in their order: c:3 is first and S:VGA next to
// last on this line, and they come out as neighbours. The folder given to --data-dir has to exist,
// since the parser refuses one that doesn't.
TEST(PortOptions, AllOptionsAndTheDosArgumentsLeftOver) {
  PortOptions o;
  std::string error;
  ASSERT_TRUE(parsePortOptions({"c:3", "--headless", "--script=run/s.txt", "--adapter=ega", "--memory=100000",
                                "--no-mouse", "--printer=|lp -d Q -o raw", "--scale=3", "--fullscreen",
                                "--data-dir=/tmp", "--print-preview", "--autosave=5", "S:VGA", "--script=C:\\x"},
                               o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.machine.scriptPath, "C:\\x");  // the last one counts, and a path never becomes a DOS option
  EXPECT_EQ(o.machine.adapter, Adapter::Ega);
  EXPECT_EQ(o.machine.freeMemory, 100000);
  EXPECT_FALSE(o.machine.mousePresent);
  EXPECT_EQ(o.machine.printerDestination, "|lp -d Q -o raw");
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.machine.dataDirs, std::vector<std::string>{"/tmp"});
  EXPECT_TRUE(o.machine.printPreview);
  EXPECT_EQ(o.machine.autosaveInterval, 5);
  EXPECT_EQ(o.dosArgs, (std::vector<std::string>{"c:3", "S:VGA"}));
}

// An empty command line succeeds. A scale of 0 and an autosave interval of -1 are values the
// options themselves refuse, so here they can only mean that the option was not given.
TEST(PortOptions, Defaults) {
  PortOptions o;
  std::string error;
  ASSERT_TRUE(parsePortOptions({}, o, error));
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.machine.adapter, Adapter::Vga);
  EXPECT_EQ(o.machine.freeMemory, 655360);
  EXPECT_TRUE(o.machine.mousePresent);
  EXPECT_EQ(o.scale, 0);
  EXPECT_TRUE(o.machine.dataDirs.empty());
  EXPECT_EQ(o.machine.autosaveInterval, -1);
}

// One message serves a missing value, a value that is no number and one out of range. The bounds
// are tried one step outside: 4294967296 is one more than the highest memory size, 17 one more
// than the highest scale, and 0 one less than the lowest.
TEST(PortOptions, UnusableOptionsAreRefusedWithTheirReason) {
  const std::string adapter = "--adapter must be vga, ega, mono or cga";
  const std::string memory = "--memory needs a number of bytes (0 to 4294967295)";
  const std::string scale = "--scale needs a whole number from 1 to 16";
  const std::string autosave = "--autosave needs a whole number of seconds (polls in a script run), 0 for none";
  const std::pair<const char*, std::string> cases[] = {
      {"--adapter=hercules", adapter},
      {"--adapter", adapter},
      {"--memory=-1", memory},
      {"--memory=64k", memory},
      {"--memory=", memory},
      {"--memory=4294967296", memory},
      {"--scale=0", scale},
      {"--scale=x", scale},
      {"--scale=17", scale},
      {"--script", "--script needs a value (--script=...)"},
      {"--script=", "--script needs a value (--script=...)"},
      {"--printer=", "--printer needs a value (--printer=...)"},
      {"--printer=|", "--printer=| needs a command after the bar"},
      {"--headless=yes", "--headless takes no value"},
      {"--no-mouse=1", "--no-mouse takes no value"},
      {"--help=me", "--help takes no value"},
      {"--print-as=svg", "--print-as must be pdf or printer"},
      {"--print-as", "--print-as must be pdf or printer"},
      {"--xref", "--xref needs --print-as=pdf (the printer's raster job keeps its bytes)"},
      {"--xref=1", "--xref takes no value"},
      {"--data-dir=/no/such/folder", "--data-dir: /no/such/folder is not a folder"},
      {"--data-dir", "--data-dir needs a value (--data-dir=...)"},
      {"--colour", "unknown option --colour"},
      {"--colour=1", "unknown option --colour"},
      {"--", "unknown option --"},
      {"--autosave=-1", autosave},
      {"--autosave=x", autosave},
  };
  // The bad option follows a good one, so a parse that has begun well must still fail. The whole
  // message is compared, so a reworded one has to be changed here too.
  for (const auto& [bad, reason] : cases) {
    PortOptions o;
    std::string error;
    EXPECT_FALSE(parsePortOptions({"--headless", bad}, o, error)) << bad;
    EXPECT_EQ(error, reason) << bad;
  }
}

}  // namespace

// --- the program's exit statuses and ends -------------------------------------

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder that lives as long as the object. Pass it by reference: a copy's destructor
// would delete the folder while the original still needs it.
struct Folder {
  Folder() {
    std::string t = (fs::temp_directory_path() / "vx-prog-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, hence the writable local string.
    path = mkdtemp(t.data());
  }
  ~Folder() { fs::remove_all(path); }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // program starts to read it.
  void put(const std::string& name, const std::string& text) const { std::ofstream(path + "/" + name) << text; }
  std::string path;
};

// Runs the program in the folder; returns the exit status and its output.
int runProgram(const Folder& f, const std::string& args, std::string& output, const std::string& env = "") {
  // Running inside the folder lets scripts be named without a path. A prefix such as "env -u
  // DISPLAY" stands before timeout and so reaches the program through it.
  const std::string cmd = "cd '" + f.path + "' && " + env + " timeout 60 '" VX_PROGRAM "' " + args + " >out.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  output = vx::test::readFile(f.path + "/out.txt");
  // A shell that could not start or was killed gives -1, which no test expects. A run cut off
  // after 60 seconds gives timeout's own status, 124.
  return rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The quotes are for the shell that runProgram uses; a direct execl needs the option without them.
const std::string kData = "--data-dir='" + vx::test::dataDir() + "'";

TEST(ProgramEnds, UnusableStartsEndWithStatusTwo) {
  Folder f;
  // The unknown command stands on the second line, which the message must name.
  f.put("bad.vxs", "key Enter\nfly 3 4\n");
  struct Case {
    std::string args, env, says;
  } cases[] = {
      {"--adapter=hercules --headless", "", "--adapter"},
      {"--speed=2 --headless", "", "unknown option --speed"},
      {"--headless --script=missing.vxs", "", "missing.vxs"},
      {"--headless --script=bad.vxs", "", "line 2"},
      // No display to open a window on: say so, and how to run without one;
      // also when SDL would fall back to a driver that draws nowhere.
      {kData, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", "--headless"},
      {kData, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--headless"},
      {kData, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen", "no window"},
      {kData, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy", "no window"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(runProgram(f, c.args, out, c.env), 2) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  // Asking for help is no failed start: it ends with 0.
  std::string out;
  EXPECT_EQ(runProgram(f, "--help", out), 0);
  EXPECT_NE(out.find("--script=FILE"), std::string::npos) << out;
}

TEST(ProgramEnds, FailedExpectationEndsWithStatusThree) {
  Folder f;
  f.put("s.vxs", "key Enter\nwait 3\nexpect-text 1 40 100.0 %\nexpect-text 1 1 NOT THERE\n");
  std::string out;
  EXPECT_EQ(runProgram(f, "--headless --script=s.vxs " + kData, out), 3) << out;
  EXPECT_NE(out.find("line 4"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(f.path + "/QUIT.###")) << "it ends as QUIT does";
}

// Each signal gets a new folder, because an up.png or QUIT.### left by the previous run would pass
// for this one's.
TEST(ProgramEnds, SignalsActAsQuit) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    Folder f;
    // In the main loop the script shows it with a screenshot, then waits
    // (polls, never time) far longer than any test runs.
    f.put("s.vxs", "key Enter\nwait 5\nscreenshot up.png\nwait 2000000000\n");
    // The program is started without a shell or timeout, so pid is its own and the signal goes
    // straight to it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // _exit leaves the child without running the test program's exit handlers.
      if (chdir(f.path.c_str()) != 0) _exit(120);
      const std::string data = "--data-dir=" + vx::test::dataDir();
      execl(VX_PROGRAM, VX_PROGRAM, "--headless", "--script=s.vxs", data.c_str(), (char*)nullptr);
      _exit(121);
    }
    int status = 0;
    bool ended = false;
    // Up to 6000 waits of 10 ms, about a minute, for the screenshot that shows the script is under
    // way.
    for (int i = 0; i < 6000 && !fs::exists(f.path + "/up.png"); ++i) {
      // With WNOHANG the call returns 0 while the child runs. Once it returns pid the child is
      // reaped, so ended is noted to keep the code below from killing or waiting for it again.
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended || !fs::exists(f.path + "/up.png")) {
      if (!ended) kill(pid, SIGKILL), waitpid(pid, &status, 0);
      FAIL() << "the program never reached the main loop";
    }
    kill(pid, sig);
    waitpid(pid, &status, 0);
    // A signal left to its default action would kill the process, and WIFEXITED would be false. A
    // normal exit with 0 and the QUIT.### file together show the way out that QUIT takes.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << sig;
    EXPECT_TRUE(fs::exists(f.path + "/QUIT.###")) << "signal " << sig;
  }
}

}  // namespace
