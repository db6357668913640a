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
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e.h"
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

namespace {

// From the start: three symbols placed, then the side menu long enough
// for an autosave (with --autosave=100 or less).
std::string placeThree() {
  std::string s = "key Enter\nwait 2\nclick " + test::menuRow(8) + "\nwait 2\nclick " + test::pickerCell(3, 2) +
                  "\nwait 2\n";
  for (int k = 0; k < 3; ++k) s += "click " + std::to_string(100 + 120 * k) + " 200\nwait 1\n";
  return s + "click right\nwait 2\nwait 300\n";
}

// The same, then LOAD with the pointer on the browser's first cell (a
// preview of another drawing), and there the run waits.
std::string placeThenBrowse() { return placeThree() + "click 580 8\nwait 5\nmove 50 5\nwait 5\nwait 2000000000\n"; }

// Waits up to a minute for `ready`.
bool waitFor(const std::function<bool()>& ready) {
  for (int i = 0; i < 6000; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ready();
}

// The files of the folder whose names start with `prefix`, in its run
// folders ("run-*") too.
std::vector<std::string> filesIn(const std::string& folder, const std::string& prefix, bool runFolders = false) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string n = e.path().filename().string();
    if (runFolders && n.rfind("run-", 0) == 0) {
      for (const std::string& f : filesIn(e.path().string(), prefix)) out.push_back(f);
    } else if (!runFolders && n.rfind(prefix, 0) == 0) {
      out.push_back(e.path().string());
    }
  }
  return out;
}

}  // namespace

// A second run, started while the first has its safety copy out for
// LOAD and its autosave written, takes neither for a crashed run's: it
// says the folder is in use and leaves them. The first run's quit then
// puts its own drawing back, not the one its browser was previewing. The
// same when the first run's safety copy is in the state folder (its
// working folder cannot take it) and the second runs in another folder.
TEST(LiveRuns, SecondRunLeavesTheFirstRunsFilesAlone) {
  for (const bool throughState : {false, true}) {
    SCOPED_TRACE(throughState ? "through the state folder" : "one folder");
    TopFolder top;
    const std::string first = top.path() + "/first", state = top.path() + "/state";
    const std::string second = throughState ? top.path() + "/second" : first;
    fs::create_directories(first);
    fs::create_directories(second);
    if (throughState) fs::create_directories(first + "/@@@@@@@@.@@@");  // the working folder cannot take it
    putDrawing(first + "/PLAN.#00", 2);
    const pid_t a = startRun(first, placeThenBrowse(), state, {"--autosave=100"});
    const std::string copyIn = throughState ? state + "/vellumax" : first;
    auto safetyCopies = [&] { return filesIn(copyIn, "@@@@@@@@.@@@", throughState); };
    auto safetyCopyOut = [&] {
      const std::vector<std::string> f = safetyCopies();
      return f.size() == 1 && fs::is_regular_file(f[0]) && fs::exists(first + "/AUTOSAVE.###");
    };
    const bool ready = waitFor(safetyCopyOut);
    if (!ready) kill(a, SIGKILL);
    ASSERT_TRUE(ready) << test::readFile(first + "/out.txt");
    const std::string autosave = test::readFile(first + "/AUTOSAVE.###");

    EXPECT_EQ(waitRun(startRun(second, "key Enter\nwait 5\n", state)), 0);
    const std::string out = test::readFile(second + "/out.txt");
    EXPECT_EQ(out.find("CRASHED"), std::string::npos) << out;
    if (!throughState) {
      EXPECT_NE(out.find("FOLDER IN USE BY RUN " + std::to_string(a)), std::string::npos) << out;
    }
    ASSERT_EQ(safetyCopies().size(), 1u) << "the live run's safety copy stays";
    EXPECT_EQ(loaded(safetyCopies()[0]).instanceCount, 3);
    EXPECT_EQ(test::readFile(first + "/AUTOSAVE.###"), autosave) << "the live run's autosave stays";
    EXPECT_TRUE(filesIn(first, "RECOVER").empty());
    EXPECT_TRUE(filesIn(state + "/vellumax", "RECOVER").empty());

    kill(a, SIGTERM);
    EXPECT_EQ(waitRun(a), 0);
    EXPECT_EQ(loaded(first + "/QUIT.###").instanceCount, 3) << "its own drawing, not the previewed one";
    EXPECT_TRUE(safetyCopies().empty());
    EXPECT_FALSE(fs::exists(first + "/AUTOSAVE.###")) << "its own autosave goes at its QUIT";
    EXPECT_TRUE(filesIn(state + "/vellumax", "run-").empty()) << "its private folder goes too";
  }
}

// A run killed after its autosave: the next run in the folder keeps that
// autosave as a recovery copy that LOAD lists, says so at start-up, and
// neither its own autosave nor its QUIT touches it.
TEST(LiveRuns, KilledRunsAutosaveIsKeptAtTheNextStart) {
  TopFolder top;
  const std::string dir = top.path();
  putDrawing(dir + "/PLAN.#00", 2);
  const pid_t a = startRun(dir, placeThenBrowse(), dir + "/state", {"--autosave=100"});
  const bool ready = waitFor([&] { return fs::exists(dir + "/@@@@@@@@.@@@"); });
  kill(a, SIGKILL);
  waitRun(a);
  ASSERT_TRUE(ready);
  const std::string autosave = test::readFile(dir + "/AUTOSAVE.###");
  ASSERT_EQ(loaded(dir + "/AUTOSAVE.###").instanceCount, 3);

  // The next run makes changes and autosaves them often.
  EXPECT_EQ(waitRun(startRun(dir, placeThree(), dir + "/state", {"--autosave=10"})), 0);
  const std::string out = test::readFile(dir + "/out.txt");
  EXPECT_NE(out.find("AUTOSAVE OF A CRASHED RUN KEPT AS RECOVER.#"), std::string::npos) << out;
  EXPECT_NE(out.find("SAFETY COPY OF A CRASHED RUN KEPT AS RECOVER.#"), std::string::npos) << out;
  // The safety copy and the autosave, both of the killed run's drawing.
  const std::vector<std::string> kept = filesIn(dir, "RECOVER.#");
  ASSERT_EQ(kept.size(), 2u);
  for (const std::string& f : kept) EXPECT_EQ(test::readFile(f), autosave) << "kept whole: " << f;
  EXPECT_FALSE(fs::exists(dir + "/AUTOSAVE.###")) << "the second run's own, gone at its QUIT";
}
