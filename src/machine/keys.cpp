// Key names and key codes: the names a script gives keys, UTF-8 text in
// code page 437, and the edit keys' two-byte buffer entries.
#include "machine/keys.h"

#include <cstdint>
#include <string>

#include "machine/cp437.h"

namespace vx::platform {

namespace {

// ASCII maps to itself; anything above is looked up in the upper half of the table, where the
// index found is the code page byte.
char cp437ForCodePoint(uint32_t cp) {
  if (cp < 0x80) return char(cp);
  for (int i = 128; i < 256; ++i)
    if (kCp437ToUnicode[size_t(i)] == cp) return char(i);
  return '?';
}


// The zero is built by count because a "\0" literal would convert to an empty string.
std::string extended(int scan) { return std::string(1, '\0') + char(scan); }

}  // namespace

// Only A to Z change, so code page bytes above 127 pass through untouched.
std::string lowerAscii(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return s;
}

// Extended DOS keys are two bytes as well, so the leading zero is ruled out first; otherwise scan
// code 1 or 2 would read as Undo or Redo.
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
    // Stays 0 for a byte that cannot start a sequence, such as a stray continuation byte.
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
    // The length test comes before the loop, so a sequence cut off by the end of the text is never
    // read past it.
    bool ok = len > 0 && i + size_t(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      // Six bits per continuation byte: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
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
  // Returned before any lowering, so "A" and "a" stay different keys.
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
  const std::string n = lowerAscii(name);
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
      // One or two digits remain here, so stoi cannot throw.
      if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 2) continue;
      const int f = std::stoi(digits);
      // "shift+f3" gives 84 + 3 - 1 = 86; "shift+f11" is out of range and ends up unknown.
      if (f >= 1 && f <= 10) return extended(p.firstScan + f - 1);
    }
  }
  // "ctrl+d" gives 4.
  if (n.size() == 6 && n.compare(0, 5, "ctrl+") == 0 && n[5] >= 'a' && n[5] <= 'z')
    return std::string(1, char(n[5] - 'a' + 1));
  return {};
}

}  // namespace vx::platform
