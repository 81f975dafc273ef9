// The EGA/VGA registers that programs reach by port.
//   0x3C4/0x3C5  Sequencer index and data; index 2 Map Mask (bits 0-3: the planes a
//                CPU write to A000 reaches)
//   0x3CE/0x3CF  Graphics Controller index and data; index 4 Read Map Select (the plane
//                a CPU read from A000 returns)
//   0x3C0        Attribute Controller, index and data through one flip-flop (reset by
//                reading 0x3DA): indexes 0-15 palette, 11h overscan (border), 12h colour
//                plane enable
//   0x3DA        input status 1: bit 3 vertical retrace, bit 0 display disabled
// The Graphics Controller's write modes, set/reset, logical operations and bit mask are
// not modelled: every write stores the CPU's byte, as after a BIOS mode set.
#pragma once

#include <cstdint>

namespace pc {

struct MachineState;

uint8_t EgaRead(MachineState& m, uint16_t port);
void EgaWrite(MachineState& m, uint16_t port, uint8_t value);
// The BIOS mode set's register state: all planes written, plane 0 read, the default
// palette for the mode.
void ResetEga(MachineState& m, uint8_t mode);

// An EGA colour (6 bits, rgbRGB) as 8-bit red, green and blue.
void EgaColourRgb(uint8_t colour, uint8_t rgb[3]);

}  // namespace pc
