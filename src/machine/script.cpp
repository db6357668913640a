// The machine's script: parsing the steps of a script file, and playing them
// at the program's polls, one device step per poll: pointer and button
// steps at mouse samples, keys when the program listens to the keyboard; a
// step for the device the program is not polling is applied anyway after
// 1000 polls of the other one. Polls count, not time, so a replay is exact.
#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/script_step.h"

namespace vx::platform {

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

namespace {

using Kind = ScriptStep::Kind;

// One line of a script as the step readers see it.
struct ScriptLine {
  std::string word;               // the step's name, in lower case
  std::string rest;               // after one separating blank, verbatim ('#' is text)
  std::vector<std::string> args;  // the words of rest up to a comment
};

// The steps read so far; a new one carries the line it came from.
class StepList {
 public:
  StepList(std::vector<std::unique_ptr<ScriptStep>>& steps, int line) : steps_(steps), line_(line) {}
  ScriptStep& add(Kind kind) {
    steps_.push_back(std::make_unique<ScriptStep>());
    steps_.back()->kind = kind;
    steps_.back()->line = line_;
    return *steps_.back();
  }
  void move(int x, int y) {
    ScriptStep& m = add(Kind::Move);
    m.x = x, m.y = y;
  }

 private:
  std::vector<std::unique_ptr<ScriptStep>>& steps_;
  int line_;
};

bool toInt(const std::string& s, int& v) {
  if (s.empty() || s.size() > 11) return false;
  size_t i = (s[0] == '-') ? 1 : 0;
  if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos) return false;
  const long long w = std::stoll(s);
  if (w < INT_MIN || w > INT_MAX) return false;
  v = int(w);
  return true;
}

// A step's reader: adds the line's steps, or false with what is wrong.
using ReadStep = bool (*)(const ScriptLine& l, StepList& out, std::string& what);

bool fail(std::string& what, const std::string& text) {
  what = text;
  return false;
}

bool readMove(const ScriptLine& l, StepList& out, std::string& what) {
  int x, y;
  if (l.args.size() != 2 || !toInt(l.args[0], x) || !toInt(l.args[1], y)) return fail(what, "move needs X Y");
  out.move(x, y);
  return true;
}

bool readRelease(const ScriptLine& l, StepList& out, std::string& what) {
  if (!l.args.empty()) return fail(what, "release takes no argument");
  out.add(Kind::Buttons).buttons = 0;
  return true;
}

// press BUTTON, click [BUTTON] [X Y]: the button word, if any, at args[a].
bool readButton(const ScriptLine& l, size_t& a, int& buttons, std::string& what) {
  const std::vector<std::string>& args = l.args;
  if (a < args.size() && !args[a].empty() && !(args[a][0] == '-' || std::isdigit((unsigned char)args[a][0]))) {
    const std::string which = lowerAscii(args[a++]);
    if (which == "left") buttons = 1;
    else if (which == "right") buttons = 2;
    else if (which == "both") buttons = 3;
    else if (which == "middle") buttons = 4;
    else return fail(what, "unknown button " + which);
  } else if (l.word == "press") {
    return fail(what, "press needs left, right, both or middle");
  }
  return true;
}

bool readPress(const ScriptLine& l, StepList& out, std::string& what) {
  int buttons = 1;
  size_t a = 0;
  if (!readButton(l, a, buttons, what)) return false;
  if (a != l.args.size()) return fail(what, "press takes one button");
  out.add(Kind::Buttons).buttons = buttons;
  return true;
}

bool readClick(const ScriptLine& l, StepList& out, std::string& what) {
  int buttons = 1;
  size_t a = 0;
  if (!readButton(l, a, buttons, what)) return false;
  if (l.args.size() - a == 2) {
    int x, y;
    if (!toInt(l.args[a], x) || !toInt(l.args[a + 1], y)) return fail(what, "click needs X Y as numbers");
    out.move(x, y);
  } else if (l.args.size() != a) {
    return fail(what, "click takes [left|right] [X Y]");
  }
  out.add(Kind::Buttons).buttons = buttons;
  out.add(Kind::Buttons).buttons = 0;
  return true;
}

// wheel up|down [N] [X Y]: N steps (default 1), after an optional move.
bool readWheel(const ScriptLine& l, StepList& out, std::string& what) {
  const std::vector<std::string>& args = l.args;
  if (args.empty()) return fail(what, "wheel needs up or down");
  const std::string dir = lowerAscii(args[0]);
  if (dir != "up" && dir != "down") return fail(what, "wheel needs up or down");
  int n = 1;
  size_t a = 1;
  if (args.size() == 2 || args.size() == 4) {
    if (!toInt(args[1], n) || n < 1 || n > 100) return fail(what, "wheel steps are 1..100");
    a = 2;
  }
  if (args.size() - a == 2) {
    int x, y;
    if (!toInt(args[a], x) || !toInt(args[a + 1], y)) return fail(what, "wheel needs X Y as numbers");
    out.move(x, y);
  } else if (args.size() != a) {
    return fail(what, "wheel takes up|down [N] [X Y]");
  }
  out.add(Kind::Wheel).count = dir == "up" ? n : -n;
  return true;
}

// The first word is the key ('#' too); a comment may follow.
bool readKey(const ScriptLine& l, StepList& out, std::string& what) {
  std::istringstream ws(l.rest);
  std::string name, more;
  ws >> name;
  if (name.empty()) return fail(what, "key needs a name");
  if ((ws >> more) && more[0] != '#') return fail(what, "key takes one name (a blank is Space)");
  if (lowerAscii(name) == "alt+enter") {  // the window's key, never the program's
    out.add(Kind::Fullscreen);
    return true;
  }
  const std::string code = keyCodeForName(name);
  if (code.empty()) return fail(what, "unknown key " + name);
  out.add(Kind::Key).text = code;
  return true;
}

bool readType(const ScriptLine& l, StepList& out, std::string&) {
  for (char ch : utf8ToCp437(l.rest)) out.add(Kind::Key).text = std::string(1, ch);
  return true;
}

bool readWait(const ScriptLine& l, StepList& out, std::string& what) {
  int n = 1;
  if (l.args.size() > 1 || (l.args.size() == 1 && (!toInt(l.args[0], n) || n < 0)))
    return fail(what, "wait takes a count");
  if (n > 0) out.add(Kind::Wait).count = n;
  return true;
}

bool readScreenshot(const ScriptLine& l, StepList& out, std::string& what) {
  if (l.args.size() != 1) return fail(what, "screenshot needs a file name");
  out.add(Kind::Screenshot).text = l.args[0];
  return true;
}

// ROW COL TEXT: the text runs to the end of the line.
bool readExpectText(const ScriptLine& l, StepList& out, std::string& what) {
  std::istringstream ws(l.rest);
  std::string r, c;
  int row, col;
  if (!(ws >> r >> c) || !toInt(r, row) || !toInt(c, col) || row < 1 || row > 25 || col < 1 || col > 80)
    return fail(what, "expect-text needs ROW (1..25) COL (1..80) TEXT");
  std::string t;
  std::getline(ws, t);
  if (!t.empty() && (t[0] == ' ' || t[0] == '\t')) t.erase(0, 1);
  ScriptStep& s = out.add(Kind::ExpectText);
  s.row = row, s.col = col, s.text = utf8ToCp437(t);
  return true;
}

struct StepRow {
  std::string_view word;
  ReadStep read;
};

// Every step a script may hold.
constexpr StepRow kStepRows[] = {
    {"move", readMove},     {"press", readPress},         {"release", readRelease},
    {"click", readClick},   {"wheel", readWheel},         {"key", readKey},
    {"type", readType},     {"wait", readWait},           {"screenshot", readScreenshot},
    {"expect-text", readExpectText},
};

// Splits a line into its step word, its rest and its arguments; false for
// a blank line or a comment.
bool splitLine(std::string raw, ScriptLine& l) {
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  const size_t b = raw.find_first_not_of(" \t");
  if (b == std::string::npos || raw[b] == '#') return false;
  const size_t e = raw.find_first_of(" \t", b);
  l.word = lowerAscii(raw.substr(b, e == std::string::npos ? std::string::npos : e - b));
  l.rest = e == std::string::npos ? std::string() : raw.substr(e + 1);
  l.args.clear();
  std::istringstream ws(l.rest);
  std::string w;
  while (ws >> w) {
    if (w[0] == '#') break;
    l.args.push_back(w);
  }
  return true;
}

}  // namespace

bool parseScriptSteps(const std::string& text, std::vector<std::unique_ptr<ScriptStep>>& steps, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  ScriptLine l;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    if (!splitLine(raw, l)) continue;
    const StepRow* row = std::find_if(std::begin(kStepRows), std::end(kStepRows),
                                      [&](const StepRow& r) { return r.word == l.word; });
    std::string what = "unknown step " + l.word;
    StepList out(steps, lineNo);
    if (row == std::end(kStepRows) || !row->read(l, out, what)) {
      error = "line " + std::to_string(lineNo) + ": " + what;
      return false;
    }
  }
  return true;
}

bool Machine::parseScript(const std::string& text, std::string& error) {
  std::vector<std::unique_ptr<Step>> steps;
  if (!parseScriptSteps(text, steps, error)) return false;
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
    // The marks are in it only where the run asked for them (none are
    // drawn in a script run otherwise).
    bool written = false;
    if (options_.writeScreenshot && overlay_.empty()) {
      written = options_.writeScreenshot(path, screen_);
    } else if (options_.writeScreenshot) {
      Screen marked = screen_;
      marked.resetViewport();
      const ScreenRect b = overlay_.bounds();
      for (int y = b.y1; y <= b.y2; ++y)
        for (int x = b.x1; x <= b.x2; ++x)
          if (const uint8_t m = overlay_.at(x, y); m != Overlay::kClear) marked.setPixel(x, y, m);
      written = options_.writeScreenshot(path, marked);
    }
    if (!written) throw ScriptFailure(where + "cannot write the screenshot " + path);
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

}  // namespace vx::platform
