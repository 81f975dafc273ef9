// The Hangul text renderer: ASCII cells from block 2, special glyphs from block 3 and
// syllables composed from the piece groups of block 1 at draw time.
#include "setup/raster/hangul_text.h"

#include "platform/libc/text.h"
#include "setup/core/setup_main.h"
#include "setup/raster/raster.h"

namespace {

constexpr int16_t ScreenColumns = 80;
constexpr uint16_t GlyphWords8 = 8;
constexpr uint16_t GlyphWords16 = 16;
constexpr uint16_t PieceBytes = 32;

// Block 2: 288 symbol glyphs, then the Latin glyphs for 0x20..0x7F. Symbol glyphs
// 64..191 serve the bytes 0x80..0xFF; the 32 just before the Latin set serve 0x00..0x1F.
constexpr uint16_t SymbolHighBytes = 64 * 16;
constexpr uint16_t LatinStart = 288 * 16;
// 0xD4 0x80..0xFF: glyph (second - 0x80) of block 3.
constexpr uint8_t SpecialLead = 0xD4;

// Where each kind's groups begin in block 1, by layout.
constexpr uint16_t KindOffset[HangulLayoutCount][3] = {{0, 7360, 10304}, {0, 5152, 6624}, {0, 4416, 5888}};
// Group sizes: 23 initial, 23 vowel, 31 final pieces.
constexpr uint16_t GroupStride[3] = {736, 736, 992};

// Johab fields (initial bits 14-10, vowel bits 9-5, final bits 4-0) to piece + 1;
// 0 is no piece.
constexpr uint8_t InitialTable[32] = {20, 0,  1,  2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12, 13, 14,
                                      15, 16, 17, 18, 19, 21, 22, 23, 0,  0, 0, 0,  0,  0,  0,  0};
constexpr uint8_t MedialTable[32] = {0, 0, 0,  1,  2,  3,  4,  5,  0, 0, 6,  7,  8,  9,  10, 11,
                                     0, 0, 12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21, 22, 23};
constexpr uint8_t FinalTable[32] = {28, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                    15, 16, 29, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 31, 30};

// Group choice by layout: columns 0-3 final group, 4-7 vowel group, 8-17 initial group.
constexpr uint8_t VariantTable[HangulLayoutCount][20] = {
    {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0},
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 2, 3, 3, 4, 5, 5, 6, 6, 0, 0},
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 0, 0},
};
// VariantTable columns by vowel piece: the initial's shape class (8-12, +5 with a
// final) and the final's group (0-3).
constexpr uint8_t InitialClass[24] = {8, 8, 8, 8,  8,  8,  8,  8,  8, 9, 11, 11,
                                      11, 9, 10, 12, 12, 12, 10, 9, 11, 8, 9, 11};
constexpr uint8_t FinalClass[24] = {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1, 3, 1};
constexpr uint8_t InitialWithFinal = 5;
constexpr uint8_t VowelColumn = 4;
constexpr uint8_t VowelAfterOther = 1;  // any initial but ㄱ and ㅋ, or none
constexpr uint8_t VowelWithFinal = 2;
constexpr uint8_t InitialKiyeok = 1, InitialKhieukh = 16;

FarPtr KindBase[HangulLayoutCount][3];

const uint8_t* GlyphBytes() { return reinterpret_cast<const uint8_t*>(GlyphBuffer); }

// Builds the syllable's cell in GlyphBuffer: initial, vowel and final piece, the first
// present one copied and the others ORed over it. A code without any piece is a blank.
[[gnu::flatten]] void ComposeSyllable(uint8_t first, uint8_t second, int16_t layout) {
  auto code = static_cast<uint16_t>((first & 0x7F) << 8 | second);
  uint8_t piece[3] = {InitialTable[code >> 10], MedialTable[code >> 5 & 0x1F], FinalTable[second & 0x1F]};
  const uint8_t* variant = VariantTable[layout];
  bool withFinal = piece[FinalPiece] != 0;
  uint8_t vowel = piece[VowelPiece];
  uint8_t initialGroup =
      vowel == 0 && !withFinal ? 0 : variant[InitialClass[vowel] + (withFinal ? InitialWithFinal : 0)];
  bool afterKiyeokOrKhieukh = piece[InitialPiece] == InitialKiyeok || piece[InitialPiece] == InitialKhieukh;
  uint8_t vowelGroup =
      variant[VowelColumn + (afterKiyeokOrKhieukh ? 0 : VowelAfterOther) + (withFinal ? VowelWithFinal : 0)];
  uint8_t group[3] = {initialGroup, vowelGroup, variant[FinalClass[vowel]]};

  bool drawn = false;
  for (int16_t kind = InitialPiece; kind <= FinalPiece; ++kind) {
    if (piece[kind] == 0) continue;
    FarPtr source = PieceAddress(layout, kind, group[kind], static_cast<int16_t>(piece[kind] - 1));
    if (drawn)
      OrWords(source, GlyphBuffer, GlyphWords16);
    else
      CopyWords(source, GlyphBuffer, GlyphWords16);
    drawn = true;
  }
  if (!drawn)
    for (uint16_t& word : GlyphBuffer) word = 0;
}

[[gnu::flatten]] void ApplyPolarity(uint16_t words) {
  if (InverseVideo) CopyInvertedWords(GlyphBuffer, GlyphBuffer, words);
}

}  // namespace

uint16_t GlyphBuffer[16];

void SetupFontTables() {
  for (int16_t layout = 0; layout < HangulLayoutCount; ++layout)
    for (int16_t kind = InitialPiece; kind <= FinalPiece; ++kind)
      KindBase[layout][kind] = FarAdd(fontBuffers.hangul, KindOffset[layout][kind]);
}

FarPtr PieceAddress(int16_t layout, int16_t kind, int16_t group, int16_t piece) {
  return FarAdd(KindBase[layout][kind], static_cast<uint16_t>(GroupStride[kind] * group + PieceBytes * piece));
}

void DrawText(int16_t x, int16_t y, const char* text) {
  for (auto* s = reinterpret_cast<const uint8_t*>(text); *s != 0;) {
    int16_t column = x >> 3;
    if (column >= ScreenColumns) return;
    if (*s & 0x80) {
      // In the last column only the left half fits; the next cell is off the screen.
      DrawHangul(x, y, s[0], s[1], HangulLayoutIndex, column == ScreenColumns - 1 ? 0 : 2);
      // A lead byte just before the terminator is drawn with 0 and ends the text.
      if (s[1] == 0) return;
      x = static_cast<int16_t>(x + 16);
      s += 2;
    } else {
      DrawAscii(x, y, *s);
      x = static_cast<int16_t>(x + 8);
      ++s;
    }
  }
}

int16_t PrintText(int16_t x, int16_t y, const char* format, ...) {
  char text[126];
  va_list args;
  va_start(args, format);
  int count = FormatTextV(text, sizeof text, format, args);
  va_end(args);
  DrawText(x, y, text);
  return static_cast<int16_t>(count);
}

[[gnu::flatten]] void DrawAscii(int16_t x, int16_t y, uint8_t c) {
  auto glyph = static_cast<uint16_t>(c >= 0x80 ? SymbolHighBytes + (c - 0x80) * 16 : LatinStart + (c - 0x20) * 16);
  CopyWords(FarAdd(fontBuffers.latin, glyph), GlyphBuffer, GlyphWords8);
  ApplyPolarity(GlyphWords8);
  PutGlyph8(static_cast<int16_t>(x >> 3), y, GlyphBytes());
}

// half: 0 the left byte column only, 1 the right one only (drawn at column
// (x >> 3) + 1), 2 the whole cell.
[[gnu::flatten]] void DrawHangul(int16_t x, int16_t y, uint8_t first, uint8_t second, int16_t layout, int16_t half) {
  if (first == SpecialLead && second >= 0x80)
    CopyWords(FarAdd(fontBuffers.special, static_cast<uint16_t>((second - 0x80) * PieceBytes)), GlyphBuffer,
              GlyphWords16);
  else
    ComposeSyllable(first, second, layout);
  ApplyPolarity(GlyphWords16);
  auto column = static_cast<int16_t>(x >> 3);
  if (half == 2)
    PutGlyph16(column, y, GlyphBytes());
  else
    PutGlyphHalf(static_cast<int16_t>(column + half), y, GlyphBytes(), half);
}

// The word operations go two words at a time through one walk over the source's
// segment, and are inlined and unrolled where the count is known: every cell drawn
// comes through here.
void CopyWords(FarPtr source, uint16_t* destination, uint16_t count) {
  UseSegment(source.seg);
  uint16_t i = 0;
#pragma GCC unroll 8
  for (; i + 2 <= count; i = static_cast<uint16_t>(i + 2)) {
    uint32_t pair = SegmentPeek32(source.off, static_cast<uint16_t>(2 * i));
    __builtin_memcpy(destination + i, &pair, 4);
  }
  if (i < count)
    destination[i] = static_cast<uint16_t>(SegmentPeek8(source.off, static_cast<uint16_t>(2 * i)) |
                                           SegmentPeek8(source.off, static_cast<uint16_t>(2 * i + 1)) << 8);
}

void OrWords(FarPtr source, uint16_t* destination, uint16_t count) {
  UseSegment(source.seg);
  uint16_t i = 0;
#pragma GCC unroll 8
  for (; i + 2 <= count; i = static_cast<uint16_t>(i + 2)) {
    uint32_t pair;
    __builtin_memcpy(&pair, destination + i, 4);
    pair |= SegmentPeek32(source.off, static_cast<uint16_t>(2 * i));
    __builtin_memcpy(destination + i, &pair, 4);
  }
  if (i < count)
    destination[i] = static_cast<uint16_t>(destination[i] | SegmentPeek8(source.off, static_cast<uint16_t>(2 * i)) |
                                           SegmentPeek8(source.off, static_cast<uint16_t>(2 * i + 1)) << 8);
}

void CopyInvertedWords(const uint16_t* source, uint16_t* destination, uint16_t count) {
  uint16_t i = 0;
#pragma GCC unroll 8
  for (; i + 2 <= count; i = static_cast<uint16_t>(i + 2)) {
    uint32_t pair;
    __builtin_memcpy(&pair, source + i, 4);
    pair = ~pair;
    __builtin_memcpy(destination + i, &pair, 4);
  }
  if (i < count) destination[i] = static_cast<uint16_t>(~source[i]);
}
