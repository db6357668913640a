// The machine's script: parsing the steps of a script file, and playing them
// at the program's polls, one device step per poll: pointer and button
// steps at mouse samples, keys when the program listens to the keyboard; a
// step for the device the program is not polling is applied anyway after
// 1000 polls of the other one. Polls count, not time, so a replay is exact.
#include <cctype>
#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/png_file.h"
#include "platform/script_step.h"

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
    const std::string word = lowerAscii(raw.substr(b, e == std::string::npos ? std::string::npos : e - b));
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
        const std::string which = lowerAscii(args[a++]);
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
      const std::string dir = lowerAscii(args[0]);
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
      if (lowerAscii(name) == "alt+enter") {  // the window's key, never the program's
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

}  // namespace vx::platform
