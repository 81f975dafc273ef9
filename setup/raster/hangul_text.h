// Text in graphics mode: NUL-terminated strings mixing ASCII (8x16 cells from the
// Latin set) with two-byte Johab codes (16x16 cells composed from initial, vowel and
// final pieces when drawn, a cache keeping the last ones; 0xD4 0x80..0xFF pick
// special glyphs).
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "setup/raster/font_blocks.h"
#include "providers/font_layout.h"

// Block 1 holds the pieces in one of the layouts (HangulLayoutCount, from the font
// layout): all initial groups, then all vowel groups, then all final groups. Text is
// always drawn with layout 0.
constexpr int16_t HangulLayoutIndex = 0;
enum PieceKind : int16_t { InitialPiece = 0, VowelPiece = 1, FinalPiece = 2 };

// Every character cell is assembled here before it goes to the screen (an ASCII cell
// uses the first 8 words); line k of a 16x16 cell is bytes 2k, 2k + 1.
extern uint16_t GlyphBuffer[16];

// Computes the piece group addresses from fontBuffers.hangul; before the first DrawText.
void SetupFontTables();
FarPtr PieceAddress(int16_t layout, int16_t kind, int16_t group, int16_t piece);

// Draws from pixel x (column x >> 3), cell top at line y. Nothing is drawn at column 80
// or beyond: a two-byte code in column 79 shows its left half and the text ends there.
void DrawText(int16_t x, int16_t y, const char* text);
// DrawText over the line that shows `shown`, drawn at pixel shownX on the same lines
// (null: nothing but the background there): leaves each cell that shows its character
// already and each glyph of nothing but background over the background, and clears
// the cells of `shown` that `text` does not cover. The screen is then as if both
// texts' cells had been cleared and `text` drawn.
void RedrawText(int16_t x, int16_t y, const char* text, int16_t shownX, const char* shown);
// printf-style ("%s", "%d" with widths and '-'), drawn with DrawText. The text is cut
// at 125 bytes. Returns the number of bytes formatted (at most 125).
int16_t PrintText(int16_t x, int16_t y, const char* format, ...);
constexpr uint16_t PrintTextSize = 126;  // PrintText's buffer, the terminator included
void DrawAscii(int16_t x, int16_t y, uint8_t c);
void DrawHangul(int16_t x, int16_t y, uint8_t first, uint8_t second, int16_t layout, int16_t half);

// Word copies from far font memory into a near glyph, and the inversion that the
// polarity asks for (source and destination may be the same).
void CopyWords(FarPtr source, uint16_t* destination, uint16_t count);
void OrWords(FarPtr source, uint16_t* destination, uint16_t count);
void CopyInvertedWords(const uint16_t* source, uint16_t* destination, uint16_t count);
