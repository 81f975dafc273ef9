// Machine state to picture: what the screen shows now, in the mode's own size (text
// modes 640 x 400 with cells of 8 x 16). Planar modes take their colours through the
// attribute controller's palette registers; one-bit modes show a set bit lit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

struct MachineState;

struct Frame {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> rgb;  // width x height pixels of red, green, blue

  const uint8_t* Pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

void RenderFrame(const MachineState& m, Frame& frame);

// The 8 x 16 glyph of a code page 437 character used for text modes.
const uint8_t* TextGlyph(uint8_t code);
// The Unicode character that a code page 437 character shows as.
uint16_t TextCharacter(uint8_t code);

}  // namespace pc
