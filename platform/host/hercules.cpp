#include "platform/host/hercules.h"

#include "platform/host/machine.h"

namespace pc {

namespace {

constexpr uint32_t FrameHz = 50;
constexpr uint8_t StatusRetrace = 0x81;  // bit 7 vertical retrace, bit 0 display enable off
constexpr uint32_t FirstPage = 0xB0000;
constexpr uint32_t SecondPage = 0xB8000;

// CRTC registers the picture is taken from.
enum Crtc : uint8_t { HorizontalDisplayed = 1, VerticalDisplayed = 6, MaxScanLine = 9, StartHigh = 12, StartLow = 13 };
// The 6845's index register has five bits, R6 seven and R9 five: the bits above them
// are not stored.
constexpr uint8_t IndexBits = 0x1F, VerticalDisplayedBits = 0x7F, MaxScanLineBits = 0x1F;

bool Has(uint8_t value, HerculesMode bit) { return (value & static_cast<uint8_t>(bit)) != 0; }
bool Has(uint8_t value, HerculesConfig bit) { return (value & static_cast<uint8_t>(bit)) != 0; }

}  // namespace

uint8_t HerculesRead(MachineState& m, uint16_t port) {
  HerculesState& h = m.hercules;
  switch (port) {
    case HerculesDataPort: return h.crtcIndex < HerculesCrtcRegisters ? h.crtc[h.crtcIndex] : 0xFF;
    case HerculesStatusPort: return InVerticalRetrace(m, FrameHz) ? StatusRetrace : 0x00;
    default: return 0xFF;
  }
}

void HerculesWrite(MachineState& m, uint16_t port, uint8_t value) {
  HerculesState& h = m.hercules;
  switch (port) {
    case HerculesIndexPort: h.crtcIndex = value & IndexBits; break;
    case HerculesDataPort:
      if (h.crtcIndex < HerculesCrtcRegisters) h.crtc[h.crtcIndex] = value;
      break;
    case HerculesModePort:
      h.mode = value;
      h.displayed = 1;
      break;
    case HerculesConfigPort: h.config = value; break;
    default: break;
  }
}

void InitHercules(MachineState& m) { m.hercules = HerculesState{}; }

HerculesPicture HerculesGeometry(const MachineState& m) {
  const HerculesState& h = m.hercules;
  HerculesPicture p{};
  // The graphics bit takes effect only when the configuration switch allows graphics.
  p.graphics = Has(h.mode, HerculesMode::Graphics) && Has(h.config, HerculesConfig::AllowGraphics);
  p.pictureOn = Has(h.mode, HerculesMode::PictureOn);
  bool second = Has(h.mode, HerculesMode::ShowSecondPage) && Has(h.config, HerculesConfig::SecondPage);
  p.base = second ? SecondPage : FirstPage;
  p.startBytes = static_cast<uint16_t>((h.crtc[StartHigh] << 8 | h.crtc[StartLow]) * 2);
  p.columns = h.crtc[HorizontalDisplayed];
  p.rows = h.crtc[VerticalDisplayed] & VerticalDisplayedBits;
  p.scanLines = static_cast<uint16_t>((h.crtc[MaxScanLine] & MaxScanLineBits) + 1);
  return p;
}

}  // namespace pc
