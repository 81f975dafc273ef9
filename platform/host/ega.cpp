#include "platform/host/ega.h"

#include <cstring>

#include "platform/host/machine.h"

namespace pc {

namespace {

constexpr uint16_t AttributePort = 0x3C0;
constexpr uint16_t AttributeReadPort = 0x3C1;
constexpr uint16_t SequencerIndex = 0x3C4;
constexpr uint16_t SequencerData = 0x3C5;
constexpr uint16_t GraphicsIndex = 0x3CE;
constexpr uint16_t GraphicsData = 0x3CF;
constexpr uint16_t InputStatus = 0x3DA;

constexpr uint8_t MapMaskRegister = 2;
constexpr uint8_t ReadMapRegister = 4;
constexpr uint8_t OverscanRegister = 0x11;
constexpr uint8_t PlaneEnableRegister = 0x12;

// The BIOS's palettes: the sixteen standard colours, and mode 0Fh's monochrome set
// (bit 3 video, bit 4 intensity) with planes 0 (video) and 2 (intensity) enabled.
constexpr uint8_t DefaultPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                        0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t MonochromePalette[16] = {0x00, 0x08, 0x00, 0x08, 0x18, 0x18, 0x00, 0x00,
                                           0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t MonochromeGraphicsMode = 0x0F;

uint8_t ReadAttribute(MachineState& m) {
  uint8_t index = m.attributeIndex & 0x1F;
  if (index < 16) return m.palette[index];
  if (index == OverscanRegister) return m.border;
  if (index == PlaneEnableRegister) return m.colourPlaneEnable;
  return 0;
}

void WriteAttribute(MachineState& m, uint8_t value) {
  if (!m.attributeFlipFlop) {
    m.attributeIndex = value;
    m.attributeFlipFlop = 1;
    return;
  }
  m.attributeFlipFlop = 0;
  uint8_t index = m.attributeIndex & 0x1F;
  if (index < 16) m.palette[index] = value & 0x3F;
  if (index == OverscanRegister) m.border = value;
  if (index == PlaneEnableRegister) m.colourPlaneEnable = value & 0x0F;
}

}  // namespace

uint8_t EgaRead(MachineState& m, uint16_t port) {
  switch (port) {
    case SequencerIndex: return m.sequencerIndex;
    case SequencerData:
      return m.sequencerIndex == MapMaskRegister ? m.mapMask : m.sequencerOther[m.sequencerIndex & 7];
    case GraphicsIndex: return m.graphicsIndex;
    case GraphicsData:
      return m.graphicsIndex == ReadMapRegister ? m.readMap : m.graphicsOther[m.graphicsIndex & 7];
    case AttributePort: return m.attributeIndex;
    case AttributeReadPort: return ReadAttribute(m);
    case InputStatus: {
      m.attributeFlipFlop = 0;
      // Vertical retrace for the last 1/16 of each 70 Hz frame, so that waits end.
      uint64_t frame = m.clock.cpuSpeed / 70;
      bool retrace = frame == 0 || m.virtualCycles % frame >= frame - frame / 16;
      return static_cast<uint8_t>(retrace ? 0x09 : 0x00);
    }
    default: return 0xFF;
  }
}

void EgaWrite(MachineState& m, uint16_t port, uint8_t value) {
  switch (port) {
    case SequencerIndex: m.sequencerIndex = value; break;
    case SequencerData:
      if (m.sequencerIndex == MapMaskRegister)
        m.mapMask = value & 0x0F;
      else
        m.sequencerOther[m.sequencerIndex & 7] = value;
      break;
    case GraphicsIndex: m.graphicsIndex = value; break;
    case GraphicsData:
      if (m.graphicsIndex == ReadMapRegister)
        m.readMap = value & 3;
      else
        m.graphicsOther[m.graphicsIndex & 7] = value;
      break;
    case AttributePort: WriteAttribute(m, value); break;
    default: break;
  }
}

void ResetEga(MachineState& m, uint8_t mode) {
  m.mapMask = 0x0F;
  m.readMap = 0;
  m.sequencerIndex = m.graphicsIndex = m.attributeIndex = m.attributeFlipFlop = 0;
  std::memset(m.sequencerOther, 0, sizeof m.sequencerOther);
  std::memset(m.graphicsOther, 0, sizeof m.graphicsOther);
  bool mono = mode == MonochromeGraphicsMode;
  std::memcpy(m.palette, mono ? MonochromePalette : DefaultPalette, sizeof m.palette);
  m.colourPlaneEnable = mono ? 0x05 : 0x0F;
  m.border = 0;
}

void EgaColourRgb(uint8_t colour, uint8_t rgb[3]) {
  // Bits 2, 1, 0 are red, green and blue at two thirds; bits 5, 4, 3 add the last third.
  for (int channel = 0; channel < 3; ++channel) {
    int primary = 2 - channel;
    rgb[channel] = static_cast<uint8_t>(((colour >> primary) & 1) * 0xAA + ((colour >> (primary + 3)) & 1) * 0x55);
  }
}

}  // namespace pc
