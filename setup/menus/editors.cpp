// The handlers of the menu items: one setting row an item, run by kind.
#include "setup/menus/editors.h"

#include "platform/libc/text.h"
#include "setup/core/config_record.h"
#include "setup/menus/setting_rows.h"
#include "setup/ui/text_entry.h"
#include "setup/ui/typematic.h"
#include "setup/ui/widgets.h"

namespace {

// The chosen entry, or value itself when the chooser is left with Esc. A value from
// the file outside the list starts the chooser on its first entry.
int16_t ChooseEntry(const MenuItem& item, int16_t value) {
  int16_t start = ListIndexOrNone(value, item.size);
  int16_t chosen = ChooseFromList(item.text, start < 0 ? 0 : start, item.size);
  return chosen < 0 ? value : chosen;
}

int16_t ApplyRule(Rule rule, int16_t v) {
  // As in 16-bit arithmetic, the magnitude of -32768 is still negative.
  int16_t magnitude = static_cast<int16_t>(v < 0 ? -v : v);
  switch (rule) {
    case Rule::Magnitude: return magnitude;
    case Rule::MagnitudeUpTo100: return magnitude < 0 || magnitude > 100 ? 4 : magnitude;
    case Rule::NegativeIs1000: return v < 0 ? 1000 : v;
    case Rule::NegativeIs2000: return v < 0 ? 2000 : v;
    case Rule::AsTyped: break;
  }
  return v;
}

// The value is offered as decimal text; Esc leaves that text, so the old value comes
// back through the item's rule.
int16_t EnterNumber(const MenuItem& item, int16_t value) {
  char digits[80];
  FormatText(digits, sizeof digits, "%d", value);
  AskText(item.text, digits, item.size);
  return NumberFromText(item, digits);
}

}  // namespace

void StoreFieldValue(const MenuItem& item, int16_t value) {
  if (item.width == 1)
    *static_cast<uint8_t*>(item.field) = static_cast<uint8_t>(value);
  else
    *static_cast<int16_t*>(item.field) = value;
}

int16_t NumberFromText(const MenuItem& item, const char* digits) {
  return ApplyRule(item.rule, ScanDecimal16(digits));
}

MenuResult RunMenuItem(int16_t menu, int16_t item) {
  const MenuItem& it = MenuItems[menu][item - 1];
  switch (it.editor) {
    case Editor::List: StoreFieldValue(it, ChooseEntry(it, FieldValue(it))); break;
    case Editor::Text: AskText(it.text, static_cast<char*>(it.field), it.size); break;
    case Editor::Number: StoreFieldValue(it, EnterNumber(it, FieldValue(it))); break;
    case Editor::KeyDelay: EditKeyDelay(); break;
    case Editor::KeyRate: EditKeyRate(); break;
    case Editor::Save: return MenuResult::Save;
    case Editor::Quit: return MenuResult::Quit;
  }
  return MenuResult::Stay;
}
