// Keyboard auto-repeat: the typematic byte's editors and the keyboard controller.
#pragma once

#include <cstdint>

int16_t EditKeyDelay();
int16_t EditKeyRate();
int16_t SetTypematic(uint16_t value);
int16_t SendKeyboardByte(uint8_t value);
