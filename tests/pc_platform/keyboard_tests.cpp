// The emulated keyboard: the BIOS ring buffer, scripted keys and key names.
#include <gtest/gtest.h>

#include "platform/host/front_panel.h"
#include "platform/host/host_bios.h"
#include "platform/host/key_names.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

using KeyboardTest = test::MachineTest;

TEST(KeyNames, GiveTheBiosKeyWords) {
  struct Case {
    const char* name;
    uint16_t word;
  } cases[] = {{"Enter", 0x1C0D}, {"Esc", 0x011B}, {"Up", 0x4800}, {"Del", 0x5300},
               {"F1", 0x3B00},    {"F10", 0x4400}, {"Alt-X", 0x2D00}, {"Ctrl-Y", 0x1519}};
  for (const Case& c : cases) EXPECT_EQ(pc::KeyWordByName(c.name), c.word) << c.name;
  for (const char* bad : {"enter", "F11", "F0", "Alt-x", "Ctrl-1", "Shift-A", ""})
    EXPECT_FALSE(pc::KeyWordByName(bad).has_value()) << bad;
  EXPECT_EQ(pc::TypedKeyWord('a'), 0x1E61);
  EXPECT_EQ(pc::TypedKeyWord('A'), 0x1E41);
  EXPECT_EQ(pc::TypedKeyWord('7'), 0x0837);
  EXPECT_EQ(pc::TypedKeyWord('-'), 0x0C2D);
  EXPECT_FALSE(pc::TypedKeyWord('\n').has_value());
}

TEST_F(KeyboardTest, BufferedKeysAreReadInOrderAndTestingLeavesThemWaiting) {
  ASSERT_TRUE(pc::PushKey(0x1E61));
  ASSERT_TRUE(pc::PushKey(0x1C0D));
  uint16_t word = 0;
  EXPECT_TRUE(BiosKeyAvailable(&word));
  EXPECT_EQ(word, 0x1E61);
  EXPECT_EQ(BiosReadKey(), 0x1E61);
  EXPECT_EQ(BiosReadKey(), 0x1C0D);
  EXPECT_FALSE(BiosKeyAvailable(&word));
}

TEST_F(KeyboardTest, TheRingBufferHoldsFifteenKeys) {
  int stored = 0;
  while (pc::PushKey(0x3920)) ++stored;
  EXPECT_EQ(stored, 15);
}

TEST_F(KeyboardTest, ScriptedKeysArriveOneAtATimeAndSurviveAFlush) {
  const uint16_t keys[] = {0x1E61, 0x011B};
  pc::QueueKeys(keys, 2);
  DosFlushKeyboard();  // no key is in the buffer yet: nothing is lost
  uint16_t word = 0;
  EXPECT_TRUE(BiosKeyAvailable(&word));
  EXPECT_EQ(word, 0x1E61);
  EXPECT_EQ(BiosReadKey(), 0x1E61);
  DosFlushKeyboard();
  EXPECT_EQ(BiosReadKey(), 0x011B);
  try {
    BiosKeyAvailable(&word);
    ADD_FAILURE() << "a used-up script ends the program";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.status, 124);
  }
}

TEST_F(KeyboardTest, DosGivesAnExtendedKeyAsZeroThenItsScanCode) {
  ASSERT_TRUE(pc::PushKey(0x3B00));  // F1
  ASSERT_TRUE(pc::PushKey(0x1C0D));
  EXPECT_TRUE(DosKeyWaiting());
  EXPECT_EQ(DosReadKeyNoEcho(), 0x00);
  EXPECT_TRUE(DosKeyWaiting()) << "the scan code is still to come";
  EXPECT_EQ(DosReadKeyNoEcho(), 0x3B);
  EXPECT_EQ(DosReadKeyNoEcho(), 0x0D);
  EXPECT_FALSE(DosKeyWaiting());
}

TEST_F(KeyboardTest, DosEndsTheProgramOnCtrlCAtAKeyTestAndAtOutput) {
  for (bool atOutput : {false, true}) {
    pc::CreateMachine();
    ASSERT_TRUE(pc::PushKey(0x2E03));  // Ctrl-C
    testing::internal::CaptureStdout();
    try {
      if (atOutput)
        ConsoleWriteDollar("text$");
      else
        DosKeyWaiting();
      ADD_FAILURE() << "a break ends the program";
    } catch (const pc::ProgramExit& e) {
      EXPECT_EQ(e.status, 0) << "DOS's own break handler";
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "^C\r\n");
    uint16_t word;
    EXPECT_FALSE(BiosKeyAvailable(&word)) << "the Ctrl-C was taken";
  }
  // DOS 07h and the BIOS read it as an ordinary key.
  ASSERT_TRUE(pc::PushKey(0x2E03));
  EXPECT_EQ(DosReadKeyNoEcho(), 0x03);
}

TEST_F(KeyboardTest, LiveKeysArriveWhenTheProgramAsksAndAFlushDropsThem) {
  pc::Panel().keySource = static_cast<uint8_t>(pc::KeySource::Live);
  ASSERT_TRUE(pc::PushLiveKey(0x1E61));
  ASSERT_TRUE(pc::PushLiveKey(0x3062));
  EXPECT_EQ(BiosReadKey(), 0x1E61);
  DosFlushKeyboard();
  uint16_t word;
  EXPECT_FALSE(BiosKeyAvailable(&word)) << "type-ahead is gone, as on DOS";
  ASSERT_TRUE(pc::PushLiveKey(0x011B));
  EXPECT_EQ(BiosReadKey(), 0x011B);
}

// What DOS's Ctrl-C check sees at a memory call and at a console call, by BREAK and by
// who holds the BIOS's break vector: "^C" and DOS's own INT 23h ending the program.
TEST_F(KeyboardTest, DosSeesABreakByBreakSettingAndTheBiosBreakVector) {
  struct Case {
    const char* what;
    uint16_t key;
    bool breakOn, biosBreakHeld;
    bool endsAtMemoryCall, endsAtConsoleCall;
  } cases[] = {
      {"Ctrl-C, BREAK on", 0x2E03, true, false, true, true},
      {"Ctrl-C, BREAK off", 0x2E03, false, false, false, true},
      {"Ctrl-Break, BREAK on", 0x0000, true, false, true, true},
      {"Ctrl-Break, BREAK off", 0x0000, false, false, false, true},
      {"Ctrl-Break kept from DOS", 0x0000, true, true, false, false},
  };
  for (const Case& c : cases) {
    for (bool atConsole : {false, true}) {
      pc::CreateMachine();
      pc::Panel().keySource = static_cast<uint8_t>(pc::KeySource::Live);
      if (c.biosBreakHeld) test::SetVector(BiosBreakVector, BreakIgnoredHandler());
      DosSetBreak(c.breakOn);
      EXPECT_EQ(DosBreakIsOn(), c.breakOn);
      ASSERT_TRUE(pc::PushLiveKey(c.key));
      uint16_t word;
      ASSERT_TRUE(BiosKeyAvailable(&word));  // the keyboard interrupt takes it
      testing::internal::CaptureStdout();
      bool ended = false;
      try {
        if (atConsole)
          ConsoleWriteDollar("$");
        else
          DosFree(DosAllocate(1));
      } catch (const pc::ProgramExit& e) {
        ended = e.status == 0;
      }
      bool expected = atConsole ? c.endsAtConsoleCall : c.endsAtMemoryCall;
      EXPECT_EQ(ended, expected) << c.what << (atConsole ? ", console call" : ", memory call");
      EXPECT_EQ(testing::internal::GetCapturedStdout(), expected ? "^C\r\n" : "") << c.what;
      EXPECT_EQ(BiosKeyAvailable(&word), !expected) << c.what << ": the key is taken with the break";
    }
  }
}

TEST_F(KeyboardTest, WithoutAKeySourceAReadEndsTheProgram) {
  uint16_t word;
  EXPECT_FALSE(BiosKeyAvailable(&word));
  EXPECT_THROW(BiosReadKey(), pc::ProgramExit);
}

}  // namespace
