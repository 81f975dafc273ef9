// The window's keys as BIOS key words (scan code << 8 | ASCII) of a US keyboard.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <optional>

namespace pcrun {

// The key word for a key pressed with modifiers (KMOD_*), or nothing for keys the BIOS
// gives no word (Shift alone, Ctrl with a digit, ...).
std::optional<uint16_t> BiosKeyWord(SDL_Keycode key, uint16_t modifiers);

// Ctrl-Break: the BIOS's break, not a key word.
bool IsCtrlBreak(SDL_Keycode key, uint16_t modifiers);

}  // namespace pcrun
