#include "setup/raster/hangul_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "setup/raster/johab.h"
#include "setup/raster/raster.h"
#include "tests/setup_raster/screen_view.h"
#include "tests/support/font_blocks.h"
#include "tests/support/test_support.h"

namespace {

using Cell16 = std::array<uint8_t, 32>;

// Fixture fonts whose glyphs say what they are. Hangul pieces (layout 0 unless a test
// fills another): piece n of group g of kind k holds 0xB0 + k, g, n in bytes 8k to
// 8k + 2 and zeros elsewhere, so a composed cell shows each piece it was built from.
// 8x16 glyph j of block 2 begins with 0xC0 | j >> 8, j & 0xFF; special glyph j begins
// with 0xE0, j. The space is blank.
constexpr int LatinGlyph(int c) { return SymbolGlyphs + c - 0x20; }  // of block 2, for c 0x20..0x7F
constexpr int SpaceGlyph = LatinGlyph(' ');

struct Piece {
  int group = -1, number = -1;  // -1: absent
  bool operator==(const Piece&) const = default;
};
struct Composition {
  Piece initial, vowel, final;
  bool operator==(const Composition&) const = default;
};
void PrintTo(const Piece& p, std::ostream* os) {
  if (p.group < 0)
    *os << "none";
  else
    *os << "group " << p.group << " piece " << p.number;
}
void PrintTo(const Composition& c, std::ostream* os) {
  *os << "{initial ";
  PrintTo(c.initial, os);
  *os << ", vowel ";
  PrintTo(c.vowel, os);
  *os << ", final ";
  PrintTo(c.final, os);
  *os << "}";
}

Composition Decode(const Cell16& cell) {
  Piece pieces[3];
  for (int k = 0; k < 3; ++k) {
    const uint8_t* r = &cell[8 * k];
    bool empty = true;
    for (int i = 0; i < 8; ++i) empty = empty && r[i] == 0;
    if (empty) continue;
    bool wellFormed = r[0] == 0xB0 + k && r[3] == 0 && r[4] == 0 && r[5] == 0 && r[6] == 0 && r[7] == 0;
    pieces[k] = wellFormed ? Piece{r[1], r[2]} : Piece{-2, -2};
  }
  return {pieces[0], pieces[1], pieces[2]};
}

uint8_t* Linear(FarPtr p) { return &pc::Machine().memory[FarLinear(p)]; }

class TextTest : public test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    fontBuffers = test::AllocateFontBlocks();
    FillPieces(0);
    uint8_t* latin = Linear(fontBuffers.latin);
    for (int j = 0; j < LatinBlockSize / 16; ++j)
      for (int i = 0; i < 16; ++i) latin[16 * j + i] = LatinByte(j, i);
    uint8_t* special = Linear(fontBuffers.special);
    for (int j = 0; j < SpecialBlockSize / 32; ++j)
      for (int i = 0; i < 32; ++i) special[32 * j + i] = i == 0 ? 0xE0 : i == 1 ? uint8_t(j) : uint8_t(j * 3 + i * 17);
    SetupFontTables();
    test::UseSurface(Planar(), 0x00);
    blank.Fill(0);
    blank.Store();
  }

  // Block 1 with the pieces of `layout` one after the other, as the font build stores a
  // set: every initial group, then every vowel group, then every final group.
  void FillPieces(int16_t layout) {
    uint8_t* piece = Linear(fontBuffers.hangul);
    std::memset(piece, 0, HangulBlockSize);
    for (int k = 0; k < 3; ++k)
      for (int g = 0; g < HangulGroupCounts[layout][k]; ++g)
        for (int n = 0; n < HangulPiecesPerGroup[k]; ++n, piece += 32) {
          piece[8 * k] = uint8_t(0xB0 + k);
          piece[8 * k + 1] = uint8_t(g);
          piece[8 * k + 2] = uint8_t(n);
        }
  }

  static uint8_t LatinByte(int glyph, int line) {
    if (glyph == SpaceGlyph) return 0;
    return line == 0 ? uint8_t(0xC0 | glyph >> 8) : line == 1 ? uint8_t(glyph) : uint8_t(glyph * 7 + line * 29);
  }
  static const test::Surface& Planar() { return test::Surfaces[0]; }

  test::Screen Now() {
    test::Screen s(Planar());
    s.Load();
    return s;
  }
  // The 16x16 cell at `column`, line 2k then 2k + 1, as a glyph is laid out.
  static Cell16 CellOf(const test::Screen& s, int column, int y) {
    Cell16 cell;
    for (int k = 0; k < 16; ++k) {
      cell[2 * k] = s.At(column, y + k);
      cell[2 * k + 1] = s.At(column + 1, y + k);
    }
    return cell;
  }
  Cell16 CellAt(int column, int y) { return CellOf(Now(), column, y); }
  // The 8x16 glyph index at `column`, read back from its first two lines; -1 for
  // anything that is not a whole fixture glyph.
  int GlyphAt(int column, int y, uint8_t inverse = 0) {
    test::Screen s = Now();
    bool blank = true;
    for (int i = 0; i < 16; ++i) blank = blank && s.At(column, y + i) == inverse;
    if (blank) return SpaceGlyph;
    uint8_t b0 = s.At(column, y) ^ inverse, b1 = s.At(column, y + 1) ^ inverse;
    if ((b0 & 0xFE) != 0xC0) return -1;
    int glyph = (b0 & 1) << 8 | b1;
    for (int i = 0; i < 16; ++i)
      if ((s.At(column, y + i) ^ inverse) != LatinByte(glyph, i)) return -1;
    return glyph;
  }
  Composition DrawnSyllable(uint8_t first, uint8_t second) {
    DrawHangul(0, 0, first, second, HangulLayoutIndex, 2);
    return Decode(CellAt(0, 0));
  }

  test::Screen blank{Planar()};
};

// ---- composition ------------------------------------------------------------------

struct SyllableCase {
  const char* name;
  uint8_t first, second;
  Composition pieces;
};

constexpr Piece None{};
const SyllableCase SyllableCases[] = {
    // 가: ㄱ and ㅏ from the first groups.
    {"Ga", 0x88, 0x61, {{0, 0}, {0, 0}, None}},
    // 각: a final moves the initial to group 5 and the vowel to group 2.
    {"Gak", 0x88, 0x62, {{5, 0}, {2, 0}, {0, 0}}},
    // 과: ㅘ takes initial group 3; after ㄱ the vowel stays in group 0.
    {"Gwa", 0x89, 0xC1, {{3, 0}, {0, 9}, None}},
    // 놔: after any initial but ㄱ and ㅋ the vowel takes group 1.
    {"Nwa", 0x91, 0xC1, {{3, 2}, {1, 9}, None}},
    // 카, 캉: ㅋ keeps the vowel in the ㄱ groups.
    {"Kha", 0xC4, 0x61, {{0, 15}, {0, 0}, None}},
    {"Khang", 0xC4, 0x77, {{5, 15}, {2, 0}, {0, 20}}},
    // 군: ㅜ with a final: initial group 7, final group 3.
    {"Gun", 0x8A, 0x85, {{7, 0}, {2, 13}, {3, 3}}},
    // 힣: the last syllable, the highest pieces.
    {"Hih", 0xD3, 0xBD, {{5, 18}, {3, 20}, {1, 26}}},
    // Initial fill: the vowel alone; initial and vowel fill: the final alone.
    {"VowelAlone", 0x84, 0x61, {None, {1, 0}, None}},
    {"FinalAlone", 0x84, 0x42, {None, None, {0, 0}}},
    {"InitialAlone", 0x88, 0x41, {{0, 0}, None, None}},
    // 0xD4 with a second byte below 0x80 is a Hangul code: initial field 21.
    {"D4WithLowSecondByte", 0xD4, 0x41, {{0, 20}, None, None}},
};

void PrintTo(const SyllableCase& c, std::ostream* os) { *os << c.name; }

class SyllableTest : public TextTest, public ::testing::WithParamInterface<SyllableCase> {};

TEST_P(SyllableTest, TakesItsPiecesFromTheGroupsOfItsShape) {
  EXPECT_EQ(DrawnSyllable(GetParam().first, GetParam().second), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Codes, SyllableTest, ::testing::ValuesIn(SyllableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, ACodeWithoutAnyPieceDrawsABlankCellInEitherPolarity) {
  for (uint8_t inverse : {0x00, 0xFF}) {
    InverseVideo = inverse;
    DrawHangul(0, 0, 0x88, 0x62, HangulLayoutIndex, 2);  // leaves 각 in the glyph buffer
    DrawHangul(0, 0, 0x84, 0x41, HangulLayoutIndex, 2);  // the fill code
    Cell16 background;
    background.fill(inverse);
    EXPECT_EQ(CellAt(0, 0), background);
  }
}

TEST_F(TextTest, SpecialCodesTakeTheGlyphsOfBlockThree) {
  for (auto [second, glyph] : {std::pair{0xA8, 40}, std::pair{0x80, 0}, std::pair{0xFF, 127}}) {
    DrawHangul(0, 0, 0xD4, uint8_t(second), HangulLayoutIndex, 2);
    Cell16 cell = CellAt(0, 0);
    EXPECT_EQ(cell[0], 0xE0);
    EXPECT_EQ(cell[1], glyph);
    EXPECT_EQ(cell[31], uint8_t(glyph * 3 + 31 * 17));
  }
}

TEST_F(TextTest, InverseVideoInvertsEveryCell) {
  DrawHangul(0, 0, 0x88, 0x62, HangulLayoutIndex, 2);
  Cell16 normal = CellAt(0, 0);
  InverseVideo = 0xFF;
  DrawHangul(0, 0, 0x88, 0x62, HangulLayoutIndex, 2);
  Cell16 inverse = CellAt(0, 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(inverse[i], uint8_t(~normal[i])) << "byte " << i;

  DrawText(16, 20, " ");
  test::Screen s = Now();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(s.At(2, 20 + k), 0xFF) << "line " << k;
}

TEST_F(TextTest, HalvesDrawOneByteColumnOfTheCell) {
  DrawHangul(0, 0, 0x88, 0x62, HangulLayoutIndex, 2);
  Cell16 whole = CellAt(0, 0);
  blank.Store();
  DrawHangul(80, 0, 0x88, 0x62, HangulLayoutIndex, 0);
  DrawHangul(80, 20, 0x88, 0x62, HangulLayoutIndex, 1);
  test::Screen s = Now();
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(s.At(10, k), whole[2 * k]);
    EXPECT_EQ(s.At(11, k), 0);
    EXPECT_EQ(s.At(10, 20 + k), 0);
    EXPECT_EQ(s.At(11, 20 + k), whole[2 * k + 1]);
  }
}

TEST_F(TextTest, PieceAddressesFollowEachLayout) {
  // A parent's block need not start a segment.
  fontBuffers.hangul = MakeFar(0x1234, 0x0010);
  SetupFontTables();
  // The pieces one after the other in the order the font build stores a set, to its end.
  for (int16_t layout = 0; layout < HangulLayoutCount; ++layout) {
    uint16_t offset = 0x10;
    for (int16_t k = InitialPiece; k <= FinalPiece; ++k)
      for (int16_t g = 0; g < HangulGroupCounts[layout][k]; ++g)
        for (int16_t n = 0; n < HangulPiecesPerGroup[k]; ++n, offset += 32) {
          FarPtr p = PieceAddress(layout, k, g, n);
          ASSERT_EQ(p.seg, 0x1234);
          ASSERT_EQ(p.off, offset) << "layout " << layout << " kind " << k << " group " << g << " piece " << n;
        }
    EXPECT_EQ(offset, 0x10 + HangulSets[layout].size) << "layout " << layout;
  }
}

// The font tools compose syllables with their own copy of the rules (tools/fonts/
// hangul_rules.py); the build writes the pieces they take for every two-byte code and
// layout, which must be the pieces drawn here. The special codes are not theirs.
TEST_F(TextTest, EveryCodeTakesThePiecesThatTheFontToolsComposeItFrom) {
  constexpr int Codes = 0x8000, CellsAScreen = 40 * 25, BytesACode = 6;
  std::ifstream in(PC_RULES_PIECES, std::ios::binary);
  std::vector<uint8_t> rules((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(rules.size(), size_t(HangulLayoutCount) * Codes * BytesACode) << PC_RULES_PIECES;
  auto piece = [](const uint8_t* p) { return p[0] == 0xFF ? Piece{} : Piece{p[0], p[1]}; };
  int wrong = 0;
  for (int16_t layout = 0; layout < HangulLayoutCount; ++layout) {
    FillPieces(layout);
    SetupFontTables();
    for (int start = 0; start < Codes; start += CellsAScreen) {
      int count = std::min(CellsAScreen, Codes - start);
      for (int i = 0; i < count; ++i)
        DrawHangul(int16_t(i % 40 * 16), int16_t(i / 40 * 16), uint8_t((0x8000 + start + i) >> 8),
                   uint8_t(start + i), layout, 2);
      test::Screen s = Now();
      for (int i = 0; i < count; ++i) {
        int code = 0x8000 + start + i;
        if (code >> 8 == 0xD4 && (code & 0xFF) >= 0x80) continue;
        const uint8_t* p = &rules[(size_t(layout) * Codes + code - 0x8000) * BytesACode];
        Composition tools{piece(p), piece(p + 2), piece(p + 4)};
        Composition drawn = Decode(CellOf(s, i % 40 * 2, i / 40 * 16));
        if (drawn != tools && ++wrong <= 3)
          ADD_FAILURE() << "layout " << layout << " code " << std::hex << code << ": drawn "
                        << ::testing::PrintToString(drawn) << ", the tools' " << ::testing::PrintToString(tools);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "codes that the font tools compose from other pieces";
}

// ---- cells of 8x16 --------------------------------------------------------------------

TEST_F(TextTest, DrawAsciiTakesTheGlyphOfEachByteRange) {
  struct Case {
    uint8_t c;
    int glyph;
  };
  // 0x20..0x7F: the Latin set; 0x80..0xFF: symbols 64..191; below 0x20: the 32
  // glyphs before the Latin set.
  const Case cases[] = {{0x41, LatinGlyph(0x41)},    {0x21, LatinGlyph(0x21)},    {0x7F, LatinGlyph(0x7F)},
                        {0x80, 64},                  {0xFF, 191},                 {0x1F, SymbolGlyphs - 1},
                        {0x01, SymbolGlyphs - 31},   {0x00, SymbolGlyphs - 32}};
  for (uint8_t inverse : {0x00, 0xFF}) {
    InverseVideo = inverse;
    for (const Case& c : cases) {
      DrawAscii(8 * 5 + 3, 7, c.c);
      EXPECT_EQ(GlyphAt(5, 7, inverse), c.glyph) << "byte " << int(c.c) << (inverse ? " inverse" : "");
    }
  }
}

// ---- strings ---------------------------------------------------------------------------

TEST_F(TextTest, CellsFollowEachOtherByTheirWidths) {
  DrawText(0, 0, "A\x88\x61" "B");
  EXPECT_EQ(GlyphAt(0, 0), LatinGlyph('A'));
  EXPECT_EQ(Decode(CellAt(1, 0)), (Composition{{0, 0}, {0, 0}, None}));
  EXPECT_EQ(GlyphAt(3, 0), LatinGlyph('B'));
  test::Screen s = Now();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(s.At(4, k), 0);
}

TEST_F(TextTest, ALeadByteBeforeTheEndIsDrawnWithZero) {
  // A heap copy of exactly the bytes, so a read past the terminator is caught.
  std::unique_ptr<char[]> text(new char[2]{'\x88', 0});
  DrawText(0, 0, text.get());
  // (0x88, 0x00): ㄱ, no vowel, final field 0, a further piece at the end of its group.
  EXPECT_EQ(Decode(CellAt(0, 0)), (Composition{{5, 0}, None, {0, 27}}));
}

struct EdgeCase {
  const char* name;
  int16_t x;
  const char* text;
  int lastColumn;  // the last column written
};

const EdgeCase EdgeCases[] = {
    {"AsciiStopsAfterColumn79", 76 * 8, "ABCDEF", 79},
    {"SyllableFitsInColumns78And79", 78 * 8, "\x88\x61" "A", 79},
    {"SyllableInColumn79ShowsItsLeftHalf", 78 * 8, "A\x88\x61" "B", 79},
    {"NothingFromColumn80", 80 * 8, "A", -1},
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class RightEdgeTest : public TextTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(RightEdgeTest, NothingIsDrawnPastColumn79) {
  const EdgeCase& c = GetParam();
  test::BusDelta bus;
  DrawText(c.x, 100, c.text);
  int columns = c.lastColumn < 0 ? 0 : c.lastColumn - (c.x >> 3) + 1;
  EXPECT_EQ(bus.Writes(pc::Region::Planar), 16u * columns);
  test::Screen s = Now();
  for (int col = 0; col < 80; ++col)
    for (int y = 0; y < 400; ++y)
      if (y < 100 || y >= 116 || col < (c.x >> 3) || col > c.lastColumn) {
        ASSERT_EQ(s.At(col, y), 0) << "column " << col << " line " << y;
      }
}

INSTANTIATE_TEST_SUITE_P(Texts, RightEdgeTest, ::testing::ValuesIn(EdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, SyllableInColumn79ShowsTheLeftHalfOfItsCell) {
  DrawText(0, 0, "\x88\x62");
  Cell16 whole = CellAt(0, 0);
  DrawText(78 * 8, 40, "A\x88\x62");
  test::Screen s = Now();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(s.At(79, 40 + k), whole[2 * k]);
}

TEST_F(TextTest, ALongModemCommandEndsAtTheRightEdge) {
  constexpr auto label = ToJohab(u8"모뎀 초기화 명령 : %s");
  std::string command = "AT&F&C1&D2S0=0S7=60X4V1E1Q0M1L2&K3&Q5N1W2S95=44S36=7S48=7S37=11S11=55";
  command.resize(67, '9');
  test::BusDelta bus;
  int16_t count = PrintText(64, 192, label.text, command.c_str());
  EXPECT_EQ(count, label.length - 2 + 67);
  EXPECT_EQ(bus.Writes(pc::Region::Planar), 16u * (80 - 8));
  // The command starts at column 27; column 79 holds its 53rd character.
  EXPECT_EQ(GlyphAt(79, 192), LatinGlyph(command[52]));
}

TEST_F(TextTest, PrintTextDrawsWhatItFormatsAndCutsAt125Bytes) {
  int16_t count = PrintText(0, 0, "%-4s|%3d", "ab", 7);
  EXPECT_EQ(count, 8);
  const char* expected = "ab  |  7";
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GlyphAt(i, 0), LatinGlyph(expected[i])) << i;

  std::string longText(300, 'x');
  EXPECT_EQ(PrintText(0, 40, "%s%s", longText.c_str(), "tail"), 125);
}

// ---- redrawing a line -------------------------------------------------------------------

struct RedrawCase {
  const char* what;
  int16_t shownX;
  const char* shown;  // null: the background
  int16_t x;
  const char* text;
  uint64_t writes;  // video bytes written, in the fixture fonts
};

const RedrawCase RedrawCases[] = {
    {"the same text writes nothing", 80, "A\x88\x61 B", 80, "A\x88\x61 B", 0},
    {"one character changed", 80, "ABC", 80, "AXC", 16},
    {"a blank over a letter is stored", 80, "ABC", 80, "A C", 16},
    {"a shorter text clears the rest", 80, "ABCDEF", 80, "AB", 4 * 16},
    {"a longer text", 80, "AB", 80, "ABCD", 2 * 16},
    {"cells in their places stay", 80, "A\x88\x61" "B", 88, "\x88\x61" "B", 16},
    {"cells that moved", 80, "A\x88\x61" "B", 96, "\x88\x61" "B", 5 * 16},
    {"a syllable over two letters", 80, "AB", 80, "\x88\x62", 32},
    {"over the background a blank glyph is not stored", 0, nullptr, 80, "A  B", 2 * 16},
    {"a half syllable in column 79 becomes a letter", 78 * 8, "A\x88\x61", 78 * 8, "AB", 16},
    {"a lead byte before the end", 80, "\x88\x61", 80, "\x88", 32},
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.what; }

class RedrawTest : public TextTest, public ::testing::WithParamInterface<RedrawCase> {
 protected:
  // On each surface and polarity: the line as `shown` left it, then redrawn.
  template <typename Check>
  void OnEverySurface(Check check) {
    for (const test::Surface& surface : test::Surfaces)
      for (uint8_t inverse : {0x00, 0xFF}) {
        SCOPED_TRACE(std::string(surface.name) + (inverse ? " inverse" : ""));
        test::UseSurface(surface, inverse);
        test::Screen background(surface);
        background.Fill(inverse);
        background.Store();
        check(surface, background);
      }
  }
};

// The screen is as if both texts' cells had been cleared and the new text drawn.
TEST_P(RedrawTest, GivesTheScreenOfTheTextDrawnOnTheBackground) {
  const RedrawCase& c = GetParam();
  OnEverySurface([&](const test::Surface& surface, const test::Screen& background) {
    DrawText(c.x, 200, c.text);
    test::Screen expected(surface);
    expected.Load();
    background.Store();
    if (c.shown != nullptr) DrawText(c.shownX, 200, c.shown);
    test::BusDelta bus;
    RedrawText(c.x, 200, c.text, c.shownX, c.shown);
    EXPECT_EQ(bus.Writes(test::VideoRegion(surface)), c.writes);
    test::Screen now(surface);
    now.Load();
    test::ExpectScreen(now, expected);
  });
}

INSTANTIATE_TEST_SUITE_P(Lines, RedrawTest, ::testing::ValuesIn(RedrawCases));

// Only a glyph of nothing but background is left unstored: in a font whose blank is
// not, the blank is drawn over the background as DrawText draws it.
TEST_F(TextTest, OverTheBackgroundAGlyphWithInkIsStoredWhateverItsCode) {
  Linear(FarAdd(fontBuffers.latin, SpaceGlyph * 16))[7] = 0x18;
  for (uint8_t inverse : {0x00, 0xFF}) {
    InverseVideo = inverse;
    blank.Fill(inverse);
    blank.Store();
    test::BusDelta bus;
    RedrawText(0, 0, "A B", 0, nullptr);
    EXPECT_EQ(bus.Writes(pc::Region::Planar), 3u * 16);
    EXPECT_EQ(Now().At(1, 7), 0x18 ^ inverse) << "the space's own glyph";
  }
}

// ---- bus ---------------------------------------------------------------------------------

// A syllable drawn again comes from the syllables composed before, in either polarity,
// until the font tables are set up anew.
TEST_F(TextTest, ACellReadsAtMostThreePiecesOnceAndWritesItsBytesOnce) {
  struct Case {
    const char* text;
    uint64_t fontReads, againReads, videoWrites;
  };
  const Case cases[] = {
      {"\x88\x62", 3 * 32, 0, 32},  // 각: three pieces
      {"\x88\x61", 2 * 32, 0, 32},  // 가: two
      {"\xD4\xA8", 32, 32, 32},     // a special glyph, copied as it is
      {"\x84\x41", 0, 0, 32},       // nothing to compose
      {"A", 16, 16, 16},
  };
  for (uint8_t inverse : {0x00, 0xFF}) {
    InverseVideo = inverse;
    for (const Case& c : cases) {
      test::BusDelta bus;
      DrawText(0, 0, c.text);
      EXPECT_EQ(bus.Reads(pc::Region::Conventional), inverse ? c.againReads : c.fontReads) << c.text;
      EXPECT_EQ(bus.Writes(pc::Region::Planar), c.videoWrites) << c.text;
      EXPECT_EQ(bus.Reads(pc::Region::Planar), 0u) << c.text;
    }
  }
  SetupFontTables();
  test::BusDelta bus;
  DrawText(0, 0, cases[0].text);
  EXPECT_EQ(bus.Reads(pc::Region::Conventional), cases[0].fontReads) << "composed anew";
}

}  // namespace
