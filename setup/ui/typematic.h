// Keyboard auto-repeat: the typematic byte's editors and the keyboard controller.
#pragma once

#include <cstdint>

// The byte is the value of the keyboard's Set Typematic Rate/Delay command: bits 0-4
// the rate code (0 fastest), bits 5-6 the delay in quarter seconds less one, bit 7 zero.
constexpr uint8_t TypematicRateMask = 0x1F, TypematicDelayShift = 5, TypematicDelayMask = 3;
constexpr int16_t SlowestRateCode = 31;

// What the two spinners show of the byte: the delay code 0..3, and 0..31 rising with
// the rate, so that a larger value repeats faster.
constexpr int16_t KeyDelaySpin(uint8_t typematic) { return typematic >> TypematicDelayShift & TypematicDelayMask; }
constexpr int16_t KeyRateSpin(uint8_t typematic) { return SlowestRateCode - (typematic & TypematicRateMask); }
// The byte with one spinner's value put in and the other part kept; bit 7 is cleared.
constexpr uint8_t WithKeyDelay(uint8_t typematic, int16_t spin) {
  return static_cast<uint8_t>(spin << TypematicDelayShift | (typematic & TypematicRateMask));
}
constexpr uint8_t WithKeyRate(uint8_t typematic, int16_t spin) {
  return static_cast<uint8_t>(KeyDelaySpin(typematic) << TypematicDelayShift | (SlowestRateCode - spin));
}

// The repeat delay's and the repeat rate's spinners, storing their value in
// configRecord.typematic and sending the byte to the keyboard.
void EditKeyDelay();
void EditKeyRate();
int16_t SetTypematic(uint16_t value);
int16_t SendKeyboardByte(uint8_t value);
