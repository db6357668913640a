// Nothing lost when the working folder cannot take a copy, when the run
// ends without unwinding (a lost display) or after a crash: "QUIT.###" and
// the safety copy go to the user's state folder, the emergency save takes
// the same roll-back as a quit, a safety copy left by a crash is kept under
// a name LOAD lists, and a killed save's hidden temporaries are cleared.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "edit/history.h"
#include "edit/place.h"
#include "edit/dialogs.h"
#include "files/drawing_file.h"
#include "render/view.h"
#include "model/drawing.h"
#include "machine/machine.h"
#include "machine/run_lock.h"
#include "shell/app.h"
#include "edit/session.h"
#include "shell/load_commands.h"
#include "shell/recovery.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

// The user's state folder inside the test's own folder for one test.
class StateFolder {
 public:
  explicit StateFolder(const std::string& dir) : path_(dir + "/state") {
    const char* old = std::getenv("XDG_STATE_HOME");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("XDG_STATE_HOME", path_.c_str(), 1);
  }
  ~StateFolder() {
    if (had_) setenv("XDG_STATE_HOME", old_.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
  }
  std::string folder() const { return path_ + "/vellumax"; }
  // The files in the state folder whose names start with `prefix`.
  std::vector<std::string> files(const std::string& prefix) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
    return out;
  }

 private:
  std::string path_, old_;
  bool had_ = false;
};

// Environment variables set (or, for a null value, unset) for one test.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The path that row 1 names after "SAVED AS ".
std::string toldPath(const Session& c) {
  std::string row = c.screen.textAt(1, 1, 80);
  const size_t at = row.find("SAVED AS ");
  if (at == std::string::npos) return {};
  row = row.substr(at + 9);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

model::Drawing loaded(const std::string& path) {
  model::Drawing d;
  d.allocate(100);
  EXPECT_EQ(files::parseDrawing(test::readFile(path), d), files::LoadOutcome::Loaded) << path;
  return d;
}

// A window whose pump runs `onPump` (the emergency save of a lost display
// is run from inside the window's event pump, with no unwinding).
class PumpingBackend : public platform::Backend {
 public:
  explicit PumpingBackend(std::function<void()>& onPump) : onPump_(onPump) {}
  platform::HostInput pump(bool) override {
    if (onPump_) onPump_();
    return {};
  }
  void present(const platform::Screen&, int, int, bool) override {}
  void beep() override {}
  bool realWindow() const override { return true; }

 private:
  std::function<void()>& onPump_;
};

// How a lost display ends the program: the save, then no return.
struct Exited {};

}  // namespace

// QUIT where the working folder cannot take "QUIT.###" (here a folder of
// that name): the copy goes to the state folder under a name with the date
// and time, and row 1 says where.
TEST(QuitCopies, QuitCopyGoesToTheStateFolder) {
  test::Harness h;
  StateFolder state(h.workDir());
  Session& c = h.ctx();
  fs::create_directory(h.workDir() + "/QUIT.###");
  test::appendInstance(c.drawing, 5, 2, 3);
  c.state.inMainLoop = true;
  quitSave(c);
  EXPECT_FALSE(c.state.quitCopyLost);
  const std::vector<std::string> copies = state.files("QUIT-");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].size() - copies[0].rfind('/') - 1, std::string("QUIT-20261225-230512.###").size());
  EXPECT_EQ(loaded(copies[0]).instanceCount, 1);
  EXPECT_NE(c.screen.textAt(1, 1, 80).find("QUIT.### SAVED AS " + copies[0]), std::string::npos);
}

// LOAD where the working folder cannot take the safety copy: the copy goes
// to the state folder, LOAD works, and the copy is gone afterwards.
TEST(QuitCopies, SafetyCopyInTheStateFolderLetsLoadWork) {
  test::HarnessOptions o;
  o.loadLibrary = true;
  test::Harness h(o);
  StateFolder state(h.workDir());
  Session& c = h.ctx();
  fs::create_directory(h.workDir() + "/@@@@@@@@.@@@");
  test::appendInstance(c.drawing, 5, 2, 3);
  model::Drawing other = c.drawing;
  other.clear();
  std::ofstream(h.workDir() + "/OTHER.#00", std::ios::binary) << files::drawingText(other);
  // The browser shows OTHER.#00 (an empty drawing) and is left without a pick.
  h.script("move 50 5\nwait 5\nclick right 300 300\nwait 5\n");
  loadCommand(c);
  EXPECT_EQ(c.drawing.instanceCount, 1) << "the drawing came back from the state folder";
  EXPECT_TRUE(c.state.backupName.empty());
  EXPECT_TRUE(state.files("@@@@@@@@").empty()) << "the safety copy was deleted";
}

// A quit while BLOCK LOAD asks for the insertion point leaves no safety copy.
TEST(QuitCopies, QuitAtTheInsertionPointLeavesNoSafetyCopy) {
  test::HarnessOptions o;
  o.loadLibrary = true;
  test::Harness h(o);
  StateFolder state(h.workDir());
  Session& c = h.ctx();
  test::appendInstance(c.drawing, 5, 2, 3);
  std::ofstream(h.workDir() + "/B.CIR", std::ios::binary) << "151\r\n-1,0\r\n\"\"\r\n-2,0\r\n-3,0\r\n";
  c.state.inMainLoop = true;
  h.script("move 50 5\nwait 5\nclick 50 5\nwait 5\n");  // picks B.CIR; the run ends at the prompt
  try {
    blockLoadCommand(c);
  } catch (const platform::QuitRequest&) {
    quitSave(c);
  }
  EXPECT_EQ(loaded(h.workDir() + "/QUIT.###").instanceCount, 1);
  EXPECT_FALSE(fs::exists(h.workDir() + "/@@@@@@@@.@@@"));
}

// The emergency save of a lost display runs inside the window's pump, in
// the middle of a form: the half-made TEXT row and the record an EDIT form
// took out are undone first, as a quit that unwinds undoes them.
TEST(QuitCopies, EmergencySaveTakesTheRollBackOfAQuit) {
  struct Case {
    const char* what;
    bool text;  // TEXT placement, else the part information form of EDIT
  } cases[] = {{"text form", true}, {"part information form", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string tmpl = (fs::temp_directory_path() / "vx-emergency-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    std::function<void()> onPump;
    platform::MachineOptions mo;
    mo.workDir = dir;
    mo.dataDirs = {test::dataDir()};
    platform::Machine m(mo, std::make_unique<PumpingBackend>(onPump));
    Session c(m);
    c.drawing.allocate(100);
    m.screen().setMode(12);
    render::geometryForMode(12, c.geometry);
    if (auto a = m.dos().loadMemoryImage("piecea.hyd")) c.library.setStarts(*a);
    if (auto b = m.dos().loadMemoryImage("pieceb.hyd")) c.library.setWords(*b);
    test::appendInstance(c.drawing, 151, 1, 1);
    model::appendRecord(c.drawing.textStore, 1, std::string("ACME") + model::kSep1 + "74LS00");
    const std::string storeBefore = c.drawing.textStore;
    c.state.inMainLoop = true;
    std::string err;
    const std::string click = k.text ? "move 200 200\nwait 2\nclick left 200 200\nwait 2\n" : "";
    ASSERT_TRUE(m.loadScriptText(click + "type HALF\nwait 100000\n", err)) << err;
    // Once the form shows what was typed, the display is lost.
    onPump = [&] {
      if (c.screen.textAt(2, 20, 4) != "HALF" && c.screen.textAt(3, 20, 4) != "HALF") return;
      onPump = nullptr;
      quitSave(c);
      throw Exited{};
    };
    try {
      if (k.text) edit::placeComponents(c, model::kTextSymbol);
      else edit::editPartInfo(c, 1);
    } catch (const Exited&) {
    } catch (const platform::QuitRequest&) {
      ADD_FAILURE() << "the form never showed the text";
    }
    const model::Drawing saved = loaded(dir + "/QUIT.###");
    EXPECT_EQ(saved.instanceCount, 1);
    EXPECT_EQ(saved.lastInstanceNumber, 1);
    EXPECT_EQ(saved.textStore, storeBefore);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

// At start-up, a safety copy left by a crash is kept under the first free
// numbered name (never over a file), with a notice; hidden temporaries of
// a killed save are removed once they are older than any save takes.
TEST(QuitCopies, LeftoversOfACrashedRunAreKeptOrCleared) {
  test::Harness h;
  StateFolder state(h.workDir());
  Session& c = h.ctx();
  const std::string w = h.workDir();
  model::Drawing lost = c.drawing;
  test::appendInstance(lost, 5, 2, 3);
  const std::string copy = files::drawingText(lost);
  std::ofstream(w + "/@@@@@@@@.@@@", std::ios::binary) << copy;
  std::ofstream(w + "/RECOVER.#00", std::ios::binary) << "150\r\n";
  std::ofstream(w + "/.vx-write-old123", std::ios::binary) << "half";
  std::ofstream(w + "/.vx-write-new456", std::ios::binary) << "half";
  struct utimbuf hourAgo {
    time(nullptr) - 3600, time(nullptr) - 3600
  };
  ASSERT_EQ(utime((w + "/.vx-write-old123").c_str(), &hourAgo), 0);

  recoverLeftovers(c);
  EXPECT_FALSE(fs::exists(w + "/@@@@@@@@.@@@"));
  EXPECT_EQ(test::readFile(w + "/RECOVER.#00"), "150\r\n") << "never overwritten";
  EXPECT_EQ(test::readFile(w + "/RECOVER.#01"), copy);
  EXPECT_NE(c.screen.textAt(1, 1, 80).find("KEPT AS RECOVER.#01"), std::string::npos);
  EXPECT_FALSE(fs::exists(w + "/.vx-write-old123"));
  EXPECT_TRUE(fs::exists(w + "/.vx-write-new456")) << "perhaps a save running now";
  // LOAD lists it.
  const std::vector<std::string> listed = c.machine.dos().search("*.#*");
  EXPECT_NE(std::find(listed.begin(), listed.end(), "RECOVER.#01"), listed.end());

  // One that turns up later is kept too before LOAD writes its own.
  std::ofstream(w + "/@@@@@@@@.@@@", std::ios::binary) << "150\r\nLATER";
  ASSERT_TRUE(writeSafetyCopy(c));
  EXPECT_EQ(test::readFile(w + "/RECOVER.#02"), "150\r\nLATER");
  EXPECT_EQ(c.state.backupName, kBackupFile);
  EXPECT_EQ(test::readFile(w + "/@@@@@@@@.@@@"), files::drawingText(c.drawing));
  deleteBackup(c);
  EXPECT_FALSE(fs::exists(w + "/@@@@@@@@.@@@"));
}

namespace {

// Runs the program as an unprivileged user (uid and gid 65534) in `dir`
// with the environment given; nullopt when this machine cannot do that
// (not root, no setpriv).
std::optional<int> runAsNobody(const std::string& dir, const std::string& env, const std::string& script) {
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") != 0) return std::nullopt;
  std::ofstream(dir + "/run.vxs", std::ios::binary) << script;
  const std::string cmd = "cd '" + dir + "' && env -u XDG_STATE_HOME " + env +
                          " setpriv --reuid=65534 --regid=65534 --clear-groups timeout 120 '" VX_PROGRAM
                          "' --headless --script=run.vxs --data-dir='" VX_BINARY_DIR "/data' >out.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  if (rc == -1 || !WIFEXITED(rc)) return -1;
  return WEXITSTATUS(rc);
}

}  // namespace

// A read-only working folder, as an unprivileged user: LOAD shows and
// picks a drawing (the safety copy goes to the state folder), QUIT.###
// goes to the state folder and the exit status is 0; with no state folder
// and no temporary folder to write in, the status says no copy was kept.
TEST(QuitCopies, ReadOnlyFolderAsAnUnprivilegedUser) {
  std::string tmpl = (fs::temp_directory_path() / "vx-readonly-XXXXXX").string();
  const std::string top = mkdtemp(tmpl.data());
  ASSERT_EQ(chmod(top.c_str(), 0755), 0);
  const std::string work = top + "/work", home = top + "/home", tmp = top + "/tmp";
  fs::create_directories(work);
  fs::create_directories(home);
  fs::create_directories(tmp);
  ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
  model::Drawing plan;
  plan.allocate(100);
  test::appendInstance(plan, 5, 2, 3);
  test::appendInstance(plan, 6, 4, 3);
  std::ofstream(work + "/PLAN.#00", std::ios::binary) << files::drawingText(plan);
  const std::string load =
      "key Enter\nwait 2\nclick 580 8\nwait 5\nmove 50 5\nwait 5\nclick 50 5\nwait 5\n";  // LOAD, pick PLAN.#00

  const std::optional<int> rc = runAsNobody(work, "HOME='" + home + "' TMPDIR='" + tmp + "'", load);
  if (!rc) {
    std::error_code ec;
    fs::remove_all(top, ec);
    GTEST_SKIP() << "cannot run as an unprivileged user here (needs root and setpriv)";
  }
  const std::string out = test::readFile(work + "/out.txt");
  EXPECT_EQ(*rc, 0) << out;
  const std::string state = home + "/.local/state/vellumax";
  std::vector<std::string> copies;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(state, ec)) copies.push_back(e.path().string());
  ASSERT_EQ(copies.size(), 1u) << out;  // the quit copy; the safety copy is gone
  EXPECT_NE(copies[0].find("/QUIT-"), std::string::npos);
  EXPECT_EQ(loaded(copies[0]).instanceCount, 2) << "the picked drawing";
  EXPECT_NE(out.find("QUIT.### SAVED AS " + copies[0]), std::string::npos) << out;

  // Nowhere to write: no home, a temporary folder the user cannot write in.
  const std::optional<int> lost = runAsNobody(work, "HOME=/nonexistent TMPDIR='" + tmp + "'", load);
  ASSERT_TRUE(lost);
  EXPECT_EQ(*lost, 4) << test::readFile(work + "/out.txt");
  EXPECT_NE(test::readFile(work + "/out.txt").find("QUIT.### NOT SAVED"), std::string::npos);
  fs::remove_all(top, ec);
}

// A standard error that nobody reads (a pipe whose reader is gone): the
// notice of where the copy went cannot end the program; the copy is
// written before the notice, and the run ends with status 0.
TEST(QuitCopies, ClosedStandardErrorCostsNothing) {
  std::string tmpl = (fs::temp_directory_path() / "vx-epipe-XXXXXX").string();
  const std::string dir = mkdtemp(tmpl.data());
  fs::create_directory(dir + "/QUIT.###");  // the working folder cannot take it
  std::ofstream(dir + "/run.vxs") << "key Enter\nwait 5\n";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    execl(VX_PROGRAM, VX_PROGRAM, "--headless", "--script=run.vxs", "--data-dir=" VX_BINARY_DIR "/data",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  std::vector<std::string> copies;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir + "/state/vellumax", ec)) copies.push_back(e.path().string());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(loaded(copies[0]).instanceCount, 0);
  fs::remove_all(dir, ec);
}

// Fallback copies made in one second keep a name each: every QUIT is told
// its own file, and every file holds its own drawing.
TEST(QuitCopies, FallbackCopiesInOneSecondKeepANameEach) {
  test::Harness h;
  StateFolder state(h.workDir());
  Session& c = h.ctx();
  fs::create_directory(h.workDir() + "/QUIT.###");
  std::set<std::string> told;
  for (int k = 1; k <= 3; ++k) {
    test::appendInstance(c.drawing, 5, 2.0f * float(k), 3);
    // Each QUIT tells its file on a screen of its own, as the run starting
    // again after a QUIT has: a name shorter than the one before (the
    // clock's second moving on after a "-2") would leave that one's last
    // characters on row 1.
    c.screen.clear();
    ASSERT_TRUE(writeQuitCopy(c));
    told.insert(toldPath(c));
  }
  const std::vector<std::string> copies = state.files("QUIT-");
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(told, std::set<std::string>(copies.begin(), copies.end()));
  std::set<int> counts;
  for (const std::string& f : copies) counts.insert(loaded(f).instanceCount);
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));
}

// With neither $XDG_STATE_HOME nor $HOME, the copies go to a private folder
// in the temporary folder. A name there that someone else took first (a
// file, a folder open to others, a link, a folder of another user) is
// left as it is and another private folder is made, found again by the
// next copy. A home folder that does not exist is never made.
TEST(QuitCopies, TakenTemporaryFolderNameCostsNoCopy) {
  struct Case {
    const char* what;
    std::function<bool(const std::string& squat, const std::string& top)> plant;
  } cases[] = {
      {"nothing there", [](const std::string&, const std::string&) { return true; }},
      {"a file", [](const std::string& p, const std::string&) { return bool(std::ofstream(p) << "x"); }},
      {"a folder open to all",
       [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0777) == 0 && chmod(p.c_str(), 0777) == 0; }},
      {"a link to a folder",
       [](const std::string& p, const std::string& top) {
         return mkdir((top + "/elsewhere").c_str(), 0700) == 0 && symlink((top + "/elsewhere").c_str(), p.c_str()) == 0;
       }},
      {"a folder of another user",
       [](const std::string& p, const std::string&) {
         return geteuid() == 0 && mkdir(p.c_str(), 0700) == 0 && chown(p.c_str(), 65534, 65534) == 0;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::Harness h;
    const std::string top = h.workDir();
    const std::string tmp = top + "/tmp", squat = tmp + "/vellumax-" + std::to_string(getuid());
    ASSERT_TRUE(fs::create_directory(tmp));
    if (!k.plant(squat, top)) {
      // Only a folder of another user needs root to be made.
      if (geteuid() == 0) ADD_FAILURE() << "cannot plant it";
      continue;
    }
    struct stat before {};
    const bool planted = lstat(squat.c_str(), &before) == 0;
    ScopedEnv env{{"XDG_STATE_HOME", std::nullopt}, {"HOME", top + "/no/such/home"}, {"TMPDIR", tmp}};
    Session& c = h.ctx();
    fs::create_directory(top + "/QUIT.###");
    for (int n = 1; n <= 2; ++n) {
      test::appendInstance(c.drawing, 5, 2.0f * float(n), 3);
      ASSERT_TRUE(writeQuitCopy(c)) << c.screen.textAt(1, 1, 80);
    }
    EXPECT_FALSE(c.state.quitCopyLost);
    EXPECT_FALSE(fs::exists(top + "/no")) << "a home that does not exist is not made";
    // The one folder in the temporary folder that holds copies.
    std::vector<std::string> holding;
    for (const auto& e : fs::directory_iterator(tmp))
      if (fs::is_directory(e.symlink_status()) && !fs::is_empty(e.path())) holding.push_back(e.path().string());
    ASSERT_EQ(holding.size(), 1u);
    const std::string folder = holding[0];
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_mode & 077, 0u) << "private";
    EXPECT_EQ(folder.rfind(tmp + "/vellumax-", 0), 0u) << folder;
    std::set<int> counts;
    for (const auto& e : fs::directory_iterator(folder)) counts.insert(loaded(e.path().string()).instanceCount);
    EXPECT_EQ(counts, (std::set<int>{1, 2})) << "both copies, in one folder";
    if (planted) {
      EXPECT_NE(folder, squat);
      struct stat after {};
      EXPECT_EQ(lstat(squat.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << "left as it was";
      EXPECT_EQ(after.st_mode, before.st_mode);
    }
  }
}

// In the state folder, a run folder whose run is not alive gives up its
// safety copy and autosave as recovery copies and goes; the folder of a
// live run (its lock held) is left as it is.
TEST(QuitCopies, CrashedRunFoldersAreKeptLiveOnesLeftAlone) {
  test::Harness h;
  StateFolder state(h.workDir());
  Session& c = h.ctx();
  const std::string s = state.folder();
  fs::create_directories(s + "/run-crash1");
  std::ofstream(s + "/run-crash1/@@@@@@@@.@@@", std::ios::binary) << "150\r\nSAFETY";
  std::ofstream(s + "/run-crash1/AUTOSAVE.###", std::ios::binary) << "150\r\nAUTOSAVE";
  std::ofstream(s + "/run-crash1/.vx-lock") << "99999\n";
  std::ofstream(s + "/run-crash1/.vx-write-abc123") << "half";
  fs::create_directories(s + "/run-alive1");
  std::ofstream(s + "/run-alive1/@@@@@@@@.@@@", std::ios::binary) << "150\r\nLIVE";
  platform::FolderLock live;
  ASSERT_EQ(live.take(s + "/run-alive1/.vx-lock"), platform::FolderLock::Outcome::Taken);

  recoverLeftovers(c);
  EXPECT_FALSE(fs::exists(s + "/run-crash1"));
  std::set<std::string> kept;
  for (const std::string& f : state.files("RECOVER.#")) kept.insert(test::readFile(f));
  EXPECT_EQ(kept, (std::set<std::string>{"150\r\nSAFETY", "150\r\nAUTOSAVE"}));
  EXPECT_EQ(test::readFile(s + "/run-alive1/@@@@@@@@.@@@"), "150\r\nLIVE");
  EXPECT_TRUE(fs::exists(s + "/run-alive1/.vx-lock"));
}

// A run that finds its working folder owned by another live run says so
// and leaves that run's safety copy and autosave alone: its own go to its
// private folder in the state folder, and its QUIT removes only them.
TEST(QuitCopies, SecondRunInAFolderKeepsItsOwnFilesApart) {
  test::Harness owner;
  StateFolder state(owner.workDir());
  const std::string w = owner.workDir();
  ASSERT_TRUE(owner.machine().runFiles().ownsWorkFolder());
  std::ofstream(w + "/AUTOSAVE.###", std::ios::binary) << "150\r\nOWNER";
  std::ofstream(w + "/@@@@@@@@.@@@", std::ios::binary) << "150\r\nOWNER'S";
  test::HarnessOptions o;
  o.workDir = w;
  test::Harness guest(o);
  Session& c = guest.ctx();

  recoverLeftovers(c);
  EXPECT_NE(c.screen.textAt(1, 1, 80).find("FOLDER IN USE BY RUN " + std::to_string(getpid())), std::string::npos)
      << c.screen.textAt(1, 1, 80);
  ASSERT_TRUE(writeSafetyCopy(c));
  EXPECT_EQ(c.state.backupName.rfind(state.folder() + "/run-", 0), 0u) << c.state.backupName;
  deleteBackup(c);
  test::appendInstance(c.drawing, 5, 2, 3);
  edit::autosaveIfDue(c);
  const std::string own = c.state.autosaveName;
  EXPECT_EQ(own.rfind(state.folder() + "/run-", 0), 0u) << own;
  EXPECT_EQ(loaded(own).instanceCount, 1);
  c.state.inMainLoop = true;
  quitSave(c);
  EXPECT_EQ(test::readFile(w + "/AUTOSAVE.###"), "150\r\nOWNER");
  EXPECT_EQ(test::readFile(w + "/@@@@@@@@.@@@"), "150\r\nOWNER'S");
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(state.files("run-").empty()) << "the private folder went with the run";
  EXPECT_TRUE(state.files("RECOVER").empty());
  EXPECT_FALSE(fs::exists(w + "/RECOVER.#00"));
}
