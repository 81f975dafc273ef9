// The Hangul text renderer: ASCII cells from block 2, special glyphs from block 3 and
// syllables composed from the piece groups of block 1 when drawn (the last ones kept).
#include "setup/raster/hangul_text.h"

#include "platform/libc/text.h"
#include "setup/raster/raster.h"

namespace {

constexpr int16_t ScreenColumns = 80;
constexpr uint16_t GlyphWords8 = 8;
constexpr uint16_t GlyphWords16 = 16;
constexpr uint16_t PieceBytes = 32;

// Block 2: the symbol glyphs, then from LatinSetInBlock the Latin glyphs for 0x20..0x7F.
// Symbol glyphs 64..191 serve the bytes 0x80..0xFF; the 32 just before the Latin set
// serve 0x00..0x1F.
constexpr uint16_t SymbolHighBytes = 64 * 16;
// 0xD4 0x80..0xFF: glyph (second - 0x80) of block 3.
constexpr uint8_t SpecialLead = 0xD4;

// Johab fields (initial bits 14-10, vowel bits 9-5, final bits 4-0) to piece + 1;
// 0 is no piece.
constexpr uint8_t InitialTable[32] = {20, 0,  1,  2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12, 13, 14,
                                      15, 16, 17, 18, 19, 21, 22, 23, 0,  0, 0, 0,  0,  0,  0,  0};
constexpr uint8_t MedialTable[32] = {0, 0, 0,  1,  2,  3,  4,  5,  0, 0, 6,  7,  8,  9,  10, 11,
                                     0, 0, 12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21, 22, 23};
constexpr uint8_t FinalTable[32] = {28, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                    15, 16, 29, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 31, 30};

// Group choice by layout: columns 0-3 final group, 4-7 vowel group, 8-17 initial group.
constexpr uint8_t VariantTable[][20] = {
    {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0},
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 2, 3, 3, 4, 5, 5, 6, 6, 0, 0},
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 0, 0},
};
static_assert(sizeof VariantTable / sizeof VariantTable[0] == HangulLayoutCount, "a row for each Hangul set");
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
[[gnu::flatten, gnu::noinline]] void ComposeSyllable(uint8_t first, uint8_t second, int16_t layout) {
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

// GlyphBuffer's first 8 words: byte c's 8x16 glyph, as the screen shows it.
[[gnu::flatten]] void ComposeAscii(uint8_t c) {
  auto glyph = static_cast<uint16_t>(c >= 0x80 ? SymbolHighBytes + (c - 0x80) * 16 : LatinSetInBlock + (c - 0x20) * 16);
  CopyWords(FarAdd(fontBuffers.latin, glyph), GlyphBuffer, GlyphWords8);
  ApplyPolarity(GlyphWords8);
}

// Syllables of the text layout composed before, by code: composing takes most of a
// syllable's time, and the menus draw the same few hundred again and again. A code
// takes one slot (0: empty, never a two-byte code); the cells as composed, before the
// screen's polarity. Emptied whenever the font tables are set up.
constexpr uint16_t CacheSlotBits = 7;
struct CachedSyllable {
  uint16_t code;
  uint16_t glyph[GlyphWords16];
};
CachedSyllable syllableCache[1 << CacheSlotBits];

CachedSyllable& CacheSlot(uint16_t code) {
  return syllableCache[static_cast<uint16_t>(code * 0x9E37u) >> (16 - CacheSlotBits)];
}

// GlyphBuffer: a two-byte code's 16x16 cell, as the screen shows it.
[[gnu::flatten]] void ComposeWide(uint8_t first, uint8_t second, int16_t layout) {
  if (first == SpecialLead && second >= 0x80) {
    CopyWords(FarAdd(fontBuffers.special, static_cast<uint16_t>((second - 0x80) * PieceBytes)), GlyphBuffer,
              GlyphWords16);
  } else if (layout != HangulLayoutIndex) {
    ComposeSyllable(first, second, layout);
  } else {
    auto code = static_cast<uint16_t>(first << 8 | second);
    CachedSyllable& slot = CacheSlot(code);
    if (slot.code == code) {
      __builtin_memcpy(GlyphBuffer, slot.glyph, sizeof GlyphBuffer);
    } else {
      ComposeSyllable(first, second, layout);
      __builtin_memcpy(slot.glyph, GlyphBuffer, sizeof GlyphBuffer);
      slot.code = code;
    }
  }
  ApplyPolarity(GlyphWords16);
}

// A text's cells as DrawText draws them: an ASCII byte's 8x16 cell, or a two-byte
// code's 16x16 one (only its left half in column 79). Nothing at column 80 or beyond.
struct TextCell {
  int16_t column;
  uint8_t first, second;  // second: 0 for an ASCII byte
  bool wide;              // a two-byte code
  uint8_t columns;        // byte columns drawn: 1, or 2 for a whole two-byte code

  bool operator==(const TextCell&) const = default;
};

class TextCells {
 public:
  TextCells(int16_t x, const char* text) : x_(x), s_(reinterpret_cast<const uint8_t*>(text)) {}

  // The next cell; false once the text or the screen's width is used up.
  bool Next(TextCell* cell) {
    auto column = static_cast<int16_t>(x_ >> 3);
    if (s_ == nullptr || *s_ == 0 || column >= ScreenColumns) return false;
    if (*s_ & 0x80) {
      // In the last column only the left half fits; the next cell is off the screen.
      *cell = {column, s_[0], s_[1], true, static_cast<uint8_t>(column == ScreenColumns - 1 ? 1 : 2)};
      x_ = static_cast<int16_t>(x_ + 16);
      s_ = s_[1] == 0 ? nullptr : s_ + 2;  // a lead byte just before the terminator ends the text
    } else {
      *cell = {column, s_[0], 0, false, 1};
      x_ = static_cast<int16_t>(x_ + 8);
      ++s_;
    }
    return true;
  }

  // The column just past the last cell (the first one for an empty text).
  static int16_t End(int16_t x, const char* text) {
    TextCells cells(x, text);
    TextCell cell{static_cast<int16_t>(x >> 3), 0, 0, false, 0};
    while (cells.Next(&cell)) {
    }
    return static_cast<int16_t>(cell.column + cell.columns);
  }

 private:
  int16_t x_;
  const uint8_t* s_;
};

uint16_t Compose(const TextCell& cell) {
  if (!cell.wide) {
    ComposeAscii(cell.first);
    return GlyphWords8;
  }
  ComposeWide(cell.first, cell.second, HangulLayoutIndex);
  return GlyphWords16;
}

// The composed cell onto the screen.
void PutComposed(const TextCell& cell, int16_t y) {
  if (!cell.wide)
    PutGlyph8(cell.column, y, GlyphBytes());
  else if (cell.columns == 2)
    PutGlyph16(cell.column, y, GlyphBytes());
  else
    PutGlyphHalf(cell.column, y, GlyphBytes(), 0);
}

// Whether the composed glyph's `Words` words are all background.
template <uint16_t Words>
bool ComposedIsBackground() {
  uint32_t background = InverseVideo * 0x01010101u, differs = 0;
#pragma GCC unroll 8
  for (uint16_t i = 0; i < Words; i = static_cast<uint16_t>(i + 2)) {
    uint32_t pair;
    __builtin_memcpy(&pair, GlyphBuffer + i, 4);
    differs |= pair ^ background;
  }
  return differs == 0;
}

}  // namespace

FontBuffers fontBuffers;
uint16_t GlyphBuffer[16];

void SetupFontTables() {
  for (int16_t layout = 0; layout < HangulLayoutCount; ++layout)
    for (int16_t kind = InitialPiece; kind <= FinalPiece; ++kind)
      KindBase[layout][kind] = FarAdd(fontBuffers.hangul, HangulKindOffset[layout][kind]);
  for (CachedSyllable& slot : syllableCache) slot.code = 0;  // composed from other blocks
}

FarPtr PieceAddress(int16_t layout, int16_t kind, int16_t group, int16_t piece) {
  return FarAdd(KindBase[layout][kind], static_cast<uint16_t>(HangulGroupStride[kind] * group + PieceBytes * piece));
}

void DrawText(int16_t x, int16_t y, const char* text) {
  TextCell cell;
  for (TextCells cells(x, text); cells.Next(&cell);) {
    Compose(cell);
    PutComposed(cell, y);
  }
}

void RedrawText(int16_t x, int16_t y, const char* text, int16_t shownX, const char* shown) {
  // The shown text's cells stand side by side, from its first column to its end.
  auto shownFrom = static_cast<int16_t>(shownX >> 3);
  int16_t shownTo = shown == nullptr ? shownFrom : TextCells::End(shownX, shown);
  TextCells old(shownX, shown);
  TextCell was{}, cell;
  bool more = old.Next(&was);
  auto from = static_cast<int16_t>(x >> 3), to = from;  // the columns `text` covers
  for (TextCells cells(x, text); cells.Next(&cell);) {
    to = static_cast<int16_t>(cell.column + cell.columns);
    while (more && was.column < cell.column) more = old.Next(&was);
    if (more && was == cell) continue;  // the same character in the same place
    bool wide = Compose(cell) == GlyphWords16;
    bool overBackground = cell.column + cell.columns <= shownFrom || cell.column >= shownTo;
    if (overBackground && (wide ? ComposedIsBackground<GlyphWords16>() : ComposedIsBackground<GlyphWords8>()))
      continue;
    PutComposed(cell, y);
  }
  // What `text` does not cover of the shown text goes back to the background.
  for (int16_t column = shownFrom; column < shownTo; ++column) {
    if (column >= from && column < to) continue;
    for (uint16_t i = 0; i < GlyphWords8; ++i) GlyphBuffer[i] = static_cast<uint16_t>(InverseVideo * 0x0101);
    PutGlyph8(column, y, GlyphBytes());
  }
}

int16_t PrintText(int16_t x, int16_t y, const char* format, ...) {
  char text[PrintTextSize];
  va_list args;
  va_start(args, format);
  int count = FormatTextV(text, sizeof text, format, args);
  va_end(args);
  DrawText(x, y, text);
  return static_cast<int16_t>(count);
}

void DrawAscii(int16_t x, int16_t y, uint8_t c) {
  ComposeAscii(c);
  PutGlyph8(static_cast<int16_t>(x >> 3), y, GlyphBytes());
}

// half: 0 the left byte column only, 1 the right one only (drawn at column
// (x >> 3) + 1), 2 the whole cell.
void DrawHangul(int16_t x, int16_t y, uint8_t first, uint8_t second, int16_t layout, int16_t half) {
  ComposeWide(first, second, layout);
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
