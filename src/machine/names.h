// File names and messages as they are shown: a file name may hold any
// byte but '/' and NUL, so a name with a line end or an escape sequence in
// it would break a message's line or drive the terminal it is shown on.
#pragma once

#include <cstddef>
#include <string>

namespace vx::platform {

// The length of the valid UTF-8 sequence that starts at text[at] (1 for
// an ASCII byte), 0 when the byte there starts none (a stray continuation
// byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t utf8SequenceAt(const std::string& text, size_t at);

// `text` as it may go to a terminal: valid UTF-8 kept, but control
// characters (C0, DEL and C1) shown as \n, \r, \t or \xHH (each byte of
// their UTF-8 form), a byte that is no part of valid UTF-8 as \xHH, and a
// backslash doubled, so that the bytes can always be told from what is
// shown. Used for every message that may hold a file name.
std::string shownText(const std::string& text);

}  // namespace vx::platform
