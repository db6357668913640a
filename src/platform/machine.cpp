// The machine: the mouse driver with its show/hide counter, the keyboard
// buffer, the polls at which host events come in, the screen is presented
// and the script advances, and the headless backend.
//
// A script is a queue of steps taken at the program's polls, one device step
// per poll: pointer and button steps at mouse samples, keys when the program
// listens to the keyboard; a step for the device the program is not polling
// is applied anyway after 1000 polls of the other one. Polls count, not
// time, so a replay is exact and a headless run never sleeps.
#include "platform/machine.h"

#include <signal.h>

#include <cctype>
#include <climits>
#include <chrono>
#include <cstring>
#include <sstream>

#include "platform/cp437.h"
#include "platform/png_file.h"

namespace vx::platform {

namespace {

constexpr int kForcePolls = 1000;         // polls of the other device before a step is forced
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

char cp437ForCodePoint(uint32_t cp) {
  if (cp < 0x80) return char(cp);
  for (int i = 128; i < 256; ++i)
    if (kCp437ToUnicode[size_t(i)] == cp) return char(i);
  return '?';
}

std::string lower(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return s;
}

std::string extended(int scan) { return std::string(1, '\0') + char(scan); }

}  // namespace

std::string editKeyEntry(char dosChar, EditKey k) { return std::string(1, dosChar) + char(k); }

EditKey editKeyOf(const std::string& entry) {
  if (entry.size() != 2 || entry[0] == '\0') return EditKey::NoKey;
  if (entry[1] == char(EditKey::Undo)) return EditKey::Undo;
  if (entry[1] == char(EditKey::Redo)) return EditKey::Redo;
  return EditKey::NoKey;
}

std::string utf8ToCp437(const std::string& text) {
  std::string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    int len = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      len = 1, cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, cp = b & 0x07;
    }
    bool ok = len > 0 && i + size_t(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      cp = cp << 6 | (s[i + k] & 0x3F);
    }
    if (!ok) {  // not UTF-8: the byte stands for itself
      out += char(b);
      ++i;
      continue;
    }
    out += cp437ForCodePoint(cp);
    i += size_t(len);
  }
  return out;
}

std::string keyCodeForName(const std::string& name) {
  if (name.empty()) return {};
  const std::string one = utf8ToCp437(name);
  if (one.size() == 1) return one;
  struct Named {
    const char* name;
    int code;  // < 0: extended key with scan code -code
  };
  static constexpr Named kNames[] = {
      {"enter", 13},      {"return", 13},     {"esc", 27},         {"escape", 27},      {"backspace", 8},
      {"tab", 9},         {"space", 32},      {"home", -71},       {"up", -72},         {"pgup", -73},
      {"pageup", -73},    {"left", -75},      {"right", -77},      {"end", -79},        {"down", -80},
      {"pgdn", -81},      {"pagedown", -81},  {"ins", -82},        {"insert", -82},     {"del", -83},
      {"delete", -83},    {"shift+tab", -15}, {"ctrl+left", -115}, {"ctrl+right", -116}, {"ctrl+end", -117},
      {"ctrl+pgdn", -118}, {"ctrl+pagedown", -118}, {"ctrl+home", -119}, {"ctrl+pgup", -132},
      {"ctrl+pageup", -132}, {"f11", -133},   {"f12", -134}};
  const std::string n = lower(name);
  // The edit keys: still the control characters 26 and 25 to every reader
  // but the undo points.
  if (n == "ctrl+z") return editKeyEntry(26, EditKey::Undo);
  if (n == "ctrl+y") return editKeyEntry(25, EditKey::Redo);
  if (n == "ctrl+shift+z") return editKeyEntry(26, EditKey::Redo);
  for (const Named& k : kNames)
    if (n == k.name) return k.code < 0 ? extended(-k.code) : std::string(1, char(k.code));
  // F1..F10 and their Shift, Ctrl and Alt forms.
  struct Prefix {
    const char* prefix;
    int firstScan;
  };
  static constexpr Prefix kFunction[] = {{"f", 59}, {"shift+f", 84}, {"ctrl+f", 94}, {"alt+f", 104}};
  for (const Prefix& p : kFunction) {
    const std::string pre = p.prefix;
    if (n.size() > pre.size() && n.compare(0, pre.size(), pre) == 0) {
      const std::string digits = n.substr(pre.size());
      if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 2) continue;
      const int f = std::stoi(digits);
      if (f >= 1 && f <= 10) return extended(p.firstScan + f - 1);
    }
  }
  if (n.size() == 6 && n.compare(0, 5, "ctrl+") == 0 && n[5] >= 'a' && n[5] <= 'z')
    return std::string(1, char(n[5] - 'a' + 1));
  return {};
}

struct Machine::Step {
  enum class Kind { Move, Buttons, Wheel, Key, Wait, Screenshot, ExpectText, Fullscreen } kind = Kind::Wait;
  int line = 0;
  int x = 0, y = 0;  // Move
  int buttons = 0;   // Buttons
  int count = 1;     // Wait; Wheel steps (negative: towards the user)
  int row = 0, col = 0;
  std::string text;  // Key code, Screenshot path, ExpectText text
};

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

Machine::Machine(const MachineOptions& o, std::unique_ptr<Backend> b)
    : options_(o),
      backend_(b ? std::move(b) : makeHeadlessBackend()),
      screen_(o.adapter),
      dos_(o.workDir, o.dataDirs),
      // The default file is the working folder's own: never one elsewhere
      // that a symbolic link of that name points to.
      printer_(makePrinterPort(o.printerDestination.empty() ? dos_.pathForWrite("LPT1.PRN") : o.printerDestination,
                               o.printerDestination.empty())) {
  printer_->setWaitHook([this] { keepResponsive(); });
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

// --- script ------------------------------------------------------------------

bool Machine::loadScript(const std::string& path, std::string& error) {
  const size_t slash = path.rfind('/');
  Dos here(slash == std::string::npos ? "." : path.substr(0, slash), {});
  auto text = here.readFile(slash == std::string::npos ? path : path.substr(slash + 1));
  if (!text) {
    error = "cannot read the script " + path;
    return false;
  }
  if (!parseScript(*text, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool Machine::loadScriptText(const std::string& text, std::string& error) { return parseScript(text, error); }

bool Machine::parseScript(const std::string& text, std::string& error) {
  std::vector<std::unique_ptr<Step>> steps;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  auto add = [&](Step::Kind kind) -> Step& {
    steps.push_back(std::make_unique<Step>());
    steps.back()->kind = kind;
    steps.back()->line = lineNo;
    return *steps.back();
  };
  auto toInt = [](const std::string& s, int& v) {
    if (s.empty() || s.size() > 11) return false;
    size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos) return false;
    const long long w = std::stoll(s);
    if (w < INT_MIN || w > INT_MAX) return false;
    v = int(w);
    return true;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t b = raw.find_first_not_of(" \t");
    if (b == std::string::npos || raw[b] == '#') continue;
    const size_t e = raw.find_first_of(" \t", b);
    const std::string word = lower(raw.substr(b, e == std::string::npos ? std::string::npos : e - b));
    // The rest of the line after one separating blank, verbatim (type and
    // expect-text take text in which '#' is an ordinary character).
    const std::string rest = e == std::string::npos ? std::string() : raw.substr(e + 1);
    // Arguments of the other steps: words up to a comment.
    std::vector<std::string> args;
    {
      std::istringstream ws(rest);
      std::string w;
      while (ws >> w) {
        if (w[0] == '#') break;
        args.push_back(w);
      }
    }
    if (word == "move") {
      Step s;
      if (args.size() != 2 || !toInt(args[0], s.x) || !toInt(args[1], s.y)) return fail("move needs X Y");
      Step& m = add(Step::Kind::Move);
      m.x = s.x, m.y = s.y;
    } else if (word == "press" || word == "release" || word == "click") {
      int buttons = 1;
      size_t a = 0;
      if (word == "release") {
        if (!args.empty()) return fail("release takes no argument");
        add(Step::Kind::Buttons).buttons = 0;
        continue;
      }
      if (a < args.size() && !args[a].empty() && !(args[a][0] == '-' || std::isdigit((unsigned char)args[a][0]))) {
        const std::string which = lower(args[a++]);
        if (which == "left") buttons = 1;
        else if (which == "right") buttons = 2;
        else if (which == "both") buttons = 3;
        else if (which == "middle") buttons = 4;
        else return fail("unknown button " + which);
      } else if (word == "press") {
        return fail("press needs left, right, both or middle");
      }
      if (word == "press") {
        if (a != args.size()) return fail("press takes one button");
        add(Step::Kind::Buttons).buttons = buttons;
        continue;
      }
      if (args.size() - a == 2) {
        int x, y;
        if (!toInt(args[a], x) || !toInt(args[a + 1], y)) return fail("click needs X Y as numbers");
        Step& m = add(Step::Kind::Move);
        m.x = x, m.y = y;
      } else if (args.size() != a) {
        return fail("click takes [left|right] [X Y]");
      }
      add(Step::Kind::Buttons).buttons = buttons;
      add(Step::Kind::Buttons).buttons = 0;
    } else if (word == "wheel") {
      // wheel up|down [N] [X Y]: N steps (default 1), after an optional move.
      if (args.empty()) return fail("wheel needs up or down");
      const std::string dir = lower(args[0]);
      if (dir != "up" && dir != "down") return fail("wheel needs up or down");
      int n = 1;
      size_t a = 1;
      if (args.size() == 2 || args.size() == 4) {
        if (!toInt(args[1], n) || n < 1 || n > 100) return fail("wheel steps are 1..100");
        a = 2;
      }
      if (args.size() - a == 2) {
        int x, y;
        if (!toInt(args[a], x) || !toInt(args[a + 1], y)) return fail("wheel needs X Y as numbers");
        Step& m = add(Step::Kind::Move);
        m.x = x, m.y = y;
      } else if (args.size() != a) {
        return fail("wheel takes up|down [N] [X Y]");
      }
      add(Step::Kind::Wheel).count = dir == "up" ? n : -n;
    } else if (word == "key") {
      // The first word is the key ('#' too); a comment may follow.
      std::istringstream ws(rest);
      std::string name, more;
      ws >> name;
      if (name.empty()) return fail("key needs a name");
      if ((ws >> more) && more[0] != '#') return fail("key takes one name (a blank is Space)");
      if (lower(name) == "alt+enter") {  // the window's key, never the program's
        add(Step::Kind::Fullscreen);
        continue;
      }
      const std::string code = keyCodeForName(name);
      if (code.empty()) return fail("unknown key " + name);
      add(Step::Kind::Key).text = code;
    } else if (word == "type") {
      for (char ch : utf8ToCp437(rest)) add(Step::Kind::Key).text = std::string(1, ch);
    } else if (word == "wait") {
      int n = 1;
      if (args.size() > 1 || (args.size() == 1 && (!toInt(args[0], n) || n < 0))) return fail("wait takes a count");
      if (n > 0) add(Step::Kind::Wait).count = n;
    } else if (word == "screenshot") {
      if (args.size() != 1) return fail("screenshot needs a file name");
      add(Step::Kind::Screenshot).text = args[0];
    } else if (word == "expect-text") {
      // ROW COL TEXT: the text runs to the end of the line.
      std::istringstream ws(rest);
      std::string r, c;
      int row, col;
      if (!(ws >> r >> c) || !toInt(r, row) || !toInt(c, col) || row < 1 || row > 25 || col < 1 || col > 80)
        return fail("expect-text needs ROW (1..25) COL (1..80) TEXT");
      std::string t;
      std::getline(ws, t);
      if (!t.empty() && (t[0] == ' ' || t[0] == '\t')) t.erase(0, 1);
      Step& s = add(Step::Kind::ExpectText);
      s.row = row, s.col = col, s.text = utf8ToCp437(t);
    } else {
      return fail("unknown step " + word);
    }
  }
  script_ = std::move(steps);
  scriptPos_ = 0;
  scripted_ = true;
  otherDevicePolls_ = 0;
  waitLeft_ = -1;
  return true;
}

void Machine::applyPointerStep(const Step& s) {
  if (s.kind == Step::Kind::Move) {
    mouseX_ = s.x;
    mouseY_ = s.y;
  } else if (s.kind == Step::Kind::Wheel) {
    wheel_ += s.count;
  } else {
    buttons_ = s.buttons;
  }
}

void Machine::runCheckStep(const Step& s) {
  const std::string where = "script line " + std::to_string(s.line) + ": ";
  if (s.kind == Step::Kind::Screenshot) {
    const std::string path = s.text[0] == '/' ? s.text : dos_.workDir() + "/" + s.text;
    if (!writeScreenPng(path, screen_)) throw ScriptFailure(where + "cannot write the screenshot " + path);
    return;
  }
  const std::string seen = screen_.textAt(s.row, s.col, int(s.text.size()));
  if (seen != s.text)
    throw ScriptFailure(where + "expected \"" + s.text + "\" at row " + std::to_string(s.row) + ", column " +
                        std::to_string(s.col) + ", the screen shows \"" + seen + "\"");
}

// Takes the script's head steps at one poll. Checks (screenshot,
// expect-text) see the state the previous polls left and do not use up the
// poll; a wait or a device step does.
bool Machine::runScriptStep(PollKind kind) {
  while (scriptPos_ < script_.size()) {
    const Step& s = *script_[scriptPos_];
    auto next = [&] {
      ++scriptPos_;
      otherDevicePolls_ = 0;
      waitLeft_ = -1;
    };
    switch (s.kind) {
      case Step::Kind::Screenshot:
      case Step::Kind::ExpectText:
        runCheckStep(s);
        next();
        continue;
      case Step::Kind::Fullscreen:
        backend_->toggleFullscreen();
        next();
        continue;
      case Step::Kind::Wait:
        if (waitLeft_ < 0) waitLeft_ = s.count;
        if (--waitLeft_ <= 0) next();
        return true;
      case Step::Kind::Move:
      case Step::Kind::Buttons:
      case Step::Kind::Wheel:
        if (kind == PollKind::Mouse || ++otherDevicePolls_ >= kForcePolls) {
          applyPointerStep(s);
          next();
        }
        return true;
      case Step::Kind::Key:
        if (kind == PollKind::Keyboard) {
          otherDevicePolls_ = 0;
          // Typed only when the program listens and nothing is pending, so
          // a key never becomes typed-ahead by being read after another.
          if (keyBuffer_.empty()) {
            keyBuffer_.push_back(s.text);
            next();
          }
        } else if (++otherDevicePolls_ >= kForcePolls) {
          keyBuffer_.push_back(s.text);  // typed ahead
          next();
        }
        return true;
    }
  }
  return false;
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
                 (pointerVisible && (mouseX_ != presentedX_ || mouseY_ != presentedY_));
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
      (!visible || (mouseX_ == presentedX_ && mouseY_ == presentedY_)))
    return;
  backend_->present(screen_, mouseX_, mouseY_, visible);
  screen_.forgetChanges();
  presentedGeneration_ = screen_.generation();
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
