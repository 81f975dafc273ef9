// The text modes' glyphs: the project's code page 437 font once the build has it
// (generated from providers/fonts/glyphs by tools/fonts/glyph_sets.py), else the
// stand-in of text_font_stand_in.cpp.
#include "platform/host/video_render.h"

#if PC_HAVE_CP437_FONT
#include "providers/cp437_font.h"
#else
#include "platform/host/text_font_stand_in.h"
#endif

namespace pc {

const uint8_t* TextGlyph(uint8_t code) {
#if PC_HAVE_CP437_FONT
  return &Cp437Font8x16[code * 16];
#else
  return StandInGlyph(code);
#endif
}

}  // namespace pc
