// A menu item as setup runs it: the field it edits, its editor, list or prompt,
// capacity and number rule. setting_rows.h holds the items as setting rows and
// derives these from them.
#pragma once

#include <cstdint>

// The kind of edit; the field's width is the item's own.
enum class Editor : uint8_t { List, Text, Number, KeyDelay, KeyRate, Save, Quit };

// What a number entry stores of the value typed.
enum class Rule : uint8_t { AsTyped, Magnitude, MagnitudeUpTo100, NegativeIs1000, NegativeIs2000 };

struct MenuItem {
  const char* text;  // the list's labels, or the entry's prompt
  void* field;       // in configRecord
  Editor editor;
  uint8_t size;  // the list's entries, or the entry's capacity
  Rule rule;
  uint8_t width;  // the field's bytes: a list or a number is a byte or a 16-bit word
};

// A list or number item's field, read and stored whether it is a word or a byte.
inline int16_t FieldValue(const MenuItem& item) {
  return item.width == 1 ? *static_cast<const uint8_t*>(item.field) : *static_cast<const int16_t*>(item.field);
}
void StoreFieldValue(const MenuItem& item, int16_t value);
// What a number entry stores for the text left in it: the decimal value by the item's rule.
int16_t NumberFromText(const MenuItem& item, const char* digits);
