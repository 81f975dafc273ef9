#include "setup/raster/raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "tests/setup_raster/screen_view.h"
#include "tests/support/test_support.h"

namespace {

using test::Screen;
using test::Surface;
using Pixels = std::set<std::pair<int, int>>;

class RasterTest : public test::MachineTest, public ::testing::WithParamInterface<Surface> {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    test::UseSurface(surface(), 0x00);
    seed.FillDistinct();
    seed.Store();
  }

  const Surface& surface() const { return GetParam(); }
  Screen Now() {
    Screen s(surface());
    s.Load();
    return s;
  }

  Screen seed{GetParam()};
};

// ---- cells --------------------------------------------------------------------

constexpr uint8_t Glyph16[32] = {0x01, 0x81, 0x02, 0x82, 0x03, 0x83, 0x04, 0x84, 0x05, 0x85, 0x06,
                                 0x86, 0x07, 0x87, 0x08, 0x88, 0x09, 0x89, 0x0A, 0x8A, 0x0B, 0x8B,
                                 0x0C, 0x8C, 0x0D, 0x8D, 0x0E, 0x8E, 0x0F, 0x8F, 0x10, 0x90};
constexpr uint16_t Pattern = 0x3CA5;  // low byte on lines y, y + 2, ...; high on y + 1, ...

struct CellOperation {
  const char* name;
  int cells;   // byte columns written
  bool reads;  // read-modify-write
  std::function<void(int16_t column, int16_t y)> apply;
  // New byte of line k of the cell at `column + across` (across 0 or 1).
  std::function<int(int across, int k, uint8_t old)> expect;  // -1: unchanged
};

const CellOperation CellOperations[] = {
    {"Or", 1, true, [](int16_t c, int16_t y) { OrCellPattern(c, y, Pattern); },
     [](int a, int k, uint8_t old) { return a ? -1 : old | (k & 1 ? 0x3C : 0xA5); }},
    {"And", 1, true, [](int16_t c, int16_t y) { AndCellPattern(c, y, Pattern); },
     [](int a, int k, uint8_t old) { return a ? -1 : old & (k & 1 ? 0x3C : 0xA5); }},
    {"Xor", 1, true, [](int16_t c, int16_t y) { XorCellPattern(c, y, Pattern); },
     [](int a, int k, uint8_t old) { return a ? -1 : old ^ (k & 1 ? 0x3C : 0xA5); }},
    {"PutGlyph8", 1, false, [](int16_t c, int16_t y) { PutGlyph8(c, y, Glyph16); },
     [](int a, int k, uint8_t) { return a ? -1 : Glyph16[k]; }},
    {"PutGlyph16", 2, false, [](int16_t c, int16_t y) { PutGlyph16(c, y, Glyph16); },
     [](int a, int k, uint8_t) { return Glyph16[2 * k + a]; }},
    {"PutGlyphHalfLeft", 1, false, [](int16_t c, int16_t y) { PutGlyphHalf(c, y, Glyph16, 0); },
     [](int a, int k, uint8_t) { return a ? -1 : Glyph16[2 * k]; }},
    {"PutGlyphHalfRight", 1, false, [](int16_t c, int16_t y) { PutGlyphHalf(c, y, Glyph16, 1); },
     [](int a, int k, uint8_t) { return a ? -1 : Glyph16[2 * k + 1]; }},
};

TEST_P(RasterTest, CellOperationsChangeTheSixteenLinesFromYAndNothingElse) {
  // Every line phase, and the last cell that fits on the screen.
  for (int16_t y : {0, 1, 2, 3, 6, 197, 384}) {
    for (const auto& op : CellOperations) {
      seed.Store();
      op.apply(37, y);
      Screen expected = seed;
      for (int a = 0; a < 2; ++a)
        for (int k = 0; k < 16; ++k) {
          int v = op.expect(a, k, seed.At(37 + a, y + k));
          if (v >= 0) expected.At(37 + a, y + k) = uint8_t(v);
        }
      SCOPED_TRACE(std::string(op.name) + " at line " + std::to_string(y));
      test::ExpectScreen(Now(), expected);
    }
  }
}

TEST_P(RasterTest, EveryCellOperationTouchesSixteenBytesOfVideoMemory) {
  for (const auto& op : CellOperations) {
    test::BusDelta bus;
    op.apply(5, 2);
    SCOPED_TRACE(op.name);
    EXPECT_EQ(bus.Writes(test::VideoRegion(surface())), 16u * op.cells);
    EXPECT_EQ(bus.Reads(test::VideoRegion(surface())), op.reads ? 16u : 0u);
  }
}

// The cell at line 2 spans two row units: its lines fall in the banks in this order.
class BankedCell : public test::MachineTest {};

TEST_F(BankedCell, AtLineTwoReachesTheBanksOfItsLines) {
  struct Case {
    bool alternate;
    uint16_t bankOfLine[4];  // lines 2 + 4i, 3 + 4i, 4 + 4i, 5 + 4i
  };
  for (const Case& c : {Case{false, {0x4000, 0x6000, 0x0000, 0x2000}}, Case{true, {0x2000, 0x6000, 0x0000, 0x4000}}}) {
    test::UseSurface({"", false, c.alternate}, 0);
    uint8_t lines[16];
    for (int k = 0; k < 16; ++k) lines[k] = uint8_t(2 + k);
    PutGlyph8(0, 2, lines);
    for (int k = 0; k < 16; ++k) {
      int line = 2 + k;
      uint32_t at = 0xB8000 + c.bankOfLine[k & 3] + (line >> 2) * 80;
      EXPECT_EQ(pc::Machine().memory[at], line) << "alternate " << c.alternate << " line " << line;
    }
  }
}

TEST_P(RasterTest, InvertCellsStartsAtTheCellThatHoldsX) {
  InvertCells(13, 40, 2);  // pixel 13 lies in column 1
  Screen expected = seed;
  for (int c = 1; c <= 2; ++c)
    for (int y = 40; y < 56; ++y) expected.At(c, y) = uint8_t(~seed.At(c, y));
  test::ExpectScreen(Now(), expected);
}

TEST_P(RasterTest, ShadeCellsForcesACheckerboardHalfToTheBackground) {
  for (uint8_t inverse : {0x00, 0xFF}) {
    test::UseSurface(surface(), inverse);
    uint8_t ink = uint8_t(~inverse);
    SCOPED_TRACE(inverse ? "inverse" : "normal");

    Screen background(surface());
    background.Fill(inverse);
    background.Store();
    ShadeCells(100, 33, 2);
    test::ExpectScreen(Now(), background);

    Screen inked = background;
    for (int c = 12; c <= 13; ++c)
      for (int y = 33; y < 49; ++y) inked.At(c, y) = ink;
    inked.Store();
    ShadeCells(100, 33, 2);
    Screen shaded = Now();
    int inkPixels = 0;
    for (int y = 33; y < 49; ++y)
      for (int x = 96; x < 104; ++x) {
        bool isInk = shaded.Pixel(x, y) == bool(ink & 1);
        inkPixels += isInk;
        // Even lines keep ink at odd pixel positions, odd lines at even ones.
        EXPECT_EQ(isInk, (x & 1) != ((y - 33) & 1)) << "pixel " << x << "," << y;
      }
    EXPECT_EQ(inkPixels, 64);
    for (int y = 33; y < 49; ++y) EXPECT_EQ(shaded.At(13, y), shaded.At(12, y));
  }
}

// ---- row units ------------------------------------------------------------------

TEST_P(RasterTest, FillCellsSetsTheRectangleOnly) {
  FillCells(3, 5, 4, 2, 0xC3);  // columns 3..6, lines 20..27
  Screen expected = seed;
  for (int y = 20; y < 28; ++y)
    for (int c = 3; c < 7; ++c) expected.At(c, y) = 0xC3;
  test::ExpectScreen(Now(), expected);

  test::BusDelta bus;
  FillCells(3, 5, 0, 2, 0x00);
  FillCells(3, 5, 4, 0, 0x00);
  EXPECT_EQ(bus.Writes(test::VideoRegion(surface())), 0u);
}

class SaveBuffer {
 public:
  // Two spare paragraphs beyond `bytes`, filled with a guard value.
  explicit SaveBuffer(uint16_t bytes) : bytes_(bytes), segment_(DosAllocate(uint16_t(bytes / 16 + 2))) {
    for (int i = 0; i < bytes + 32; ++i) Memory()[i] = Guard;
  }
  FarPtr far() const { return MakeFar(segment_, 0); }
  uint8_t* Memory() const { return &pc::Machine().memory[uint32_t(segment_) * 16]; }
  uint16_t Word(int at) const { return uint16_t(Memory()[at] | Memory()[at + 1] << 8); }
  bool GuardIntact() const {
    for (int i = bytes_; i < bytes_ + 32; ++i)
      if (Memory()[i] != Guard) return false;
    return true;
  }
  static constexpr uint8_t Guard = 0xE7;

 private:
  uint16_t bytes_;
  uint16_t segment_;
};

TEST_P(RasterTest, SaveRectHoldsTheHeaderAndTheLinesInBankOrder) {
  SaveBuffer buffer(4 + 3 * 2 * 4);  // 28 bytes
  SaveRect(10, 7, 3, 2, buffer.far());
  EXPECT_TRUE(buffer.GuardIntact());
  EXPECT_EQ(buffer.Word(0), 3);
  EXPECT_EQ(buffer.Word(2), surface().planar ? 8 : 2);
  // Planar: scan lines from the top. Banked: per row unit, the banks in address order.
  for (int run = 0; run < 8; ++run) {
    int line = surface().planar ? 28 + run : 4 * (7 + run / 4) + test::BankOfPhase(surface(), run % 4);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(buffer.Memory()[4 + run * 3 + i], seed.At(10 + i, line)) << "run " << run << " byte " << i;
  }
}

TEST_P(RasterTest, RestoreRectOneColumnRightMovesThePictureEightPixels) {
  SaveBuffer buffer(28);
  SaveRect(10, 7, 3, 2, buffer.far());
  Screen blank(surface());
  blank.Fill(0);
  blank.Store();
  RestoreRect(11, 7, buffer.far());
  Screen expected = blank;
  for (int y = 28; y < 36; ++y)
    for (int i = 0; i < 3; ++i) expected.At(11 + i, y) = seed.At(10 + i, y);
  test::ExpectScreen(Now(), expected);
}

TEST_P(RasterTest, SaveThenRestoreGivesBackTheScreenExactly) {
  SaveBuffer buffer(4 + 80 * 100 * 4);
  SaveRect(0, 0, 80, 100, buffer.far());
  FillCells(0, 0, 80, 100, 0x00);
  RestoreRect(0, 0, buffer.far());
  test::ExpectScreen(Now(), seed);
  EXPECT_TRUE(buffer.GuardIntact());
}

// ---- pixels -------------------------------------------------------------------------

TEST_P(RasterTest, HighlightSpanInvertsExactlyTheSpanAndUndoesItself) {
  struct Case {
    int16_t x, width;
  };
  for (Case c : {Case{3, 2}, Case{0, 16}, Case{5, 20}, Case{8, 8}, Case{17, 1}, Case{630, 10}}) {
    SCOPED_TRACE("x " + std::to_string(c.x) + " width " + std::to_string(c.width));
    seed.Store();
    HighlightSpan(c.x, 50, c.width);
    Screen expected = seed;
    for (int y = 50; y < 66; ++y)
      for (int x = c.x; x < c.x + c.width; ++x) expected.At(x >> 3, y) ^= uint8_t(0x80 >> (x & 7));
    test::ExpectScreen(Now(), expected);
    HighlightSpan(c.x, 50, c.width);
    test::ExpectScreen(Now(), seed);
  }
}

TEST_P(RasterTest, HighlightSpanOfTwoWholeBytesMakesAFinalEmptyCall) {
  test::BusDelta bus;
  HighlightSpan(0, 50, 16);
  EXPECT_EQ(bus.Writes(test::VideoRegion(surface())), 3u * 16);
}

struct LineCase {
  const char* name;
  int16_t x1, y1, x2, y2;
  Pixels pixels;
};

const LineCase LineCases[] = {
    {"DiagonalIsFlat", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"ShallowStepsAfterTwoPixels", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
    {"SinglePoint", 5, 7, 5, 7, {{5, 7}}},
    // From line 9 up to line 2: every phase, and across a row unit, walking upwards.
    {"VerticalUpward", 100, 9, 100, 2,
     {{100, 2}, {100, 3}, {100, 4}, {100, 5}, {100, 6}, {100, 7}, {100, 8}, {100, 9}}},
    {"SteepUpwardAcrossAByteEdge", 6, 9, 9, 2, {{6, 9}, {6, 8}, {7, 7}, {7, 6}, {8, 5}, {8, 4}, {9, 3}, {9, 2}}},
    {"HorizontalLeftward", 21, 398, 14, 398,
     {{14, 398}, {15, 398}, {16, 398}, {17, 398}, {18, 398}, {19, 398}, {20, 398}, {21, 398}}},
    {"HorizontalInsideOneByte", 18, 5, 21, 5, {{18, 5}, {19, 5}, {20, 5}, {21, 5}}},
    {"HorizontalOverWholeBytes", 6, 3, 25, 3, [] {
       Pixels p;
       for (int x = 6; x <= 25; ++x) p.insert({x, 3});
       return p;
     }()},
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DrawLineTest : public test::MachineTest, public ::testing::WithParamInterface<std::tuple<Surface, LineCase>> {};

// The pixels in the ink colour after drawing on a clear screen, in either polarity.
Pixels DrawnPixels(const Surface& s, uint8_t inverse, const std::function<void()>& draw) {
  test::UseSurface(s, inverse);
  Screen screen(s);
  screen.Fill(inverse);
  screen.Store();
  draw();
  screen.Load();
  Pixels ink;
  for (int y = 0; y < test::ScreenLines; ++y)
    for (int x = 0; x < 640; ++x)
      if (screen.Pixel(x, y) != bool(inverse)) ink.insert({x, y});
  return ink;
}

TEST_P(DrawLineTest, PlotsTheListedPixelsInTheInkColour) {
  const auto& [surface, line] = GetParam();
  for (uint8_t inverse : {0x00, 0xFF}) {
    Pixels ink = DrawnPixels(surface, inverse, [&] { DrawLine(line.x1, line.y1, line.x2, line.y2); });
    EXPECT_EQ(ink, line.pixels) << (inverse ? "inverse" : "normal");
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, DrawLineTest,
                         ::testing::Combine(::testing::ValuesIn(test::Surfaces), ::testing::ValuesIn(LineCases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_P(RasterTest, LongLinesStayOnePixelWideInEveryDirection) {
  struct Case {
    int16_t x1, y1, x2, y2;
  };
  for (Case c : {Case{0, 0, 639, 399}, Case{639, 399, 0, 0}, Case{0, 399, 639, 0}, Case{320, 0, 0, 399},
                 Case{0, 399, 320, 0}}) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," +
                 std::to_string(c.y2));
    Pixels ink = DrawnPixels(surface(), 0x00, [&] { DrawLine(c.x1, c.y1, c.x2, c.y2); });
    int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
    bool steep = dy > dx;
    EXPECT_EQ(ink.size(), size_t((steep ? dy : dx) + 1));
    EXPECT_TRUE(ink.count({c.x1, c.y1}) && ink.count({c.x2, c.y2}));
    std::set<int> major;
    for (auto [x, y] : ink) {
      major.insert(steep ? y : x);
      // Within a pixel of the ideal line.
      long cross = long(x - c.x1) * (c.y2 - c.y1) - long(y - c.y1) * (c.x2 - c.x1);
      EXPECT_LE(std::abs(cross), long(steep ? dy : dx)) << x << "," << y;
    }
    EXPECT_EQ(major.size(), ink.size());
  }
}

TEST_P(RasterTest, DrawRectOutlinesTheCorners) {
  for (uint8_t inverse : {0x00, 0xFF}) {
    Pixels ink = DrawnPixels(surface(), inverse, [] { DrawRect(10, 5, 20, 9); });
    Pixels outline;
    for (int x = 10; x <= 20; ++x) outline.insert({{x, 5}, {x, 9}});
    for (int y = 5; y <= 9; ++y) outline.insert({{10, y}, {20, y}});
    EXPECT_EQ(ink, outline);
  }
}

TEST_P(RasterTest, DrawLineReadsAndWritesOneByteAPixelAndARowOnlyItsEdgeBytes) {
  struct Case {
    int16_t x1, y1, x2, y2;
    uint64_t reads, writes;
  };
  // A row from pixel 6 to 25 spans bytes 0 to 3: the two inner bytes are stored whole.
  for (Case c : {Case{0, 0, 4, 1, 5, 5}, Case{25, 7, 6, 7, 2, 4}, Case{18, 7, 21, 7, 1, 1}}) {
    test::BusDelta bus;
    DrawLine(c.x1, c.y1, c.x2, c.y2);
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," +
                 std::to_string(c.y2));
    EXPECT_EQ(bus.Writes(test::VideoRegion(surface())), c.writes);
    EXPECT_EQ(bus.Reads(test::VideoRegion(surface())), c.reads);
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, RasterTest, ::testing::ValuesIn(test::Surfaces),
                         [](const auto& info) { return test::SurfaceName(info.param); });

}  // namespace
