// The 47 menu items as data: the field each edits, its editor, list or prompt,
// capacity and number rule, in menu order. RunMenuItem runs these rows; whatever else
// edits the record as the menus do reads the same rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "setup/core/config_record.h"
#include "setup/menus/editors.h"
#include "setup/menus/labels.h"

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

namespace menu_items {

// Not defined: reaching it in a constant expression stops the build.
void EntryWiderThanItsField();

template <int16_t N>
constexpr MenuItem List(int16_t& field, const LabelTable<N>& labels) {
  return MenuItem{labels.slots[0], &field, Editor::List, N, Rule::AsTyped};
}
constexpr MenuItem Colour(uint8_t& field) {
  return MenuItem{ColourNames.slots[0], &field, Editor::ByteList, ColourNames.count, Rule::AsTyped};
}
template <size_t Width>
constexpr MenuItem Text(char (&field)[Width], const char* prompt, uint8_t capacity) {
  if (capacity > Width) EntryWiderThanItsField();
  return MenuItem{prompt, field, Editor::Text, capacity, Rule::AsTyped};
}
constexpr MenuItem Number(int16_t& field, const char* prompt, uint8_t capacity, Rule rule) {
  return MenuItem{prompt, &field, Editor::Number, capacity, rule};
}
constexpr MenuItem Number(uint8_t& field, const char* prompt, uint8_t capacity, Rule rule) {
  return MenuItem{prompt, &field, Editor::ByteNumber, capacity, rule};
}
// The two keyboard repeat items share the typematic byte.
constexpr MenuItem KeyRepeat(Editor editor) {
  return MenuItem{nullptr, &configRecord.typematic, editor, 0, Rule::AsTyped};
}
constexpr MenuItem Action(Editor editor) { return MenuItem{nullptr, nullptr, editor, 0, Rule::AsTyped}; }

inline constexpr ConfigRecord& r = configRecord;

inline constexpr MenuItem ModemItems[] = {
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

inline constexpr MenuItem FileItems[] = {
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

inline constexpr MenuItem MiscItems[] = {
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
    KeyRepeat(Editor::KeyDelay),
    KeyRepeat(Editor::KeyRate),
};

inline constexpr MenuItem ColourItems[] = {
    Colour(r.colours[0]), Colour(r.colours[1]), Colour(r.colours[2]), Colour(r.colours[3]),
    Colour(r.colours[4]), Colour(r.colours[5]), Colour(r.colours[6]), Colour(r.colours[7]),
    Colour(r.colours[8]), Colour(r.colours[9]),
};

static_assert(sizeof ModemItems / sizeof ModemItems[0] == ModemLabels.count);
static_assert(sizeof FileItems / sizeof FileItems[0] == FileLabels.count);
static_assert(sizeof MiscItems / sizeof MiscItems[0] == MiscLabels.count);
static_assert(sizeof ColourItems / sizeof ColourItems[0] == ColourLabels.count);

}  // namespace menu_items

inline constexpr const MenuItem* MenuItems[4] = {menu_items::ModemItems, menu_items::FileItems,
                                                        menu_items::MiscItems, menu_items::ColourItems};
inline constexpr const char* MenuLabelSlots[4] = {ModemLabels.slots[0], FileLabels.slots[0], MiscLabels.slots[0],
                                                  ColourLabels.slots[0]};
inline constexpr int16_t MenuItemCounts[4] = {ModemLabels.count, FileLabels.count, MiscLabels.count,
                                                     ColourLabels.count};

// A list or number item's field, read and stored whether it is a word or a byte.
int16_t FieldValue(const MenuItem& item);
void StoreFieldValue(const MenuItem& item, int16_t value);
// What a number entry stores for the text left in it: the decimal value by the item's rule.
int16_t NumberFromText(const MenuItem& item, const char* digits);
