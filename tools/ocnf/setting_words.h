// English words for setup's settings: a stable key, a name and a meaning for every
// menu item and the adapter, and an English key and gloss for every entry of every
// choice list. setting_words.cpp joins them to setup's item table and label tables
// by static checks (fields, item and entry counts, the whole record covered), so
// neither side can change without the other.
#pragma once

#include <cstdint>

#include "setup/menus/menu_items.h"

namespace ocnf {

// Where a setting lives in the record.
struct RecordSpan {
  const void* field;  // in configRecord, as setup's item table names it
  uint16_t offset;
  uint16_t width;
  const char* member;  // ConfigRecord's name for it
};

struct SettingWords {
  const char* key;      // in JSON, get and set; nullptr for the two file-menu actions
  const char* name;     // a few words
  const char* meaning;  // one sentence
  RecordSpan span;
};

struct Choice {
  const char* key;    // what set and JSON take and export writes
  const char* gloss;  // the label in English
};

struct ListWords {
  const char* table;   // setup's name of the list
  const char* labels;  // its first slot, as setup's items point to it
  int16_t count;
  const Choice* choices;
};

// One row per menu item, in menu order: MenuWords[menu][item - 1].
extern const SettingWords* const MenuWords[4];
extern const SettingWords AdapterWords;
extern const SettingWords ReservedWords;

extern const ListWords AllLists[];
extern const int16_t ListCount;
// The English words of the list whose first slot is `labels`; nullptr for none.
const ListWords* FindList(const char* labels);

}  // namespace ocnf
