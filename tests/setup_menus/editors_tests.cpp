// The setting editors through the real dialogs, keys queued: what each stores, what
// Esc keeps, and what reaches O.CNF.
#include <cstring>
#include <string>

#include "tests/setup_menus/main_screen.h"
#include "tests/support/settings_files.h"

namespace {

class EditorTest : public test::MainScreenTest {
 protected:
  void SetUp() override {
    test::MainScreenTest::SetUp();
    DrawMainScreen();
  }
};

// ---- Number entries --------------------------------------------------------------

struct NumberCase {
  const char* what;
  int16_t menu, item;
  const char* keys;
  int (*field)(const ConfigRecord&);
  int stored;
};
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.what; }

constexpr auto HangupWait = [](const ConfigRecord& r) -> int { return r.hangupWait; };
constexpr auto RedialInterval = [](const ConfigRecord& r) -> int { return r.redialInterval; };
constexpr auto BreakHold = [](const ConfigRecord& r) -> int { return r.breakHold; };
constexpr auto DialWait = [](const ConfigRecord& r) -> int { return r.dialWait; };
constexpr auto KeyDelay = [](const ConfigRecord& r) -> int { return r.keyDelay; };
constexpr auto SendDelay = [](const ConfigRecord& r) -> int { return r.sendDelay; };

constexpr NumberCase NumberCases[] = {
    {"letters convert to 0", 0, 12, R"("abc" Enter)", HangupWait, 0},
    {"a negative hang-up wait becomes 1000", 0, 12, R"("-5" Enter)", HangupWait, 1000},
    {"40000 is -25536 in 16 bits", 0, 12, R"("40000" Enter)", HangupWait, 1000},
    {"70000 is 4464 modulo 65536", 0, 12, R"("70000" Enter)", HangupWait, 4464},
    {"digits stop at the first other character", 0, 12, R"("12x3" Enter)", HangupWait, 12},
    {"a negative redial interval becomes 2000", 0, 11, R"("-5" Enter)", RedialInterval, 2000},
    {"a negative break hold becomes 1000", 0, 10, R"("-5" Enter)", BreakHold, 1000},
    {"the dial wait is stored as typed", 2, 7, R"("-5" Enter)", DialWait, -5},
    {"the key delay keeps its magnitude", 0, 8, R"("-150" Enter)", KeyDelay, 150},
    {"a key delay of 0 stays 0", 0, 8, R"("0" Enter)", KeyDelay, 0},
    {"the key delay takes four digits", 0, 8, R"("123456" Enter)", KeyDelay, 1234},
    {"a send delay above 100 becomes 4", 0, 9, R"("101" Enter)", SendDelay, 4},
    {"a negative send delay keeps its magnitude", 0, 9, R"("-50" Enter)", SendDelay, 50},
    {"a send delay of 100 stays", 0, 9, R"("100" Enter)", SendDelay, 100},
    {"Esc keeps the value", 0, 11, R"("77" Esc)", RedialInterval, 2000},
};

class NumberEntryTest : public EditorTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberEntryTest, StoresTheTypedValueByTheItemsRule) {
  const NumberCase& c = GetParam();
  ASSERT_EQ(RunItemWith(c.menu, c.item, c.keys), 0) << c.what;
  EXPECT_EQ(c.field(configRecord), c.stored) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Typed, NumberEntryTest, ::testing::ValuesIn(NumberCases));

TEST_F(EditorTest, EscStoresTheOldValueAgainThroughTheRule) {
  // Out of range as read from a file: opening the entry and leaving it repairs them.
  configRecord.hangupWait = -7;
  configRecord.sendDelay = 200;
  EXPECT_EQ(RunMenusWith("Up Enter Esc End Up Up Up Enter Esc"), 124);
  EXPECT_EQ(configRecord.hangupWait, 1000);
  EXPECT_EQ(configRecord.sendDelay, 4);
}

// ---- List and colour choices -------------------------------------------------------

struct ListCase {
  const char* what;
  int16_t menu, item;
  int16_t ConfigRecord::*field;
  int16_t before;
  const char* keys;
  int16_t after;
};
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.what; }

constexpr ListCase ListCases[] = {
    {"Enter stores the entry chosen", 0, 1, &ConfigRecord::port, 2, "Down Enter", 3},
    {"Esc keeps the value", 0, 1, &ConfigRecord::port, 2, "Down Esc", 2},
    {"a value outside the list starts on the first entry", 0, 2, &ConfigRecord::speed, 12, "Down Enter", 1},
    {"Esc keeps a value outside the list", 0, 2, &ConfigRecord::speed, -3, "Down Esc", -3},
    {"the window cursor item edits its own field", 1, 7, &ConfigRecord::windowCursorShape, 1, "Down Enter",
     2},
    {"the last remote code", 2, 4, &ConfigRecord::remoteCode, 6, "End Enter", 7},
};

class ListChoiceTest : public EditorTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListChoiceTest, StoresTheChosenSlot) {
  const ListCase& c = GetParam();
  configRecord.*c.field = c.before;
  ConfigRecord expected = configRecord;
  expected.*c.field = c.after;
  ASSERT_EQ(RunItemWith(c.menu, c.item, c.keys), 0) << c.what;
  EXPECT_EQ(std::memcmp(&configRecord, &expected, sizeof expected), 0) << c.what << ": another field changed";
  EXPECT_EQ(configRecord.*c.field, c.after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Chosen, ListChoiceTest, ::testing::ValuesIn(ListCases));

TEST_F(EditorTest, EachColourItemEditsItsOwnByte) {
  for (int16_t item = 1; item <= 10; ++item) {
    uint8_t before[10];
    std::memcpy(before, configRecord.colours, sizeof before);
    ASSERT_EQ(RunItemWith(3, item, "Home Down Enter"), 0);
    before[item - 1] = 1;
    EXPECT_EQ(std::memcmp(configRecord.colours, before, sizeof before), 0) << "item " << item;
  }
  configRecord.colours[4] = 200;  // from a file
  RunItemWith(3, 5, "Esc");
  EXPECT_EQ(configRecord.colours[4], 200);
  RunItemWith(3, 5, "Up Enter");
  EXPECT_EQ(configRecord.colours[4], 15) << "starts on the first entry";
}

// ---- Text entries -----------------------------------------------------------------

struct TextCase {
  const char* what;
  int16_t menu, item;
  char* (*field)(ConfigRecord&);
  const char* before;  // nullptr: the default
  const char* keys;
  const char* after;
};
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.what; }

constexpr auto ModemInit = [](ConfigRecord& r) -> char* { return r.modemInit; };
constexpr auto FileExtension = [](ConfigRecord& r) -> char* { return r.fileExtension; };
constexpr auto ReceiveCommand = [](ConfigRecord& r) -> char* { return r.receiveCommand; };

// A text the editor could not have written: longer than the 67 characters it takes.
const std::string Long77(77, 'L'), Shown67(67, 'L'), Edited67 = std::string(66, 'L') + 'x';

const TextCase TextCases[] = {
    {"a typed text replaces the old one", 0, 7, ModemInit, nullptr, R"("ATZ" Enter)", "ATZ"},
    {"Esc keeps the text", 0, 7, ModemInit, nullptr, R"("ATZ" Esc)", "AT &C1 B0 &T0"},
    {"the extension takes three characters", 1, 5, FileExtension, nullptr, R"("ABCDE" Enter)", "ABC"},
    {"a long text is edited as its first 67 characters", 0, 7, ModemInit, Long77.c_str(),
     R"(End Backspace "x" Enter)", Edited67.c_str()},
    {"Enter without an edit keeps a long text whole", 2, 10, ReceiveCommand, Long77.c_str(), "End Enter",
     Long77.c_str()},
    {"an edit that leaves the shown part stores that part", 2, 10, ReceiveCommand, Long77.c_str(),
     R"(End Backspace "L" Enter)", Shown67.c_str()},
    {"Esc keeps a long text whole", 0, 7, ModemInit, Long77.c_str(), "Backspace Esc", Long77.c_str()},
};

class TextEntryTest : public EditorTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextEntryTest, StoresWhatEnterLeaves) {
  const TextCase& c = GetParam();
  if (c.before != nullptr) std::strcpy(c.field(configRecord), c.before);
  ASSERT_EQ(RunItemWith(c.menu, c.item, c.keys), 0) << c.what;
  EXPECT_STREQ(c.field(configRecord), c.after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Typed, TextEntryTest, ::testing::ValuesIn(TextCases));

TEST_F(EditorTest, AnExtensionWithoutTerminatorStaysInsideItsField) {
  // A file may hold four letters: kept as they are unless edited, then cut inside the field.
  for (auto [keys, after] : {std::pair{"Enter", "WXYZ"}, std::pair{"Backspace Enter", "WX\0Z"}}) {
    std::memcpy(configRecord.fileExtension, "WXYZ", 4);
    configRecord.keyDelay = 0x4141;
    ASSERT_EQ(RunItemWith(1, 5, keys), 0) << keys;
    EXPECT_EQ(std::memcmp(configRecord.fileExtension, after, 4), 0) << keys;
    EXPECT_EQ(configRecord.keyDelay, 0x4141) << keys;
  }
}

// ---- Keyboard repeat ------------------------------------------------------------------

TEST_F(EditorTest, TheKeyboardItemsEditDelayAndRate) {
  configRecord.typematic = 0;
  ASSERT_EQ(RunItemWith(2, 13, R"("++" Enter)"), 0);
  EXPECT_EQ(configRecord.typematic, 2 << 5);
  ASSERT_EQ(RunItemWith(2, 14, R"("-" Esc)"), 0);
  EXPECT_EQ(configRecord.typematic, 2 << 5 | 1);
}

// ---- Leaving: O.CNF -------------------------------------------------------------------

using test::SettingsFileBytes;

TEST_F(EditorTest, SavingWritesTheEditedRecord) {
  ConfigRecord expected = configRecord;  // the defaults, adapter 2
  expected.speed = 1;
  expected.breakHold = 250;
  expected.colours[1] = 4;
  std::memcpy(expected.fileExtension, "TXT", 4);
  // Modem: speed, then break hold (item 10); colours: item 2; file: extension, save.
  const char* keys = R"(Down Enter Down Enter Down Down Down Down Down Down Down Down Enter "250" Enter )"
                     "Left Down Enter Home Down Down Down Down Enter Right "
                     R"(Right Down Down Down Down Enter "TXT" Enter Down Down Down Down Down Enter)";
  ASSERT_EQ(RunMenusWith(keys), 0);
  std::string written = dir.Read(ConfigFile);
  EXPECT_EQ(written.size(), 567u);
  EXPECT_TRUE(written == SettingsFileBytes(expected));
}

TEST_F(EditorTest, LeavingWithoutSavingKeepsTheFile) {
  ConfigRecord stored = configRecord;
  stored.reserved = 0x1234;
  std::strcpy(stored.modemInit, "ATQ0");
  const std::string file = SettingsFileBytes(stored) + "tail";
  for (const char* leave : {"Alt-X", "Right End Enter"}) {
    dir.Write(ConfigFile, file);
    PowerUp();
    DrawMainScreen();
    EXPECT_EQ(RunMenusWith(std::string("Down Enter Down Enter Right Left ") + leave), 255) << leave;
    EXPECT_TRUE(dir.Read(ConfigFile) == file) << leave;
  }
}

}  // namespace
