// A stand-in for the code page 437 font while the project's font data is not in the
// build: blanks, the block and shade characters, and an outlined box for every other
// character, so that screens stay readable as layouts of cells.
#pragma once

#include <cstdint>

namespace pc {

const uint8_t* StandInGlyph(uint8_t code);

}  // namespace pc
