// The window's keys as the BIOS key words a US keyboard gives.
#include <gtest/gtest.h>

#include <SDL2/SDL_keyboard.h>

#include "window_keys.h"

namespace {

TEST(WindowKeys, GiveTheBiosKeyWordsOfAUsKeyboard) {
  struct Case {
    SDL_Keycode key;
    uint16_t modifiers;
    uint16_t word;
  } cases[] = {
      {SDLK_a, KMOD_NONE, 0x1E61},     {SDLK_a, KMOD_LSHIFT, 0x1E41},   {SDLK_a, KMOD_CAPS, 0x1E41},
      {SDLK_x, KMOD_LALT, 0x2D00},     {SDLK_c, KMOD_RCTRL, 0x2E03},    {SDLK_1, KMOD_NONE, 0x0231},
      {SDLK_1, KMOD_LSHIFT, 0x0221},   {SDLK_QUOTE, KMOD_LSHIFT, 0x2822}, {SDLK_RETURN, KMOD_NONE, 0x1C0D},
      {SDLK_ESCAPE, KMOD_NONE, 0x011B}, {SDLK_F1, KMOD_NONE, 0x3B00},   {SDLK_F10, KMOD_LALT, 0x7100},
      {SDLK_F2, KMOD_LSHIFT, 0x5500},  {SDLK_UP, KMOD_NONE, 0x4800},    {SDLK_LEFT, KMOD_LCTRL, 0x7300},
      {SDLK_PAGEDOWN, KMOD_NONE, 0x5100}, {SDLK_KP_7, KMOD_NUM, 0x4737}, {SDLK_TAB, KMOD_LSHIFT, 0x0F00},
      {SDLK_BACKSPACE, KMOD_NONE, 0x0E08}, {SDLK_3, KMOD_LALT, 0x7A00},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pcrun::BiosKeyWord(c.key, c.modifiers), c.word) << SDL_GetKeyName(c.key) << " mod " << c.modifiers;
  EXPECT_FALSE(pcrun::BiosKeyWord(SDLK_LSHIFT, KMOD_LSHIFT).has_value());
  EXPECT_FALSE(pcrun::BiosKeyWord(SDLK_5, KMOD_LCTRL).has_value());
  EXPECT_TRUE(pcrun::IsCtrlBreak(SDLK_PAUSE, KMOD_LCTRL));
  EXPECT_FALSE(pcrun::IsCtrlBreak(SDLK_PAUSE, KMOD_NONE));
}

}  // namespace
