#include "platform/host/text_font_stand_in.h"

#include <array>

namespace pc {

namespace {

using Glyph = std::array<uint8_t, 16>;

constexpr Glyph Rows(uint8_t even, uint8_t odd, int from = 0, int to = 16) {
  Glyph g{};
  for (int line = from; line < to; ++line) g[line] = (line & 1) ? odd : even;
  return g;
}

constexpr Glyph Outline() {
  Glyph g{};
  g[3] = g[12] = 0x7E;
  for (int line = 4; line < 12; ++line) g[line] = 0x42;
  return g;
}

constexpr std::array<Glyph, 256> MakeGlyphs() {
  std::array<Glyph, 256> glyphs{};
  for (int code = 0; code < 256; ++code) glyphs[code] = Outline();
  glyphs[0x00] = glyphs[0x20] = glyphs[0xFF] = Glyph{};
  glyphs[0xB0] = Rows(0x88, 0x22);  // light shade
  glyphs[0xB1] = Rows(0xAA, 0x55);  // medium shade
  glyphs[0xB2] = Rows(0xEE, 0xBB);  // dark shade
  glyphs[0xDB] = Rows(0xFF, 0xFF);  // full block
  glyphs[0xDC] = Rows(0xFF, 0xFF, 8, 16);  // lower half
  glyphs[0xDD] = Rows(0xF0, 0xF0);  // left half
  glyphs[0xDE] = Rows(0x0F, 0x0F);  // right half
  glyphs[0xDF] = Rows(0xFF, 0xFF, 0, 8);  // upper half
  return glyphs;
}

constexpr std::array<Glyph, 256> Glyphs = MakeGlyphs();

}  // namespace

const uint8_t* StandInGlyph(uint8_t code) { return Glyphs[code].data(); }

}  // namespace pc
