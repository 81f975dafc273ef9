// The BIOS video modes this PC knows, and the picture the adapters show now.
#pragma once

#include <cstdint>

namespace pc {

struct MachineState;

enum class DisplayLayout : uint8_t {
  Text,       // 80 x 25 cells of character and attribute
  Planar,     // EGA/VGA: four planes at A000, 80 bytes a line
  Banked,     // 640 x 400, one bit a pixel, four 8 KB banks at B800 (line y in bank y & 3)
  Interlaced, // CGA 640 x 200, one bit a pixel, even lines at B800:0000, odd at B800:2000
  Hercules,   // taken from the Hercules card's registers
};

// Which bank holds each line phase (y & 3) of the banked layout.
enum class BankOrder : uint8_t { Normal, Alternate };
constexpr uint16_t BankBase[2][4] = {{0x0000, 0x2000, 0x4000, 0x6000}, {0x0000, 0x4000, 0x2000, 0x6000}};

struct DisplayMode {
  uint8_t number;
  DisplayLayout layout;
  uint16_t width;  // pixels (text: cells of 8 x 16)
  uint16_t height;
  uint32_t base;   // linear address of the memory shown
  bool monochrome;
};

// The mode's entry, or null for a mode the BIOS does not know.
const DisplayMode* FindDisplayMode(uint8_t number);

// INT 10h 00h: the mode's BIOS data, registers and palette, and its video memory cleared
// (unless bit 7 of `mode` is set). False, changing nothing, for an unknown mode.
bool SetVideoMode(MachineState& m, uint8_t mode);

// What the screen shows now: the BIOS mode (with the adapter switch, adapter_switch.h), or
// the Hercules card when a program has programmed it since the last mode set.
struct Display {
  DisplayLayout layout;
  uint16_t width;
  uint16_t height;
  uint32_t base;
  bool monochrome;
  BankOrder bankOrder;
  bool pictureOn;
  // Text
  uint16_t columns;
  uint16_t rows;
  // Hercules graphics: scan lines a row and bytes a row
  uint16_t scanLines;
  uint16_t rowBytes;
  uint16_t startBytes;
};
Display CurrentDisplay(const MachineState& m);

}  // namespace pc
