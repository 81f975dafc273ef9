#include "settings.h"

#include <cstdio>

#include "johab_utf8.h"
#include "setup/ui/text_entry.h"
#include "setup/ui/typematic.h"
#include "setup/ui/video_modes.h"

namespace ocnf {

const char* const MenuNames[4] = {"modem", "file", "misc", "colours"};

namespace {

constexpr size_t MaxDigits = 18;  // far beyond any capacity, and inside a long

Kind KindOf(Editor editor) {
  switch (editor) {
    case Editor::List:
    case Editor::ByteList: return Kind::List;
    case Editor::Text: return Kind::Text;
    case Editor::Number:
    case Editor::ByteNumber: return Kind::Number;
    case Editor::KeyDelay: return Kind::RepeatDelay;
    case Editor::KeyRate: return Kind::RepeatRate;
    case Editor::Save:
    case Editor::Quit: break;
  }
  return Kind::Adapter;  // not reached: the actions have no key
}

std::vector<Setting> MakeSettings() {
  std::vector<Setting> all = {{&AdapterWords, nullptr, nullptr, Kind::Adapter, -1, 0}};
  for (int menu = 0; menu < 4; ++menu)
    for (int16_t i = 0; i < MenuItemCounts[menu]; ++i) {
      const SettingWords& words = MenuWords[menu][i];
      if (words.key == nullptr) continue;
      const MenuItem& item = MenuItems[menu][i];
      Kind kind = KindOf(item.editor);
      all.push_back({&words, &item, kind == Kind::List ? FindList(item.text) : nullptr, kind, menu, i + 1});
    }
  return all;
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

std::string LabelText(const ListWords& list, int16_t index) {
  return Squeezed(JohabToUtf8(list.labels + LabelSlotSize * index));
}

// An optional sign and one or more decimal digits, nothing else.
bool ParseInteger(std::string_view text, long* out) {
  size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  if (i == text.size() || text.size() - i > MaxDigits) return false;
  long value = 0;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return false;
    value = value * 10 + (text[j] - '0');
  }
  *out = text[0] == '-' ? -value : value;
  return true;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string ChoiceKeys(const ListWords& list) {
  std::string keys;
  for (int16_t i = 0; i < list.count; ++i) keys += (i == 0 ? "" : ", ") + std::string(list.choices[i].key);
  return keys;
}

// The entry a typed list value names: an English key first, then an index, then a label.
int16_t FindChoice(const ListWords& list, std::string_view typed) {
  for (int16_t i = 0; i < list.count; ++i)
    if (SameKey(typed, list.choices[i].key)) return i;
  long index;
  if (ParseInteger(typed, &index) && typed[0] != '+' && typed[0] != '-')
    return index < list.count ? static_cast<int16_t>(index) : int16_t{-1};
  std::string label = Squeezed(typed);
  for (int16_t i = 0; i < list.count; ++i)
    if (!label.empty() && label == LabelText(list, i)) return i;
  return -1;
}

bool StoreList(const Setting& s, std::string_view typed, std::string* error) {
  int16_t index = FindChoice(*s.list, typed);
  if (index < 0) {
    *error = Quoted(typed) + " is not in the list (" + ChoiceKeys(*s.list) + ", an index 0 to " +
             std::to_string(s.list->count - 1) + " or a label)";
    return false;
  }
  StoreFieldValue(*s.item, index);
  return true;
}

bool StoreText(const Setting& s, std::string_view typed, std::string* error) {
  size_t most = s.item->size - 1u;
  if (typed.size() > most) {
    *error = std::to_string(typed.size()) + " characters; the editor takes at most " + std::to_string(most);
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
  long value;
  if (!ParseInteger(typed, &value)) {
    *error = Quoted(typed) + " is not a number";
    return false;
  }
  size_t most = s.item->size - 1u;
  if (typed.size() > most) {
    *error = Quoted(typed) + " is longer than the " + std::to_string(most) + " characters the editor takes";
    return false;
  }
  StoreFieldValue(*s.item, NumberFromText(*s.item, std::string(typed).c_str()));
  long stored = FieldValue(*s.item);
  if (stored != value) *note = std::string(typed) + " is stored as " + std::to_string(stored);
  return true;
}

// A whole number low..high, as the adapter menu and the spinners give them.
bool ParseInRange(std::string_view typed, long low, long high, long* value, std::string* error) {
  if (!ParseInteger(typed, value) || *value < low || *value > high) {
    *error = Quoted(typed) + " is not a whole number " + std::to_string(low) + " to " + std::to_string(high);
    return false;
  }
  return true;
}

}  // namespace

const std::vector<Setting>& AllSettings() {
  static const std::vector<Setting> all = MakeSettings();
  return all;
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
      if (ListIndexOrNone(index, s.list->count) < 0) {
        v.number = index;
        break;
      }
      v.isText = true;
      v.text = s.list->choices[index].key;
      break;
    }
    case Kind::Text: {
      const char* field = static_cast<const char*>(s.item->field);
      size_t length = 0;
      while (length < s.words->span.width && field[length] != 0) ++length;
      v.isText = true;
      v.text.assign(field, length);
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

std::string PlainText(const Value& v) { return v.isText ? v.text : std::to_string(v.number); }

std::string ShownText(const Setting& s, const Value& v) {
  return s.kind == Kind::Text ? JsonString(v.text) : PlainText(v);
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
      if (!ParseInRange(typed, 0, DelayTop, &value, error)) return false;
      Typematic(s) = WithKeyDelay(Typematic(s), static_cast<int16_t>(value));
      return true;
    case Kind::RepeatRate:
      if (!ParseInRange(typed, 0, RateTop, &value, error)) return false;
      Typematic(s) = WithKeyRate(Typematic(s), static_cast<int16_t>(value));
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
      if (!v.isText) return "not in the list";
      std::string label = LabelText(*s.list, index), gloss = s.list->choices[index].gloss;
      return label == gloss ? label : label + " - " + gloss;
    }
    case Kind::RepeatDelay: return std::to_string(v.number + 1) + "/4 s";
    case Kind::RepeatRate: return std::string(RateTexts[v.number]) + " characters a second";
    case Kind::Text:
    case Kind::Number: break;
  }
  return "";
}

}  // namespace ocnf
