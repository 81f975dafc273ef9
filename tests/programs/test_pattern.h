// The picture that draw_pattern paints and the tests expect: a byte for every line,
// byte column and plane that differs from line to line, so that a line stored in the
// wrong bank or plane shows. Phase 1 is the picture drawn after the first key.
#pragma once

#include <cstdint>

constexpr uint8_t PatternByte(uint16_t line, uint16_t column, uint8_t plane, uint8_t phase) {
  uint32_t v = (line * 37u + column * 11u + plane * 101u + phase * 53u) ^ (line >> 3);
  return static_cast<uint8_t>(v * 0x9Du >> 2);
}

// Text screens: the character and attribute of each cell.
constexpr uint8_t PatternChar(uint16_t row, uint16_t column) {
  return static_cast<uint8_t>(row * 80u + column);
}
// Colour attributes without the blink bit; monochrome ones from the set a program uses.
constexpr uint8_t PatternColourAttribute(uint16_t row, uint16_t column, uint8_t phase) {
  return PatternByte(row, column, 0, phase) & 0x7F;
}
constexpr uint8_t MonoAttributes[5] = {0x07, 0x0F, 0x70, 0x01, 0x00};
constexpr uint8_t PatternMonoAttribute(uint16_t row, uint16_t column, uint8_t phase) {
  return MonoAttributes[(row + column * 3u + phase) % 5];
}
