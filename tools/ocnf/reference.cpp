// docs/settings.md, written from setup's setting rows, lists, defaults and number rules
// and the English words beside them, so that it cannot say other than setup does.
#include "reference.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "config_file.h"
#include "johab_utf8.h"
#include "settings.h"
#include "setup/core/config_record.h"
#include "setup/ui/text_entry.h"
#include "setup/ui/typematic.h"
#include "setup/ui/video_modes.h"

namespace ocnf {

namespace {

constexpr const char* MenuTitles[4] = {"Modem menu", "File menu", "Misc menu", "Colour menu"};
constexpr uint16_t RecordStart = ConfigHeaderSize + 1;

// A text in a code span, quoted so that its blanks show.
std::string Code(const std::string& text) { return "`\"" + text + "\"`"; }

std::string Anchor(const char* table) {
  std::string anchor;
  for (const char* c = table; *c != 0; ++c) anchor += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
  return anchor;
}

// 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, ..., 21st.
std::string Ordinal(unsigned n) {
  unsigned last = n % 10;
  bool teen = n % 100 / 10 == 1;
  return std::to_string(n) + (teen || last == 0 || last > 3 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : "rd");
}

std::string Offsets(uint16_t from, uint16_t width) {
  return width == 1 ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(from + width - 1);
}

// The two repeat settings' parts of their byte.
std::string Bits(const Setting& s) { return s.kind == Kind::RepeatDelay ? "bits 5-6" : "bits 0-4"; }

std::string TypeOf(const Setting& s) {
  switch (s.kind) {
    case Kind::Adapter: return "signed 16-bit";
    case Kind::Text: return "text, NUL-terminated";
    case Kind::RepeatDelay:
    case Kind::RepeatRate: return "byte, " + Bits(s);
    case Kind::List:
    case Kind::Number: break;
  }
  return s.span->width == 1 ? "unsigned byte" : "signed 16-bit";
}

std::string RuleText(Rule rule) {
  switch (rule) {
    case Rule::AsTyped: return "stored as read";
    case Rule::Magnitude: return "its magnitude is stored";
    case Rule::MagnitudeUpTo100: return "its magnitude is stored, or 4 when that is above 100";
    case Rule::NegativeIs1000: return "a negative value is stored as 1000";
    case Rule::NegativeIs2000: return "a negative value is stored as 2000";
  }
  return "";
}

// Typed numbers that the item's own rule stores as others.
std::string Examples(const MenuItem& item) {
  std::string out;
  for (const char* typed : {"-5", "-150", "101", "40000", "70000"}) {
    int16_t stored = NumberFromText(item, typed);
    if (std::string(typed).size() > item.size - 1u || std::to_string(stored) == typed) continue;
    out += std::string(out.empty() ? "" : ", ") + "`" + typed + "` gives " + std::to_string(stored);
  }
  return out;
}

std::string Values(const Setting& s) {
  switch (s.kind) {
    case Kind::Adapter: return "1 to " + std::to_string(AdapterCount) + ", the lines of the adapter menu (below)";
    case Kind::List:
      return "[`" + std::string(s.list->table) + "`](#" + Anchor(s.list->table) + "): index 0 to " +
             std::to_string(s.list->count - 1);
    case Kind::Text:
      return "up to " + std::to_string(s.item->size - 1) + " printable ASCII characters; prompt " +
             Code(JohabToUtf8(s.item->text));
    case Kind::Number:
      return "up to " + std::to_string(s.item->size - 1) + " characters typed, read as a 16-bit number; " +
             RuleText(s.item->rule) + " (" + Examples(*s.item) + "); prompt " + Code(JohabToUtf8(s.item->text));
    case Kind::RepeatDelay: return "spinner 0 to " + std::to_string(DelayTop) + ": (value + 1) quarter seconds";
    case Kind::RepeatRate:
      return "spinner 0 to " + std::to_string(RateTop) + ": " + RateTexts[0] + " to " + RateTexts[RateTop] +
             " characters a second; stores " + std::to_string(SlowestRateCode) + " - value";
  }
  return "";
}

void SettingRow(std::ostream& out, const Setting& s, const std::string& label, const std::string& defaultValue) {
  const RecordField& span = *s.span;
  out << "| " << (s.position == 0 ? "" : std::to_string(s.position)) << " | " << label << " | `" << s.words->key
      << "` | **" << s.words->name << "**: " << s.words->meaning << " | " << Offsets(RecordStart + span.offset, span.width)
      << " | " << TypeOf(s) << "; " << span.width << (span.width == 1 ? " byte" : " bytes") << " | " << defaultValue
      << " | " << Values(s) << " |\n";
}

const Setting& SettingOf(const MenuItem& item) {
  for (const Setting& s : AllSettings())
    if (s.item == &item) return s;
  return AllSettings()[0];  // not reached: every item but the actions is a setting
}

void Settings(std::ostream& out) {
  ResetSettings();
  const char* header =
      "| item | label | key | setting | O.CNF bytes | type; size | default | values |\n"
      "|------|-------|-----|---------|-------------|------------|---------|--------|\n";
  out << "## At start\n\n" << header;
  SettingRow(out, AllSettings()[0], Code(AdapterMenuTitle), "0 (none chosen yet)");
  out << "\nThe lines of the adapter menu, 1 to " << AdapterCount << ":\n\n";
  for (AdapterId id = 1; id <= AdapterCount; ++id) out << id << ". " << Code(AdapterLabel(id)) << "\n";

  for (int menu = 0; menu < 4; ++menu) {
    out << "\n## " << MenuTitles[menu] << "\n\n" << header;
    for (int16_t i = 0; i < MenuItemCounts[menu]; ++i) {
      std::string label = Code(JohabToUtf8(MenuLabelSlots[menu] + LabelSlotSize * i));
      const SettingWords& words = SettingRows[menu].rows[i].words;
      if (words.key == nullptr) {
        out << "| " << i + 1 << " | " << label << " | | **" << words.name << "**: " << words.meaning
            << " | | | | |\n";
        continue;
      }
      const Setting& s = SettingOf(MenuItems[menu][i]);
      Value value = ValueOf(s);
      SettingRow(out, s, label, s.kind == Kind::Text ? Code(value.text) : "`" + PrintedText(value) + "`");
    }
  }
}

void Lists(std::ostream& out) {
  out << "\n## Lists\n\nA list setting holds the index of its entry. `ocnf set` and `ocnf import` take the "
         "key (in any case), the label (blanks at the ends and doubled blanks do not count) or the index as "
         "`#N` (`speed=#3` is 9600); a number alone is a key, so `stopBits=1` is one stop bit and `stopBits=0` "
         "is refused. `ocnf show`, `get` and `export` write a value outside its list as `#N`.\n";
  for (const ListRef* listRef : AllLists()) {
    const ListRef& list = *listRef;
    out << "\n### " << list.table << "\n\n| index | label | key | in English |\n|-------|-------|-----|------------|\n";
    for (int16_t i = 0; i < list.count; ++i)
      out << "| " << i << " | " << Code(JohabToUtf8(list.labels + LabelSlotSize * i)) << " | `"
          << list.choices[i].key << "` | " << list.choices[i].gloss << " |\n";
  }
}

struct LayoutRow {
  uint16_t offset, width;
  std::string type, content;
};

void Layout(std::ostream& out) {
  out << "\n## O.CNF, byte by byte\n\n"
      << "setup writes " << ConfigFileSize << " bytes: the header, the byte 0x1A and the " << sizeof(ConfigRecord)
      << "-byte record, 16-bit fields little-endian. setup reads a file only when its first " << ConfigHeaderSize
      << " bytes are the header (the " << Ordinal(ConfigHeaderSize + 1u) << " is not looked at); a shorter file "
      << "replaces the front of the record and the rest keeps the defaults; bytes after offset " << ConfigFileSize - 1
      << " are ignored. `ocnf` refuses a file whose header differs and never overwrites it.\n\n"
         "| O.CNF bytes | record bytes | size | type | content |\n"
         "|-------------|--------------|------|------|---------|\n";
  out << "| " << Offsets(0, ConfigHeaderSize) << " | | " << ConfigHeaderSize << " | ASCII, no terminator | header "
      << Code(ConfigHeader) << " |\n";
  out << "| " << ConfigHeaderSize << " | | 1 | byte | 0x1A |\n";
  std::vector<LayoutRow> rows;
  const void* lastField = nullptr;
  for (const Setting& s : AllSettings()) {
    const RecordField& span = *s.span;
    bool repeat = s.kind == Kind::RepeatDelay || s.kind == Kind::RepeatRate;
    std::string content = "`" + std::string(s.words->key) + "`" + (repeat ? " (" + Bits(s) + ")" : "");
    if (span.field == lastField) {
      rows.back().content += " and " + content + ", bit 7 zero";
      continue;
    }
    if (std::string(span.member) != s.words->key) content = "`" + std::string(span.member) + "`: " + content;
    lastField = span.field;
    rows.push_back({span.offset, span.width, repeat ? "unsigned byte" : TypeOf(s), content});
  }
  rows.push_back({ReservedField.field.offset, ReservedField.field.width, "signed 16-bit",
                  "`reserved`: " + std::string(ReservedField.words.meaning)});
  std::sort(rows.begin(), rows.end(), [](const LayoutRow& a, const LayoutRow& b) { return a.offset < b.offset; });
  for (const LayoutRow& row : rows) {
    out << "| " << Offsets(RecordStart + row.offset, row.width) << " | " << Offsets(row.offset, row.width) << " | "
        << row.width << " | " << row.type << " | " << row.content << " |\n";
  }
  out << "\nThe header in hexadecimal, 14 bytes a line:\n\n";
  for (uint16_t i = 0; i < ConfigHeaderSize; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(ConfigHeader[i]));
    out << (i % 14 == 0 ? "    " : " ") << hex << (i % 14 == 13 ? "\n" : "");
  }
}

}  // namespace

std::string Reference() {
  std::ostringstream out;
  out << "# Settings and O.CNF\n\n"
         "Every setting of setup's menus, with its label, its English key, its place in O.CNF, its default and "
         "what setup's editor takes. `ocnf get`, `set`, `export` and `import` use the keys. This file is "
         "written by `ocnf reference` from setup's own setting rows, lists and rules (`make settings-doc`); a "
         "test fails when it is stale.\n\n"
         "Numbers: the typed characters are read as setup reads them: blanks, a sign, digits up to the first "
         "other character (none gives 0), modulo 65,536 as a signed 16-bit number; then the item's rule. "
         "`ocnf set` refuses what is not a number and, like the editor, more characters than it takes, and says "
         "on standard error when the rule stored another value. Texts: setup keeps the bytes behind a text's "
         "terminator, and so does `ocnf`.\n\n"
         "`ocnf export` writes a list value as its key (one outside its list as `#N`), a number as a "
         "number and a text as a string, its bytes outside printable ASCII as `\\u00XX`. "
         "`ocnf import` takes the same and stores each value as it is when its field holds it: a text up to "
         "the field's width, a number in the field's range, an index outside its list. It says on standard "
         "error for each value that setup's editor would not have stored, and leaves a value that equals the "
         "file's as it is, so that export then import gives back the settings of any file setup reads.\n\n";
  Settings(out);
  Lists(out);
  Layout(out);
  return out.str();
}

}  // namespace ocnf
