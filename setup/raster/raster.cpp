// The raster surface: row-unit fills and copies, 16-line cell walks and pixel lines on
// either screen layout.
#include "setup/raster/raster.h"

namespace {

constexpr uint16_t LineBytes = 80;
constexpr uint16_t BankBytes = 0x2000;

// From a line of phase k % 4 to the next one down: to the next phase's line, or from
// phase 3 to phase 0 of the next row unit. Six entries, so that a cell from any phase
// steps through four phases without wrapping the index.
constexpr SurfaceLayout WithLineSteps(SurfaceLayout layout) {
  for (uint16_t k = 0; k < 6; ++k)
    layout.lineStep[k] = static_cast<uint16_t>(layout.phaseBase[(k + 1) % 4] - layout.phaseBase[k % 4] +
                                               (k % 4 == 3 ? layout.rowBytes : 0));
  return layout;
}

constexpr SurfaceLayout PlanarLayout =
    WithLineSteps({0xA000, 4 * LineBytes, {0, LineBytes, 2 * LineBytes, 3 * LineBytes}, {}, LineBytes, 1, 4});
constexpr SurfaceLayout BankedLayout =
    WithLineSteps({0xB800, LineBytes, {0, BankBytes, 2 * BankBytes, 3 * BankBytes}, {}, BankBytes, 4, 1});
// AdapterId 9 keeps lines 4r + 1 and 4r + 2 in each other's banks.
constexpr SurfaceLayout AlternateBankedLayout =
    WithLineSteps({0xB800, LineBytes, {0, 2 * BankBytes, BankBytes, 3 * BankBytes}, {}, BankBytes, 4, 1});
static_assert(PlanarLayout.lineStep[3] == LineBytes && BankedLayout.lineStep[3] == 0xA050 &&
              AlternateBankedLayout.lineStep[1] == 0xE000);

uint16_t LineOffset(int16_t y) {
  return static_cast<uint16_t>(activeSurface.phaseBase[y & 3] + (y >> 2) * activeSurface.rowBytes);
}

// The scan line that a line drawing is on, carried from line to line without
// recomputing; its segment is the walk's (UseSegment) from construction on.
class LineCursor {
 public:
  // Counted in the direction of travel: the step tables read the same backwards (entry
  // 0 equals entry 2), so subtracting them walks up.
  LineCursor(int16_t y, bool down)
      : offset_(LineOffset(y)), phase_(static_cast<uint16_t>(down ? y & 3 : 3 - (y & 3))), down_(down) {
    UseSegment(activeSurface.segment);
  }

  void Move() {
    uint16_t step = activeSurface.lineStep[phase_];
    phase_ = (phase_ + 1) & 3;
    offset_ = static_cast<uint16_t>(down_ ? offset_ + step : offset_ - step);
  }

  FarPtr At(int16_t column) const {
    return MakeFar(activeSurface.segment, static_cast<uint16_t>(offset_ + column));
  }

  void Plot(int16_t x) { Ink(x >> 3, static_cast<uint8_t>(0x80 >> (x & 7))); }

  // The pixels of `mask` in the ink colour: set, or cleared in the inverse polarity.
  void Ink(int16_t column, uint8_t mask) const {
    auto at = static_cast<uint16_t>(column);
    if (InverseVideo)
      SegmentAnd8(offset_, at, static_cast<uint8_t>(~mask));
    else
      SegmentOr8(offset_, at, mask);
  }

 private:
  uint16_t offset_;
  uint16_t phase_;
  bool down_;
};

constexpr uint16_t CellLines = 16;

// The sixteen lines of a cell (or the first 8, a half cell), visit(base, offset, k) for
// line y + k at base + offset of the surface's segment, which the walk selects
// (UseSegment). Where a row unit's lines lie in four banks, phase by phase as the banks
// keep them: lines j, j + 4, j + 8 and j + 12 lie one bank line apart and phase j + 1
// begins one step after phase j; where they follow each other, line by line. Inlined
// into each operation and unrolled, so every line's step is an instruction's
// displacement: these are the innermost loops of all drawing, and the one place that
// tells the two forms apart.
template <uint16_t Lines = CellLines, typename Visit>
[[gnu::always_inline]] inline void WalkCell(int16_t column, int16_t y, Visit visit) {
  const SurfaceLayout& surface = activeSurface;
  UseSegment(surface.segment);
  if (surface.rowBytes != LineBytes) {
    auto at = static_cast<uint16_t>(y * LineBytes + column);
#pragma GCC unroll 16
    for (uint16_t k = 0; k < Lines; ++k) visit(at, static_cast<uint16_t>(k * LineBytes), k);
    return;
  }
  uint16_t phase = y & 3;
  auto at = static_cast<uint16_t>(surface.phaseBase[phase] + (y >> 2) * LineBytes + column);
  const uint16_t* step = surface.lineStep + phase;
#pragma GCC unroll 4
  for (uint16_t j = 0; j < 4; ++j) {
#pragma GCC unroll 4
    for (uint16_t i = 0; i < Lines / 4; ++i)
      visit(at, static_cast<uint16_t>(i * LineBytes), static_cast<uint16_t>(j + 4 * i));
    if (j < 3) at = static_cast<uint16_t>(at + step[j]);  // three steps between the four phases
  }
}

enum class Blend : uint8_t { Or, And, Xor };

template <Blend B, uint16_t Lines = CellLines>
void BlendCell(int16_t column, int16_t y, uint16_t pattern) {
  WalkCell<Lines>(column, y, [pattern](uint16_t base, uint16_t offset, uint16_t k) {
    auto value = static_cast<uint8_t>(k & 1 ? pattern >> 8 : pattern);
    if (B == Blend::Or)
      SegmentOr8(base, offset, value);
    else if (B == Blend::And)
      SegmentAnd8(base, offset, value);
    else
      SegmentXor8(base, offset, value);
  });
}

// What the second header word of a save buffer holds for a height in row units: the
// lines of each run.
int16_t RunCount(int16_t height) { return static_cast<int16_t>(height * activeSurface.runLines); }

// A rectangle of row units, `count` of RunCount's units high, as the surface's runs of
// lines a line's bytes apart, in a save buffer's order (all its lines in one run, or a
// run a bank in address order), which the buffer holds `runs * width` bytes apart.
// visit(the run's first screen line, its first line's place in the buffer's bytes, the
// buffer's stride, lines).
template <typename Visit>
[[gnu::always_inline]] inline void ForEachRun(int16_t column, int16_t row, uint16_t width, int16_t count, Visit visit) {
  if (count <= 0) return;
  const SurfaceLayout& surface = activeSurface;
  auto stride = static_cast<uint16_t>(surface.runs * width);
  FarPtr screen = MakeFar(surface.segment, static_cast<uint16_t>(row * surface.rowBytes + column));
  for (uint16_t inBuffer = 0; inBuffer < stride; inBuffer = static_cast<uint16_t>(inBuffer + width)) {
    visit(screen, inBuffer, stride, count);
    screen = FarAdd(screen, surface.unitLineStep);
  }
}

// Moves the screen bytes of a rectangle to the save buffer (save) or back.
void CopyRuns(int16_t column, int16_t row, uint16_t width, int16_t count, FarPtr buffer, bool save) {
  ForEachRun(column, row, width, count, [=](FarPtr screen, uint16_t inBuffer, uint16_t stride, uint16_t lines) {
    FarPtr saved = FarAdd(buffer, static_cast<uint16_t>(4 + inBuffer));
    if (save)
      FarCopyLines(saved, stride, screen, LineBytes, width, lines);
    else
      FarCopyLines(screen, LineBytes, saved, stride, width, lines);
  });
}

// HighlightSpan's edge masks, the same byte for both line parities.
constexpr uint16_t LeftMask[8] = {0xFFFF, 0x7F7F, 0x3F3F, 0x1F1F, 0x0F0F, 0x0707, 0x0303, 0x0101};
constexpr uint16_t RightMask[8] = {0x0000, 0x8080, 0xC0C0, 0xE0E0, 0xF0F0, 0xF8F8, 0xFCFC, 0xFEFE};

}  // namespace

SurfaceLayout activeSurface = BankedLayout;  // until SelectSurface says otherwise
uint16_t InverseVideo = 0xFF;

void SelectSurface(bool planar, bool alternateBanks) {
  activeSurface = planar ? PlanarLayout : alternateBanks ? AlternateBankedLayout : BankedLayout;
}

void FillCells(int16_t column, int16_t row, int16_t width, int16_t height, uint8_t fill) {
  ForEachRun(column, row, static_cast<uint16_t>(width), RunCount(height),
             [width, fill](FarPtr screen, uint16_t, uint16_t, uint16_t lines) {
               FarFillLines(screen, LineBytes, fill, static_cast<uint16_t>(width), lines);
             });
}

void SaveRect(int16_t column, int16_t row, int16_t width, int16_t height, FarPtr buffer) {
  int16_t count = RunCount(height);
  FarPoke16(buffer, static_cast<uint16_t>(width));
  FarPoke16(FarAdd(buffer, 2), static_cast<uint16_t>(count));
  CopyRuns(column, row, static_cast<uint16_t>(width), count, buffer, true);
}

void RestoreRect(int16_t column, int16_t row, FarPtr buffer) {
  CopyRuns(column, row, FarPeek16(buffer), static_cast<int16_t>(FarPeek16(FarAdd(buffer, 2))), buffer, false);
}

void ClearSavedCells(int16_t column, int16_t row, int16_t width, int16_t height, FarPtr saved) {
  // A save buffer holds each row unit's four lines one after the other (four scan lines,
  // or the four banks): a row unit that holds nothing but background there, the save
  // area's margin included, is left alone, and of the others each line that does not.
  auto background = static_cast<uint8_t>(InverseVideo);
  uint16_t stride = FarPeek16(saved);
  auto bytes = static_cast<uint16_t>(width);
  FarPtr held = FarAdd(saved, 4);
  for (int16_t r = row; r < row + height; ++r, held = FarAdd(held, static_cast<uint16_t>(4 * stride))) {
    if (FarHolds(held, background, static_cast<uint16_t>(4 * stride))) continue;
    for (uint16_t line = 0; line < 4; ++line) {
      if (FarHolds(FarAdd(held, static_cast<uint16_t>(line * stride)), background, bytes)) continue;
      FarFill(MakeFar(activeSurface.segment, static_cast<uint16_t>(r * activeSurface.rowBytes +
                                                                  line * activeSurface.unitLineStep + column)),
              background, bytes);
    }
  }
}

void OrCellPattern(int16_t column, int16_t y, uint16_t pattern) { BlendCell<Blend::Or>(column, y, pattern); }
void AndCellPattern(int16_t column, int16_t y, uint16_t pattern) { BlendCell<Blend::And>(column, y, pattern); }
void XorCellPattern(int16_t column, int16_t y, uint16_t pattern) { BlendCell<Blend::Xor>(column, y, pattern); }
void OrHalfCellPattern(int16_t column, int16_t y, uint16_t pattern) {
  BlendCell<Blend::Or, CellLines / 2>(column, y, pattern);
}
void AndHalfCellPattern(int16_t column, int16_t y, uint16_t pattern) {
  BlendCell<Blend::And, CellLines / 2>(column, y, pattern);
}

void PutGlyph8(int16_t column, int16_t y, const uint8_t* glyph) {
  WalkCell(column, y, [glyph](uint16_t base, uint16_t offset, uint16_t k) { SegmentPoke8(base, offset, glyph[k]); });
}

void PutGlyph16(int16_t column, int16_t y, const uint8_t* glyph) {
  WalkCell(column, y, [glyph](uint16_t base, uint16_t offset, uint16_t k) {
    uint16_t word;  // the line's two bytes in memory order, as one store puts them
    __builtin_memcpy(&word, glyph + 2 * k, 2);
    SegmentPoke16(base, offset, word);
  });
}

// Seldom drawn (setup draws a half cell only at the screen's right edge): its bytes
// gathered for PutGlyph8's walk rather than a walk of its own.
void PutGlyphHalf(int16_t column, int16_t y, const uint8_t* glyph, int16_t half) {
  uint8_t bytes[CellLines];
  for (uint16_t k = 0; k < CellLines; ++k) bytes[k] = glyph[2 * k + half];
  PutGlyph8(column, y, bytes);
}

void InvertCells(int16_t x, int16_t y, int16_t count) {
  for (int16_t i = 0; i < count; ++i) XorCellPattern(static_cast<int16_t>((x >> 3) + i), y, 0xFFFF);
}

// Forces pixels 0, 2, 4, 6 of the even lines and 1, 3, 5, 7 of the odd lines to the
// background, in either polarity.
void ShadeCells(int16_t x, int16_t y, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    auto column = static_cast<int16_t>((x >> 3) + i);
    if (InverseVideo)
      OrCellPattern(column, y, 0x55AA);
    else
      AndCellPattern(column, y, 0xAA55);
  }
}

void HighlightSpan(int16_t x, int16_t y, int16_t width) {
  auto end = static_cast<int16_t>(x + width);
  auto column = static_cast<int16_t>(x >> 3);
  uint16_t mask = LeftMask[x & 7];
  for (; column < end >> 3; mask = 0xFFFF) XorCellPattern(column++, y, mask);
  // Carries both masks when the span starts and ends in one byte; XORs nothing when
  // the span ends on a byte boundary.
  XorCellPattern(column, y, mask & RightMask[end & 7]);
}

namespace {

// A horizontal line inks whole bytes at once: the bits that plotting it pixel by pixel
// would ink, for a fraction of the accesses.
void DrawRow(int16_t left, int16_t right, int16_t y) {
  LineCursor line(y, true);
  auto first = static_cast<int16_t>(left >> 3), last = static_cast<int16_t>(right >> 3);
  auto head = static_cast<uint8_t>(0xFF >> (left & 7)), tail = static_cast<uint8_t>(0xFF << (7 - (right & 7)));
  if (first == last) {
    line.Ink(first, static_cast<uint8_t>(head & tail));
    return;
  }
  line.Ink(first, head);
  if (last - first > 1)
    FarFill(line.At(first + 1), static_cast<uint8_t>(InverseVideo ? 0x00 : 0xFF), static_cast<uint16_t>(last - first - 1));
  line.Ink(last, tail);
}

// `count` lines `step` bytes apart from `at`, the pixels of `mask` in the ink colour.
void InkDown(uint16_t at, uint16_t step, int16_t count, uint8_t mask) {
  if (InverseVideo) {
    auto keep = static_cast<uint8_t>(~mask);
    for (; count > 0; --count, at = static_cast<uint16_t>(at + step)) SegmentAnd8(at, 0, keep);
  } else {
    for (; count > 0; --count, at = static_cast<uint16_t>(at + step)) SegmentOr8(at, 0, mask);
  }
}

// A vertical line: one mask down the lines, without the slope's bookkeeping, as runs
// of lines a line's bytes apart (a save's runs): the whole span, or each bank's lines.
void DrawColumn(int16_t x, int16_t top, int16_t bottom) {
  auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
  auto column = static_cast<uint16_t>(x >> 3);
  auto runs = static_cast<int16_t>(activeSurface.runs);
  UseSegment(activeSurface.segment);
  for (int16_t y = top; y <= bottom && y < top + runs; ++y)
    InkDown(static_cast<uint16_t>(LineOffset(y) + column), LineBytes, static_cast<int16_t>((bottom - y) / runs + 1),
            mask);
}

// Any other line, point by point. setup draws none (its boxes and rules are horizontal
// and vertical): compiled for size.
[[gnu::cold]] void DrawSlope(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int16_t sx = x1 > x2 ? -1 : 1;
  int16_t sy = y1 > y2 ? -1 : 1;
  auto dx = static_cast<int16_t>(x1 > x2 ? x1 - x2 : x2 - x1);
  auto dy = static_cast<int16_t>(y1 > y2 ? y1 - y2 : y2 - y1);
  bool steep = dy > dx;
  int16_t n = steep ? dy : dx;
  auto err = static_cast<int16_t>(n >> 1);
  LineCursor line(y1, sy > 0);
  int16_t x = x1;
  for (int16_t i = 0; i <= n; ++i) {
    line.Plot(x);
    err = static_cast<int16_t>(err + (steep ? dx : dy));
    if (steep)
      line.Move();
    else
      x = static_cast<int16_t>(x + sx);
    if (err >= n) {
      err = static_cast<int16_t>(err - n);
      if (steep)
        x = static_cast<int16_t>(x + sx);
      else
        line.Move();
    }
  }
}

}  // namespace

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (y1 == y2)
    DrawRow(x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, y1);
  else if (x1 == x2)
    DrawColumn(x1, y1 < y2 ? y1 : y2, y1 < y2 ? y2 : y1);
  else
    DrawSlope(x1, y1, x2, y2);
}

void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrawLine(x1, y1, x2, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(x2, y2, x1, y2);
  DrawLine(x1, y2, x1, y1);
}
