// What a setting row holds, and the tables setup derives from the rows at compile time.
// A row is everything known of one menu item: the record field it edits, its label in
// the pull-down, its editor with the list or prompt, capacity and rule, its place on
// the main screen's summary, and its English words. setup's code reads only the
// derived tables (the items, the label tables, the summary's pieces), never a row: the
// English words, the names of fields and lists, are for ocnf and stay out of SETUP.COM.
#pragma once

#include <cstddef>
#include <cstdint>

#include "setup/core/config_record.h"
#include "setup/menus/labels.h"
#include "setup/menus/menu_items.h"

// ---- What a row holds ------------------------------------------------------------

// For ocnf: a stable key (nullptr for the file menu's two actions), a few words of
// name and a sentence of meaning.
struct SettingWords {
  const char* key;
  const char* name;
  const char* meaning;
};

// Where a setting lives in configRecord.
struct RecordField {
  void* field;
  uint16_t offset;
  uint16_t width;      // bytes
  const char* member;  // ConfigRecord's name for it
};
// The field of a record member, from its one name: RECORD_FIELD(port), RECORD_FIELD(colours[3]).
#define RECORD_FIELD(member) \
  RecordField { &configRecord.member, offsetof(ConfigRecord, member), sizeof configRecord.member, #member }

// A list entry: its label as setup shows it, and for ocnf an English key (what set and
// JSON take) and gloss (the label in English).
struct Choice {
  char label[LabelSlotSize];
  const char* key;
  const char* gloss;

  template <size_t N>
  constexpr Choice(const char8_t (&utf8)[N], const char* key, const char* gloss) : label{}, key(key), gloss(gloss) {
    labels::Place(label, utf8);
  }
};

// A choice list: the entries in slot order, and its name in ocnf's reference.
template <int16_t N>
struct ChoiceList {
  const char* name;
  Choice choices[N];
};
template <size_t N>
ChoiceList(const char*, const Choice (&)[N]) -> ChoiceList<static_cast<int16_t>(N)>;

// The list's labels as the list chooser and the summary draw them: one stored copy.
template <int16_t N>
constexpr LabelTable<N> LabelsOf(const ChoiceList<N>& list) {
  LabelTable<N> table{};
  for (int16_t i = 0; i < N; ++i)
    for (uint16_t k = 0; k < LabelSlotSize; ++k) table.slots[i][k] = list.choices[i].label[k];
  return table;
}
template <const auto& List>
inline constexpr auto ListLabels = LabelsOf(List);

// True when entry i's label is lengths[i] bytes long.
template <int16_t N>
constexpr bool SlotLengthsAre(const ChoiceList<N>& list, const uint8_t (&lengths)[N]) {
  for (int16_t i = 0; i < N; ++i)
    if (labels::Length(list.choices[i].label) != lengths[i]) return false;
  return true;
}

// A row's list, for ocnf: its name, entries and labels.
struct ListRef {
  const char* table;
  const char* labels;
  int16_t count;
  const Choice* choices;
};

// The main screen's summary lines (panel 0's two: the ports, the modem's
// initialisation; panel 1's two: the Hanja font, the download folder; panel 2's one),
// and where a setting shows on one of them: its place among the line's settings and
// the format of its piece of the line (FormatText's, with one conversion: %s for a
// list's label or a text, %d for a number).
enum class SummaryLine : uint8_t { Ports, ModemInit, HanjaFont, DownloadDir, Misc };
constexpr int16_t SummaryLineCount = 5;
struct SummaryPlace {
  bool shown = false;
  SummaryLine line = SummaryLine::Ports;
  uint8_t order = 0;
  const char* format = nullptr;
};
constexpr SummaryPlace OnSummary(SummaryLine line, uint8_t order, const char* format) {
  return SummaryPlace{true, line, order, format};
}

struct SettingRow {
  char label[LabelSlotSize];  // the pull-down's label
  MenuItem item;
  RecordField field;  // none for the file menu's two actions
  ListRef list;       // lists only
  SummaryPlace summary;
  SettingWords words;
};

// ---- Making rows -------------------------------------------------------------------
// The label is UTF-8 (u8" 하나") or a label that ends in the special glyph
// (WithMarkGlyph(u8" 셋 ")); a prompt is Johab (u8"..."_johab).

namespace setting_rows {

// Not defined: reaching one in a constant expression stops the build.
void ListOrNumberFieldIsAByteOrAWord();
void EntryWiderThanItsField();

template <typename Label>
constexpr SettingRow Row(const Label& label, MenuItem item, RecordField field, SummaryPlace summary,
                         SettingWords words) {
  SettingRow row{{}, item, field, {}, summary, words};
  labels::Place(row.label, label);
  return row;
}

constexpr uint8_t WordOrByte(const RecordField& field) {
  if (field.width != 1 && field.width != 2) ListOrNumberFieldIsAByteOrAWord();
  return static_cast<uint8_t>(field.width);
}

}  // namespace setting_rows

// A list editor over List (a ChoiceList): the field holds the entry's index.
template <const auto& List, typename Label>
constexpr SettingRow ListItem(RecordField field, const Label& label, SettingWords words, SummaryPlace summary = {}) {
  const auto& labels = ListLabels<List>;
  MenuItem item{labels.slots[0], field.field, Editor::List, static_cast<uint8_t>(labels.count), Rule::AsTyped,
                setting_rows::WordOrByte(field)};
  SettingRow row = setting_rows::Row(label, item, field, summary, words);
  row.list = ListRef{List.name, labels.slots[0], labels.count, List.choices};
  return row;
}

// A text entry of `capacity` bytes, the terminator included.
template <typename Label>
constexpr SettingRow TextItem(RecordField field, const Label& label, const char* prompt, uint8_t capacity,
                              SettingWords words, SummaryPlace summary = {}) {
  if (capacity > field.width) setting_rows::EntryWiderThanItsField();
  MenuItem item{prompt, field.field, Editor::Text, capacity, Rule::AsTyped, static_cast<uint8_t>(field.width)};
  return setting_rows::Row(label, item, field, summary, words);
}

// A number entry of `capacity` bytes, the terminator included; `rule` makes the value stored.
template <typename Label>
constexpr SettingRow NumberItem(RecordField field, const Label& label, const char* prompt, uint8_t capacity, Rule rule,
                                SettingWords words, SummaryPlace summary = {}) {
  MenuItem item{prompt, field.field, Editor::Number, capacity, rule, setting_rows::WordOrByte(field)};
  return setting_rows::Row(label, item, field, summary, words);
}

// One of the two spinners of the keyboard repeat byte (Editor::KeyDelay, KeyRate).
template <typename Label>
constexpr SettingRow RepeatItem(RecordField field, const Label& label, Editor spinner, SettingWords words) {
  MenuItem item{nullptr, field.field, spinner, 0, Rule::AsTyped, static_cast<uint8_t>(field.width)};
  return setting_rows::Row(label, item, field, {}, words);
}

// The file menu's two ways out (Editor::Save, Quit): no field.
template <typename Label>
constexpr SettingRow ActionItem(const Label& label, Editor action, SettingWords words) {
  return setting_rows::Row(label, MenuItem{nullptr, nullptr, action, 0, Rule::AsTyped, 0}, {}, {}, words);
}

// ---- What setup derives from a menu's rows --------------------------------------------

template <size_t N>
struct ItemTable {
  MenuItem items[N];
};
template <size_t N>
constexpr ItemTable<N> ItemsOf(const SettingRow (&rows)[N]) {
  ItemTable<N> table{};
  for (size_t i = 0; i < N; ++i) table.items[i] = rows[i].item;
  return table;
}

template <size_t N>
constexpr LabelTable<static_cast<int16_t>(N)> MenuLabelsOf(const SettingRow (&rows)[N]) {
  LabelTable<static_cast<int16_t>(N)> table{};
  for (size_t i = 0; i < N; ++i)
    for (uint16_t k = 0; k < LabelSlotSize; ++k) table.slots[i][k] = rows[i].label[k];
  return table;
}

// A menu's rows and the items setup runs for them.
struct MenuRows {
  const SettingRow* rows;
  const MenuItem* items;
  int16_t count;
};

// The summary's pieces, line by line, each line's in order: pieces[lineStart[k]] up to
// pieces[lineStart[k + 1]] make line k.
struct SummaryPiece {
  const MenuItem* item;
  const char* format;
};
template <size_t N>
struct SummaryPieces {
  SummaryPiece pieces[N];
  uint8_t lineStart[SummaryLineCount + 1];
};

template <size_t Menus>
constexpr size_t CountSummaryPieces(const MenuRows (&menus)[Menus]) {
  size_t n = 0;
  for (const MenuRows& menu : menus)
    for (int16_t i = 0; i < menu.count; ++i) n += menu.rows[i].summary.shown;
  return n;
}

namespace setting_rows {
void TwoSettingsShareAPlaceOnTheSummary();
void ASummaryLineHasAGapInItsOrder();
}  // namespace setting_rows

// Every shown row's piece, by line and then by its order; the orders of a line run
// 0, 1, 2, ... with none twice.
template <size_t N, size_t Menus>
constexpr SummaryPieces<N> SummaryOf(const MenuRows (&menus)[Menus]) {
  SummaryPieces<N> summary{};
  size_t n = 0;
  for (int16_t line = 0; line < SummaryLineCount; ++line) {
    summary.lineStart[line] = static_cast<uint8_t>(n);
    for (uint8_t order = 0;; ++order) {
      size_t found = 0;
      for (const MenuRows& menu : menus)
        for (int16_t i = 0; i < menu.count; ++i) {
          const SummaryPlace& place = menu.rows[i].summary;
          if (!place.shown || static_cast<int16_t>(place.line) != line || place.order != order) continue;
          if (found++ != 0) setting_rows::TwoSettingsShareAPlaceOnTheSummary();
          summary.pieces[n++] = SummaryPiece{&menu.items[i], place.format};
        }
      if (found == 0) break;
    }
  }
  summary.lineStart[SummaryLineCount] = static_cast<uint8_t>(n);
  if (n != N) setting_rows::ASummaryLineHasAGapInItsOrder();
  return summary;
}

// ---- The record covered -----------------------------------------------------------

// A record field that no menu item edits, with its words.
struct FieldWords {
  RecordField field;
  SettingWords words;
};

// The menus' fields and the others together cover every byte of the record once; only
// items next to each other may share their field (the two repeat spinners).
template <size_t Menus, size_t Others>
constexpr bool CoverTheRecord(const MenuRows (&menus)[Menus], const FieldWords (&others)[Others]) {
  uint8_t owners[sizeof(ConfigRecord)] = {};
  RecordField last{};
  auto claim = [&](const RecordField& span) {
    if (span.width == 0) return true;  // an action
    bool shared = last.width != 0 && last.field == span.field;
    last = span;
    if (shared) return true;
    for (uint16_t i = span.offset; i < span.offset + span.width; ++i)
      if (i >= sizeof owners || owners[i]++ != 0) return false;
    return true;
  };
  for (const FieldWords& other : others)
    if (!claim(other.field)) return false;
  for (const MenuRows& menu : menus)
    for (int16_t i = 0; i < menu.count; ++i)
      if (!claim(menu.rows[i].field)) return false;
  for (uint8_t owner : owners)
    if (owner != 1) return false;
  return true;
}
