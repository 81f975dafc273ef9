// The handlers of the 47 menu items: one table row an item, run by kind.
#include "setup/menus/editors.h"

#include "platform/libc/text.h"
#include "setup/core/config_record.h"
#include "setup/core/setup_main.h"
#include "setup/ui/text_entry.h"
#include "setup/ui/typematic.h"
#include "setup/ui/widgets.h"

namespace editors {
// Not defined: reaching it in a constant expression stops the build.
void EntryWiderThanItsField();
}  // namespace editors

namespace {

// List and Number edit a 16-bit field; ByteList (the colours) and ByteNumber (the
// send delay) a byte.
enum class Editor : uint8_t { List, ByteList, Text, Number, ByteNumber, KeyDelay, KeyRate, Save, Quit };

// What a number entry stores of the value typed.
enum class Rule : uint8_t { AsTyped, Magnitude, MagnitudeUpTo100, NegativeIs1000, NegativeIs2000 };

struct MenuItem {
  const char* text;  // the list's labels, or the entry's prompt
  void* field;       // in configRecord
  Editor editor;
  uint8_t size;  // the list's entries, or the entry's capacity
  Rule rule;
};

template <int16_t N>
constexpr MenuItem List(int16_t& field, const LabelTable<N>& labels) {
  return MenuItem{labels.slots[0], &field, Editor::List, N, Rule::AsTyped};
}
constexpr MenuItem Colour(uint8_t& field) {
  return MenuItem{ColourNames.slots[0], &field, Editor::ByteList, ColourNames.count, Rule::AsTyped};
}
template <size_t Width>
constexpr MenuItem Text(char (&field)[Width], const char* prompt, uint8_t capacity) {
  if (capacity > Width) editors::EntryWiderThanItsField();
  return MenuItem{prompt, field, Editor::Text, capacity, Rule::AsTyped};
}
constexpr MenuItem Number(int16_t& field, const char* prompt, uint8_t capacity, Rule rule) {
  return MenuItem{prompt, &field, Editor::Number, capacity, rule};
}
constexpr MenuItem Number(uint8_t& field, const char* prompt, uint8_t capacity, Rule rule) {
  return MenuItem{prompt, &field, Editor::ByteNumber, capacity, rule};
}
constexpr MenuItem Action(Editor editor) { return MenuItem{nullptr, nullptr, editor, 0, Rule::AsTyped}; }

constexpr ConfigRecord& r = configRecord;

constexpr MenuItem ModemItems[] = {
    List(r.port, PortNames),
    List(r.speed, SpeedNames),
    List(r.parity, ParityNames),
    List(r.dataBits, DataBitsNames),
    List(r.stopBits, StopBitsNames),
    List(r.dialType, DialTypeNames),
    Text(r.modemInit, u8"모뎀 초기화 명령은 ? "_johab, 68),
    Number(r.keyDelay, u8"글쇠 지연 속도는 ? (1 - 9999, 0은 자동시간 측정)"_johab, 5, Rule::Magnitude),
    Number(r.sendDelay, u8"보낼때 지연 시간은 ? ( 0 - 100 )"_johab, 4, Rule::MagnitudeUpTo100),
    Number(r.breakHold, u8"정지신호 유지시간은 ? "_johab, 10, Rule::NegativeIs1000),
    Number(r.redialInterval, u8"전화엮어걸기 시간간격은 ? "_johab, 10, Rule::NegativeIs2000),
    Number(r.hangupWait, u8"전화끊기 기다림 시간은 ? "_johab, 10, Rule::NegativeIs1000),
};

constexpr MenuItem FileItems[] = {
    Text(r.hanjaFontName, u8"한자폰트의 이름은 ? "_johab, 56),
    List(r.hanjaConvert, HanjaConvertNames),
    Text(r.downloadDir, u8"다운로드 할 목록은 ? "_johab, 56),
    List(r.backup, BackupNames),
    Text(r.fileExtension, u8"자동 파일 확장자는 ? "_johab, 4),
    List(r.cursorShape, CursorNames),
    List(r.windowCursorShape, CursorNames),
    List(r.startMode, StartModeNames),
    List(r.crMode, CrModeNames),
    Action(Editor::Save),
    Action(Editor::Quit),
};

constexpr MenuItem MiscItems[] = {
    List(r.keyboardLayout, KeyboardNames),
    List(r.hangulFont, HangulFontNames),
    List(r.latinFont, LatinFontNames),
    List(r.remoteCode, RemoteCodeNames),
    Text(r.printerInit, u8"한글모듈 초기화 코드는 ? "_johab, 20),
    List(r.terminal, TerminalNames),
    Number(r.dialWait, u8"자동 전화 기다림 시간은 ? "_johab, 10, Rule::AsTyped),
    Text(r.userProtocol, u8"사용자 정의 외부 프로토클 이름은 ? "_johab, 68),
    Text(r.sendCommand, u8"보내기 프로토콜 명령은? (%P : 통신단자, %S : 속도, %F :파일)"_johab, 68),
    Text(r.receiveCommand, u8"받기 프로토콜 명령은? (%P : 통신단자, %S : 속도, %F :파일)"_johab, 68),
    List(r.mouse, MouseNames),
    List(r.mouseCr, MouseCrNames),
    Action(Editor::KeyDelay),
    Action(Editor::KeyRate),
};

constexpr MenuItem ColourItems[] = {
    Colour(r.colours[0]), Colour(r.colours[1]), Colour(r.colours[2]), Colour(r.colours[3]),
    Colour(r.colours[4]), Colour(r.colours[5]), Colour(r.colours[6]), Colour(r.colours[7]),
    Colour(r.colours[8]), Colour(r.colours[9]),
};

static_assert(sizeof ModemItems / sizeof ModemItems[0] == ModemLabels.count);
static_assert(sizeof FileItems / sizeof FileItems[0] == FileLabels.count);
static_assert(sizeof MiscItems / sizeof MiscItems[0] == MiscLabels.count);
static_assert(sizeof ColourItems / sizeof ColourItems[0] == ColourLabels.count);

constexpr const MenuItem* MenuItems[4] = {ModemItems, FileItems, MiscItems, ColourItems};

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
  return ApplyRule(item.rule, ScanDecimal16(digits));
}

}  // namespace

int16_t RunMenuItem(int16_t menu, int16_t item) {
  const MenuItem& it = MenuItems[menu][item - 1];
  auto* word = static_cast<int16_t*>(it.field);
  auto* byte = static_cast<uint8_t*>(it.field);
  switch (it.editor) {
    case Editor::List: *word = ChooseEntry(it, *word); break;
    case Editor::ByteList: *byte = static_cast<uint8_t>(ChooseEntry(it, *byte)); break;
    case Editor::Text: AskText(it.text, static_cast<char*>(it.field), it.size); break;
    case Editor::Number: *word = EnterNumber(it, *word); break;
    case Editor::ByteNumber: *byte = static_cast<uint8_t>(EnterNumber(it, *byte)); break;
    case Editor::KeyDelay: return EditKeyDelay();
    case Editor::KeyRate: return EditKeyRate();
    case Editor::Save: SaveAndExit();
    case Editor::Quit: QuitSetup();
  }
  return 0;
}
