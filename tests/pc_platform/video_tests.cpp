// The video adapters: BIOS mode sets, EGA planes, the banked and Hercules layouts, the
// text console, and what the renderer and the video dump make of them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/display_modes.h"
#include "platform/host/machine.h"
#include "platform/host/snapshots.h"
#include "platform/host/video_render.h"
#include "platform/pc.h"
#include "tests/programs/hercules_tables.h"
#include "tests/support/test_support.h"

namespace {

using VideoTest = test::MachineTest;

uint8_t Bda(uint16_t offset) { return pc::BiosByte(pc::Machine(), offset); }

pc::Frame Render() {
  pc::Frame f;
  pc::RenderFrame(pc::Machine(), f);
  return f;
}

bool IsLit(const pc::Frame& f, int x, int y) { return f.Pixel(x, y)[0] != 0; }

// The lines of a frame that have any lit pixel.
std::vector<int> LitLines(const pc::Frame& f) {
  std::vector<int> lines;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (IsLit(f, x, y)) {
        lines.push_back(y);
        break;
      }
  return lines;
}

void Poison() {
  pc::MachineState& m = pc::Machine();
  std::memset(m.planes, 0xA5, sizeof m.planes);
  std::memset(&m.memory[0xB0000], 0x5A, 0x10000);
}

TEST_F(VideoTest, AModeSetClearsItsMemoryAndSetsTheBiosDataArea) {
  struct Case {
    uint8_t mode;
    uint32_t cleared;  // linear start of the memory the mode shows (planes: 0xA0000)
    uint16_t crtcPort;
    uint8_t cursorStart;
    uint16_t width, height;  // of the picture
  } cases[] = {
      {0x03, 0xB8000, 0x3D4, 0x06, 640, 400}, {0x07, 0xB0000, 0x3B4, 0x0B, 640, 400},
      {0x12, 0xA0000, 0x3D4, 0x06, 640, 480}, {0x10, 0xA0000, 0x3D4, 0x06, 640, 350},
      {0x0F, 0xA0000, 0x3D4, 0x06, 640, 350}, {0x69, 0xB8000, 0x3D4, 0x06, 640, 400},
      {0x61, 0xB8000, 0x3D4, 0x06, 640, 400}, {0x74, 0xB8000, 0x3D4, 0x06, 640, 400},
      {0x16, 0xB8000, 0x3D4, 0x06, 640, 400}, {0x09, 0xB8000, 0x3D4, 0x06, 640, 400},
      {0x40, 0xB8000, 0x3D4, 0x06, 640, 400}, {0x06, 0xB8000, 0x3D4, 0x06, 640, 200},
  };
  for (const Case& c : cases) {
    pc::CreateMachine();
    BiosSetCursorPosition(0, 10, 20);
    Poison();
    BiosSetVideoMode(c.mode);
    SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << int(c.mode));
    pc::MachineState& m = pc::Machine();
    EXPECT_EQ(BiosGetVideoMode(), c.mode);
    EXPECT_EQ(Bda(bios_data::TextColumns), 80);
    EXPECT_EQ(Bda(bios_data::CursorPosition(0)), 0);
    EXPECT_EQ(Bda(bios_data::CursorPosition(0) + 1), 0);
    EXPECT_EQ(Bda(bios_data::CursorStartLine), c.cursorStart);
    EXPECT_EQ(pc::BiosWord(m, bios_data::CrtcPort), c.crtcPort);
    if (c.cleared == 0xA0000) {
      for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(m.planes[plane][1234], 0);
    } else if (c.mode == 3 || c.mode == 7) {
      EXPECT_EQ(m.memory[c.cleared + 0], ' ');
      EXPECT_EQ(m.memory[c.cleared + 1], 0x07);
      EXPECT_EQ(m.memory[c.cleared + 3999], 0x07);
    } else {
      EXPECT_EQ(m.memory[c.cleared + 0x7FFF], 0);
    }
    pc::Frame f = Render();
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
  }
}

TEST_F(VideoTest, ModeBitSevenKeepsTheMemoryAndAnUnknownModeChangesNothing) {
  BiosSetVideoMode(0x12);
  Poison();
  BiosSetVideoMode(0x80 | 0x10);
  EXPECT_EQ(BiosGetVideoMode(), 0x10);
  EXPECT_EQ(pc::Machine().planes[2][100], 0xA5);
  BiosSetVideoMode(0x13);
  EXPECT_EQ(BiosGetVideoMode(), 0x10);
  EXPECT_EQ(pc::Machine().planes[2][100], 0xA5);
}

TEST_F(VideoTest, MapMaskSelectsThePlanesWrittenAndReadMapThePlaneRead) {
  BiosSetVideoMode(0x10);
  for (uint8_t mask = 0; mask < 16; ++mask) {
    OutB(0x3C4, 2);
    OutB(0x3C5, mask);
    EXPECT_EQ(InB(0x3C5), mask);
    FarPoke8(MakeFar(0xA000, mask), static_cast<uint8_t>(0x10 + mask));
    for (int plane = 0; plane < 4; ++plane)
      EXPECT_EQ(pc::Machine().planes[plane][mask], (mask >> plane & 1) ? 0x10 + mask : 0)
          << "mask " << int(mask) << " plane " << plane;
  }
  for (uint8_t plane = 0; plane < 4; ++plane) {
    OutB(0x3CE, 4);
    OutB(0x3CF, plane);
    EXPECT_EQ(FarPeek8(MakeFar(0xA000, 0x0F)), 0x1F) << "every plane holds mask 15's byte";
    EXPECT_EQ(FarPeek8(MakeFar(0xA000, 0x01)), plane == 0 ? 0x11 : 0) << "plane " << int(plane);
  }
  BiosSetVideoMode(0x10);
  EXPECT_EQ(pc::Machine().ega.mapMask, 0x0F);
  EXPECT_EQ(pc::Machine().ega.readMap, 0);
}

TEST_F(VideoTest, BankedLinesLieInTheBankOfTheirOrder) {
  struct Case {
    const char* name;
    uint8_t mode;
    bool alternateSwitch;
    uint16_t banks[4];
  } cases[] = {
      {"mode 69h, normal order", 0x69, false, {0x0000, 0x2000, 0x4000, 0x6000}},
      {"mode 40h, normal order", 0x40, false, {0x0000, 0x2000, 0x4000, 0x6000}},
      {"mode 6 with 0xBE at 0x3DF, alternate order", 0x06, true, {0x0000, 0x4000, 0x2000, 0x6000}},
  };
  for (const Case& c : cases) {
    BiosSetVideoMode(c.mode);
    if (c.alternateSwitch) OutB(0x3DF, 0xBE);
    // Line y gets its byte in column y % 80: a line in another bank shows in another column.
    for (int y = 0; y < 400; ++y)
      FarPoke8(MakeFar(0xB800, static_cast<uint16_t>(c.banks[y & 3] + (y >> 2) * 80 + y % 80)), 0x81);
    pc::Frame f = Render();
    ASSERT_EQ(f.height, 400) << c.name;
    for (int y = 0; y < 400; ++y) {
      std::vector<int> lit;
      for (int x = 0; x < 640; ++x)
        if (IsLit(f, x, y)) lit.push_back(x);
      EXPECT_EQ(lit, (std::vector<int>{y % 80 * 8, y % 80 * 8 + 7})) << c.name << ", line " << y;
    }
  }
}

TEST_F(VideoTest, ModeSixAloneIsTheInterlacedCgaScreen) {
  BiosSetVideoMode(0x06);
  OutB(0x3DF, 0x00);  // any other byte leaves mode 6 as it is
  FarPoke8(MakeFar(0xB800, 0x2000 + 80 * 3), 0x80);  // odd bank: line 7
  pc::Frame f = Render();
  EXPECT_EQ(f.height, 200);
  EXPECT_EQ(LitLines(f), std::vector<int>{7});
}

TEST_F(VideoTest, HerculesRegistersGive640By400FromTheSecondPage) {
  BiosSetVideoMode(0x07);
  LoadHerculesTable(HerculesGraphics);
  pc::Display d = pc::CurrentDisplay(pc::Machine());
  EXPECT_EQ(d.layout, pc::DisplayLayout::Hercules);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 400);
  EXPECT_EQ(d.base, 0xB8000u);
  EXPECT_EQ(BiosGetVideoMode(), 7) << "the BIOS never saw a mode set";
  FarFill(MakeFar(0xB800, 0), 0, 0x8000);  // the page still holds the text screen's blanks
  for (int y : {0, 1, 2, 3, 4, 5, 198, 397, 398, 399}) {
    uint16_t at = static_cast<uint16_t>((y & 3) * 0x2000 + (y >> 2) * 80);
    FarPoke8(MakeFar(0xB800, at), 0x01);
    EXPECT_EQ(LitLines(Render()), std::vector<int>{y}) << "line " << y;
    FarPoke8(MakeFar(0xB800, at), 0);
  }
  OutB(0x3B8, 0x1E);  // the first page
  EXPECT_EQ(pc::CurrentDisplay(pc::Machine()).base, 0xB0000u);
  OutB(0x3B8, 0x96);  // picture off
  EXPECT_TRUE(LitLines(Render()).empty());

  LoadHerculesTable(HerculesText);
  d = pc::CurrentDisplay(pc::Machine());
  EXPECT_EQ(d.layout, pc::DisplayLayout::Text);
  EXPECT_TRUE(d.monochrome);
  EXPECT_EQ(d.columns, 80);
  EXPECT_EQ(d.rows, 25);
  EXPECT_EQ(d.base, 0xB0000u);

  BiosSetVideoMode(0x12);  // the BIOS takes the display back
  EXPECT_EQ(pc::CurrentDisplay(pc::Machine()).layout, pc::DisplayLayout::Planar);
}

// The text screen as a string of characters, row by row.
std::string ScreenRow(int row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(pc::Machine().memory[0xB8000 + row * 160 + c * 2]);
  return s;
}

TEST_F(VideoTest, ConsoleOutputWritesAtTheCursorWrapsAndScrolls) {
  BiosSetVideoMode(0x03);
  testing::internal::CaptureStdout();
  BiosSetCursorPosition(0, 24, 78);
  ConsoleWrite("abc");
  EXPECT_EQ(ScreenRow(23).substr(78), "ab") << "the screen scrolled up at the wrap";
  EXPECT_EQ(ScreenRow(24).substr(0, 2), "c ");
  EXPECT_EQ(Bda(bios_data::CursorPosition(0)), 1);
  EXPECT_EQ(Bda(bios_data::CursorPosition(0) + 1), 24);
  BiosSetCursorPosition(0, 3, 5);
  ConsoleWrite("x\ny");  // "\n" leaves as a DOS line end
  EXPECT_EQ(ScreenRow(3).substr(5, 1), "x");
  EXPECT_EQ(ScreenRow(4).substr(0, 1), "y");
  BiosSetCursorPosition(0, 6, 5);
  ConsoleWriteDollar("p\nq\tr$ignored");  // a bare line feed keeps the column
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ScreenRow(6).substr(5, 1), "p");
  EXPECT_EQ(ScreenRow(7).substr(6, 3), "q r") << "the tab reaches column 8";
  EXPECT_EQ(output, "abcx\nyp\nq\tr") << "the host's standard output gets the bytes as given";
}

TEST_F(VideoTest, PlanarColoursGoThroughThePaletteRegisters) {
  BiosSetVideoMode(0x12);
  FarPoke8(MakeFar(0xA000, 1), 0xFF);  // pixels 8..15 of line 0: colour 15
  BiosSetPaletteRegister(0, 3);
  BiosSetPaletteRegister(15, 0);
  BiosSetBorderColour(7);
  pc::Frame f = Render();
  EXPECT_EQ(std::vector<uint8_t>(f.Pixel(0, 0), f.Pixel(0, 0) + 3), (std::vector<uint8_t>{0x00, 0xAA, 0xAA}));
  EXPECT_EQ(std::vector<uint8_t>(f.Pixel(8, 0), f.Pixel(8, 0) + 3), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(pc::Machine().ega.border, 7);
}

TEST_F(VideoTest, AVideoDumpIsWhatTheCpuReadsFromA000ToBFFF) {
  BiosSetVideoMode(0x10);
  for (uint8_t plane = 0; plane < 4; ++plane) pc::Machine().planes[plane][7] = static_cast<uint8_t>(0x40 + plane);
  pc::Machine().memory[0xB8000 + 9] = 0x99;
  std::vector<uint8_t> dump = pc::VideoDump();
  ASSERT_EQ(dump.size(), 0x20000u);
  EXPECT_EQ(dump[7], 0x40) << "plane 0 after a mode set";
  EXPECT_EQ(dump[0x18000 + 9], 0x99);
  OutB(0x3CE, 4);
  OutB(0x3CF, 2);
  EXPECT_EQ(pc::VideoDump()[7], 0x42);
}

}  // namespace
