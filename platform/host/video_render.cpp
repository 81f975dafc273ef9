#include "platform/host/video_render.h"

#include <algorithm>

#include "platform/host/display_modes.h"
#include "platform/host/ega.h"
#include "platform/host/machine.h"

namespace pc {

namespace {

constexpr uint8_t Lit[3] = {0xFF, 0xFF, 0xFF};
constexpr uint8_t Dark[3] = {0x00, 0x00, 0x00};
constexpr uint8_t MonoNormal = 0xAA;
constexpr uint8_t MonoBright = 0xFF;
constexpr uint16_t BytesPerLine = 80;
constexpr uint8_t CursorHidden = 0x20;  // cursor start line bit 5
constexpr uint32_t HerculesPageMask = 0x7FFF;

void Put(uint8_t* p, const uint8_t rgb[3]) {
  p[0] = rgb[0];
  p[1] = rgb[1];
  p[2] = rgb[2];
}

// One line of one-bit pixels, the most significant bit leftmost.
void OneBitLine(const MachineState& m, uint32_t lineAddress, uint16_t width, uint8_t* out, uint32_t wrapMask,
                uint32_t pageBase) {
  for (uint16_t x = 0; x < width; x += 8) {
    uint32_t at = pageBase + ((lineAddress - pageBase + x / 8) & wrapMask);
    uint8_t bits = m.memory[at & (MemorySize - 1)];
    for (int b = 0; b < 8 && x + b < width; ++b, out += 3) Put(out, (bits & (0x80 >> b)) ? Lit : Dark);
  }
}

void RenderPlanar(const MachineState& m, const Display& d, Frame& f) {
  uint8_t colours[16][3];
  for (int i = 0; i < 16; ++i) {
    uint8_t c = m.ega.palette[i];
    if (d.monochrome) {
      uint8_t v = static_cast<uint8_t>(((c & 0x08) ? MonoNormal : 0) + ((c & 0x10) ? MonoBright - MonoNormal : 0));
      colours[i][0] = colours[i][1] = colours[i][2] = v;
    } else {
      EgaColourRgb(c, colours[i]);
    }
  }
  uint8_t* out = f.rgb.data();
  for (uint32_t y = 0; y < d.height; ++y) {
    for (uint32_t column = 0; column < d.width / 8u; ++column) {
      uint32_t at = y * BytesPerLine + column;
      uint8_t p0 = m.planes[0][at], p1 = m.planes[1][at], p2 = m.planes[2][at], p3 = m.planes[3][at];
      for (int b = 7; b >= 0; --b, out += 3) {
        int index = ((p0 >> b) & 1) | ((p1 >> b) & 1) << 1 | ((p2 >> b) & 1) << 2 | ((p3 >> b) & 1) << 3;
        Put(out, colours[index & m.ega.colourPlaneEnable]);
      }
    }
  }
}

// Monochrome attributes: 0x70 reverse, 0x00/0x08/0x80/0x88 nothing shown, foreground 1
// underlined, bit 3 bright; everything else light on dark.
struct CellColours {
  uint8_t foreground[3];
  uint8_t background[3];
  bool underline;
};

CellColours MonoCell(uint8_t attribute) {
  CellColours c{};
  uint8_t fg = attribute & 7, bg = (attribute >> 4) & 7;
  uint8_t ink = (attribute & 0x08) ? MonoBright : MonoNormal;
  if (bg == 7 && fg == 0) {
    std::fill_n(c.background, 3, MonoNormal);
  } else if ((attribute & 0x77) != 0) {
    std::fill_n(c.foreground, 3, ink);
    c.underline = fg == 1 && bg == 0;
  }
  return c;
}

CellColours ColourCell(const MachineState& m, uint8_t attribute) {
  CellColours c{};
  EgaColourRgb(m.ega.palette[attribute & 15], c.foreground);
  EgaColourRgb(m.ega.palette[(attribute >> 4) & 7], c.background);  // bit 7 blinks
  return c;
}

void RenderText(const MachineState& m, const Display& d, Frame& f) {
  uint8_t cursorStart = BiosByte(m, bios_data::CursorStartLine);
  uint8_t cursorEnd = BiosByte(m, bios_data::CursorEndLine);
  if (d.layout == DisplayLayout::Text && m.hercules.displayed) {
    cursorStart = m.hercules.crtc[10];
    cursorEnd = m.hercules.crtc[11];
  }
  bool cursorShown = !(cursorStart & CursorHidden) && (cursorStart & 0x1F) <= (cursorEnd & 0x1F);
  uint8_t cursorColumn = BiosByte(m, bios_data::CursorPosition(0));
  uint8_t cursorRow = BiosByte(m, bios_data::CursorPosition(0) + 1);
  for (uint16_t row = 0; row < d.rows; ++row) {
    for (uint16_t column = 0; column < d.columns; ++column) {
      uint32_t at = d.base + ((d.startBytes + (row * d.columns + column) * 2u) & HerculesPageMask);
      uint8_t code = m.memory[at], attribute = m.memory[at + 1];
      CellColours c = d.monochrome ? MonoCell(attribute) : ColourCell(m, attribute);
      const uint8_t* glyph = TextGlyph(code);
      bool cursorHere = cursorShown && row == cursorRow && column == cursorColumn;
      for (int line = 0; line < 16; ++line) {
        uint8_t bits = glyph[line];
        if (c.underline && line == 14) bits = 0xFF;
        if (cursorHere && line >= (cursorStart & 0x1F) && line <= (cursorEnd & 0x1F)) bits = 0xFF;
        uint8_t* out = f.rgb.data() + ((static_cast<size_t>(row) * 16 + line) * f.width + column * 8u) * 3;
        for (int b = 0; b < 8; ++b, out += 3) Put(out, (bits & (0x80 >> b)) ? c.foreground : c.background);
      }
    }
  }
}

}  // namespace

void RenderFrame(const MachineState& m, Frame& f) {
  Display d = CurrentDisplay(m);
  f.width = d.width;
  f.height = d.height;
  f.rgb.assign(static_cast<size_t>(d.width) * d.height * 3, 0);
  if (!d.pictureOn) return;
  size_t stride = static_cast<size_t>(d.width) * 3;
  switch (d.layout) {
    case DisplayLayout::Text: RenderText(m, d, f); break;
    case DisplayLayout::Planar: RenderPlanar(m, d, f); break;
    case DisplayLayout::Banked: {
      const uint16_t* banks = BankBase[static_cast<int>(d.bankOrder)];
      for (uint32_t y = 0; y < d.height; ++y)
        OneBitLine(m, d.base + banks[y & 3] + (y >> 2) * BytesPerLine, d.width, &f.rgb[y * stride], 0xFFFFFFFF, 0);
      break;
    }
    case DisplayLayout::Interlaced:
      for (uint32_t y = 0; y < d.height; ++y)
        OneBitLine(m, d.base + (y & 1) * 0x2000 + (y >> 1) * BytesPerLine, d.width, &f.rgb[y * stride], 0xFFFFFFFF,
                   0);
      break;
    case DisplayLayout::Hercules:
      for (uint32_t y = 0; y < d.height; ++y) {
        uint32_t line = (y % d.scanLines) * 0x2000 + (y / d.scanLines) * d.rowBytes + d.startBytes;
        OneBitLine(m, d.base + (line & HerculesPageMask), d.width, &f.rgb[y * stride], HerculesPageMask, d.base);
      }
      break;
  }
}

}  // namespace pc
