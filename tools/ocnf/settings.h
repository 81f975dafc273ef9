// The settings as ocnf sees them: setup's menu items and the adapter, with their
// English words, read from and stored into setup's own record by setup's own rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setting_words.h"

namespace ocnf {

enum class Kind : uint8_t { Adapter, List, Text, Number, RepeatDelay, RepeatRate };

struct Setting {
  const SettingWords* words;
  const MenuItem* item;   // setup's row; nullptr for the adapter
  const ListWords* list;  // lists only
  Kind kind;
  int menu;      // 0..3; -1 for the adapter, chosen at start
  int position;  // in the menu, from 1
};

// Every setting: the adapter, then the menus' items in order (the two file-menu
// actions are not settings).
const std::vector<Setting>& AllSettings();
const Setting* FindSetting(std::string_view key);
extern const char* const MenuNames[4];

// A value as export writes it: a JSON string or a JSON number.
struct Value {
  bool isText = false;
  long number = 0;
  std::string text;  // bytes
  bool operator==(const Value&) const = default;
};
// Of configRecord: a list entry by its key, a number or list index out of range as
// the number, a text up to its terminator (or its width when it has none).
Value ValueOf(const Setting& s);
// get's form: texts as their bytes, the rest as JSON writes them.
std::string PlainText(const Value& v);
// show's and diff's form: texts quoted as in JSON, the rest as get prints them.
std::string ShownText(const Setting& s, const Value& v);
// export's form: a JSON value.
std::string JsonValue(const Value& v);
// A JSON string of bytes: printable ASCII as it is, other bytes as \u00XX.
std::string JsonString(std::string_view bytes);

// Stores a value typed for the setting into configRecord the way setup's editor for it
// would store it. False, with *error, for what the editor could not take; *note says
// when the item's rule stored another number than the one typed.
bool StoreTyped(const Setting& s, std::string_view typed, std::string* note, std::string* error);

// What show and the reference add to a value: the list entry's label (UTF-8) and
// gloss, the adapter's menu line, the repeat reading. Empty when there is nothing.
std::string Gloss(const Setting& s);

}  // namespace ocnf
