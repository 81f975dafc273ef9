// The keyboard repeat delay and rate editors and the Set Typematic handshake.
#include <gtest/gtest.h>

#include "setup/core/config_record.h"
#include "setup/ui/typematic.h"
#include "tests/setup_ui/ui_fixture.h"

namespace {

using test::KeyNames;
using test::Script;

class TypematicTest : public test::UiTest {
 protected:
  pc::KeyboardControllerState& Keyboard() { return pc::Machine().keyboardController; }
};

struct EditCase {
  uint8_t stored;
  bool rate;  // the rate editor, else the delay editor
  KeyNames keys;
  uint8_t result;
};
const EditCase EditCases[] = {
    {0x00, false, {"Enter"}, 0x00},       // the delay spinner starts at 0 (1/4 s)
    {0x00, true, {"Enter"}, 0x00},        // the rate spinner at 31 (30.0 a second)
    {0x00, true, {"-", "Enter"}, 0x01},
    {0x1F, false, {"+", "Enter"}, 0x3F},  // the delay keeps the rate bits
    {0x65, true, {"+", "Esc"}, 0x64},     // the rate keeps the delay bits; Esc stores too
    {0x1E, true, {"-", "Enter"}, 0x1F},   // spinner 0 is rate code 31
    {0x01, true, {"+", "Enter"}, 0x00},   // spinner 31 is rate code 0
    {0x85, false, {"Enter"}, 0x05},       // bit 7 from a file is cleared
    {0xE0, true, {"Enter"}, 0x60},
    {0x40, false, {"+", "Enter"}, 0x60},  // delay 3 with rate spinner 31
};

TEST_F(TypematicTest, EachEditorStoresItsFieldKeepsTheOtherAndSendsTheByte) {
  for (const EditCase& c : EditCases) {
    SCOPED_TRACE(testing::Message() << (c.rate ? "rate" : "delay") << " from 0x" << std::hex << int(c.stored));
    Restart();
    configRecord.typematic = c.stored;
    Script(c.keys);
    if (c.rate) EditKeyRate(); else EditKeyDelay();
    EXPECT_EQ(configRecord.typematic, c.result);
    EXPECT_EQ(Keyboard().bytesReceived, 2u) << "0xF3, then the value";
    EXPECT_EQ(Keyboard().typematicSets, 1u);
    EXPECT_EQ(Keyboard().typematic, c.result);
    EXPECT_EQ(Keyboard().bytesWithInterruptsOn, 0u) << "both bytes go out with interrupts off";
    EXPECT_EQ(pc::Machine().interruptsEnabled, 1);
  }
}

TEST_F(TypematicTest, AKeyboardThatRefusesTheCommandGetsThreeTriesAndNoValue) {
  Keyboard().refusesTypematic = 1;
  uint8_t before = Keyboard().typematic;
  EXPECT_EQ(SetTypematic(0x60), 0);
  EXPECT_EQ(Keyboard().bytesReceived, 3u);
  EXPECT_EQ(Keyboard().bytesWithInterruptsOn, 0u) << "the retries too";
  EXPECT_EQ(Keyboard().typematic, before);
  EXPECT_EQ(pc::Machine().interruptsEnabled, 1);

  // The edit itself stands: it reaches the file if the user saves.
  configRecord.typematic = 0x40;
  Script({"+", "Enter"});
  EditKeyDelay();
  EXPECT_EQ(configRecord.typematic, 0x60);
}

TEST_F(TypematicTest, SendKeyboardByteReportsTheAcknowledgement) {
  EXPECT_EQ(SendKeyboardByte(0xF4), 1);  // enable: acknowledged
  EXPECT_EQ(SendKeyboardByte(0xEE), 0) << "echo answers 0xEE, not an acknowledgement";
  EXPECT_EQ(Keyboard().bytesReceived, 1u + 3u);
}

}  // namespace
