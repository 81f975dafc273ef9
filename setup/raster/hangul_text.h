// Text in graphics mode: NUL-terminated strings mixing ASCII (8x16 cells from the
// Latin set) with two-byte Johab codes (16x16 cells composed from initial, vowel and
// final pieces at draw time; 0xD4 0x80..0xFF pick special glyphs).
#pragma once

#include <cstdint>

#include "platform/pc.h"

// Computes the piece group addresses from fontBuffers.hangul; before the first DrawText.
void SetupFontTables();

void DrawText(int16_t x, int16_t y, const char* text);
// printf-style ("%s", "%d" with widths and '-'), drawn with DrawText. The text is cut
// at 125 bytes. Returns the number of characters drawn.
int16_t PrintText(int16_t x, int16_t y, const char* format, ...);
void DrawAscii(int16_t x, int16_t y, uint8_t c);
void DrawHangul(int16_t x, int16_t y, uint8_t first, uint8_t second, int16_t layout, int16_t half);
