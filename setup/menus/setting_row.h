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

// The labels of N entries (choices or rows), slot by slot.
template <int16_t N, typename Entry>
constexpr LabelTable<N> LabelTableOf(const Entry* entries) {
  LabelTable<N> table{};
  for (int16_t i = 0; i < N; ++i)
    for (uint16_t k = 0; k < LabelSlotSize; ++k) table.slots[i][k] = entries[i].label[k];
  return table;
}

// The list's labels as the list chooser and the summary draw them: one stored copy.
template <int16_t N>
constexpr LabelTable<N> LabelsOf(const ChoiceList<N>& list) {
  return LabelTableOf<N>(list.choices);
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
  return LabelTableOf<static_cast<int16_t>(N)>(rows);
}

// A menu's rows and the items setup runs for them.
struct MenuRows {
  const SettingRow* rows;
  const MenuItem* items;
  int16_t count;
};

// The summary as setup draws it. A line is made of runs, each formatted by one call:
// a number's piece alone, with its own format, or the pieces between the numbers, their
// formats joined and given one text each (a list's label, a text field). Line k is
// runs[runStart[k]] up to runs[runStart[k + 1]]; a run's format is formats + formatAt,
// its items items[firstItem] on.
constexpr uint8_t MaxRunPieces = 6;
struct SummaryRun {
  uint8_t formatAt;
  uint8_t firstItem;
  uint8_t items;
  bool number;
};
template <size_t Items, size_t Runs, size_t FormatBytes>
struct SummaryLayout {
  const MenuItem* items[Items];
  SummaryRun runs[Runs];
  uint8_t runStart[SummaryLineCount + 1];
  char formats[FormatBytes];
};

// The summary's N shown rows in drawing order: by line, then by their order there.
template <size_t N>
struct ShownRows {
  const SettingRow* rows[N];
  const MenuItem* items[N];
  uint8_t lineStart[SummaryLineCount + 1];
};

namespace setting_rows {
void TwoSettingsShareAPlaceOnTheSummary();
void ASummaryLineHasAGapInItsOrder();
void ASummaryFormatDoesNotFitItsSetting();
void ARunOfTheSummaryHasMoreThanSixPieces();

// The letter of a format's one conversion (flags and width skipped), or 0 when it has
// none or more than one.
constexpr char ConversionOf(const char* format) {
  char letter = 0;
  for (const char* c = format; *c != 0; ++c) {
    if (*c != '%') continue;
    if (letter != 0) return 0;
    do ++c;
    while (*c == '-' || (*c >= '0' && *c <= '9'));
    letter = *c;
    if (letter == 0) return 0;
  }
  return letter;
}

// What a piece's format must convert: a number its value, a list its label, a text the
// field; no other editor has a piece.
constexpr char ConversionFor(Editor editor) {
  return editor == Editor::Number ? 'd' : editor == Editor::List || editor == Editor::Text ? 's' : 0;
}
}  // namespace setting_rows

template <size_t Menus>
constexpr size_t CountShown(const MenuRows (&menus)[Menus]) {
  size_t n = 0;
  for (const MenuRows& menu : menus)
    for (int16_t i = 0; i < menu.count; ++i) n += menu.rows[i].summary.shown;
  return n;
}

// The orders of a line run 0, 1, 2, ... with none twice.
template <size_t N, size_t Menus>
constexpr ShownRows<N> ShownRowsOf(const MenuRows (&menus)[Menus]) {
  ShownRows<N> shown{};
  size_t n = 0;
  for (int16_t line = 0; line < SummaryLineCount; ++line) {
    shown.lineStart[line] = static_cast<uint8_t>(n);
    for (uint8_t order = 0;; ++order) {
      size_t found = 0;
      for (const MenuRows& menu : menus)
        for (int16_t i = 0; i < menu.count; ++i) {
          const SummaryPlace& place = menu.rows[i].summary;
          if (!place.shown || static_cast<int16_t>(place.line) != line || place.order != order) continue;
          if (found++ != 0) setting_rows::TwoSettingsShareAPlaceOnTheSummary();
          char wanted = setting_rows::ConversionFor(menu.items[i].editor);
          if (wanted == 0 || setting_rows::ConversionOf(place.format) != wanted)
            setting_rows::ASummaryFormatDoesNotFitItsSetting();
          shown.rows[n] = &menu.rows[i];
          shown.items[n++] = &menu.items[i];
        }
      if (found == 0) break;
    }
  }
  shown.lineStart[SummaryLineCount] = static_cast<uint8_t>(n);
  if (n != N) setting_rows::ASummaryLineHasAGapInItsOrder();
  return shown;
}

// Shown row i of `line` begins a run: the line's first, a number, or the row after one.
template <size_t N>
constexpr bool StartsRun(const ShownRows<N>& shown, int16_t line, size_t i) {
  auto number = [&](size_t k) { return shown.rows[k]->item.editor == Editor::Number; };
  return i == shown.lineStart[line] || number(i) || number(i - 1);
}

// The sizes of the layout: its items, runs and format bytes (each run's terminated).
struct SummarySizes {
  size_t items, runs, formatBytes;
};
template <size_t N>
constexpr SummarySizes SummarySizesOf(const ShownRows<N>& shown) {
  SummarySizes sizes{N, 0, 0};
  for (int16_t line = 0; line < SummaryLineCount; ++line)
    for (size_t i = shown.lineStart[line]; i < shown.lineStart[line + 1]; ++i) {
      bool starts = StartsRun(shown, line, i);
      sizes.runs += starts;
      sizes.formatBytes += labels::Length(shown.rows[i]->summary.format) + starts;
    }
  return sizes;
}

template <size_t Items, size_t Runs, size_t FormatBytes, size_t N>
constexpr SummaryLayout<Items, Runs, FormatBytes> SummaryLayoutOf(const ShownRows<N>& shown) {
  SummaryLayout<Items, Runs, FormatBytes> layout{};
  size_t run = 0, at = 0;
  for (int16_t line = 0; line < SummaryLineCount; ++line) {
    layout.runStart[line] = static_cast<uint8_t>(run);
    for (size_t i = shown.lineStart[line]; i < shown.lineStart[line + 1]; ++i) {
      const SettingRow& row = *shown.rows[i];
      bool number = row.item.editor == Editor::Number;
      if (StartsRun(shown, line, i)) {
        if (run != 0) layout.formats[at++] = 0;
        layout.runs[run++] = SummaryRun{static_cast<uint8_t>(at), static_cast<uint8_t>(i), 0, number};
      }
      if (++layout.runs[run - 1].items > MaxRunPieces) setting_rows::ARunOfTheSummaryHasMoreThanSixPieces();
      layout.items[i] = shown.items[i];
      for (const char* c = row.summary.format; *c != 0; ++c) layout.formats[at++] = *c;
    }
  }
  layout.formats[at] = 0;
  layout.runStart[SummaryLineCount] = static_cast<uint8_t>(run);
  return layout;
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
