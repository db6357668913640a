// The window's key presses as DOS key codes (sdl_keys.h).
#include "host/sdl_keys.h"

#include <SDL.h>

#include "machine/keys.h"

namespace vx::platform {

namespace {

// A key without a character is two bytes, a zero and then the code. The string is built by count
// because a "\0" literal would convert to an empty one. Codes above 127 turn negative where char
// is signed.
std::string extended(int scan) { return std::string(1, '\0') + char(scan); }

}  // namespace

std::string dosKeyForSdl(int32_t sym, uint16_t mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const SDL_Keycode s = sym;
  // SDL numbers F1 to F10 consecutively, so one offset serves each row. Alt wins over Ctrl, and
  // Ctrl over Shift: Shift+F3 gives f = 2 and code 86.
  if (s >= SDLK_F1 && s <= SDLK_F10) {
    const int f = int(s - SDLK_F1);
    if (alt) return extended(104 + f);
    if (ctrl) return extended(94 + f);
    if (shift) return extended(84 + f);
    return extended(59 + f);
  }
  switch (s) {
    case SDLK_F11: return extended(133);
    case SDLK_F12: return extended(134);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "\r";
    case SDLK_BACKSPACE: return "\b";
    case SDLK_ESCAPE: return "\x1B";
    case SDLK_TAB: return shift ? extended(15) : "\t";
    case SDLK_HOME: return extended(ctrl ? 119 : 71);
    case SDLK_END: return extended(ctrl ? 117 : 79);
    case SDLK_PAGEUP: return extended(ctrl ? 132 : 73);
    case SDLK_PAGEDOWN: return extended(ctrl ? 118 : 81);
    case SDLK_LEFT: return extended(ctrl ? 115 : 75);
    case SDLK_RIGHT: return extended(ctrl ? 116 : 77);
    case SDLK_UP: return extended(72);
    case SDLK_DOWN: return extended(80);
    case SDLK_INSERT: return extended(82);
    case SDLK_DELETE: return extended(83);
    default: break;
  }
  // The keypad without Num Lock is the cursor block (with it, it types digits).
  if (!(mod & KMOD_NUM)) {
    // With Num Lock on, these keys fall through to the empty result; keypad 5 does so either way.
    switch (s) {
      case SDLK_KP_7: return extended(ctrl ? 119 : 71);
      case SDLK_KP_8: return extended(72);
      case SDLK_KP_9: return extended(ctrl ? 132 : 73);
      case SDLK_KP_4: return extended(ctrl ? 115 : 75);
      case SDLK_KP_6: return extended(ctrl ? 116 : 77);
      case SDLK_KP_1: return extended(ctrl ? 117 : 79);
      case SDLK_KP_2: return extended(80);
      case SDLK_KP_3: return extended(ctrl ? 118 : 81);
      case SDLK_KP_0: return extended(82);
      case SDLK_KP_PERIOD: return extended(83);
      default: break;
    }
  }
  // The edit keys: the control characters 26 and 25 they always were,
  // marked as undo or redo for the undo points.
  if (ctrl && !alt && s == SDLK_z) return editKeyEntry(26, shift ? EditKey::Redo : EditKey::Undo);
  // Must stay ahead of the letter rule below, which would return the same character 25 without the
  // redo mark.
  if (ctrl && !alt && s == SDLK_y) return editKeyEntry(25, EditKey::Redo);
  // Letters count from 1, so Ctrl+C gives 3; Ctrl+M gives 13, the same as Enter. Shift makes no
  // difference here.
  if (ctrl && !alt && s >= SDLK_a && s <= SDLK_z) return std::string(1, char(s - SDLK_a + 1));
  return {};
}

}  // namespace vx::platform
