#include "platform/host/display_modes.h"

#include <algorithm>

#include "platform/host/adapter_switch.h"
#include "platform/host/machine.h"

namespace pc {

namespace {

constexpr uint32_t Colour = 0xB8000;
constexpr uint32_t Mono = 0xB0000;
constexpr uint8_t CgaHighResolution = 0x06;

// 0x69, 0x61, 0x74, 0x16, 0x09 and 0x40 are the vendor BIOS modes of 640 x 400 adapters;
// all of them use the same four-bank layout.
constexpr DisplayMode Modes[] = {
    {0x02, DisplayLayout::Text, 640, 400, Colour, false},
    {0x03, DisplayLayout::Text, 640, 400, Colour, false},
    {0x06, DisplayLayout::Interlaced, 640, 200, Colour, true},
    {0x07, DisplayLayout::Text, 640, 400, Mono, true},
    {0x0F, DisplayLayout::Planar, 640, 350, PlanarWindow, true},
    {0x10, DisplayLayout::Planar, 640, 350, PlanarWindow, false},
    {0x12, DisplayLayout::Planar, 640, 480, PlanarWindow, false},
    {0x69, DisplayLayout::Banked, 640, 400, Colour, true},
    {0x61, DisplayLayout::Banked, 640, 400, Colour, true},
    {0x74, DisplayLayout::Banked, 640, 400, Colour, true},
    {0x16, DisplayLayout::Banked, 640, 400, Colour, true},
    {0x09, DisplayLayout::Banked, 640, 400, Colour, true},
    {0x40, DisplayLayout::Banked, 640, 400, Colour, true},
};

// Bounds for a picture made from Hercules registers, whatever was written to them.
constexpr uint16_t MaxWidth = 1024;
constexpr uint16_t MaxHeight = 1024;

Display FromHercules(const MachineState& m) {
  HerculesPicture p = HerculesGeometry(m);
  Display d{};
  d.monochrome = true;
  d.pictureOn = p.pictureOn;
  d.base = p.base;
  d.startBytes = p.startBytes;
  if (p.graphics) {
    d.layout = DisplayLayout::Hercules;
    d.scanLines = p.scanLines;
    d.rowBytes = static_cast<uint16_t>(p.columns * 2);
    d.width = static_cast<uint16_t>(std::min<uint32_t>(p.columns * 16u, MaxWidth));
    d.height = static_cast<uint16_t>(std::min<uint32_t>(uint32_t(p.rows) * p.scanLines, MaxHeight));
  } else {
    d.layout = DisplayLayout::Text;
    d.columns = std::min<uint16_t>(p.columns, MaxWidth / 8);
    d.rows = std::min<uint16_t>(p.rows, MaxHeight / 16);
    d.width = static_cast<uint16_t>(d.columns * 8);
    d.height = static_cast<uint16_t>(d.rows * 16);
  }
  if (d.width == 0 || d.height == 0) {  // registers not set up: a dark screen
    d.width = 640;
    d.height = 400;
    d.pictureOn = false;
  }
  return d;
}

}  // namespace

const DisplayMode* FindDisplayMode(uint8_t number) {
  for (const DisplayMode& mode : Modes)
    if (mode.number == number) return &mode;
  return nullptr;
}

Display CurrentDisplay(const MachineState& m) {
  if (m.hercules.displayed) return FromHercules(m);
  const DisplayMode* mode = FindDisplayMode(BiosByte(m, bios_data::VideoMode));
  if (mode == nullptr) mode = FindDisplayMode(3);
  Display d{};
  d.layout = mode->layout;
  d.width = mode->width;
  d.height = mode->height;
  d.base = mode->base;
  d.monochrome = mode->monochrome;
  d.pictureOn = true;
  d.columns = 80;
  d.rows = 25;
  if (mode->number == CgaHighResolution && m.adapterSwitch == AlternateBanksSwitch) {
    d.layout = DisplayLayout::Banked;
    d.height = 400;
    d.bankOrder = BankOrder::Alternate;
  }
  return d;
}

}  // namespace pc
