// Korean texts of the menus and editors, stored in Johab at their exact sizes, and
// labels placed in the slots of label tables (setup/ui/label_table.h).
//   DrawText(x, y, u8"모 뎀"_johab);
//   labels::Place(slot, u8" 하나");
#pragma once

#include <cstddef>
#include <cstdint>

#include "setup/raster/johab.h"
#include "setup/ui/label_table.h"

template <size_t N>
struct Utf8Literal {
  char8_t bytes[N] = {};
  constexpr Utf8Literal(const char8_t (&utf8)[N]) {
    for (size_t i = 0; i < N; ++i) bytes[i] = utf8[i];
  }
};

template <size_t N>
struct ExactText {
  char text[N];
};

// ToJohab's result cut to its length, so a literal costs only its Johab bytes.
template <Utf8Literal S>
constexpr auto ExactJohab() {
  constexpr JohabText converted = ToJohab(S.bytes);
  ExactText<converted.length + 1> out{};
  for (size_t i = 0; i < converted.length; ++i) out.text[i] = converted.text[i];
  return out;
}

template <Utf8Literal S>
inline constexpr auto StoredJohab = ExactJohab<S>();

// One stored copy per distinct literal text.
template <Utf8Literal S>
constexpr const char* operator""_johab() {
  return StoredJohab<S>.text;
}

// A label followed by the special glyph 0xD4 0xA8 (the three time settings carry it).
template <size_t N>
struct GlyphLabel {
  JohabText<N> label;
};
template <size_t N>
constexpr GlyphLabel<N> WithMarkGlyph(const char8_t (&utf8)[N]) {
  return GlyphLabel<N>{ToJohab(utf8)};
}

namespace labels {

// Not defined: reaching it in a constant expression stops the build.
void LabelLongerThanItsSlot();

constexpr size_t Length(const char* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

constexpr void Place(char (&slot)[LabelSlotSize], const char* text, size_t n) {
  if (n >= LabelSlotSize) LabelLongerThanItsSlot();
  for (size_t i = 0; i < n; ++i) slot[i] = text[i];
}

template <size_t N>
constexpr void Place(char (&slot)[LabelSlotSize], const char8_t (&utf8)[N]) {
  JohabText<N> label = ToJohab(utf8);
  Place(slot, label.text, label.length);
}

template <size_t N>
constexpr void Place(char (&slot)[LabelSlotSize], const GlyphLabel<N>& glyphLabel) {
  const JohabText<N>& label = glyphLabel.label;
  char text[N + 2] = {};
  for (size_t i = 0; i < label.length; ++i) text[i] = label.text[i];
  text[label.length] = static_cast<char>(0xD4);
  text[label.length + 1] = static_cast<char>(0xA8);
  Place(slot, text, label.length + 2u);
}

}  // namespace labels
