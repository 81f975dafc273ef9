// The adapter menu in text mode, entering each adapter's graphics mode and leaving it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host/hercules.h"
#include "setup/core/config_record.h"
#include "setup/raster/raster.h"
#include "setup/ui/video_modes.h"
#include "tests/setup_ui/ui_fixture.h"

namespace {

using test::Script;

constexpr const char* Labels[12] = {
    " Hercules  640*400 ", " VGA       640*480 ", " EGA       640*350 ", " EGAMONO   640*350 ",
    " PC24      640*400 ", " AT&T      640*400 ", " Corona    640*400 ", " Toshiba   640*400 ",
    " Mighty (Gold Star)", " SPC       640*400 ", " Televideo 640*400 ", " Partner(Gold Star)"};

class AdapterMenuTest : public test::MachineTest {
 protected:
  uint8_t& Byte(uint32_t linear) { return pc::Machine().memory[linear]; }
  uint32_t Cell(uint32_t base, int column, int row) { return base + (row - 1) * 160 + (column - 1) * 2; }
  std::string Text(uint32_t base, int column, int row, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(Byte(Cell(base, column + i, row)));
    return s;
  }
  // The row (8 to 19) of the highlighted label; 0 for none, -1 for more than one.
  int HighlightedRow(uint32_t base) {
    int found = 0;
    for (int row = 8; row <= 19; ++row) {
      uint8_t attribute = Byte(Cell(base, 30, row) + 1);
      for (int column = 31; column <= 48; ++column) EXPECT_EQ(Byte(Cell(base, column, row) + 1), attribute);
      if (attribute == 0x70) found = found == 0 ? row : -1;
      else EXPECT_EQ(attribute, 0x02) << "row " << row;
    }
    return found;
  }
  int16_t Choose(const test::KeyNames& keys) {
    Script(keys);
    int16_t id = 0;
    SelectAdapter(&id);
    return id;
  }
  std::vector<uint8_t> TextPage(uint32_t base) { return {&Byte(base), &Byte(base) + 4000}; }
};

TEST_F(AdapterMenuTest, TheMenuIsAFramedListUnderItsTitle) {
  struct Case {
    uint8_t mode;
    uint32_t base;
    uint8_t cursorStart, cursorEnd;
  } cases[] = {{3, 0xB8000, 7, 8}, {2, 0xB8000, 7, 8}, {7, 0xB0000, 0x0B, 0x0C}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "BIOS mode " << int(c.mode));
    pc::CreateMachine();
    BiosSetVideoMode(c.mode);
    EXPECT_EQ(Choose({"Enter"}), 1);
    EXPECT_EQ(FarLinear(TextScreen), c.base);

    EXPECT_EQ(Text(c.base, 29, 6, 21), " Select Graphic Card ");
    for (int column = 29; column <= 49; ++column) EXPECT_EQ(Byte(Cell(c.base, column, 6) + 1), 0x70);
    std::string top = "\xD6" + std::string(19, '\xC4') + "\xB7";
    std::string bottom = "\xD3" + std::string(19, '\xC4') + "\xBD";
    EXPECT_EQ(Text(c.base, 29, 7, 21), top);
    EXPECT_EQ(Text(c.base, 29, 20, 21), bottom);
    for (int row = 8; row <= 19; ++row) {
      EXPECT_EQ(Text(c.base, 29, row, 21), "\xBA" + std::string(Labels[row - 8]) + "\xBA");
      EXPECT_EQ(Byte(Cell(c.base, 29, row) + 1), 0x02);
    }
    EXPECT_EQ(HighlightedRow(c.base), 8) << "the highlight stays on the choice";
    EXPECT_EQ(Text(c.base, 1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(Byte(Cell(c.base, 1, 1) + 1), 0x70) << "the screen around the menu is light grey";

    pc::MachineState& m = pc::Machine();
    EXPECT_EQ(pc::BiosByte(m, bios_data::CursorStartLine), c.cursorStart);
    EXPECT_EQ(pc::BiosByte(m, bios_data::CursorEndLine), c.cursorEnd);
    EXPECT_EQ(pc::BiosByte(m, bios_data::CursorPosition(0)), 0) << "cursor column 1";
    EXPECT_EQ(pc::BiosByte(m, bios_data::CursorPosition(0) + 1), 21) << "cursor row 22";
  }
}

TEST_F(AdapterMenuTest, KeysMoveAndWrapTheHighlightAndOnlyEnterLeaves) {
  struct Case {
    test::KeyNames keys;
    int16_t id;
  } cases[] = {
      {{"Enter"}, 1},
      {{"Up", "Enter"}, 12},
      {{"Left", "Enter"}, 12},
      {{"End", "Down", "Enter"}, 1},
      {{"PgDn", "Space", "Enter"}, 1},
      {{"End", "Right", "Right", "Enter"}, 2},
      {{"Down", "Down", "Up", "Enter"}, 2},
      {{"Down", "Down", "Home", "Enter"}, 1},
      {{"End", "PgUp", "Enter"}, 1},
      {{"Esc", "a", "F1", "Alt-X", "Tab", "Enter"}, 1},
      {{"Down", "Down", "Down", "Down", "Down", "Enter"}, 6},
  };
  for (const Case& c : cases) {
    pc::CreateMachine();
    EXPECT_EQ(Choose(c.keys), c.id) << c.keys.size() << " keys";
    EXPECT_EQ(HighlightedRow(0xB8000), 7 + c.id);
  }
}

TEST_F(AdapterMenuTest, TheMenuClearsEveryRowOfATallerScreen) {
  // 50 rows, as after the 8x8 font is loaded: the BIOS counts them at 0040:0084.
  for (uint8_t lastRow : {24, 42, 49}) {
    pc::CreateMachine();
    pc::BiosByte(pc::Machine(), bios_data::LastTextRow) = lastRow;
    std::memset(&Byte(0xB8000), 'X', 80 * 50 * 2);
    EXPECT_EQ(Choose({"Enter"}), 1);
    for (int row = 1; row <= 50; ++row) {
      bool cleared = row <= lastRow + 1;
      EXPECT_EQ(Text(0xB8000, 1, row, 28), std::string(28, cleared ? ' ' : 'X')) << "row " << row << " of " << lastRow + 1;
    }
  }
}

TEST_F(AdapterMenuTest, KeysWithoutAMeaningChangeNothingOnTheScreen) {
  auto screenAfter = [this](const test::KeyNames& keys) {
    pc::CreateMachine();
    Script(keys);
    test::RunUntilKeysRunOut([] {
      int16_t id;
      SelectAdapter(&id);
    });
    return TextPage(0xB8000);
  };
  EXPECT_EQ(screenAfter({"Down", "Esc", "x", "F10", "Alt-X", "Backspace", "Ins"}), screenAfter({"Down"}));
}

// ---- Entering and leaving graphics mode --------------------------------------------

struct AdapterCase {
  int16_t id;
  uint8_t biosMode;  // 0: no BIOS mode set
  bool planar, alternate, extraPort, palette;
};
constexpr AdapterCase AdapterCases[] = {
    {1, 0, false, false, false, false},    {2, 0x12, true, false, false, true},
    {3, 0x10, true, false, false, true},   {4, 0x0F, true, false, false, false},
    {5, 0x69, false, false, false, false}, {6, 0x69, false, false, false, false},
    {7, 0x61, false, false, false, false}, {8, 0x74, false, false, false, false},
    {9, 0x06, false, true, true, false},   {10, 0x16, false, false, true, false},
    {11, 0x09, false, false, false, false}, {12, 0x40, false, false, false, false},
};

class GraphicsModeTest : public test::MachineTest, public testing::WithParamInterface<AdapterCase> {};

TEST_P(GraphicsModeTest, EntersTheAdaptersModeWithItsLayoutAndPolarity) {
  const AdapterCase& c = GetParam();
  // The colours the mode set alone gives, to tell the adapter's own settings from.
  if (c.biosMode != 0) BiosSetVideoMode(c.biosMode);
  const uint8_t modeColours[3] = {pc::Machine().ega.palette[0], pc::Machine().ega.palette[15], pc::Machine().ega.border};
  pc::CreateMachine();

  pc::MachineState& m = pc::Machine();
  configRecord.adapter = 0;
  InverseVideo = 0x00;  // as a previous run might have left it
  // What the text mode or a program before left in video memory.
  for (auto& plane : m.planes) std::memset(plane, 0x5A, sizeof plane);
  std::memset(&m.memory[0xB8000], 0x5A, 0x8000);
  EnterGraphicsMode(c.id);

  EXPECT_EQ(configRecord.adapter, c.id);
  EXPECT_EQ(activeSurface.segment, c.planar ? 0xA000 : 0xB800);
  EXPECT_EQ(HerculesFlag, c.id == 1 ? 1 : 0);
  EXPECT_EQ(InverseVideo, c.planar ? 0x00 : 0xFF);
  EXPECT_EQ(activeSurface.phaseBase[1], c.planar ? 80 : c.alternate ? 0x4000 : 0x2000);
  EXPECT_EQ(pc::BiosByte(m, bios_data::VideoMode), c.id == 1 ? 3 : c.biosMode) << "the BIOS mode";
  if (c.id != 1) {
    EXPECT_EQ(SavedVideoMode, 3);
  }
  EXPECT_EQ(m.counters.portWrites[0x3DF], c.extraPort ? 1u : 0u);
  if (c.extraPort) {
    EXPECT_EQ(m.portLatch[0x3DF], 0xBE);
  }
  EXPECT_EQ(m.ega.palette[0], c.palette ? 3 : modeColours[0]);
  EXPECT_EQ(m.ega.palette[15], c.palette ? 0 : modeColours[1]);
  EXPECT_EQ(m.ega.border, c.palette ? 7 : modeColours[2]);

  // The whole 400-line screen is cleared to the background.
  test::Surface surface{"", c.planar, c.alternate};
  test::Screen screen(surface), cleared(surface);
  screen.Load();
  cleared.Fill(static_cast<uint8_t>(InverseVideo));
  test::ExpectScreen(screen, cleared);

  RestoreTextMode();
  if (c.id != 1) {
    EXPECT_EQ(pc::BiosByte(m, bios_data::VideoMode), 3) << "the mode from before";
  }
}

INSTANTIATE_TEST_SUITE_P(, GraphicsModeTest, testing::ValuesIn(AdapterCases),
                         [](const auto& info) { return "Adapter" + std::to_string(info.param.id); });

class HerculesTest : public test::MachineTest {};

TEST_F(HerculesTest, TheControllerIsProgrammedDirectlyBetweenTwoClearsAndGivenTheTextTableAtExit) {
  pc::MachineState& m = pc::Machine();
  std::memset(&m.memory[0xB8000], 0x5A, 0x8000);
  test::BusDelta bus;
  EnterGraphicsMode(1);
  EXPECT_EQ(pc::BiosByte(m, bios_data::VideoMode), 3) << "no BIOS mode set";
  EXPECT_EQ(bus.Writes(pc::Region::Colour), 2u * 4 * 8000) << "the screen cleared twice";
  EXPECT_EQ(m.hercules.config, 3);
  EXPECT_EQ(m.counters.portWrites[0x3B8], 2u) << "picture off, then the graphics mode byte";
  EXPECT_EQ(m.hercules.mode, 0x9E);
  EXPECT_EQ(std::vector<uint8_t>(m.hercules.crtc, m.hercules.crtc + 12),
            std::vector<uint8_t>(HerculesGraphicsTable, HerculesGraphicsTable + 12));
  pc::HerculesPicture picture = pc::HerculesGeometry(m);
  EXPECT_TRUE(picture.graphics && picture.pictureOn);
  EXPECT_EQ(picture.base, 0xB8000u);
  EXPECT_EQ(picture.columns * 16, 640);
  EXPECT_EQ(picture.rows * picture.scanLines, 400);

  RestoreTextMode();
  EXPECT_EQ(m.hercules.mode, 0x28);
  EXPECT_EQ(std::vector<uint8_t>(m.hercules.crtc, m.hercules.crtc + 12),
            std::vector<uint8_t>(HerculesTextTable, HerculesTextTable + 12));
  picture = pc::HerculesGeometry(m);
  EXPECT_FALSE(picture.graphics);
  EXPECT_EQ(picture.columns, 80);
  EXPECT_EQ(picture.rows, 25);
  EXPECT_EQ(pc::BiosByte(m, bios_data::VideoMode), 3) << "still no BIOS mode set";
  EXPECT_EQ(m.memory[0xB8000], 0xFF) << "a BIOS mode set would have cleared the screen";
}

TEST_F(HerculesTest, AnUnknownAdapterEndsTheProgramBeforeAnyModeChange) {
  for (int16_t id : {0, 13, -1}) {
    pc::CreateMachine();
    testing::internal::CaptureStdout();
    try {
      EnterGraphicsMode(id);
      ADD_FAILURE() << "adapter " << id << " was accepted";
    } catch (const pc::ProgramExit& e) {
      EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a\tFatal Error G1273 : Unknown graphic device.\n");
    EXPECT_EQ(pc::BiosByte(pc::Machine(), bios_data::VideoMode), 3);
  }
}

}  // namespace
