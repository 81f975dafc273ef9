// The settings as ocnf sees them: setup's setting rows and the adapter, with their
// English words, read from and stored into setup's own record by setup's own rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setup/menus/setting_rows.h"

namespace ocnf {

enum class Kind : uint8_t { Adapter, List, Text, Number, RepeatDelay, RepeatRate };

struct Setting {
  const SettingWords* words;
  const RecordField* span;
  const MenuItem* item;  // setup's item; nullptr for the adapter
  const ListRef* list;   // lists only
  Kind kind;
  int menu;      // 0..3; -1 for the adapter, chosen at start
  int position;  // in the menu, from 1
};

// Every setting: the adapter, then the menus' items in order (the two file-menu
// actions are not settings).
const std::vector<Setting>& AllSettings();
// Every list of the settings, in the order the menus first use them.
const std::vector<const ListRef*>& AllLists();
const Setting* FindSetting(std::string_view key);
extern const char* const MenuNames[4];

// A value as export writes it: a JSON string (a text's bytes, a list entry's key, or
// "#N" for a list value outside its list) or a JSON number.
struct Value {
  bool isText = false;
  long number = 0;
  std::string text;  // bytes
  bool operator==(const Value&) const = default;
};
// Of configRecord: a text up to its terminator (or its width when it has none).
Value ValueOf(const Setting& s);
// The one form show, get and diff print: a number as it is, a text's printable ASCII as
// it is and any other byte as \xHH.
std::string PrintedText(const Value& v);
// export's form: a JSON value.
std::string JsonValue(const Value& v);
// A JSON string of bytes: printable ASCII as it is, other bytes as \u00XX.
std::string JsonString(std::string_view bytes);

// set: stores a value typed for the setting into configRecord the way setup's editor
// for it would store it. False, with *error, for what the editor could not take;
// *note says when the item's rule stored another number than the one typed.
bool StoreTyped(const Setting& s, std::string_view typed, std::string* note, std::string* error);

// import: stores a value in export's form as it is, when its field can hold it (a
// list also takes a key or label given as text). False, with *error, for what the
// field cannot hold; *note says when setup's editor would not have stored it.
bool StoreExported(const Setting& s, const Value& v, std::string* note, std::string* error);
// The numbers a number, adapter or repeat setting takes in export's form: "0 to 255".
std::string NumberRange(const Setting& s);

// What show and the reference add to a value: the list entry's label (UTF-8) and
// gloss, the adapter's menu line, the spinner's reading. Empty when there is nothing.
std::string Gloss(const Setting& s);

}  // namespace ocnf
