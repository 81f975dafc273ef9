#pragma once
#include <cstdint>

#include "providers/font_layout.h"

// ODAMI.FNT's constant glyph data: every stored set, one after the other, as the font
// layout places them. Built by tools/fonts/build_font_data.py from the text bitmaps
// under providers/fonts/.
extern const uint8_t FontData[FontDataSize];
