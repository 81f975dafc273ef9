// Every setting: the choice lists, then one row a menu item in menu order, each with
// its field, label, editor, place on the summary and English words (setting_row.h).
// Labels and prompts are byte for byte as the main terminal program's users know them,
// blanks included. The English words say what the labels and prompts say and no more:
// the units and the meaning of a value belong to the main terminal program.
// A new setting is its field in ConfigRecord (config_record.h, with its default) and
// its row here; the build fails until every byte of the record has its row.
#pragma once

#include "setup/menus/setting_row.h"

// ---- Choice lists -------------------------------------------------------------------

inline constexpr ChoiceList PortNames{"PortNames",
                                      {{u8"    COM1", "com1", "COM1"},
                                       {u8"    COM2", "com2", "COM2"},
                                       {u8"    COM3", "com3", "COM3"},
                                       {u8"    COM4", "com4", "COM4"}}};
// Counts the bytes of each label while compiling: four blanks and COM1 make 8. The summary's
// format for the port is %8s, and a printf width is only a minimum, so a ninth byte would push the
// rest of the Ports line to the right. A changed blank stops the build here.
static_assert(SlotLengthsAre(PortNames, {8, 8, 8, 8}));

// The list does not ascend: 110 to 600 stand after 115200, at places 8 to 11. An entry holds three
// strings and no number, so only its place tells which choice it is. Keep the order and put a new
// speed at the end.
inline constexpr ChoiceList SpeedNames{"SpeedNames",
                                       {{u8"      1200", "1200", "1200 bit/s"},
                                        {u8"      2400", "2400", "2400 bit/s"},
                                        {u8"      4800", "4800", "4800 bit/s"},
                                        {u8"      9600", "9600", "9600 bit/s"},
                                        {u8"     19200", "19200", "19200 bit/s"},
                                        {u8"     38400", "38400", "38400 bit/s"},
                                        {u8"     57600", "57600", "57600 bit/s"},
                                        {u8"    115200", "115200", "115200 bit/s"},
                                        {u8"       110", "110", "110 bit/s"},
                                        {u8"       150", "150", "150 bit/s"},
                                        {u8"       300", "300", "300 bit/s"},
                                        {u8"       600", "600", "600 bit/s"}}};
// The leading blanks align the numbers to the right: six before 1200, four before 115200, seven
// before 110. All twelve labels fill the summary's %10s exactly, so the parity after it stays in
// its column whatever speed is chosen.
static_assert(SlotLengthsAre(SpeedNames, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));

// Even is at place 0 and none at place 2, so place 0 must not be read as "no parity".
inline constexpr ChoiceList ParityNames{
    "ParityNames",
    {{u8" 짝수 (Even)", "even", "even"}, {u8" 홀수 ( Odd)", "odd", "odd"}, {u8" 없음 (None)", "none", "none"}}};
// The lengths count the bytes of the two-byte Hangul code, not those of the UTF-8 source. The
// first label is a blank, two syllables of 2 bytes, a blank and the 6 characters of (Even): 1 + 4
// + 1 + 6 = 12, where UTF-8 would need 14.
static_assert(SlotLengthsAre(ParityNames, {12, 12, 12}));

// The place is not the number of bits: place 0 is 7 bits and place 1 is 8 bits.
inline constexpr ChoiceList DataBitsNames{"DataBitsNames",
                                          {{u8"  7 비트", "7", "7 bits"}, {u8"  8 비트", "8", "8 bits"}}};
// Two blanks, the digit, a blank and two syllables: 2 + 1 + 1 + 4 = 8, the width of the summary's
// %8s.
static_assert(SlotLengthsAre(DataBitsNames, {8, 8}));

// As with the data bits, the place is one thing and the count another: place 0 means one stop bit,
// place 1 means two.
inline constexpr ChoiceList StopBitsNames{"StopBitsNames",
                                          {{u8"  1 비트", "1", "1 bit"}, {u8"  2 비트", "2", "2 bits"}}};
// Stop bits close the Ports line, so their %8s has no blanks after it. With labels of the checked
// lengths the six fields take 9, 12, 14, 12, 10 and 8 columns, 65 together; a longer label or
// format widens the whole line.
static_assert(SlotLengthsAre(StopBitsNames, {8, 8}));

// The menu shows this item after the stop bits, but the summary puts it at place 3, before the
// data bits. The second number in OnSummary sets that place, not the order of the rows.
inline constexpr ChoiceList DialTypeNames{
    "DialTypeNames", {{u8"  기 계 식", "mechanical", "mechanical"}, {u8"  전 자 식", "electronic", "electronic"}}};
// Two blanks, three syllables and the two blanks between them: 2 + 6 + 2 = 10. The blanks inside
// the words are part of the label and count too.
static_assert(SlotLengthsAre(DialTypeNames, {10, 10}));

// The words no and yes come back in MouseNames, MouseCrNames and HanjaConvertNames, each time with
// no at place 0. A new yes-or-no list should keep that order.
inline constexpr ChoiceList BackupNames{"BackupNames",
                                        {{u8"  안 만 듦", "no", "not made"}, {u8"  만    듦", "yes", "made"}}};
// The second label has four blanks between its two syllables to reach the length of the first: 2 +
// 2 + 4 + 2 = 10.
static_assert(SlotLengthsAre(BackupNames, {10, 10}));

// A word is unique only inside its own list: 3-set is a keyboard here and a typeface in
// HangulFontNames. Looking up a word therefore needs the list of the row it belongs to.
inline constexpr ChoiceList KeyboardNames{"KeyboardNames",
                                          {{u8"두벌식 자판", "2-set", "two-set layout"},
                                           {u8"세벌식 자판", "3-set", "three-set layout"},
                                           {u8"세벌 NO-Sft", "3-set-no-shift", "three-set, no Shift"}}};
// The labels are one byte longer than the summary's %-10s. printf does not cut a string to its
// width, so all 11 bytes are printed without padding, and the column stays steady only because the
// three lengths are equal. The gap before the next field comes from the two blanks that open each
// typeface label.
static_assert(SlotLengthsAre(KeyboardNames, {11, 11, 11}));

// The order here is bold, three-set, Ansangsu; the place in this list has no tie to the place in
// KeyboardNames, where the three-set layout also happens to be at 1.
inline constexpr ChoiceList HangulFontNames{"HangulFontNames",
                                            {{u8"  굵은체", "bold", "bold face"},
                                             {u8"  세벌식체", "3-set", "three-set face"},
                                             {u8"  안상수체", "ansangsu", "Ansangsu face"}}};
// These lengths differ, so the padding of the summary's %-11s does real work: the 8-byte label
// gets three blanks and the 10-byte labels get one.
static_assert(SlotLengthsAre(HangulFontNames, {8, 10, 10}));

// A list of its own and not a part of HangulFontNames: bold is place 0 there, while place 0 here
// is Myeongjo and bold Gothic is place 1.
inline constexpr ChoiceList LatinFontNames{"LatinFontNames",
                                           {{u8"  명조체", "myeongjo", "Myeongjo face"},
                                            {u8"  굵은고딕", "bold-gothic", "bold Gothic face"},
                                            {u8"  진로만체", "jinroman", "Jinroman face"},
                                            {u8"  신명조체", "sinmyeongjo", "new Myeongjo face"}}};
// With %-11s and two blanks after it, each of these labels takes 13 columns on the summary, the
// short one of 8 bytes included.
static_assert(SlotLengthsAre(LatinFontNames, {8, 10, 10, 10}));

// The places fall into groups: 0 to 4 are combination codes, 5 and 6 precomposed codes, and 7 is
// English only. A code inserted in the middle would shift the groups and all choices after it.
inline constexpr ChoiceList RemoteCodeNames{"RemoteCodeNames",
                                            {{u8" 상용  조합형", "common-johab", "common combination code"},
                                             {u8" 삼성  조합형", "samseong-johab", "Samseong combination code"},
                                             {u8" 금성  조합형", "geumseong-johab", "Geumseong combination code"},
                                             {u8"옛 KS  조합형", "old-ks-johab", "old KS combination code"},
                                             {u8"도깨비 조합형", "dokkaebi-johab", "Dokkaebi combination code"},
                                             {u8"7 비트 완성형", "7-bit", "7-bit precomposed code"},
                                             {u8"KS5601 완성형", "ks5601", "KS5601 precomposed code"},
                                             {u8" 영문  전용  ", "english", "English only"}}};
// All eight labels fill the summary's %-13s, so it adds no padding. The last one reaches 13 only
// with its two closing blanks, 1 + 4 + 2 + 4 + 2, which an editor that trims text would spoil.
static_assert(SlotLengthsAre(RemoteCodeNames, {13, 13, 13, 13, 13, 13, 13, 13}));

// No summary place goes with this list: the terminal shows only in its menu item, so these labels
// need to agree with each other but with no printf width.
inline constexpr ChoiceList TerminalNames{
    "TerminalNames",
    {{u8"   VT100  ", "vt100", "VT100"}, {u8"   VT220  ", "vt220", "VT220"}, {u8"   FS220-b", "fs220-b", "FS220-b"}}};
// Three blanks and 7 characters make FS220-b 10 bytes long; the 5-character names need two closing
// blanks to match it.
static_assert(SlotLengthsAre(TerminalNames, {10, 10, 10}));

// Two rows of FileRows use this list, the cursor and the cursor inside windows, so a change here
// changes both menu items. Place 0 is no cursor; of the others, 1 and 3 blink while 2 and 4 are
// steady.
inline constexpr ChoiceList CursorNames{"CursorNames",
                                        {{u8" 커서  없음  ", "none", "no cursor"},
                                         {u8" 블럭  반짝임", "blinking-block", "blinking block"},
                                         {u8" 블럭  고정  ", "steady-block", "steady block"},
                                         {u8" 밑줄  반짝임", "blinking-underline", "blinking underline"},
                                         {u8" 밑줄  고정  ", "steady-underline", "steady underline"}}};
// The steady shapes are a syllable shorter than the blinking ones, and two closing blanks make up
// for it: 1 + 4 + 2 + 4 + 2 = 13 against 1 + 4 + 2 + 6 = 13.
static_assert(SlotLengthsAre(CursorNames, {13, 13, 13, 13, 13}));

// Place 0 is the carriage return alone and place 1 the pair. MouseCrNames looks alike but is a
// separate choice about what the mouse sends.
inline constexpr ChoiceList CrModeNames{"CrModeNames",
                                        {{u8" <CR>로 동작 ", "cr", "carriage return alone"},
                                         {u8" <CR> + <LF> ", "cr-lf", "carriage return and line feed"}}};
// The first label mixes one-byte and two-byte characters: a blank, <CR>, one syllable, a blank,
// two syllables and a blank give 1 + 4 + 2 + 1 + 4 + 1 = 13.
static_assert(SlotLengthsAre(CrModeNames, {13, 13}));

inline constexpr ChoiceList StartModeNames{
    "StartModeNames", {{u8" 그냥 시작함 ", "normal", "start normally"}, {u8" 빨리 시작함 ", "quick", "start quickly"}}};
// Both labels are a blank, two syllables, a blank, three syllables and a blank: 1 + 4 + 1 + 6 + 1
// = 13.
static_assert(SlotLengthsAre(StartModeNames, {13, 13}));

inline constexpr ChoiceList MouseNames{"MouseNames",
                                       {{u8" 사용 안한다 ", "no", "not used"}, {u8" 사용 합니다 ", "yes", "used"}}};
// The closing blank belongs to the 13 bytes; without it the count is 12 and the build stops.
static_assert(SlotLengthsAre(MouseNames, {13, 13}));

// The words are no and yes although the labels speak of sending as is or adding a CR: they answer
// whether a carriage return is added.
inline constexpr ChoiceList MouseCrNames{
    "MouseCrNames", {{u8" 그냥 보낸다 ", "no", "send as is"}, {u8" CR을 붙인다 ", "yes", "add a carriage return"}}};
// CR takes two bytes, as much as one syllable, so the second label still has the length of the
// first.
static_assert(SlotLengthsAre(MouseCrNames, {13, 13}));

inline constexpr ChoiceList HanjaConvertNames{
    "HanjaConvertNames", {{u8" 변환 안한다 ", "no", "no conversion"}, {u8" 변환 합니다 ", "yes", "convert"}}};
// The two labels differ only in their last three syllables, 6 bytes in each, so both come to 13.
static_assert(SlotLengthsAre(HanjaConvertNames, {13, 13}));

// In the order of the 16 PC text colours, but 5 and 13 are labelled orange.
inline constexpr ChoiceList ColourNames{"ColourNames",
                                        {{u8"  검정색", "black", "black"},
                                         {u8"  파란색", "blue", "blue"},
                                         {u8"  초록색", "green", "green"},
                                         {u8"  하늘색", "cyan", "sky blue (cyan)"},
                                         {u8"  빨강색", "red", "red"},
                                         {u8"  주황색", "orange", "orange (PC colour 5)"},
                                         {u8"   갈색", "brown", "brown"},
                                         {u8"  밝은회색", "light-grey", "light grey"},
                                         {u8"   회색", "grey", "grey"},
                                         {u8"  밝은파랑", "light-blue", "light blue"},
                                         {u8"  연두색", "light-green", "light green"},
                                         {u8"  밝은하늘", "light-cyan", "light sky blue (light cyan)"},
                                         {u8"  밝은빨강", "light-red", "light red"},
                                         {u8"  밝은주황", "light-orange", "light orange (PC colour 13)"},
                                         {u8"  노란색", "yellow", "yellow"},
                                         {u8"  흰색", "white", "white"}}};
// Here the labels differ in length, from 6 bytes for white (two blanks and two syllables) to 10
// for the four-syllable names. Brown and grey have three leading blanks, hence 7. Code that draws
// them in a column has to pad them itself or clear what a longer name left behind.
static_assert(SlotLengthsAre(ColourNames, {8, 8, 8, 8, 8, 8, 7, 10, 7, 10, 8, 10, 10, 10, 8, 6}));

// ---- The menus' rows ------------------------------------------------------------------

inline constexpr SettingRow ModemRows[] = {
    ListItem<PortNames>(RECORD_FIELD(port), u8" 사용   포트", {"port", "Serial port", "The serial port of the modem."},
                        OnSummary(SummaryLine::Ports, 0, "%8s ")),
    ListItem<SpeedNames>(RECORD_FIELD(speed), u8" 전송   속도",
                         {"speed", "Line speed", "The speed of the serial line, in bits a second."},
                         OnSummary(SummaryLine::Ports, 1, "%10s  ")),
    ListItem<ParityNames>(RECORD_FIELD(parity), u8" 패리티 비트",
                          {"parity", "Parity", "The parity bit of the serial line."},
                          OnSummary(SummaryLine::Ports, 2, "%12s  ")),
    ListItem<DataBitsNames>(RECORD_FIELD(dataBits), u8" 데이터 비트",
                            {"dataBits", "Data bits", "Data bits a character."},
                            OnSummary(SummaryLine::Ports, 4, "%8s  ")),
    ListItem<StopBitsNames>(RECORD_FIELD(stopBits), u8" 정지   비트",
                            {"stopBits", "Stop bits", "Stop bits a character."},
                            OnSummary(SummaryLine::Ports, 5, "%8s")),
    ListItem<DialTypeNames>(RECORD_FIELD(dialType), u8" 전화   종류",
                            {"dialType", "Telephone type", "The kind of telephone line the modem dials on."},
                            OnSummary(SummaryLine::Ports, 3, "%10s  ")),
    TextItem(RECORD_FIELD(modemInit), u8" 초기화 명령", u8"모뎀 초기화 명령은 ? "_johab, 68,
             {"modemInit", "Modem initialisation", "The command that initialises the modem."},
             OnSummary(SummaryLine::ModemInit, 0, u8"모뎀 초기화 명령 : %s"_johab)),
    NumberItem(RECORD_FIELD(keyDelay), u8" 글쇠   지연", u8"글쇠 지연 속도는 ? (1 - 9999, 0은 자동시간 측정)"_johab, 5,
               Rule::Magnitude, {"keyDelay", "Key delay", "The key delay; 0 asks the main program to measure it."}),
    NumberItem(RECORD_FIELD(sendDelay), u8" 보내기 지연", u8"보낼때 지연 시간은 ? ( 0 - 100 )"_johab, 4,
               Rule::MagnitudeUpTo100, {"sendDelay", "Send delay", "The delay when sending."},
               OnSummary(SummaryLine::Misc, 5, "%2d")),
    NumberItem(RECORD_FIELD(breakHold), WithMarkGlyph(u8" 정지신호 "), u8"정지신호 유지시간은 ? "_johab, 10,
               Rule::NegativeIs1000,
               {"breakHold", "Break duration", "How long the break signal is held (the label ends in a ms sign)."}),
    NumberItem(RECORD_FIELD(redialInterval), WithMarkGlyph(u8" 엮어걸기 "), u8"전화엮어걸기 시간간격은 ? "_johab, 10,
               Rule::NegativeIs2000,
               {"redialInterval", "Redial interval",
                "The time between two attempts of redialling (the label ends in a ms sign)."}),
    NumberItem(RECORD_FIELD(hangupWait), WithMarkGlyph(u8" 전화끊기 "), u8"전화끊기 기다림 시간은 ? "_johab, 10,
               Rule::NegativeIs1000,
               {"hangupWait", "Hang-up wait", "How long hanging up waits (the label ends in a ms sign)."}),
};

// The last two rows are actions: they name no field, and their first word is nullptr where other
// rows have a key. Code that walks the rows by key or by field must step over them. Only the Hanja
// font and the download directory have a place on the summary, each alone on its line.
inline constexpr SettingRow FileRows[] = {
    TextItem(RECORD_FIELD(hanjaFontName), u8" 한자글꼴이름", u8"한자폰트의 이름은 ? "_johab, 56,
             {"hanjaFontName", "Hanja font file", "The file name of the Hanja font."},
             OnSummary(SummaryLine::HanjaFont, 0, u8"한자글꼴이름     : %s"_johab)),
    ListItem<HanjaConvertNames>(RECORD_FIELD(hanjaConvert), u8" 한자출력방법",
                                {"hanjaConvert", "Hanja output", "Whether Hanja are converted on output."}),
    TextItem(RECORD_FIELD(downloadDir), u8" 받기    목록", u8"다운로드 할 목록은 ? "_johab, 56,
             {"downloadDir", "Download directory", "The directory for received files."},
             OnSummary(SummaryLine::DownloadDir, 0, u8" 받기   목록     : %s"_johab)),
    ListItem<BackupNames>(RECORD_FIELD(backup), u8" 백업  만들기",
                          {"backup", "Backup files", "Whether backup files are made."}),
    TextItem(RECORD_FIELD(fileExtension), u8" 파일  확장자", u8"자동 파일 확장자는 ? "_johab, 4,
             {"fileExtension", "File extension", "The automatic file extension."}),
    ListItem<CursorNames>(RECORD_FIELD(cursorShape), u8" 커서    모양",
                          {"cursorShape", "Cursor shape", "The shape of the cursor."}),
    ListItem<CursorNames>(RECORD_FIELD(windowCursorShape), u8" 글틀커서모양",
                          {"windowCursorShape", "Window cursor shape", "The shape of the cursor inside windows."}),
    ListItem<StartModeNames>(RECORD_FIELD(startMode), u8" 오다미시작은",
                             {"startMode", "Start-up", "How the main program starts."}),
    ListItem<CrModeNames>(RECORD_FIELD(crMode), u8"  CR/LF  변환",
                          {"crMode", "CR/LF conversion", "How carriage return and line feed are converted."}),
    ActionItem(u8" 저장    하기", Editor::Save,
               {nullptr, "Save and leave", "Writes O.CNF and leaves setup (status 0)."}),
    ActionItem(u8" 하지    말기", Editor::Quit,
               {nullptr, "Leave without saving", "Leaves setup and keeps O.CNF as it was (status 255)."}),
};

// The last two rows share one byte, typematic, so an edit of one must leave the other's bits
// alone. Delay value 1 sets bits 5-6 to 1, which is 0x20; rate value 20 puts 31 - 20 = 11 in bits
// 0-4, which is 0x0B; the byte is then 0x2B. Their keys are repeatDelay and repeatRate because the
// field's name cannot serve both. The send and receive prompts contain %P, %S and %F as text to be
// shown, so they are not printf formats.
inline constexpr SettingRow MiscRows[] = {
    ListItem<KeyboardNames>(RECORD_FIELD(keyboardLayout), u8" 한글   자판",
                            {"keyboardLayout", "Hangul keyboard", "The Hangul keyboard layout."},
                            OnSummary(SummaryLine::Misc, 0, "%-10s")),
    ListItem<HangulFontNames>(RECORD_FIELD(hangulFont), u8" 한글    꼴",
                              {"hangulFont", "Hangul typeface", "The Hangul typeface of the main program."},
                              OnSummary(SummaryLine::Misc, 1, "%-11s")),
    ListItem<LatinFontNames>(RECORD_FIELD(latinFont), u8" 영문    꼴",
                             {"latinFont", "Latin typeface", "The Latin typeface of the main program."},
                             OnSummary(SummaryLine::Misc, 2, "%-11s  ")),
    ListItem<RemoteCodeNames>(RECORD_FIELD(remoteCode), u8" 저쪽   한글",
                              {"remoteCode", "Remote Hangul code", "The Hangul code that the remote side uses."},
                              OnSummary(SummaryLine::Misc, 3, "%-13s  ")),
    TextItem(RECORD_FIELD(printerInit), u8" 프린터 모듈", u8"한글모듈 초기화 코드는 ? "_johab, 20,
             {"printerInit", "Printer module", "The initialisation code of the printer's Hangul module."}),
    ListItem<TerminalNames>(RECORD_FIELD(terminal), u8" 터미날 선택",
                            {"terminal", "Terminal", "The terminal emulation."}),
    NumberItem(RECORD_FIELD(dialWait), u8"전화대기시간", u8"자동 전화 기다림 시간은 ? "_johab, 10, Rule::AsTyped,
               {"dialWait", "Dial wait", "The waiting time of automatic dialling, in seconds."},
               OnSummary(SummaryLine::Misc, 4, u8"%4d초     "_johab)),
    TextItem(RECORD_FIELD(userProtocol), u8"사용자  전송", u8"사용자 정의 외부 프로토클 이름은 ? "_johab, 68,
             {"userProtocol", "User protocol", "The name of a user-defined external transfer protocol program."}),
    TextItem(RECORD_FIELD(sendCommand), u8"보내기  방법",
             u8"보내기 프로토콜 명령은? (%P : 통신단자, %S : 속도, %F :파일)"_johab, 68,
             {"sendCommand", "Send command",
              "The command for sending with that protocol: the main program puts the port for %P, the speed for %S "
              "and the file for %F."}),
    TextItem(RECORD_FIELD(receiveCommand), u8" 받기   방법",
             u8"받기 프로토콜 명령은? (%P : 통신단자, %S : 속도, %F :파일)"_johab, 68,
             {"receiveCommand", "Receive command",
              "The command for receiving with that protocol, with the same %P, %S and %F."}),
    ListItem<MouseNames>(RECORD_FIELD(mouse), u8" 마우스 사용", {"mouse", "Mouse", "Whether a mouse is used."}),
    ListItem<MouseCrNames>(RECORD_FIELD(mouseCr), u8" 마우스 + CR",
                           {"mouseCr", "Mouse CR", "Whether a carriage return is added to what the mouse sends."}),
    RepeatItem(RECORD_FIELD(typematic), u8" 자판 delay ", Editor::KeyDelay,
               {"repeatDelay", "Keyboard repeat delay",
                "How long a key is held before it repeats: value + 1 quarter seconds (bits 5-6 of the repeat "
                "byte)."}),
    RepeatItem(RECORD_FIELD(typematic), u8" 자판 speed ", Editor::KeyRate,
               {"repeatRate", "Keyboard repeat rate",
                "How fast a held key repeats: 0 is 2.0 characters a second, 31 is 30.0 (bits 0-4 of the repeat "
                "byte hold 31 - value)."}),
};

// The ten rows go in pairs: an even index of colours is a text colour, and the odd index after it
// is the background of the same area. Each element is listed as a field of its own, so dropping
// one row leaves its part of the record uncovered. None of them has a place on the summary.
inline constexpr SettingRow ColourRows[] = {
    ListItem<ColourNames>(RECORD_FIELD(colours[0]), u8" 브가 글자색",
                          {"bugaText", "Buga text", "The text colour of the area the colour menu calls 브가."}),
    ListItem<ColourNames>(
        RECORD_FIELD(colours[1]), u8" 브가 배경색",
        {"bugaBackground", "Buga background", "The background colour of the area the colour menu calls 브가."}),
    ListItem<ColourNames>(RECORD_FIELD(colours[2]), u8" 도움말 글자",
                          {"helpText", "Help text", "The colour of help text."}),
    ListItem<ColourNames>(RECORD_FIELD(colours[3]), u8" 도움말 배경",
                          {"helpBackground", "Help background", "The background colour of help text."}),
    ListItem<ColourNames>(RECORD_FIELD(colours[4]), u8" 풀다운 글자",
                          {"pullDownText", "Pull-down text", "The text colour of pull-down menus."}),
    ListItem<ColourNames>(RECORD_FIELD(colours[5]), u8" 풀다운 배경",
                          {"pullDownBackground", "Pull-down background", "The background colour of pull-down menus."}),
    ListItem<ColourNames>(RECORD_FIELD(colours[6]), u8" 글틀 글자색",
                          {"windowText", "Window text", "The text colour of windows."}),
    ListItem<ColourNames>(RECORD_FIELD(colours[7]), u8" 글틀 배경색",
                          {"windowBackground", "Window background", "The background colour of windows."}),
    ListItem<ColourNames>(RECORD_FIELD(colours[8]), u8" 채팅선 글자",
                          {"chatText", "Chat-line text", "The text colour of the chat line."}),
    ListItem<ColourNames>(RECORD_FIELD(colours[9]), u8" 채팅선 배경",
                          {"chatBackground", "Chat-line background", "The background colour of the chat line."}),
};

// The record's fields that no menu item edits.
inline constexpr FieldWords AdapterField = {
    RECORD_FIELD(adapter),
    {"adapter", "Display adapter",
     "The display adapter chosen in the menu at setup's start, 1 to 12; setup asks at every start, and 0 means "
     "none chosen yet."}};
// Listed although nothing edits it, because its bytes count in the check of the whole record like
// those of any other field.
inline constexpr FieldWords ReservedField = {
    RECORD_FIELD(reserved), {"reserved", "Reserved", "No meaning in setup: carried from file to file, never edited."}};
// A field belongs either here or in a menu's rows. When a field listed here gets a menu item, take
// it out of this array, or the check below finds it twice.
inline constexpr FieldWords OtherFields[] = {AdapterField, ReservedField};

// ---- What setup runs and draws, derived from the rows ---------------------------------

inline constexpr auto ModemItems = ItemsOf(ModemRows);
// The derived items are named constants, not temporaries, because the tables below keep pointers
// into them and need them to last as long as the program.
inline constexpr auto FileItems = ItemsOf(FileRows);
inline constexpr auto MiscItems = ItemsOf(MiscRows);
inline constexpr auto ColourItems = ItemsOf(ColourRows);
// The order is modem, file, miscellaneous, colour, and MenuLabelSlots, MenuItemCounts and
// SettingRows repeat it: index 2 is MiscRows in all four. Change the order in all of them
// together, or a menu would show one item's label and edit another's field.
inline constexpr const MenuItem* MenuItems[4] = {ModemItems.items, FileItems.items, MiscItems.items, ColourItems.items};

// The pull-downs' labels, one slot an item.
inline constexpr auto ModemLabels = MenuLabelsOf(ModemRows);
// The labels of this menu are 13 bytes long, one more than the longest in the other three menus,
// so with the closing zero they need 14.
inline constexpr auto FileLabels = MenuLabelsOf(FileRows);
inline constexpr auto MiscLabels = MenuLabelsOf(MiscRows);
inline constexpr auto ColourLabels = MenuLabelsOf(ColourRows);
// Each entry points at the first byte of a block of equal slots. The plain pointer no longer knows
// the slot size, so code that steps to the next label must take that size from elsewhere.
inline constexpr const char* MenuLabelSlots[4] = {ModemLabels.slots[0], FileLabels.slots[0], MiscLabels.slots[0],
                                                  ColourLabels.slots[0]};
// The counts come from the label tables and follow the rows by themselves: 12, 11, 14 and 10 as
// the rows stand. They are the only bound on the pointers in MenuItems and MenuLabelSlots, which
// carry no length.
inline constexpr int16_t MenuItemCounts[4] = {ModemLabels.count, FileLabels.count, MiscLabels.count,
                                              ColourLabels.count};

// The time settings end in the special glyph's two bytes.
static_assert(ModemLabels.slots[9][10] == '\xD4' && ModemLabels.slots[9][11] == '\xA8' &&
              ModemLabels.slots[11][12] == 0);

// Each menu's rows with its items, in menu order: what ocnf and the tests walk.
inline constexpr MenuRows SettingRows[4] = {{ModemRows, ModemItems.items, MenuItemCounts[0]},
                                            {FileRows, FileItems.items, MenuItemCounts[1]},
                                            {MiscRows, MiscItems.items, MenuItemCounts[2]},
                                            {ColourRows, ColourItems.items, MenuItemCounts[3]}};
// Runs wholly in the compiler, over the menus' rows and the fields outside the menus together. The
// two rows on the typematic byte are a permitted case of sharing; the two action rows bring no
// field to it.
static_assert(CoverTheRecord(SettingRows, OtherFields), "a field of ConfigRecord without its row, or two rows on one");

// Works in two passes, since an array's size must be known before it is filled: CountShown gives
// the number, ShownRowsOf collects the rows. Fifteen rows have an OnSummary: six on Ports, six on
// Misc and one on each of three other lines. The Misc line draws on two menus, as sendDelay from
// ModemRows takes place 5 after five rows of MiscRows.
inline constexpr auto SummaryShown = ShownRowsOf<CountShown(SettingRows)>(SettingRows);
// Measured first and kept as a constant because its members are template arguments in the next
// declaration.
inline constexpr SummarySizes SummarySize = SummarySizesOf(SummaryShown);
// Built to the sizes just measured, so giving a row an OnSummary or lengthening a format needs no
// change here. The whole layout is ready at compile time, and nothing has to be set up before the
// summary is drawn.
inline constexpr auto SummaryContent =
    SummaryLayoutOf<SummarySize.items, SummarySize.runs, SummarySize.formatBytes>(SummaryShown);
