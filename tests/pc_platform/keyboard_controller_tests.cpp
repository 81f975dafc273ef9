// The 8042 keyboard controller and the keyboard's answers, driven as setup drives them:
// bounded waits on the status bits, then the data port.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/keyboard_controller.h"
#include "platform/host/machine.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

using KeyboardControllerTest = test::MachineTest;

constexpr uint8_t OutputFull = 0x01, InputFull = 0x02;

// Sends a byte: wait for the input buffer to empty, write, wait for an answer, read
// until 0xFA; three attempts, each wait at most 29,999 status reads.
bool SendKeyboardByte(uint8_t b, int* attempts) {
  for (*attempts = 1; *attempts <= 3; ++*attempts) {
    for (int n = 30000; --n > 0 && (InB(0x64) & InputFull);) {
    }
    OutB(0x60, b);
    for (int n = 30000; --n > 0 && !(InB(0x64) & OutputFull);) {
    }
    for (int n = 30000; --n > 0;)
      if (InB(0x60) == 0xFA) return true;
  }
  return false;
}

TEST_F(KeyboardControllerTest, SetTypematicAndItsValueAreEachAcknowledged) {
  int attempts = 0;
  EXPECT_EQ(pc::Machine().keyboardController.typematic, pc::DefaultTypematic);
  ASSERT_TRUE(SendKeyboardByte(0xF3, &attempts));
  EXPECT_EQ(attempts, 1);
  ASSERT_TRUE(SendKeyboardByte(0x60, &attempts));
  EXPECT_EQ(attempts, 1);
  const pc::KeyboardControllerState& k = pc::Machine().keyboardController;
  EXPECT_EQ(k.typematic, 0x60);
  EXPECT_EQ(k.typematicSets, 1u);
  EXPECT_EQ(k.bytesReceived, 2u);
}

TEST_F(KeyboardControllerTest, TheStatusBitsMoveAsTheHandshakeGoes) {
  EXPECT_EQ(InB(0x64) & (OutputFull | InputFull), 0);
  OutB(0x60, 0xF3);
  EXPECT_EQ(InB(0x64) & (OutputFull | InputFull), InputFull) << "just written: not taken, no answer yet";
  int reads = 0;
  while (!(InB(0x64) & OutputFull) && reads < 30000) ++reads;
  EXPECT_GT(reads, 10) << "the answer takes a while";
  EXPECT_LT(reads, 30000);
  EXPECT_EQ(InB(0x64) & InputFull, 0);
  EXPECT_EQ(InB(0x60), 0xFA);
  EXPECT_EQ(InB(0x64) & OutputFull, 0);
  EXPECT_EQ(InB(0x60), 0xFA) << "nothing new: the last byte again";
}

TEST_F(KeyboardControllerTest, AKeyboardThatDoesNotKnowTheCommandCostsThreeAttempts) {
  pc::Machine().keyboardController.refusesTypematic = 1;
  int attempts = 0;
  EXPECT_FALSE(SendKeyboardByte(0xF3, &attempts));
  EXPECT_EQ(pc::Machine().keyboardController.bytesReceived, 3u);
  EXPECT_EQ(pc::Machine().keyboardController.typematic, pc::DefaultTypematic);
}

TEST_F(KeyboardControllerTest, BytesWrittenWithInterruptsOnAreCounted) {
  OutB(0x60, 0xF4);
  DisableInterrupts();
  OutB(0x60, 0xF4);
  OutB(0x60, 0xF4);
  EnableInterrupts();
  const pc::KeyboardControllerState& k = pc::Machine().keyboardController;
  EXPECT_EQ(k.bytesReceived, 3u);
  EXPECT_EQ(k.bytesWithInterruptsOn, 1u);
}

TEST_F(KeyboardControllerTest, OtherCommandsGetTheKeyboardsAnswers) {
  struct Case {
    uint8_t command;
    std::vector<uint8_t> answer;
  } cases[] = {{0xEE, {0xEE}}, {0xF2, {0xFA, 0xAB, 0x83}}, {0xFF, {0xFA, 0xAA}}, {0xF4, {0xFA}}, {0x01, {0xFE}}};
  for (const Case& c : cases) {
    OutB(0x60, c.command);
    Spin(2000);
    std::vector<uint8_t> got;
    while (InB(0x64) & OutputFull) got.push_back(InB(0x60));
    EXPECT_EQ(got, c.answer) << "command 0x" << std::hex << int(c.command);
  }
}

}  // namespace
