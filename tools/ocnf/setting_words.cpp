// The English words of every setting and list entry. The units and the meaning of a
// value beyond its label belong to the main terminal program, so the words say what
// the labels and prompts say and no more.
#include "setting_words.h"

#include <cstddef>

namespace ocnf {

namespace {

// The span of a record member, from its one name.
#define RECORD_SPAN(member) \
  RecordSpan { &configRecord.member, offsetof(ConfigRecord, member), sizeof configRecord.member, #member }

constexpr SettingWords ModemWords[] = {
    {"port", "Serial port", "The serial port of the modem.", RECORD_SPAN(port)},
    {"speed", "Line speed", "The speed of the serial line, in bits a second.", RECORD_SPAN(speed)},
    {"parity", "Parity", "The parity bit of the serial line.", RECORD_SPAN(parity)},
    {"dataBits", "Data bits", "Data bits a character.", RECORD_SPAN(dataBits)},
    {"stopBits", "Stop bits", "Stop bits a character.", RECORD_SPAN(stopBits)},
    {"dialType", "Telephone type", "The kind of telephone line the modem dials on.", RECORD_SPAN(dialType)},
    {"modemInit", "Modem initialisation", "The command that initialises the modem.", RECORD_SPAN(modemInit)},
    {"keyDelay", "Key delay", "The key delay; 0 asks the main program to measure it.", RECORD_SPAN(keyDelay)},
    {"sendDelay", "Send delay", "The delay when sending.", RECORD_SPAN(sendDelay)},
    {"breakHold", "Break duration", "How long the break signal is held (the label ends in a ms sign).",
     RECORD_SPAN(breakHold)},
    {"redialInterval", "Redial interval",
     "The time between two attempts of redialling (the label ends in a ms sign).", RECORD_SPAN(redialInterval)},
    {"hangupWait", "Hang-up wait", "How long hanging up waits (the label ends in a ms sign).",
     RECORD_SPAN(hangupWait)},
};

constexpr SettingWords FileWords[] = {
    {"hanjaFontName", "Hanja font file", "The file name of the Hanja font.", RECORD_SPAN(hanjaFontName)},
    {"hanjaConvert", "Hanja output", "Whether Hanja are converted on output.", RECORD_SPAN(hanjaConvert)},
    {"downloadDir", "Download directory", "The directory for received files.", RECORD_SPAN(downloadDir)},
    {"backup", "Backup files", "Whether backup files are made.", RECORD_SPAN(backup)},
    {"fileExtension", "File extension", "The automatic file extension.", RECORD_SPAN(fileExtension)},
    {"cursorShape", "Cursor shape", "The shape of the cursor.", RECORD_SPAN(cursorShape)},
    {"windowCursorShape", "Window cursor shape", "The shape of the cursor inside windows.",
     RECORD_SPAN(windowCursorShape)},
    {"startMode", "Start-up", "How the main program starts.", RECORD_SPAN(startMode)},
    {"crMode", "CR/LF conversion", "How carriage return and line feed are converted.", RECORD_SPAN(crMode)},
    {nullptr, "Save and leave", "Writes O.CNF and leaves setup (status 0).", {}},
    {nullptr, "Leave without saving", "Leaves setup and keeps O.CNF as it was (status 255).", {}},
};

constexpr SettingWords MiscWords[] = {
    {"keyboardLayout", "Hangul keyboard", "The Hangul keyboard layout.", RECORD_SPAN(keyboardLayout)},
    {"hangulFont", "Hangul typeface", "The Hangul typeface of the main program.", RECORD_SPAN(hangulFont)},
    {"latinFont", "Latin typeface", "The Latin typeface of the main program.", RECORD_SPAN(latinFont)},
    {"remoteCode", "Remote Hangul code", "The Hangul code that the remote side uses.", RECORD_SPAN(remoteCode)},
    {"printerInit", "Printer module", "The initialisation code of the printer's Hangul module.",
     RECORD_SPAN(printerInit)},
    {"terminal", "Terminal", "The terminal emulation.", RECORD_SPAN(terminal)},
    {"dialWait", "Dial wait", "The waiting time of automatic dialling, in seconds.", RECORD_SPAN(dialWait)},
    {"userProtocol", "User protocol", "The name of a user-defined external transfer protocol program.",
     RECORD_SPAN(userProtocol)},
    {"sendCommand", "Send command",
     "The command for sending with that protocol: the main program puts the port for %P, the speed for %S "
     "and the file for %F.",
     RECORD_SPAN(sendCommand)},
    {"receiveCommand", "Receive command",
     "The command for receiving with that protocol, with the same %P, %S and %F.", RECORD_SPAN(receiveCommand)},
    {"mouse", "Mouse", "Whether a mouse is used.", RECORD_SPAN(mouse)},
    {"mouseCr", "Mouse CR", "Whether a carriage return is added to what the mouse sends.", RECORD_SPAN(mouseCr)},
    {"repeatDelay", "Keyboard repeat delay",
     "How long a key is held before it repeats: value + 1 quarter seconds (bits 5-6 of the repeat byte).",
     RECORD_SPAN(typematic)},
    {"repeatRate", "Keyboard repeat rate",
     "How fast a held key repeats: 0 is 2.0 characters a second, 31 is 30.0 (bits 0-4 of the repeat byte "
     "hold 31 - value).",
     RECORD_SPAN(typematic)},
};

constexpr SettingWords ColourWords[] = {
    {"bugaText", "Buga text", "The text colour of the area the colour menu calls 브가.", RECORD_SPAN(colours[0])},
    {"bugaBackground", "Buga background", "The background colour of the area the colour menu calls 브가.", RECORD_SPAN(colours[1])},
    {"helpText", "Help text", "The colour of help text.", RECORD_SPAN(colours[2])},
    {"helpBackground", "Help background", "The background colour of help text.", RECORD_SPAN(colours[3])},
    {"pullDownText", "Pull-down text", "The text colour of pull-down menus.", RECORD_SPAN(colours[4])},
    {"pullDownBackground", "Pull-down background", "The background colour of pull-down menus.",
     RECORD_SPAN(colours[5])},
    {"windowText", "Window text", "The text colour of windows.", RECORD_SPAN(colours[6])},
    {"windowBackground", "Window background", "The background colour of windows.", RECORD_SPAN(colours[7])},
    {"chatText", "Chat-line text", "The text colour of the chat line.", RECORD_SPAN(colours[8])},
    {"chatBackground", "Chat-line background", "The background colour of the chat line.", RECORD_SPAN(colours[9])},
};

// ---- Choice lists ---------------------------------------------------------------

constexpr Choice PortChoices[] = {{"com1", "COM1"}, {"com2", "COM2"}, {"com3", "COM3"}, {"com4", "COM4"}};
constexpr Choice SpeedChoices[] = {
    {"1200", "1200 bit/s"},   {"2400", "2400 bit/s"},     {"4800", "4800 bit/s"}, {"9600", "9600 bit/s"},
    {"19200", "19200 bit/s"}, {"38400", "38400 bit/s"},   {"57600", "57600 bit/s"},
    {"115200", "115200 bit/s"}, {"110", "110 bit/s"},     {"150", "150 bit/s"}, {"300", "300 bit/s"},
    {"600", "600 bit/s"}};
constexpr Choice ParityChoices[] = {{"even", "even"}, {"odd", "odd"}, {"none", "none"}};
constexpr Choice DataBitsChoices[] = {{"7", "7 bits"}, {"8", "8 bits"}};
constexpr Choice StopBitsChoices[] = {{"1", "1 bit"}, {"2", "2 bits"}};
constexpr Choice DialTypeChoices[] = {{"mechanical", "mechanical"}, {"electronic", "electronic"}};
constexpr Choice BackupChoices[] = {{"no", "not made"}, {"yes", "made"}};
constexpr Choice KeyboardChoices[] = {
    {"2-set", "two-set layout"}, {"3-set", "three-set layout"}, {"3-set-no-shift", "three-set, no Shift"}};
constexpr Choice HangulFontChoices[] = {
    {"bold", "bold face"}, {"3-set", "three-set face"}, {"ansangsu", "Ansangsu face"}};
constexpr Choice LatinFontChoices[] = {{"myeongjo", "Myeongjo face"},
                                       {"bold-gothic", "bold Gothic face"},
                                       {"jinroman", "Jinroman face"},
                                       {"sinmyeongjo", "new Myeongjo face"}};
constexpr Choice RemoteCodeChoices[] = {
    {"common-johab", "common combination code"},   {"samseong-johab", "Samseong combination code"},
    {"geumseong-johab", "Geumseong combination code"}, {"old-ks-johab", "old KS combination code"},
    {"dokkaebi-johab", "Dokkaebi combination code"}, {"7-bit", "7-bit precomposed code"},
    {"ks5601", "KS5601 precomposed code"},          {"english", "English only"}};
constexpr Choice TerminalChoices[] = {{"vt100", "VT100"}, {"vt220", "VT220"}, {"fs220-b", "FS220-b"}};
constexpr Choice CursorChoices[] = {{"none", "no cursor"},
                                    {"blinking-block", "blinking block"},
                                    {"steady-block", "steady block"},
                                    {"blinking-underline", "blinking underline"},
                                    {"steady-underline", "steady underline"}};
constexpr Choice CrModeChoices[] = {{"cr", "carriage return alone"}, {"cr-lf", "carriage return and line feed"}};
constexpr Choice StartModeChoices[] = {{"normal", "start normally"}, {"quick", "start quickly"}};
constexpr Choice MouseChoices[] = {{"no", "not used"}, {"yes", "used"}};
constexpr Choice MouseCrChoices[] = {{"no", "send as is"}, {"yes", "add a carriage return"}};
constexpr Choice HanjaConvertChoices[] = {{"no", "no conversion"}, {"yes", "convert"}};
// In the order of the 16 PC text colours, but 5 and 13 are labelled orange.
constexpr Choice ColourChoices[] = {
    {"black", "black"},           {"blue", "blue"},
    {"green", "green"},           {"cyan", "sky blue (cyan)"},
    {"red", "red"},               {"orange", "orange (PC colour 5)"},
    {"brown", "brown"},           {"light-grey", "light grey"},
    {"grey", "grey"},             {"light-blue", "light blue"},
    {"light-green", "light green"}, {"light-cyan", "light sky blue (light cyan)"},
    {"light-red", "light red"},   {"light-orange", "light orange (PC colour 13)"},
    {"yellow", "yellow"},         {"white", "white"}};

// A list's words; the arrays' sizes must agree.
template <int16_t N>
constexpr ListWords Words(const char* table, const LabelTable<N>& labels, const Choice (&choices)[N]) {
  return ListWords{table, labels.slots[0], N, choices};
}

}  // namespace

constexpr const SettingWords* MenuWords[4] = {ModemWords, FileWords, MiscWords, ColourWords};

constexpr SettingWords AdapterWords = {
    "adapter", "Display adapter",
    "The display adapter chosen in the menu at setup's start, 1 to 12; setup asks at every start, and 0 "
    "means none chosen yet.",
    RECORD_SPAN(adapter)};
constexpr SettingWords ReservedWords = {
    "reserved", "Reserved", "No meaning in setup: carried from file to file, never edited.", RECORD_SPAN(reserved)};

#undef RECORD_SPAN

constexpr ListWords AllLists[] = {
    Words("PortNames", PortNames, PortChoices),
    Words("SpeedNames", SpeedNames, SpeedChoices),
    Words("ParityNames", ParityNames, ParityChoices),
    Words("DataBitsNames", DataBitsNames, DataBitsChoices),
    Words("StopBitsNames", StopBitsNames, StopBitsChoices),
    Words("DialTypeNames", DialTypeNames, DialTypeChoices),
    Words("BackupNames", BackupNames, BackupChoices),
    Words("KeyboardNames", KeyboardNames, KeyboardChoices),
    Words("HangulFontNames", HangulFontNames, HangulFontChoices),
    Words("LatinFontNames", LatinFontNames, LatinFontChoices),
    Words("RemoteCodeNames", RemoteCodeNames, RemoteCodeChoices),
    Words("TerminalNames", TerminalNames, TerminalChoices),
    Words("CursorNames", CursorNames, CursorChoices),
    Words("CrModeNames", CrModeNames, CrModeChoices),
    Words("StartModeNames", StartModeNames, StartModeChoices),
    Words("MouseNames", MouseNames, MouseChoices),
    Words("MouseCrNames", MouseCrNames, MouseCrChoices),
    Words("HanjaConvertNames", HanjaConvertNames, HanjaConvertChoices),
    Words("ColourNames", ColourNames, ColourChoices),
};
constexpr int16_t ListCount = sizeof AllLists / sizeof AllLists[0];

namespace {

// Each menu has a row of words for every item, and each row names the field that
// setup's item edits.
template <size_t N>
constexpr bool JoinedToItems(int menu, const SettingWords (&words)[N]) {
  if (static_cast<int16_t>(N) != MenuItemCounts[menu]) return false;
  for (size_t i = 0; i < N; ++i)
    if (words[i].span.field != MenuItems[menu][i].field) return false;
  return true;
}
static_assert(JoinedToItems(0, ModemWords));
static_assert(JoinedToItems(1, FileWords));
static_assert(JoinedToItems(2, MiscWords));
static_assert(JoinedToItems(3, ColourWords));

// The settings, the adapter and the reserved word together cover every byte of the
// record once; only the two repeat settings share their byte.
constexpr bool CoversTheRecord() {
  uint8_t owners[sizeof(ConfigRecord)] = {};
  const RecordSpan* last = nullptr;
  auto claim = [&](const RecordSpan& span) {
    if (span.width == 0) return true;  // an action
    bool shared = last != nullptr && last->field == span.field;
    last = &span;
    if (shared) return true;
    for (uint16_t i = span.offset; i < span.offset + span.width; ++i)
      if (i >= sizeof owners || owners[i]++ != 0) return false;
    return true;
  };
  if (!claim(AdapterWords.span) || !claim(ReservedWords.span)) return false;
  for (int menu = 0; menu < 4; ++menu)
    for (int16_t i = 0; i < MenuItemCounts[menu]; ++i)
      if (!claim(MenuWords[menu][i].span)) return false;
  for (uint8_t owner : owners)
    if (owner != 1) return false;
  return true;
}
static_assert(CoversTheRecord());

}  // namespace

const ListWords* FindList(const char* labels) {
  for (const ListWords& list : AllLists)
    if (list.labels == labels) return &list;
  return nullptr;
}

}  // namespace ocnf
