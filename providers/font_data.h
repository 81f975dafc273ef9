#pragma once
#include <cstdint>

// ODAMI.FNT's constant glyph data: every stored set, one after the other.
// Built by tools/fonts/build_font_data.py from the text bitmaps under
// providers/fonts/.

// Hangul sets: pieces of 16x16 (32 bytes) in the arrangement of one layout,
// all initial groups (23 pieces each), then vowel groups (23), then final
// groups (31).
constexpr uint16_t HangulSet0Offset = 0;      // 10 x 4 x 4 groups, 446 pieces
constexpr uint16_t HangulSet0Size = 14272;
constexpr uint16_t HangulSet1Offset = 14272;  // 7 x 2 x 2 groups, 269 pieces
constexpr uint16_t HangulSet1Size = 8608;
constexpr uint16_t HangulSet2Offset = 22880;  // 6 x 2 x 2 groups, 246 pieces
constexpr uint16_t HangulSet2Size = 7872;
// 288 glyphs of 8x16.
constexpr uint16_t SymbolSetOffset = 30752;
constexpr uint16_t SymbolSetSize = 4608;
// Four Latin sets of 96 glyphs of 8x16 (codes 0x20-0x7F), set n at
// LatinSetsOffset + n * LatinSetSize.
constexpr uint16_t LatinSetsOffset = 35360;
constexpr uint16_t LatinSetSize = 1536;
constexpr uint16_t LatinSetCount = 4;
// 128 special glyphs of 16x16.
constexpr uint16_t SpecialSetOffset = 41504;
constexpr uint16_t SpecialSetSize = 4096;
constexpr uint16_t FontDataSize = 45600;

static_assert(HangulSet1Offset == HangulSet0Offset + HangulSet0Size);
static_assert(HangulSet2Offset == HangulSet1Offset + HangulSet1Size);
static_assert(SymbolSetOffset == HangulSet2Offset + HangulSet2Size);
static_assert(LatinSetsOffset == SymbolSetOffset + SymbolSetSize);
static_assert(SpecialSetOffset == LatinSetsOffset + LatinSetCount * LatinSetSize);
static_assert(FontDataSize == SpecialSetOffset + SpecialSetSize);

extern const uint8_t FontData[FontDataSize];
