// setup's three font blocks for the tests and the fuzz targets: allocated on the current
// machine as a parent allocates them, filled with glyphs a test can tell apart or by
// ODAMI.FNT itself, and made the blocks setup draws with. No GoogleTest here: the fuzz
// harness uses it too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host_process.h"
#include "platform/host/machine.h"
#include "platform/libc/text.h"
#include "platform/pc.h"
#include "setup/raster/font_blocks.h"
#include "setup/raster/hangul_text.h"

namespace test {

// What the blocks hold. Neither is a real font: a real one has blank lines and glyphs.
enum class Glyphs : uint8_t {
  Visible,   // every line differs from the background in both polarities: any drawn cell shows
  Distinct,  // every glyph its own pattern, the blank glyph blank: any change of text shows
};

// The three blocks allocated on the current machine, not filled (for a test that
// writes glyphs of its own).
inline FontBuffers AllocateFontBlocks() {
  auto block = [](uint16_t bytes) {
    uint16_t segment = DosAllocate(static_cast<uint16_t>((bytes + 15) / 16));
    if (segment == 0) {
      std::fprintf(stderr, "test fonts: no memory for a %u-byte font block\n", unsigned{bytes});
      std::abort();
    }
    return MakeFar(segment, 0);
  };
  return {block(HangulBlockSize), block(LatinBlockSize), block(SpecialBlockSize)};
}

// The blocks allocated and filled with `glyphs`, as a parent holds them for setup.
inline FontBuffers FontBlocks(Glyphs glyphs) {
  FontBuffers blocks = AllocateFontBlocks();
  auto fill = [](FarPtr at, uint16_t bytes, auto pattern) {
    uint8_t* memory = &pc::Machine().memory[FarLinear(at)];
    for (uint16_t i = 0; i < bytes; ++i) memory[i] = pattern(i);
  };
  if (glyphs == Glyphs::Visible) {
    auto visible = [](uint16_t i) { return static_cast<uint8_t>(0x11 + (i * 29) % 0xDD); };
    fill(blocks.hangul, HangulBlockSize, visible);
    fill(blocks.latin, LatinBlockSize, visible);
    fill(blocks.special, SpecialBlockSize, visible);
  } else {
    fill(blocks.hangul, HangulBlockSize, [](uint16_t i) { return uint8_t(i * 13 + i / 32 * 7 + 5); });
    fill(blocks.latin, LatinBlockSize, [](uint16_t i) {
      uint16_t glyph = i / 16;
      bool blank = i >= LatinSetInBlock && (i - LatinSetInBlock) / 16 == 0;
      return blank ? uint8_t(0) : uint8_t(glyph * 29 + i % 16 * 3 + 1);
    });
    fill(blocks.special, SpecialBlockSize, [](uint16_t i) { return uint8_t(i * 7 + 3); });
  }
  return blocks;
}

// Makes `blocks` the ones setup draws with.
inline void UseFonts(const FontBuffers& blocks) {
  fontBuffers = blocks;
  SetupFontTables();
}

inline void LoadFonts(Glyphs glyphs) { UseFonts(FontBlocks(glyphs)); }

// The blocks' addresses as a parent passes them on a command line.
struct FontBlockTexts {
  char hangul[FarAddressTextSize], latin[FarAddressTextSize], special[FarAddressTextSize];
};
inline FontBlockTexts AddressTexts(const FontBuffers& blocks) {
  FontBlockTexts texts;
  FormatFarAddress(texts.hangul, blocks.hangul);
  FormatFarAddress(texts.latin, blocks.latin);
  FormatFarAddress(texts.special, blocks.special);
  return texts;
}

// The blocks as ODAMI.FNT (the program at `fontProgram`) fills them for a parent that
// asks for `setCode` ("HSEG00" is setup's own), ready to draw with; ODAMI.FNT's status.
inline int LoadProviderFonts(const std::string& fontProgram, const char* setCode) {
  FontBuffers blocks = AllocateFontBlocks();
  FontBlockTexts texts = AddressTexts(blocks);
  int status = pc::RunProgram(fontProgram, "ODAMI.FNT",
                              std::string(" ") + texts.hangul + " " + texts.latin + " " + texts.special + " " + setCode);
  UseFonts(blocks);
  return status;
}

}  // namespace test
