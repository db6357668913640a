// Names and messages made safe to show.
#include "machine/names.h"

#include <cstdio>

namespace vx::platform {

size_t utf8SequenceAt(const std::string& text, size_t at) {
  // Reading past the end gives 0, which is below every continuation range, so a sequence cut short
  // fails the checks below without a separate length test.
  const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  const unsigned lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the final else.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // up to U+10FFFF
  } else {
    return 0;
  }
  if (byte(at + 1) < lo || byte(at + 1) > hi) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

std::string shownText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  auto hex = [&](unsigned char b) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    out += buf;
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const size_t n = utf8SequenceAt(text, i);
    if (n == 0) {
      // Only the lead byte is consumed, so what follows is judged afresh: E2 41 comes out as
      // \xE2A.
      hex(b);
      ++i;
    } else if (n == 1 && (b < 0x20 || b == 0x7F)) {
      if (b == '\n') out += "\\n";
      else if (b == '\r') out += "\\r";
      else if (b == '\t') out += "\\t";
      else hex(b);
      ++i;
    } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // n == 2 guarantees the second byte exists; C2 85 (U+0085) becomes \xC2\x85.
      hex(b), hex(static_cast<unsigned char>(text[i + 1]));  // U+0080..U+009F: C1 controls
      i += 2;
    } else {
      // A backslash followed by the letter n becomes \\n, while a real line feed becomes \n.
      if (b == '\\') out += '\\';
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace vx::platform
