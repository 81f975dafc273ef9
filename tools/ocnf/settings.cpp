#include "settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "johab_utf8.h"
#include "setup/ui/text_entry.h"
#include "setup/ui/typematic.h"
#include "setup/ui/video_modes.h"

namespace ocnf {

const char* const MenuNames[4] = {"modem", "file", "misc", "colours"};

namespace {

Kind KindOf(Editor editor) {
  switch (editor) {
    case Editor::List: return Kind::List;
    case Editor::Text: return Kind::Text;
    case Editor::Number: return Kind::Number;
    case Editor::KeyDelay: return Kind::RepeatDelay;
    case Editor::KeyRate: return Kind::RepeatRate;
    case Editor::Save:
    case Editor::Quit: break;
  }
  return Kind::Adapter;  // not reached: the actions have no key
}

std::vector<Setting> MakeSettings() {
  std::vector<Setting> all = {{&AdapterField.words, &AdapterField.field, nullptr, nullptr, Kind::Adapter, -1, 0}};
  for (int menu = 0; menu < 4; ++menu)
    for (int16_t i = 0; i < SettingRows[menu].count; ++i) {
      const SettingRow& row = SettingRows[menu].rows[i];
      if (row.words.key == nullptr) continue;
      const MenuItem& item = SettingRows[menu].items[i];
      Kind kind = KindOf(item.editor);
      all.push_back({&row.words, &row.field, &item, kind == Kind::List ? &row.list : nullptr, kind, menu, i + 1});
    }
  return all;
}

std::vector<const ListRef*> MakeLists() {
  std::vector<const ListRef*> lists;
  for (const Setting& s : AllSettings())
    if (s.list != nullptr &&
        std::none_of(lists.begin(), lists.end(), [&](const ListRef* l) { return l->labels == s.list->labels; }))
      lists.push_back(s.list);
  return lists;
}

uint8_t& Typematic(const Setting& s) { return *static_cast<uint8_t*>(s.item->field); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Blanks at either end dropped and runs of blanks inside made one, so that a label
// can be typed without counting the blanks setup pads it with.
std::string Squeezed(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string LabelText(const ListRef& list, int16_t index) {
  return Squeezed(JohabToUtf8(list.labels + LabelSlotSize * index));
}

// An optional sign and one or more decimal digits, nothing else.
bool IsWholeNumber(std::string_view text) {
  size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A whole number low..high.
bool WholeNumberIn(std::string_view text, long low, long high, long* out) {
  if (!IsWholeNumber(text)) return false;
  constexpr long Beyond = 1'000'000'000'000L;  // past every range, far inside a long
  long value = 0;
  for (char c : text.substr(text[0] == '-' || text[0] == '+' ? 1 : 0)) {
    value = value * 10 + (c - '0');
    if (value > Beyond) return false;
  }
  if (text[0] == '-') value = -value;
  if (value < low || value > high) return false;
  *out = value;
  return true;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string RangeText(long low, long high) { return std::to_string(low) + " to " + std::to_string(high); }

// What the field itself holds: a byte or a signed 16-bit number.
void FieldRange(const Setting& s, long* low, long* high) {
  bool byte = s.span->width == 1;
  *low = byte ? 0 : INT16_MIN;
  *high = byte ? UINT8_MAX : INT16_MAX;
}

// The explicit index form of a list value: "#" and a whole number.
constexpr char IndexMark = '#';
std::string IndexText(long index) { return IndexMark + std::to_string(index); }

std::string ListForms(const ListRef& list) {
  std::string keys;
  for (int16_t i = 0; i < list.count; ++i) keys += std::string(list.choices[i].key) + ", ";
  return keys + "an index " + IndexText(0) + " to " + IndexText(list.count - 1) + " or a label";
}

// The entry a typed list value names: an English key first, then a label; -1 for none.
int16_t FindChoice(const ListRef& list, std::string_view typed) {
  for (int16_t i = 0; i < list.count; ++i)
    if (SameKey(typed, list.choices[i].key)) return i;
  std::string label = Squeezed(typed);
  for (int16_t i = 0; i < list.count; ++i)
    if (!label.empty() && label == LabelText(list, i)) return i;
  return -1;
}

// A list value by key, label or explicit index, when the index lies low..high.
bool ListIndex(const ListRef& list, std::string_view typed, long low, long high, long* index) {
  *index = FindChoice(list, typed);
  if (*index >= 0) return true;
  return !typed.empty() && typed[0] == IndexMark && WholeNumberIn(typed.substr(1), low, high, index);
}

bool NotInList(const Setting& s, std::string_view typed, std::string* error) {
  *error = Quoted(typed) + " is not in the list (" + ListForms(*s.list) + ")";
  return false;
}

bool StoreList(const Setting& s, std::string_view typed, std::string* error) {
  long index;
  if (!ListIndex(*s.list, typed, 0, s.list->count - 1, &index)) return NotInList(s, typed, error);
  StoreFieldValue(*s.item, static_cast<int16_t>(index));
  return true;
}

// The most characters setup's entry for the item takes (its capacity less the terminator).
size_t EditorTakes(const Setting& s) { return s.item->size - 1u; }

bool StoreText(const Setting& s, std::string_view typed, std::string* error) {
  if (typed.size() > EditorTakes(s)) {
    *error = std::to_string(typed.size()) + " characters; the editor takes at most " + std::to_string(EditorTakes(s));
    return false;
  }
  for (char c : typed)
    if (!IsTyped(c)) {
      *error = "the editor takes only printable ASCII characters";
      return false;
    }
  StoreEditedText(static_cast<char*>(s.item->field), std::string(typed).c_str());
  return true;
}

bool StoreNumber(const Setting& s, std::string_view typed, std::string* note, std::string* error) {
  if (!IsWholeNumber(typed)) {
    *error = Quoted(typed) + " is not a number";
    return false;
  }
  if (typed.size() > EditorTakes(s)) {
    *error = Quoted(typed) + " is longer than the " + std::to_string(EditorTakes(s)) + " characters the editor takes";
    return false;
  }
  long value = 0;
  WholeNumberIn(typed, LONG_MIN, LONG_MAX, &value);  // a few digits: always in range
  StoreFieldValue(*s.item, NumberFromText(*s.item, std::string(typed).c_str()));
  long stored = FieldValue(*s.item);
  if (stored != value) *note = std::string(typed) + " is stored as " + std::to_string(stored);
  return true;
}

// A whole number low..high, as the adapter menu and the spinners give them.
bool ParseInRange(std::string_view typed, long low, long high, long* value, std::string* error) {
  if (!WholeNumberIn(typed, low, high, value)) {
    *error = Quoted(typed) + " is not a whole number " + RangeText(low, high);
    return false;
  }
  return true;
}

void StoreRepeat(const Setting& s, long value) {
  uint8_t& t = Typematic(s);
  auto spin = static_cast<int16_t>(value);
  t = s.kind == Kind::RepeatDelay ? WithKeyDelay(t, spin) : WithKeyRate(t, spin);
}

long RepeatTop(const Setting& s) { return s.kind == Kind::RepeatDelay ? DelayTop : RateTop; }

// import's note on a value setup's editor would not have stored.
std::string Kept(const std::string& what, const std::string& why) { return "kept " + what + ", " + why; }

// The text of an import: any bytes but NUL, up to its field's width (a text that fills
// the field has no terminator, as setup reads it).
bool StoreExportedText(const Setting& s, const std::string& text, std::string* note, std::string* error) {
  uint16_t width = s.span->width;
  if (text.find('\0') != std::string::npos) {
    *error = "a text cannot hold U+0000, which would end it";
    return false;
  }
  if (text.size() > width) {
    *error = std::to_string(text.size()) + " characters; the field holds at most " + std::to_string(width);
    return false;
  }
  if (text.size() > EditorTakes(s))
    *note = Kept("its " + std::to_string(text.size()) + " characters",
                 "more than setup's editor allows (" + std::to_string(EditorTakes(s)) + ")");
  else if (std::any_of(text.begin(), text.end(), [](char c) { return !IsTyped(static_cast<unsigned char>(c)); }))
    *note = Kept("bytes outside printable ASCII", "which setup's editor does not type");
  auto* field = static_cast<char*>(s.item->field);
  std::copy(text.begin(), text.end(), field);
  if (text.size() < width) field[text.size()] = 0;
  return true;
}

bool OutOfRange(const Setting& s, const Value& v, std::string* error) {
  *error = std::to_string(v.number) + " is out of range (" + NumberRange(s) + ")";
  return false;
}

}  // namespace

const std::vector<Setting>& AllSettings() {
  static const std::vector<Setting> all = MakeSettings();
  return all;
}

const std::vector<const ListRef*>& AllLists() {
  static const std::vector<const ListRef*> lists = MakeLists();
  return lists;
}

const Setting* FindSetting(std::string_view key) {
  for (const Setting& s : AllSettings())
    if (key == s.words->key) return &s;
  return nullptr;
}

Value ValueOf(const Setting& s) {
  Value v;
  switch (s.kind) {
    case Kind::Adapter: v.number = configRecord.adapter; break;
    case Kind::List: {
      int16_t index = FieldValue(*s.item);
      v.isText = true;
      v.text = ListIndexOrNone(index, s.list->count) < 0 ? IndexText(index) : s.list->choices[index].key;
      break;
    }
    case Kind::Text: {
      const char* field = static_cast<const char*>(s.item->field);
      v.isText = true;
      v.text.assign(field, FieldLength(field, s.span->width));
      break;
    }
    case Kind::Number: v.number = FieldValue(*s.item); break;
    case Kind::RepeatDelay: v.number = KeyDelaySpin(Typematic(s)); break;
    case Kind::RepeatRate: v.number = KeyRateSpin(Typematic(s)); break;
  }
  return v;
}

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", b);
      out += escape;
    }
  }
  return out + "\"";
}

std::string PrintedText(const Value& v) {
  if (!v.isText) return std::to_string(v.number);
  std::string out;
  for (char c : v.text) {
    auto b = static_cast<unsigned char>(c);
    if (IsTyped(b)) {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", b);
      out += escape;
    }
  }
  return out;
}

std::string JsonValue(const Value& v) { return v.isText ? JsonString(v.text) : std::to_string(v.number); }

bool StoreTyped(const Setting& s, std::string_view typed, std::string* note, std::string* error) {
  long value;
  switch (s.kind) {
    case Kind::Adapter:
      if (!ParseInRange(typed, 1, AdapterCount, &value, error)) return false;
      configRecord.adapter = static_cast<int16_t>(value);
      return true;
    case Kind::List: return StoreList(s, typed, error);
    case Kind::Text: return StoreText(s, typed, error);
    case Kind::Number: return StoreNumber(s, typed, note, error);
    case Kind::RepeatDelay:
    case Kind::RepeatRate:
      if (!ParseInRange(typed, 0, RepeatTop(s), &value, error)) return false;
      StoreRepeat(s, value);
      return true;
  }
  return false;
}

std::string NumberRange(const Setting& s) {
  long low = 0, high = RepeatTop(s);
  if (s.kind != Kind::RepeatDelay && s.kind != Kind::RepeatRate) FieldRange(s, &low, &high);
  return RangeText(low, high);
}

bool StoreExported(const Setting& s, const Value& v, std::string* note, std::string* error) {
  long low, high;
  FieldRange(s, &low, &high);
  switch (s.kind) {
    case Kind::Adapter:
      if (v.number < low || v.number > high) return OutOfRange(s, v, error);
      if (v.number < 0 || v.number > AdapterCount)
        *note = Kept(std::to_string(v.number), "not a line of setup's adapter menu (1 to " +
                                                   std::to_string(AdapterCount) + ")");
      configRecord.adapter = static_cast<int16_t>(v.number);
      return true;
    case Kind::List: {
      long index;
      if (!ListIndex(*s.list, v.text, low, high, &index)) return NotInList(s, v.text, error);
      if (ListIndexOrNone(static_cast<int16_t>(index), s.list->count) < 0)
        *note = Kept(v.text, "outside the list (" + IndexText(0) + " to " + IndexText(s.list->count - 1) + ")");
      StoreFieldValue(*s.item, static_cast<int16_t>(index));
      return true;
    }
    case Kind::Text: return StoreExportedText(s, v.text, note, error);
    case Kind::Number: {
      if (v.number < low || v.number > high) return OutOfRange(s, v, error);
      std::string typed = std::to_string(v.number);
      if (typed.size() > EditorTakes(s))
        *note = Kept(typed, "longer than the " + std::to_string(EditorTakes(s)) + " characters setup's editor takes");
      StoreFieldValue(*s.item, NumberFromText(*s.item, typed.c_str()));
      long edited = FieldValue(*s.item);
      if (typed.size() <= EditorTakes(s) && edited != v.number)
        *note = Kept(typed, "for which setup's editor stores " + std::to_string(edited));
      StoreFieldValue(*s.item, static_cast<int16_t>(v.number));
      return true;
    }
    case Kind::RepeatDelay:
    case Kind::RepeatRate:
      if (v.number < 0 || v.number > RepeatTop(s)) return OutOfRange(s, v, error);
      StoreRepeat(s, v.number);
      return true;
  }
  return false;
}

std::string Gloss(const Setting& s) {
  Value v = ValueOf(s);
  switch (s.kind) {
    case Kind::Adapter:
      if (v.number == 0) return "none chosen yet";
      if (v.number < 1 || v.number > AdapterCount) return "not an adapter";
      return Squeezed(AdapterLabel(static_cast<AdapterId>(v.number)));
    case Kind::List: {
      int16_t index = FieldValue(*s.item);
      if (ListIndexOrNone(index, s.list->count) < 0) return "not in the list";
      std::string label = LabelText(*s.list, index), gloss = s.list->choices[index].gloss;
      return label == gloss ? label : label + " - " + gloss;
    }
    case Kind::RepeatDelay:
    case Kind::RepeatRate: {
      // setup's own reading under the spinner, then the same figure in English.
      bool delay = s.kind == Kind::RepeatDelay;
      auto spin = static_cast<int16_t>(v.number);
      char reading[SpinReadingSize];
      FormatSpinReading(reading, spin, delay ? DelaySpinner : RateSpinner);
      return Squeezed(JohabToUtf8(reading)) + " - " +
             (delay ? std::to_string(DelayQuarterSeconds(spin)) + "/4 s"
                    : std::string(RateTexts[spin]) + " characters a second");
    }
    case Kind::Text:
    case Kind::Number: break;
  }
  return "";
}

}  // namespace ocnf
