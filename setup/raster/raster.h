// The one-bit, 640-pixel-wide raster every adapter shows, in one of two layouts:
// PlanarSurface (A000, line y at y * 80, all four EGA planes written alike) or
// BankedSurface (B800, four 8 KB banks, line y in the bank of its phase y & 3 at
// (y >> 2) * 80). Coordinates: byte columns (8 pixels), row units (4 scan lines) and
// pixels. Nothing clips: callers keep every coordinate on the screen.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// The layout in use, as the operations walk it: line 4r + p begins at
// phaseBase[p] + r * rowBytes.
struct SurfaceLayout {
  uint16_t segment;
  uint16_t rowBytes;      // from a row unit to the next: 320, or 80 within a bank
  uint16_t phaseBase[4];  // where row unit 0's line of each phase begins (its bank)
  uint16_t lineStep[6];   // from a line of phase k % 4 to the next line down (mod 65,536)
  // A row unit's lines in a save buffer's order: each unitLineStep after the one before
  // (the next line, or the next bank), as `runs` runs of `runLines` lines a row unit
  // (runs * runLines = 4): the rectangle's runs of lines that a save or fill moves.
  uint16_t unitLineStep;
  uint16_t runs;
  uint16_t runLines;
};

// Set once while graphics mode is entered, fixed afterwards.
extern SurfaceLayout activeSurface;
extern uint16_t InverseVideo;  // display polarity and background fill byte (high byte 0)

// PlanarSurface, or BankedSurface in the normal bank order or the alternate one.
void SelectSurface(bool planar, bool alternateBanks);

// Row-unit operations. A save buffer holds two header words (width, then the height in
// row units on BankedSurface or in scan lines on PlanarSurface) and the screen bytes;
// the caller allocates 4 + width * height * 4 bytes.
void FillCells(int16_t column, int16_t row, int16_t width, int16_t height, uint8_t fill);
void SaveRect(int16_t column, int16_t row, int16_t width, int16_t height, FarPtr buffer);
void RestoreRect(int16_t column, int16_t row, FarPtr buffer);
// FillCells with the background, on a rectangle that `saved` holds from its top-left
// corner as the screen shows it still (it was saved just before): the lines that
// `saved` holds as background already are left as they are.
void ClearSavedCells(int16_t column, int16_t row, int16_t width, int16_t height, FarPtr saved);

// Cell operations: one byte column on the 16 lines from pixel line y. A pattern's low
// byte applies to lines y, y + 2, ..., its high byte to y + 1, y + 3, ...
void OrCellPattern(int16_t column, int16_t y, uint16_t pattern);
void AndCellPattern(int16_t column, int16_t y, uint16_t pattern);
void XorCellPattern(int16_t column, int16_t y, uint16_t pattern);
// The same on a half cell, the 8 lines from y (the pattern's low byte on y, y + 2, ...).
void OrHalfCellPattern(int16_t column, int16_t y, uint16_t pattern);
void AndHalfCellPattern(int16_t column, int16_t y, uint16_t pattern);
void PutGlyph8(int16_t column, int16_t y, const uint8_t* glyph);   // 16 bytes
void PutGlyph16(int16_t column, int16_t y, const uint8_t* glyph);  // 32 bytes, two columns
void PutGlyphHalf(int16_t column, int16_t y, const uint8_t* glyph, int16_t half);

// Pixel operations.
void InvertCells(int16_t x, int16_t y, int16_t count);
void ShadeCells(int16_t x, int16_t y, int16_t count);
void HighlightSpan(int16_t x, int16_t y, int16_t width);
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
