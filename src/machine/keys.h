// Key names and key codes: the DOS key code of a script's key name, UTF-8
// text in code page 437, and the port's edit keys in the keyboard buffer.
#pragma once

#include <string>

namespace vx::platform {

// The port's own edit keys: undo (Ctrl+Z) and redo (Ctrl+Y, Ctrl+Shift+Z).
// In the keyboard buffer each is its DOS character (Ctrl+Z 26, Ctrl+Y 25)
// followed by the EditKey as a second byte: readKey hands the program the
// DOS character alone, so a reader that is no undo point (a form, a dialog)
// sees exactly the key the DOS program saw, and only takeEditKey sees the
// command. No DOS key is a two-byte code that does not begin with 0.
enum class EditKey { NoKey = 0, Undo = 1, Redo = 2 };
// The buffer entry of an edit key (dosChar 26 or 25).
inline std::string editKeyEntry(char dosChar, EditKey k) { return std::string(1, dosChar) + char(k); }
// The edit command of a buffer entry, NoKey for every DOS key.
EditKey editKeyOf(const std::string& entry);

// The DOS key code of a script key name ("F7", "Enter", "Ctrl+D", "a");
// names are matched without regard to case, a single character stands for
// itself (code page 437, or UTF-8 converted to it). Empty when unknown.
std::string keyCodeForName(const std::string& name);
// UTF-8 text as code page 437 bytes; characters without a code page 437
// form become '?', bytes that are not valid UTF-8 are kept as they are.
std::string utf8ToCp437(const std::string& text);
// s with the ASCII capitals made small (names are matched this way).
std::string lowerAscii(std::string s);

}  // namespace vx::platform
