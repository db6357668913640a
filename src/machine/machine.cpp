// The machine: the mouse driver with its show/hide counter, the keyboard
// buffer, the polls at which host events come in, the screen is presented
// and the script (machine/script.cpp) advances, and the headless backend.
// A headless run never sleeps.
#include "machine/machine.h"

#include <signal.h>

#include <chrono>

#include "machine/script_step.h"

namespace vx::platform {

namespace {

constexpr size_t kKeyBufferSize = 15;     // the BIOS keyboard buffer
constexpr size_t kHostButtonQueue = 16;   // button states waiting for mouse samples
// The longest wait of an idle poll for an event. Any event ends it at
// once; a signal is seen when it ends. Each wait costs the window system's
// library some work of its own, so the fewer the better.
constexpr int kIdleWait_ms = 30;
constexpr uint64_t kBusyGap_ns = 500000;  // program time between polls that counts as work

// Set by the signal handlers, read at every poll. A signal handler can
// reach nothing else, so this one flag is process-wide.
volatile sig_atomic_t gSignalled = 0;

void onSignal(int) { gSignalled = 1; }

uint64_t now_ns() {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

class HeadlessBackend : public Backend {
 public:
  HostInput pump(bool) override { return {}; }
  HostInput pumpFor(int) override { return {}; }
  void present(const Screen&, int, int, bool) override {}
  void beep() override {}
  bool realWindow() const override { return false; }
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

Machine::Machine(const MachineOptions& o, std::unique_ptr<Backend> b)
    : options_(o),
      backend_(b ? std::move(b) : makeHeadlessBackend()),
      screen_(o.adapter),
      dos_(o.workDir, o.dataDirs),
      runFiles_(dos_.workDir()),
      // The default file is the working folder's own: never one elsewhere
      // that a symbolic link of that name points to.
      printer_(makePrinterPort(o.printerDestination.empty() ? dos_.pathForWrite("LPT1.PRN") : o.printerDestination,
                               o.printerDestination.empty())) {
  printer_->setWaitHook([this] { keepResponsive(); });
  backend_->attachOverlay(&overlay_);
  mouseX_ = screen_.width() / 2;
  mouseY_ = screen_.height() / 2;
  startNs_ = now_ns();
}

Machine::~Machine() = default;

void Machine::installSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a wait for an event ends early
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

// --- polls -------------------------------------------------------------------

void Machine::applyHost(const HostInput& in) {
  if (in.quit) quitPending_ = true;
  if (scriptActive()) return;  // a replay is exact: the host only ends it
  // Button changes are queued with their positions so that each state is
  // seen by one sample, where it happened; the latest position is held
  // back until the queue has been sampled.
  if (!in.buttonSequence.empty()) {
    for (const ButtonState& b : in.buttonSequence) hostButtons_.push_back(b);
  } else if (in.buttonsChanged) {
    ButtonState b{in.buttons, hostMovePending_ ? hostMoveX_ : mouseX_, hostMovePending_ ? hostMoveY_ : mouseY_};
    if (in.mouseMoved) b.x = in.mouseX, b.y = in.mouseY;
    hostButtons_.push_back(b);
  }
  while (hostButtons_.size() > kHostButtonQueue) hostButtons_.pop_front();
  if (in.mouseMoved) {
    hostMovePending_ = true;
    hostMoveX_ = in.mouseX;
    hostMoveY_ = in.mouseY;
  }
  if (hostButtons_.empty()) applyHostMove();
  for (const std::string& k : in.keys)
    if (keyBuffer_.size() < kKeyBufferSize) keyBuffer_.push_back(k);
  wheel_ += in.wheel;
}

void Machine::applyHostMove() {
  if (!hostMovePending_) return;
  hostMovePending_ = false;
  mouseX_ = hostMoveX_;
  mouseY_ = hostMoveY_;
}

void Machine::poll(PollKind kind) {
  ++polls_;
  if (gSignalled) quitPending_ = true;
  const uint64_t start = now_ns();
  if (backend_->realWindow()) {
    // Present a changed frame at most once per refresh; when the program
    // is only polling (no drawing, hardly any work since the last poll),
    // wait briefly for an event instead of spinning.
    const uint64_t interval = backend_->frameInterval_ns();
    const bool pointerVisible = this->pointerVisible();
    bool dirty = screen_.generation() != presentedGeneration_ || pointerVisible != presentedVisible_ ||
                 (pointerVisible && (mouseX_ != presentedX_ || mouseY_ != presentedY_)) ||
                 overlay_.generation() != presentedOverlay_;
    if (dirty && (lastPresentNs_ == 0 || start - lastPresentNs_ >= interval)) {
      present(true);
      dirty = false;
    }
    int wait_ms = 0;
    // Work shows as drawing or as printing since the last poll (a print's
    // raster pass reads the screen and polls the mouse at every band).
    const bool idle = !scriptActive() && screen_.generation() == lastPollGeneration_ &&
                      printer_->pendingJob().size() == lastPollPrinted_ && start - lastPollEndNs_ < kBusyGap_ns;
    if (idle) {
      wait_ms = kIdleWait_ms;
      if (dirty) {
        const uint64_t due = lastPresentNs_ + interval;
        wait_ms = due > start ? int((due - start) / 1000000) + 1 : 0;
        if (wait_ms > kIdleWait_ms) wait_ms = kIdleWait_ms;
      }
    }
    applyHost(backend_->pumpFor(wait_ms));
    if (gSignalled) quitPending_ = true;
  }
  lastPollGeneration_ = screen_.generation();
  lastPollPrinted_ = printer_->pendingJob().size();
  lastPollEndNs_ = now_ns();
  if (quitPending_) throw QuitRequest{};
  if (kind == PollKind::Mouse) {
    keyboardPollsInRow_ = 0;
    if (!hostButtons_.empty()) {
      const ButtonState b = hostButtons_.front();
      hostButtons_.pop_front();
      buttons_ = b.buttons;
      mouseX_ = b.x;
      mouseY_ = b.y;
    } else {
      applyHostMove();
    }
  } else if (++keyboardPollsInRow_ >= kForcePolls && !hostButtons_.empty()) {
    // Nobody samples the mouse: the buttons and the pointer simply are as
    // they are now.
    const ButtonState b = hostButtons_.back();
    hostButtons_.clear();
    buttons_ = b.buttons;
    mouseX_ = b.x;
    mouseY_ = b.y;
    applyHostMove();
  }
  if (runScriptStep(kind)) return;
  // No script step was left to take: the run ends as at a window close,
  // but keys already in the buffer are still read. Headless without a
  // script there is no input at all.
  const bool noInput = scripted_ || !backend_->realWindow();
  if (noInput && !(kind == PollKind::Keyboard && !keyBuffer_.empty())) {
    quitPending_ = true;
    throw QuitRequest{};
  }
}

void Machine::keepResponsive() {
  if (gSignalled) quitPending_ = true;
  if (backend_->realWindow()) {
    present();
    applyHost(backend_->pumpFor(0));
    if (gSignalled) quitPending_ = true;
  }
  if (quitPending_) throw QuitRequest{};
}

void Machine::present(bool force) {
  if (!backend_->realWindow()) return;
  const bool visible = pointerVisible();
  if (!force && screen_.generation() == presentedGeneration_ && visible == presentedVisible_ &&
      (!visible || (mouseX_ == presentedX_ && mouseY_ == presentedY_)) && overlay_.generation() == presentedOverlay_)
    return;
  backend_->present(screen_, mouseX_, mouseY_, visible);
  screen_.forgetChanges();
  presentedGeneration_ = screen_.generation();
  presentedOverlay_ = overlay_.generation();
  presentedX_ = mouseX_;
  presentedY_ = mouseY_;
  presentedVisible_ = visible;
  lastPresentNs_ = now_ns();
}

// --- mouse driver ------------------------------------------------------------

void Machine::mouseCall(MouseRegs& regs) {
  const int w = screen_.width(), h = screen_.height();
  auto clampPosition = [&] {
    mouseX_ = mouseX_ < 0 ? 0 : mouseX_ >= w ? w - 1 : mouseX_;
    mouseY_ = mouseY_ < 0 ? 0 : mouseY_ >= h ? h - 1 : mouseY_;
  };
  switch (regs.ax) {
    case 0:  // reset: driver present, two buttons; pointer hidden in the centre
      if (!options_.mousePresent) {
        regs.ax = 0;
        regs.bx = 0;
        return;
      }
      driverReset_ = true;
      showCounter_ = -1;
      mouseX_ = w / 2;
      mouseY_ = h / 2;
      // Window positions taken in before the reset are stale now: button
      // states still waiting keep their buttons, at the centre.
      hostMovePending_ = false;
      for (ButtonState& b : hostButtons_) b.x = mouseX_, b.y = mouseY_;
      if (!scriptActive()) backend_->warpPointer(mouseX_, mouseY_);
      regs.ax = -1;
      regs.bx = 2;
      return;
    case 1:  // show: the counter goes up, never above 0 (visible)
      if (!options_.mousePresent) return;
      if (showCounter_ < 0) ++showCounter_;
      return;
    case 2:  // hide: every hide needs one show to undo it
      if (!options_.mousePresent) return;
      --showCounter_;
      return;
    case 3:  // sample buttons and position; this is a poll
      poll(PollKind::Mouse);
      if (!options_.mousePresent) {
        regs.bx = regs.cx = regs.dx = 0;
        return;
      }
      clampPosition();
      regs.bx = int16_t(buttons_);
      regs.cx = int16_t(mouseX_);
      regs.dx = int16_t(mouseY_);
      return;
    default:
      return;
  }
}

// --- keyboard ----------------------------------------------------------------

std::string Machine::readKey() {
  poll(PollKind::Keyboard);
  if (keyBuffer_.empty()) return {};
  std::string k = keyBuffer_.front();
  keyBuffer_.pop_front();
  if (editKeyOf(k) != EditKey::NoKey) k.resize(1);  // the DOS character it always was
  return k;
}

bool Machine::keyWaiting() {
  poll(PollKind::Keyboard);
  return !keyBuffer_.empty();
}

void Machine::discardKey() {
  // Keys typed in the window so far are taken in first, so that the key the
  // program means to throw away is there; a scripted key is not typed yet.
  if (backend_->realWindow()) applyHost(backend_->pumpFor(0));
  if (!keyBuffer_.empty()) keyBuffer_.pop_front();
}

std::string Machine::waitKey() {
  for (;;) {
    std::string k = readKey();
    if (!k.empty()) return k;
  }
}

void Machine::beep() { backend_->beep(); }

EditKey Machine::takeEditKey() {
  if (scriptActive() && keyBuffer_.empty()) {
    const Step& s = *script_[scriptPos_];
    if (s.kind == Step::Kind::Key && editKeyOf(s.text) != EditKey::NoKey) {
      keyBuffer_.push_back(s.text);
      ++scriptPos_;
      otherDevicePolls_ = 0;
      waitLeft_ = -1;
    }
  }
  if (keyBuffer_.empty()) return EditKey::NoKey;
  const EditKey k = editKeyOf(keyBuffer_.front());
  if (k != EditKey::NoKey) keyBuffer_.pop_front();
  return k;
}

int Machine::takeWheel() {
  const int w = wheel_;
  wheel_ = 0;
  return w;
}

// --- window habits and clock ---------------------------------------------------

void Machine::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  backend_->setTitle(title);
}

uint64_t Machine::clockTicks() const { return scripted_ ? polls_ : (now_ns() - startNs_) / 1000000; }

uint64_t Machine::autosaveInterval() const {
  if (options_.autosaveInterval >= 0) return uint64_t(options_.autosaveInterval) * (scripted_ ? 1 : 1000);
  return scripted_ ? 0 : 60000;
}

}  // namespace vx::platform
