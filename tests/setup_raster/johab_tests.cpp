#include "setup/raster/johab.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>

namespace {

// Converted while compiling: a text that does not convert stops the build, and the
// converter is never linked into a program.
constexpr auto Save = ToJohab(u8" 저장    하기");
static_assert(Save.length == 13);
static_assert(Save.text[1] == '\xB8' && Save.text[2] == '\xE1');

struct Known {
  char8_t syllable[4];  // one syllable in UTF-8
  uint16_t code;
};

// Codes from published Johab tables: the first syllables, both ends of the initial,
// vowel and final ranges, and the last syllable.
constexpr Known KnownCodes[] = {
    {u8"가", 0x8861}, {u8"각", 0x8862}, {u8"과", 0x89C1}, {u8"놔", 0x91C1}, {u8"군", 0x8A85},
    {u8"글", 0x8B69}, {u8"뎀", 0x9551}, {u8"똠", 0x99B1}, {u8"모", 0xA1A1}, {u8"쀍", 0xAACA},
    {u8"아", 0xB461}, {u8"카", 0xC461}, {u8"캉", 0xC477}, {u8"한", 0xD065}, {u8"힣", 0xD3BD},
};

constexpr auto Converted = [] {
  std::array<JohabText<4>, std::size(KnownCodes)> out;
  for (size_t i = 0; i < out.size(); ++i) out[i] = ToJohab(KnownCodes[i].syllable);
  return out;
}();

TEST(ToJohab, GivesTheKnownCodesOfSyllables) {
  for (size_t i = 0; i < Converted.size(); ++i) {
    EXPECT_EQ(Converted[i].length, 2);
    EXPECT_EQ(uint8_t(Converted[i].text[0]) << 8 | uint8_t(Converted[i].text[1]), KnownCodes[i].code)
        << reinterpret_cast<const char*>(KnownCodes[i].syllable);
  }
}

TEST(ToJohab, KeepsAsciiAndWritesSyllablesLeadByteFirst) {
  constexpr auto text = ToJohab(u8"A가 %s각");
  static_assert(text.length == 8);
  EXPECT_EQ(std::string(text.text, text.length), std::string("A\x88\x61 %s\x88\x62"));
  EXPECT_EQ(text.text[8], '\0');
  static_assert(ToJohab(u8"").length == 0);
}

}  // namespace
