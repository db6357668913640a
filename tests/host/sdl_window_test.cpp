// The window backend on a virtual X server of the test's own (Xvfb): what
// a pointer move costs, counted in the events the backend takes in, never
// timed. Built only with the window backend.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "machine/machine.h"
#include "machine/screen.h"

// The session bus library SDL opens keeps a buffer to the end of the
// process; the sanitizer's leak check is told to let it be (everything of
// the program's own is still checked).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using vx::platform::Backend;
using vx::platform::HostInput;

// An X server for the test, on a display number it picks itself; ended
// with the test.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    size_t n = 0;
    while (pid_ > 0 && n + 1 < sizeof buf) {
      const ssize_t r = read(fds[0], buf + n, 1);
      if (r <= 0 || buf[n] == '\n') break;
      ++n;
    }
    close(fds[0]);
    if (n > 0) name_ = ":" + std::string(buf, n);
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Pumps until the window reports the pointer moved (false after many waits).
bool pumpUntilMoved(Backend& b, HostInput& in) {
  for (int i = 0; i < 200; ++i) {
    in = b.pumpFor(30);
    if (in.mouseMoved) return true;
  }
  return false;
}

// Each move brings its own events and nothing more: an idle wait after it
// takes in no event (a wait that answered each event with one of its own
// would keep waking the program as long as the pointer moves).
TEST(WindowCosts, PointerMovesBringNoFurtherEvents) {
  VirtualDisplay x;
  ASSERT_FALSE(x.name().empty()) << "no virtual X server (Xvfb) could be started";
  setenv("DISPLAY", x.name().c_str(), 1);
  Display* mover = XOpenDisplay(x.name().c_str());
  ASSERT_NE(mover, nullptr);
  {
    std::string error;
    std::unique_ptr<Backend> b = vx::platform::makeSdlBackend(1, false, error);
    ASSERT_TRUE(b) << error;
    vx::platform::Screen screen;
    b->present(screen, 0, 0, true);
    // The window's own events of its start.
    for (int i = 0; i < 10; ++i) b->pumpFor(30);

    // The window is centred on the 1280x1024 display; the moves stay well inside it.
    const int moves = 40;
    uint64_t idleEvents = 0, moveEvents = 0, moveWakes = 0;
    for (int i = 0; i < moves; ++i) {
      XWarpPointer(mover, None, DefaultRootWindow(mover), 0, 0, 0, 0, 540 + (i % 20) * 10, 450 + (i % 2) * 80);
      XFlush(mover);
      const Backend::Counts before = b->counts();
      HostInput in;
      ASSERT_TRUE(pumpUntilMoved(*b, in)) << "move " << i << " never reached the window";
      b->present(screen, in.mouseX, in.mouseY, true);
      const Backend::Counts moved = b->counts();
      moveEvents += moved.events - before.events;
      moveWakes += moved.wakes - before.wakes;
      for (int k = 0; k < 3; ++k) b->pumpFor(10);
      idleEvents += b->counts().events - moved.events;
    }
    // A move is a motion and its input-extension events, each also as a
    // window-system event: a few, taken in at one or two wakes.
    EXPECT_LE(moveEvents, uint64_t(moves) * 8);
    EXPECT_LE(moveWakes, uint64_t(moves) * 3);
    EXPECT_LE(idleEvents, uint64_t(moves) / 4) << "events taken in while nothing happened";
  }
  XCloseDisplay(mover);
}

}  // namespace
