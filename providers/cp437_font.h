#pragma once
#include <cstdint>

// The 256 code page 437 glyphs of the text modes, 8x16, 16 bytes a glyph (one a row
// from the top, most significant bit leftmost). They are cut from ODAMI.FNT's own
// sets, so text mode and the graphics screen show the same shapes: codes 0x00-0x1F
// are symbol glyphs 32-63, 0x20-0x7F Latin set 0, 0x80-0xFF symbol glyphs 64-191.
// Built by tools/fonts/glyph_sets.py --cp437-out from providers/fonts/glyphs/.
extern const uint8_t Cp437Font8x16[4096];
// The Unicode character each code shows as (the pictures of the control codes included).
extern const uint16_t Cp437Unicode[256];
