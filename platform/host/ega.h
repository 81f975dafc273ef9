// The EGA/VGA registers that programs reach by port.
//   0x3C4/0x3C5  Sequencer index and data; index 2 Map Mask (bits 0-3: the planes a
//                CPU write to A000 reaches)
//   0x3CE/0x3CF  Graphics Controller index and data; index 4 Read Map Select (bits 0-1:
//                the plane a CPU read from A000 returns)
//   0x3C0        Attribute Controller, index and data through one flip-flop (reset by
//                reading 0x3DA): indexes 0-15 palette (6 bits, rgbRGB), 11h overscan
//                (border), 12h colour plane enable (bits 0-3); 0x3C1 reads the register
//                the index names
//   0x3DA        input status 1: bit 3 vertical retrace, bit 0 display disabled
// The other Sequencer and Graphics Controller indexes (0-7) are kept and read back but
// have no effect: the write modes, set/reset, logical operations and bit mask are not
// modelled, so every write stores the CPU's byte, as after a BIOS mode set.
#pragma once

#include <cstdint>

namespace pc {

enum class SequencerRegister : uint8_t { MapMask = 2 };
enum class GraphicsRegister : uint8_t { ReadMapSelect = 4 };
enum class AttributeRegister : uint8_t { Overscan = 0x11, ColourPlaneEnable = 0x12 };  // 0-15: the palette
enum class InputStatus1 : uint8_t { DisplayDisabled = 0x01, VerticalRetrace = 0x08 };

constexpr uint8_t EgaIndexedRegisters = 8;
constexpr uint8_t EgaPaletteSize = 16;
constexpr uint8_t AllPlanes = 0x0F;

struct EgaState {
  uint8_t mapMask;   // Sequencer 2: bit n, plane n takes CPU writes
  uint8_t readMap;   // Graphics Controller 4: the plane CPU reads return
  uint8_t sequencerIndex;
  uint8_t graphicsIndex;
  uint8_t sequencer[EgaIndexedRegisters];  // the other indexes, at index & 7
  uint8_t graphics[EgaIndexedRegisters];
  uint8_t attributeIndex;
  uint8_t attributeFlipFlop;  // 1: the next write to 0x3C0 is data, not an index
  uint8_t palette[EgaPaletteSize];
  uint8_t border;             // overscan colour
  uint8_t colourPlaneEnable;  // the planes that reach the palette
};

struct MachineState;

constexpr uint16_t EgaAttributePort = 0x3C0;
constexpr uint16_t EgaAttributeReadPort = 0x3C1;
constexpr uint16_t EgaSequencerIndexPort = 0x3C4;
constexpr uint16_t EgaSequencerDataPort = 0x3C5;
constexpr uint16_t EgaGraphicsIndexPort = 0x3CE;
constexpr uint16_t EgaGraphicsDataPort = 0x3CF;
constexpr uint16_t EgaInputStatusPort = 0x3DA;
constexpr uint16_t EgaPorts[] = {EgaAttributePort,      EgaAttributeReadPort, EgaSequencerIndexPort, EgaSequencerDataPort,
                                 EgaGraphicsIndexPort, EgaGraphicsDataPort,  EgaInputStatusPort};
uint8_t EgaRead(MachineState& m, uint16_t port);
void EgaWrite(MachineState& m, uint16_t port, uint8_t value);
// The BIOS mode set's register state: all planes written, plane 0 read, the default
// palette for the mode.
void ResetEga(MachineState& m, uint8_t mode);
// Power-on: the registers as the BIOS leaves them for text mode 3.
void InitEga(MachineState& m);

// An EGA colour (6 bits, rgbRGB) as 8-bit red, green and blue.
void EgaColourRgb(uint8_t colour, uint8_t rgb[3]);

}  // namespace pc
