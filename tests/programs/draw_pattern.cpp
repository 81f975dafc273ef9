// draw_pattern LAYOUT: paints test_pattern.h's picture on one screen layout, reads a
// key, paints phase 1 of it and reads another key. Exits 0 after the second key.
//   vga egamono ega   planar modes 12h, 0Fh, 10h (vga also sets palette 0 = 3, 15 = 0)
//   banked            mode 69h, four banks in the normal order
//   alternate         mode 6 with 0xBE at port 0x3DF: the alternate bank order
//   cga               mode 6: 640 x 200, two interleaved banks
//   hercules          the Hercules card programmed for 640 x 400 from B800
//   text mono         text modes 3 and 7, every character with a pattern attribute
#include "platform/pc.h"
#include "tests/programs/hercules_tables.h"
#include "tests/programs/test_pattern.h"

namespace {

enum class Layout { Vga, EgaMono, Ega, Banked, Alternate, Cga, Hercules, Text, Mono, Unknown };

bool Same(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

Layout ParseLayout(const char* name) {
  const struct {
    const char* name;
    Layout layout;
  } Names[] = {{"vga", Layout::Vga},       {"egamono", Layout::EgaMono}, {"ega", Layout::Ega},
               {"banked", Layout::Banked}, {"alternate", Layout::Alternate}, {"cga", Layout::Cga},
               {"hercules", Layout::Hercules}, {"text", Layout::Text}, {"mono", Layout::Mono}};
  for (const auto& n : Names)
    if (Same(name, n.name)) return n.layout;
  return Layout::Unknown;
}

void Enter(Layout layout) {
  switch (layout) {
    case Layout::Vga:
      BiosSetVideoMode(0x12);
      BiosSetPaletteRegister(0, 3);
      BiosSetPaletteRegister(15, 0);
      BiosSetBorderColour(7);
      break;
    case Layout::EgaMono: BiosSetVideoMode(0x0F); break;
    case Layout::Ega: BiosSetVideoMode(0x10); break;
    case Layout::Banked: BiosSetVideoMode(0x69); break;
    case Layout::Alternate:
      BiosSetVideoMode(0x06);
      OutB(0x3DF, 0xBE);
      break;
    case Layout::Cga: BiosSetVideoMode(0x06); break;
    case Layout::Hercules: LoadHerculesTable(HerculesGraphics); break;
    case Layout::Text: BiosSetVideoMode(0x03); break;
    case Layout::Mono: BiosSetVideoMode(0x07); break;
    case Layout::Unknown: break;
  }
}

void PaintPlanar(uint16_t lines, uint8_t phase) {
  for (uint8_t plane = 0; plane < 4; ++plane) {
    OutB(0x3C4, 2);
    OutB(0x3C5, static_cast<uint8_t>(1 << plane));
    for (uint16_t y = 0; y < lines; ++y)
      for (uint16_t c = 0; c < 80; ++c)
        FarPoke8(MakeFar(0xA000, static_cast<uint16_t>(y * 80 + c)), PatternByte(y, c, plane, phase));
  }
  OutB(0x3C5, 0x0F);
}

// Line y of a one-bit layout at B800: `banks` line phases, each bank `bankSize` apart,
// in the order `order` gives.
void PaintOneBit(uint16_t lines, uint8_t banks, const uint16_t* order, uint8_t phase) {
  for (uint16_t y = 0; y < lines; ++y) {
    uint16_t line = static_cast<uint16_t>(order[y % banks] + (y / banks) * 80);
    for (uint16_t c = 0; c < 80; ++c) FarPoke8(MakeFar(0xB800, static_cast<uint16_t>(line + c)), PatternByte(y, c, 0, phase));
  }
}

void PaintText(uint16_t segment, bool mono, uint8_t phase) {
  BiosSetCursorShape(0x20, 0x20);
  for (uint16_t row = 0; row < 25; ++row)
    for (uint16_t c = 0; c < 80; ++c) {
      FarPtr cell = MakeFar(segment, static_cast<uint16_t>(row * 160 + c * 2));
      FarPoke8(cell, PatternChar(row, c));
      FarPoke8(FarAdd(cell, 1), mono ? PatternMonoAttribute(row, c, phase) : PatternColourAttribute(row, c, phase));
    }
}

void Paint(Layout layout, uint8_t phase) {
  static const uint16_t Normal[4] = {0x0000, 0x2000, 0x4000, 0x6000};
  static const uint16_t Alternate[4] = {0x0000, 0x4000, 0x2000, 0x6000};
  static const uint16_t Interlaced[2] = {0x0000, 0x2000};
  switch (layout) {
    case Layout::Vga: PaintPlanar(480, phase); break;
    case Layout::EgaMono:
    case Layout::Ega: PaintPlanar(350, phase); break;
    case Layout::Banked:
    case Layout::Hercules: PaintOneBit(400, 4, Normal, phase); break;
    case Layout::Alternate: PaintOneBit(400, 4, Alternate, phase); break;
    case Layout::Cga: PaintOneBit(200, 2, Interlaced, phase); break;
    case Layout::Text: PaintText(0xB800, false, phase); break;
    case Layout::Mono: PaintText(0xB000, true, phase); break;
    case Layout::Unknown: break;
  }
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  Layout layout = argc > 1 ? ParseLayout(argv[1]) : Layout::Unknown;
  if (layout == Layout::Unknown) {
    ConsoleWrite("usage: draw_pattern vga|egamono|ega|banked|alternate|cga|hercules|text|mono\n");
    return 2;
  }
  Enter(layout);
  Paint(layout, 0);
  BiosReadKey();
  Paint(layout, 1);
  BiosReadKey();
  return 0;
}
