// The three font blocks that text is drawn from: the parent's (parent mode) or setup's
// own, filled by ODAMI.FNT. The program sets their addresses before SetupFontTables.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "providers/font_layout.h"

struct FontBuffers {
  FarPtr hangul;   // block 1: Hangul pieces, 14,272 bytes
  FarPtr latin;    // block 2: symbol and Latin 8x16 glyphs, 6,144 bytes
  FarPtr special;  // block 3: special 16x16 glyphs, 4,096 bytes
};
extern FontBuffers fontBuffers;
