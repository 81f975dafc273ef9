// The text modes' glyphs and characters: the project's code page 437 font, generated
// from providers/fonts/glyphs by tools/fonts/glyph_sets.py.
#include "platform/host/video_render.h"
#include "providers/cp437_font.h"

namespace pc {

const uint8_t* TextGlyph(uint8_t code) { return &Cp437Font8x16[code * 16]; }

uint16_t TextCharacter(uint8_t code) { return Cp437Unicode[code]; }

}  // namespace pc
