// BIOS video services (INT 10h) of the emulated PC.
#include <cstring>

#include "platform/host/adapter_switch.h"
#include "platform/host/display_modes.h"
#include "platform/host/ega.h"
#include "platform/host/machine.h"
#include "platform/pc.h"

namespace {

using namespace bios_data;
using pc::BiosByte;
using pc::Machine;
using pc::SetBiosWord;

constexpr uint8_t KeepMemory = 0x80;  // mode number bit 7: do not clear video memory
constexpr uint32_t TextRegionBytes = 0x8000;
constexpr uint16_t MonochromeCrtcPort = 0x3B4, ColourCrtcPort = 0x3D4;

// The BIOS data area's video fields for a mode: 80 columns of 25 rows of 16 scan lines,
// page 0 with the cursor home on every page, the mode's cursor shape and CRTC port.
void SetModeData(pc::MachineState& m, const pc::DisplayMode& mode, bool kept) {
  bool text = mode.layout == pc::DisplayLayout::Text;
  BiosByte(m, VideoMode) = mode.number;
  SetBiosWord(m, TextColumns, 80);
  SetBiosWord(m, PageBytes, text ? 0x1000 : static_cast<uint16_t>(mode.width / 8 * mode.height & 0xFFFF));
  SetBiosWord(m, PageOffset, 0);
  std::memset(&BiosByte(m, CursorPositions), 0, CursorPositionBytes);
  BiosByte(m, CursorEndLine) = mode.monochrome && text ? 0x0C : 0x07;
  BiosByte(m, CursorStartLine) = mode.monochrome && text ? 0x0B : 0x06;
  BiosByte(m, ActivePage) = 0;
  SetBiosWord(m, CrtcPort, mode.base == 0xB0000 ? MonochromeCrtcPort : ColourCrtcPort);
  BiosByte(m, LastTextRow) = 24;
  SetBiosWord(m, CharacterHeight, 16);
  uint8_t& options = BiosByte(m, VideoOptions);
  options = static_cast<uint8_t>(kept ? options | MemoryKept : options & ~MemoryKept);
}

void ClearVideoMemory(pc::MachineState& m, const pc::DisplayMode& mode) {
  switch (mode.layout) {
    case pc::DisplayLayout::Planar:
      // The colour text screen lives in the same VGA memory, which the mode set clears.
      std::memset(m.planes, 0, sizeof m.planes);
      std::memset(&m.memory[0xB8000], 0, TextRegionBytes);
      break;
    case pc::DisplayLayout::Text:
      for (uint32_t i = 0; i < TextRegionBytes; i += 2) {
        m.memory[mode.base + i] = ' ';
        m.memory[mode.base + i + 1] = 0x07;
      }
      break;
    default: std::memset(&m.memory[mode.base], 0, TextRegionBytes); break;
  }
}

bool InTextMode(const pc::MachineState& m) {
  pc::Display d = pc::CurrentDisplay(m);
  return d.layout == pc::DisplayLayout::Text;
}

}  // namespace

namespace pc {

bool SetVideoMode(MachineState& m, uint8_t mode) {
  const DisplayMode* entry = FindDisplayMode(mode & ~KeepMemory);
  if (entry == nullptr) return false;  // a mode this BIOS does not know changes nothing
  bool kept = (mode & KeepMemory) != 0;
  SetModeData(m, *entry, kept);
  ResetEga(m, entry->number);
  ClearAdapterSwitch(m);
  m.hercules.displayed = 0;
  if (!kept) ClearVideoMemory(m, *entry);
  return true;
}

}  // namespace pc

void BiosSetVideoMode(uint8_t mode) { pc::SetVideoMode(Machine(), mode); }

uint8_t BiosGetVideoMode() { return BiosByte(Machine(), VideoMode); }

void BiosSetCursorShape(uint8_t startLine, uint8_t endLine) {
  BiosByte(Machine(), CursorEndLine) = endLine;
  BiosByte(Machine(), CursorStartLine) = startLine;
}

void BiosSetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  BiosByte(Machine(), CursorPosition(page)) = column;
  BiosByte(Machine(), CursorPosition(page) + 1) = row;
}

void BiosScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right) {
  pc::MachineState& m = Machine();
  if (!InTextMode(m)) return;
  // The BIOS brings a window that reaches past the screen back onto it: 80 columns,
  // and the rows that LastTextRow counts (43 or 50 after a smaller font is loaded).
  uint8_t lastRow = BiosByte(m, LastTextRow);
  if (right > 79) right = 79;
  if (bottom > lastRow) bottom = lastRow;
  if (left > right || top > bottom) return;
  uint32_t base = pc::CurrentDisplay(m).base;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  for (int row = top; row <= bottom; ++row) {
    int from = row + lines;
    for (int col = left; col <= right; ++col) {
      uint32_t to = base + static_cast<uint32_t>(row * 160 + col * 2);
      if (from <= bottom) {
        uint32_t src = base + static_cast<uint32_t>(from * 160 + col * 2);
        m.memory[to] = m.memory[src];
        m.memory[to + 1] = m.memory[src + 1];
      } else {
        m.memory[to] = ' ';
        m.memory[to + 1] = attribute;
      }
    }
  }
}

void BiosSetPaletteRegister(uint8_t reg, uint8_t colour) { Machine().ega.palette[reg & 15] = colour & 0x3F; }

void BiosSetBorderColour(uint8_t colour) { Machine().ega.border = colour; }
