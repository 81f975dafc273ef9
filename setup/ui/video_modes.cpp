// The twelve display adapters: the text-mode menu that picks one, entering its
// graphics mode and returning to text at exit.
#include "setup/ui/video_modes.h"

#include "platform/libc/text.h"
#include "setup/core/config_record.h"
#include "setup/raster/raster.h"
#include "setup/ui/widgets.h"

uint16_t HerculesFlag;
uint8_t SavedVideoMode;
FarPtr TextScreen;

// Hercules CRTC R0..R11, then the mode control byte.
// Graphics: 40 character clocks of 16 pixels by 100 rows of 4 scan lines, shown from the
// second page at B800 (mode bit 7) with graphics (bit 1) and the picture (bit 3) on.
const uint8_t HerculesGraphicsTable[HerculesTableSize] = {0x31, 0x28, 0x29, 0x08, 0x68, 0x02, 0x64,
                                                          0x65, 0x02, 0x03, 0x02, 0x01, 0x9E};
// Text: the standard 80 x 25 monochrome timing, 14 scan lines a row, blinking enabled.
const uint8_t HerculesTextTable[HerculesTableSize] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19,
                                                      0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x28};

namespace {

// How an adapter is brought into graphics mode beyond its BIOS mode.
enum AdapterTrait : uint8_t {
  ProgramsHercules = 1,   // no BIOS mode: the display controller is loaded directly
  Planar = 2,             // EGA/VGA planes at A000, lit text on colour 0
  AlternateBanks = 4,     // the 640x400 banks in the order 0, 2, 1, 3
  ExtraPortByte = 8,      // 0xBE to port 0x3DF after the mode set
  CyanPalette = 16,       // background colour 3, ink colour 0, border colour 7
};

struct Adapter {
  char label[AdapterLabelSize];  // the menu line, exactly as shown
  uint8_t biosMode;
  uint8_t traits;
};

constexpr Adapter Adapters[AdapterCount] = {
    {" Hercules  640*400 ", 0x00, ProgramsHercules},
    {" VGA       640*480 ", 0x12, Planar | CyanPalette},
    {" EGA       640*350 ", 0x10, Planar | CyanPalette},
    {" EGAMONO   640*350 ", 0x0F, Planar},
    {" PC24      640*400 ", 0x69, 0},
    {" AT&T      640*400 ", 0x69, 0},
    {" Corona    640*400 ", 0x61, 0},
    {" Toshiba   640*400 ", 0x74, 0},
    {" Mighty (Gold Star)", 0x06, AlternateBanks | ExtraPortByte},
    {" SPC       640*400 ", 0x16, ExtraPortByte},
    {" Televideo 640*400 ", 0x09, 0},
    {" Partner(Gold Star)", 0x40, 0},
};
constexpr bool LabelsFillTheirLines() {
  for (const Adapter& a : Adapters) {
    uint16_t n = 0;
    while (a.label[n] != 0) ++n;
    if (n != AdapterLabelSize - 1) return false;
  }
  return true;
}
static_assert(LabelsFillTheirLines(), "every menu line is 19 characters");

constexpr uint16_t HerculesConfigPort = 0x3BF;  // 3: graphics allowed, second page enabled
constexpr uint16_t HerculesModePort = 0x3B8;
constexpr uint16_t HerculesIndexPort = 0x3B4;
constexpr uint16_t HerculesDataPort = 0x3B5;
constexpr uint16_t AdapterExtraPort = 0x3DF;
constexpr uint8_t AdapterExtraByte = 0xBE;

// The whole screen in row units: 400 scan lines on every adapter.
constexpr int16_t ScreenRowUnits = 100;

// ---- The text-mode menu: columns and rows from 1, a cell is character then attribute.

constexpr uint8_t MenuAttribute = 0x02;     // green on black
constexpr uint8_t HighlightToggle = 0x72;   // 0x02 <-> 0x70, black on light grey
constexpr uint8_t ScreenAttribute = 0x70;   // the light grey screen around the menu
constexpr uint8_t MonochromeMode = 7;

FarPtr TextCell(int16_t column, int16_t row) {
  return FarAdd(TextScreen, static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2));
}

void PutTextCell(int16_t column, int16_t row, uint8_t character) {
  FarPtr cell = TextCell(column, row);
  FarPoke8(cell, character);
  FarPoke8(FarAdd(cell, 1), MenuAttribute);
}

void DetectTextScreen() {
  TextScreen = BiosGetVideoMode() == MonochromeMode ? MakeFar(0xB000, 0) : MakeFar(0xB800, 0);
}

// 0 hides the cursor; 1 gives it back on the two lines above the cell's bottom.
void SetTextCursor(int16_t mode) {
  if (mode == 0)
    BiosSetCursorShape(0x20, 0x20);
  else if (TextScreen.seg == 0xB000)
    BiosSetCursorShape(0x0B, 0x0C);
  else
    BiosSetCursorShape(7, 8);
}

// A double-sided frame in code page 437; the inside is not written.
void DrawTextBox(int16_t x, int16_t y, int16_t width, int16_t height) {
  int16_t right = x + width - 1, bottom = y + height - 1;
  PutTextCell(x, y, 0xD6);
  PutTextCell(right, y, 0xB7);
  PutTextCell(x, bottom, 0xD3);
  PutTextCell(right, bottom, 0xBD);
  for (int16_t c = x + 1; c < right; ++c) {
    PutTextCell(c, y, 0xC4);
    PutTextCell(c, bottom, 0xC4);
  }
  for (int16_t r = y + 1; r < bottom; ++r) {
    PutTextCell(x, r, 0xBA);
    PutTextCell(right, r, 0xBA);
  }
}

void WriteTextString(int16_t column, int16_t row, const char* text) {
  for (; *text != 0; ++text, ++column) PutTextCell(column, row, static_cast<uint8_t>(*text));
}

void WriteTextLabels(int16_t column, int16_t row, int16_t count) {
  for (int16_t i = 0; i < count; ++i) WriteTextString(column, row + i, Adapters[i].label);
}

void ToggleTextHighlight(int16_t column, int16_t row, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    FarPtr attribute = FarAdd(TextCell(column + i, row), 1);
    FarPoke8(attribute, FarPeek8(attribute) ^ HighlightToggle);
  }
}

// The menu is left only with Enter; every key outside the table is ignored.
int16_t PickTextRow(int16_t column, int16_t firstRow, int16_t width, int16_t count) {
  int16_t position = 1;
  ToggleTextHighlight(column, firstRow, width);
  for (;;) {
    int16_t key = ReadKey();
    if (key == Key::Enter) return position;
    int16_t next = MoveInList(key, position, count);
    if (next == 0) continue;
    ToggleTextHighlight(column, firstRow + position - 1, width);
    ToggleTextHighlight(column, firstRow + next - 1, width);
    position = next;
  }
}

// The BIOS's count of text rows on the screen less one.
constexpr FarPtr BiosLastTextRow = BiosDataAt(bios_data::LastTextRow);

}  // namespace

void SelectAdapter(AdapterId* adapterId) {
  DetectTextScreen();
  SetTextCursor(0);
  // Every row of the screen (an EGA or later keeps their number less one; earlier
  // cards leave it 0 and show 25).
  uint8_t lastRow = FarPeek8(BiosLastTextRow);
  BiosScrollUp(0, ScreenAttribute, 0, 0, lastRow < 24 ? 24 : lastRow, 79);
  DrawTextBox(29, 7, 21, 14);
  WriteTextString(29, 6, AdapterMenuTitle);
  ToggleTextHighlight(29, 6, 21);
  WriteTextLabels(30, 8, AdapterCount);
  *adapterId = PickTextRow(30, 8, AdapterLabelSize - 1, AdapterCount);
  SetTextCursor(1);
  BiosSetCursorPosition(0, 21, 0);  // column 1, row 22
}

const char* AdapterLabel(AdapterId id) { return Adapters[id - 1].label; }

void EnterGraphicsMode(AdapterId id) {
  configRecord.adapter = id;
  if (id < 1 || id > AdapterCount) {
    ConsoleWrite("\a\tFatal Error G1273 : Unknown graphic device.\n");
    DosExit(1);
  }
  const Adapter& adapter = Adapters[id - 1];
  HerculesFlag = (adapter.traits & ProgramsHercules) != 0 ? 1 : 0;
  bool planar = (adapter.traits & Planar) != 0;
  SelectSurface(planar, (adapter.traits & AlternateBanks) != 0);
  InverseVideo = 0xFF;

  if (HerculesFlag == 0) {
    SetVideoMode(adapter.biosMode, 1);
  } else {
    // No BIOS knows this mode: the banks are lit before the picture comes on.
    FillCells(0, 0, 80, ScreenRowUnits, static_cast<uint8_t>(InverseVideo));
    ProgramHercules(HerculesGraphicsTable);
  }
  if ((adapter.traits & ExtraPortByte) != 0) OutB(AdapterExtraPort, AdapterExtraByte);
  if (planar) InverseVideo = 0x00;
  if ((adapter.traits & CyanPalette) != 0) {
    SetPaletteRegister(0, 3);
    SetPaletteRegister(15, 0);
    SetBorderColour(7);
  }
  // The screen to the background, where the mode set has not left it so already: the
  // BIOS has cleared it to 0, the planar adapters' background.
  if (!planar) FillCells(0, 0, 80, ScreenRowUnits, static_cast<uint8_t>(InverseVideo));
}

void RestoreTextMode() {
  if (HerculesFlag != 0)
    ProgramHercules(HerculesTextTable);
  else
    SetVideoMode(0, 0);
}

void SetVideoMode(uint8_t mode, int16_t action) {
  if (action == 1) {
    SavedVideoMode = BiosGetVideoMode();
    BiosSetVideoMode(mode);
  } else if (action == 0) {
    BiosSetVideoMode(SavedVideoMode);
  }
}

void SetPaletteRegister(uint8_t reg, uint8_t colour) { BiosSetPaletteRegister(reg, colour); }

void SetBorderColour(uint8_t colour) { BiosSetBorderColour(colour); }

void ProgramHercules(const uint8_t* table) {
  OutB(HerculesConfigPort, 3);
  OutB(HerculesModePort, 0);  // picture off while the timing changes
  for (uint8_t i = 0; i < HerculesTableSize - 1; ++i) {
    OutB(HerculesIndexPort, i);
    OutB(HerculesDataPort, table[i]);
  }
  OutB(HerculesModePort, table[HerculesTableSize - 1]);
}
