#include "johab_utf8.h"

#include <cstdint>
#include <unordered_map>

#include "setup/raster/johab.h"

namespace ocnf {

namespace {

void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | c >> 6);
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | c >> 12);
    *out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr uint16_t MsSignGlyph = 0xD4A8;
constexpr char32_t MsSign = 0x33B3, Replacement = 0xFFFD;

// The syllable of every Johab code, from the same rule that encodes setup's texts.
const std::unordered_map<uint16_t, char32_t>& Syllables() {
  static const std::unordered_map<uint16_t, char32_t> map = [] {
    std::unordered_map<uint16_t, char32_t> m;
    for (char32_t s = 0xAC00; s <= 0xD7A3; ++s) m.emplace(johab::SyllableCode(s), s);
    return m;
  }();
  return map;
}

}  // namespace

std::string JohabToUtf8(std::string_view johab) {
  std::string out;
  for (size_t i = 0; i < johab.size(); ++i) {
    auto first = static_cast<uint8_t>(johab[i]);
    if (first < 0x80) {
      out += static_cast<char>(first);
      continue;
    }
    if (i + 1 == johab.size()) {
      AppendUtf8(&out, Replacement);
      break;
    }
    auto code = static_cast<uint16_t>(first << 8 | static_cast<uint8_t>(johab[++i]));
    auto found = Syllables().find(code);
    AppendUtf8(&out, found != Syllables().end() ? found->second : code == MsSignGlyph ? MsSign : Replacement);
  }
  return out;
}

}  // namespace ocnf
