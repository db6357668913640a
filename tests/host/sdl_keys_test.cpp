// The window backend's keys: SDL key symbols and modifiers to the DOS key
// codes the program reads. Built only with the window backend.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "host/sdl_keys.h"

TEST(KeyNames, WindowKeysGiveTheDosCodes) {
  const std::string x = std::string(1, '\0');
  const uint16_t num = KMOD_NUM;
  struct Case {
    int32_t sym;
    uint16_t mod;
    std::string code;
  } cases[] = {
      {SDLK_RETURN, 0, "\r"},          {SDLK_KP_ENTER, num, "\r"},          {SDLK_ESCAPE, 0, "\x1B"},
      {SDLK_BACKSPACE, 0, "\b"},       {SDLK_TAB, 0, "\t"},                 {SDLK_TAB, KMOD_LSHIFT, x + char(15)},
      {SDLK_F1, 0, x + char(59)},      {SDLK_F10, 0, x + char(68)},         {SDLK_F3, KMOD_LCTRL, x + char(96)},
      {SDLK_F4, KMOD_RCTRL, x + char(97)}, {SDLK_F5, KMOD_LCTRL, x + char(98)}, {SDLK_F10, KMOD_LCTRL, x + char(103)},
      {SDLK_F2, KMOD_LSHIFT, x + char(85)}, {SDLK_F1, KMOD_LALT, x + char(104)},
      {SDLK_HOME, 0, x + char(71)},    {SDLK_UP, 0, x + char(72)},          {SDLK_PAGEUP, 0, x + char(73)},
      {SDLK_LEFT, 0, x + char(75)},    {SDLK_RIGHT, 0, x + char(77)},       {SDLK_END, 0, x + char(79)},
      {SDLK_DOWN, 0, x + char(80)},    {SDLK_PAGEDOWN, 0, x + char(81)},    {SDLK_INSERT, 0, x + char(82)},
      {SDLK_DELETE, 0, x + char(83)},  {SDLK_END, KMOD_LCTRL, x + char(117)}, {SDLK_HOME, KMOD_LCTRL, x + char(119)},
      {SDLK_KP_8, 0, x + char(72)},    {SDLK_KP_8, num, ""},                // with Num Lock the keypad types
      {SDLK_d, KMOD_LCTRL, "\x04"},    {SDLK_x, KMOD_RCTRL, "\x18"},        {SDLK_d, 0, ""},  // text comes as text
      {SDLK_SPACE, 0, ""},
      // The edit keys: their DOS character, marked undo (1) or redo (2).
      {SDLK_z, KMOD_RCTRL, "\x1A\x01"}, {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, "\x1A\x02"},
      {SDLK_y, KMOD_LCTRL, "\x19\x02"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vx::platform::dosKeyForSdl(c.sym, c.mod), c.code) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}
