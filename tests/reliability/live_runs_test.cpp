// Several runs of the real program at once, and runs after one that was
// killed: each keeps its own copies, none takes another live run's safety
// copy or autosave for a crashed run's, and what a killed run left is kept.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/drawing_file.h"
#include "model/drawing.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

// A fresh folder for one test, removed at its end.
class TopFolder {
 public:
  TopFolder() {
    std::string tmpl = (fs::temp_directory_path() / "vx-runs-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : "";
  }
  ~TopFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Starts the program headless in `dir` with the script, the user's state
// folder under `state`, and its output in `dir`/out.txt.
pid_t startRun(const std::string& dir, const std::string& script, const std::string& state,
               const std::vector<std::string>& args = {}) {
  std::ofstream(dir + "/run.vxs", std::ios::binary) << script;
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(126);
  const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, 1);
  dup2(out, 2);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  std::vector<std::string> all = {VX_PROGRAM, "--headless", "--script=run.vxs", "--data-dir=" VX_BINARY_DIR "/data"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(VX_PROGRAM, argv.data());
  _exit(127);
}

// The exit status of a started run (-1 when it did not exit).
int waitRun(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

model::Drawing loaded(const std::string& path) {
  model::Drawing d;
  d.allocate(100);
  EXPECT_EQ(files::parseDrawing(test::readFile(path), d), files::LoadOutcome::Loaded) << path;
  return d;
}

// A drawing file of `n` instances.
void putDrawing(const std::string& path, int n) {
  model::Drawing d;
  d.allocate(100);
  for (int k = 0; k < n; ++k) test::appendInstance(d, 5, 2.0f + 2.0f * float(k), 3);
  std::ofstream(path, std::ios::binary) << files::drawingText(d);
}

// From the start: the notice, LOAD, and a pick of the browser's first cell.
const std::string kLoadFirst = "key Enter\nwait 2\nclick 580 8\nwait 5\nmove 50 5\nwait 5\nclick 50 5\nwait 5\n";

}  // namespace

// Three runs whose working folders cannot take "QUIT.###" end together:
// each copy in the shared state folder gets a name of its own, and each
// run is told the name of its own copy.
TEST(LiveRuns, RunsEndingTogetherKeepACopyEach) {
  TopFolder top;
  const std::string state = top.path() + "/state";
  std::vector<pid_t> pids;
  for (int k = 1; k <= 3; ++k) {
    const std::string dir = top.path() + "/w" + std::to_string(k);
    fs::create_directories(dir + "/QUIT.###");
    putDrawing(dir + "/PLAN.#00", k);
  }
  for (int k = 1; k <= 3; ++k) pids.push_back(startRun(top.path() + "/w" + std::to_string(k), kLoadFirst, state));
  for (pid_t pid : pids) EXPECT_EQ(waitRun(pid), 0);
  std::set<std::string> told;
  for (int k = 1; k <= 3; ++k) {
    const std::string out = test::readFile(top.path() + "/w" + std::to_string(k) + "/out.txt");
    const size_t at = out.find("SAVED AS ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string path = out.substr(at + 9, out.find('\n', at) - at - 9);
    EXPECT_EQ(loaded(path).instanceCount, k) << "run " << k << " is told its own copy: " << path;
    told.insert(path);
  }
  EXPECT_EQ(told.size(), 3u);
  size_t copies = 0;
  for (const auto& e : fs::directory_iterator(state + "/vellumax"))
    copies += e.path().filename().string().rfind("QUIT-", 0) == 0;
  EXPECT_EQ(copies, 3u);
}

// A script whose expectation fails while LOAD's browser shows another
// drawing ends with status 3 as a QUIT does: the user's drawing, not the
// one previewed, in "QUIT.###", and no safety copy left behind.
TEST(LiveRuns, FailedExpectationInLoadEndsAsQuit) {
  TopFolder top;
  putDrawing(top.path() + "/PLAN.#00", 2);
  const std::string script = "key Enter\nwait 2\nclick 580 8\nwait 5\nmove 50 5\nwait 5\nexpect-text 1 1 NOT THERE\n";
  EXPECT_EQ(waitRun(startRun(top.path(), script, top.path() + "/state")), 3);
  ASSERT_TRUE(fs::exists(top.path() + "/QUIT.###")) << test::readFile(top.path() + "/out.txt");
  EXPECT_EQ(loaded(top.path() + "/QUIT.###").instanceCount, 0);
  EXPECT_FALSE(fs::exists(top.path() + "/@@@@@@@@.@@@"));
}
