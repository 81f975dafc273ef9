// Korean text is written as UTF-8 in the sources and stored in Johab, the two-byte
// combination code the renderer decodes: converted at compile time.
//   constexpr JohabText title = ToJohab(u8"모 뎀");   // title.text, title.length
#pragma once

#include <cstddef>
#include <cstdint>

template <size_t N>
struct JohabText {
  char text[N] = {};   // the Johab bytes, NUL-terminated, zero-filled to N
  uint16_t length = 0;  // bytes before the terminator
};

namespace johab {

// Field values of the Johab code for the modern vowels and finals, by their position
// in the Unicode syllable order; initial consonants are simply index + 2.
constexpr uint8_t VowelField[21] = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                    18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
constexpr uint8_t FinalField(unsigned t) { return static_cast<uint8_t>(t == 0 ? 1 : t <= 16 ? t + 1 : t + 2); }

// The Johab code of a precomposed Hangul syllable U+AC00..U+D7A3.
constexpr uint16_t SyllableCode(char32_t syllable) {
  unsigned s = static_cast<unsigned>(syllable - 0xAC00);
  unsigned initial = s / 588, vowel = s % 588 / 28, final = s % 28;
  return static_cast<uint16_t>(0x8000 | (initial + 2) << 10 | VowelField[vowel] << 5 | FinalField(final));
}

// Not defined: reaching it in a constant expression stops the build.
void OnlyAsciiAndHangulSyllablesConvertToJohab();

}  // namespace johab

template <size_t N>
constexpr JohabText<N> ToJohab(const char8_t (&utf8)[N]) {
  JohabText<N> out;
  size_t o = 0;
  for (size_t i = 0; i + 1 < N;) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.text[o++] = static_cast<char>(c);
      ++i;
      continue;
    }
    if ((c & 0xF0) != 0xE0 || i + 3 >= N) johab::OnlyAsciiAndHangulSyllablesConvertToJohab();
    char32_t cp = (c & 0x0F) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6 |
                  (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
    if (cp < 0xAC00 || cp > 0xD7A3) johab::OnlyAsciiAndHangulSyllablesConvertToJohab();
    uint16_t code = johab::SyllableCode(cp);
    out.text[o++] = static_cast<char>(code >> 8);
    out.text[o++] = static_cast<char>(code & 0xFF);
    i += 3;
  }
  out.length = static_cast<uint16_t>(o);
  return out;
}
