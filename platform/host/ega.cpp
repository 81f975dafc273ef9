#include "platform/host/ega.h"

#include <cstring>

#include "platform/host/machine.h"

namespace pc {

namespace {

constexpr uint8_t AttributeIndexMask = 0x1F;  // bit 5, palette address source, is not kept apart
constexpr uint32_t FrameHz = 70;              // the VGA's 400-line frames
// Input status 1 in the retrace: the display is blanked then too.
constexpr uint8_t RetraceStatus =
    static_cast<uint8_t>(InputStatus1::VerticalRetrace) | static_cast<uint8_t>(InputStatus1::DisplayDisabled);

// The BIOS's palettes: the sixteen standard colours, and mode 0Fh's monochrome set
// (bit 3 video, bit 4 intensity) with planes 0 (video) and 2 (intensity) enabled.
constexpr uint8_t DefaultPalette[EgaPaletteSize] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t MonochromePalette[EgaPaletteSize] = {0x00, 0x08, 0x00, 0x08, 0x18, 0x18, 0x00, 0x00,
                                                       0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t MonochromeGraphicsMode = 0x0F;
constexpr uint8_t MonochromePlanes = 0x05;
constexpr uint8_t PowerOnMode = 0x03;

constexpr bool Is(uint8_t index, SequencerRegister r) { return index == static_cast<uint8_t>(r); }
constexpr bool Is(uint8_t index, GraphicsRegister r) { return index == static_cast<uint8_t>(r); }
constexpr bool Is(uint8_t index, AttributeRegister r) { return index == static_cast<uint8_t>(r); }

uint8_t ReadAttribute(const EgaState& e) {
  uint8_t index = e.attributeIndex & AttributeIndexMask;
  if (index < EgaPaletteSize) return e.palette[index];
  if (Is(index, AttributeRegister::Overscan)) return e.border;
  if (Is(index, AttributeRegister::ColourPlaneEnable)) return e.colourPlaneEnable;
  return 0;
}

void WriteAttribute(EgaState& e, uint8_t value) {
  if (!e.attributeFlipFlop) {
    e.attributeIndex = value;
    e.attributeFlipFlop = 1;
    return;
  }
  e.attributeFlipFlop = 0;
  uint8_t index = e.attributeIndex & AttributeIndexMask;
  if (index < EgaPaletteSize) e.palette[index] = value & 0x3F;
  if (Is(index, AttributeRegister::Overscan)) e.border = value;
  if (Is(index, AttributeRegister::ColourPlaneEnable)) e.colourPlaneEnable = value & AllPlanes;
}

}  // namespace

uint8_t EgaRead(MachineState& m, uint16_t port) {
  EgaState& e = m.ega;
  switch (port) {
    case EgaSequencerIndexPort: return e.sequencerIndex;
    case EgaSequencerDataPort:
      return Is(e.sequencerIndex, SequencerRegister::MapMask) ? e.mapMask : e.sequencer[e.sequencerIndex & 7];
    case EgaGraphicsIndexPort: return e.graphicsIndex;
    case EgaGraphicsDataPort:
      return Is(e.graphicsIndex, GraphicsRegister::ReadMapSelect) ? e.readMap : e.graphics[e.graphicsIndex & 7];
    case EgaAttributePort: return e.attributeIndex;
    case EgaAttributeReadPort: return ReadAttribute(e);
    case EgaInputStatusPort:
      e.attributeFlipFlop = 0;
      return InVerticalRetrace(m, FrameHz) ? RetraceStatus : 0x00;
    default: return 0xFF;
  }
}

void EgaWrite(MachineState& m, uint16_t port, uint8_t value) {
  EgaState& e = m.ega;
  switch (port) {
    case EgaSequencerIndexPort: e.sequencerIndex = value; break;
    case EgaSequencerDataPort:
      if (Is(e.sequencerIndex, SequencerRegister::MapMask))
        e.mapMask = value & AllPlanes;
      else
        e.sequencer[e.sequencerIndex & 7] = value;
      break;
    case EgaGraphicsIndexPort: e.graphicsIndex = value; break;
    case EgaGraphicsDataPort:
      if (Is(e.graphicsIndex, GraphicsRegister::ReadMapSelect))
        e.readMap = value & 3;
      else
        e.graphics[e.graphicsIndex & 7] = value;
      break;
    case EgaAttributePort: WriteAttribute(e, value); break;
    default: break;
  }
}

void ResetEga(MachineState& m, uint8_t mode) {
  EgaState& e = m.ega;
  bool mono = mode == MonochromeGraphicsMode;
  e = EgaState{};
  e.mapMask = AllPlanes;
  std::memcpy(e.palette, mono ? MonochromePalette : DefaultPalette, sizeof e.palette);
  e.colourPlaneEnable = mono ? MonochromePlanes : AllPlanes;
}

void InitEga(MachineState& m) { ResetEga(m, PowerOnMode); }

void EgaColourRgb(uint8_t colour, uint8_t rgb[3]) {
  // Bits 2, 1, 0 are red, green and blue at two thirds; bits 5, 4, 3 add the last third.
  for (int channel = 0; channel < 3; ++channel) {
    int primary = 2 - channel;
    rgb[channel] = static_cast<uint8_t>(((colour >> primary) & 1) * 0xAA + ((colour >> (primary + 3)) & 1) * 0x55);
  }
}

}  // namespace pc
