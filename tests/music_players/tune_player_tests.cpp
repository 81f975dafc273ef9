// tune3's player on the emulated PC: word kinds, the tempo from the command line, the
// note arithmetic, the key test and what it leaves in port 0x61.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/tune_player.h"
#include "music/tune_score.h"
#include "platform/host/host_bios.h"
#include "platform/host/host_interrupts.h"
#include "platform/host/machine.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint16_t Placeholder = 0xAFC8;

class TunePlayerTest : public test::MachineTest {
 protected:
  uint32_t SpeakerWrites() { return pc::Machine().counters.portWrites[SpeakerPort]; }
  int Run(const char* arg, const std::vector<uint16_t>& score) {
    char* argv[] = {const_cast<char*>("TUNE3"), const_cast<char*>(arg), nullptr};
    return RunTune3Score(arg == nullptr ? 1 : 2, argv, score.data());
  }
  uint32_t TickCount() {
    const pc::MachineState& m = pc::Machine();
    return pc::BiosWord(m, bios_data::TickCount) | uint32_t{pc::BiosWord(m, bios_data::TickCount + 2)} << 16;
  }
};

// One note of one tick with voice 1 moving: it makes tick length - 1 steps, three
// port writes each.
const std::vector<uint16_t> OneTick = {Placeholder, 0xC001, 0x2001, 0x0000};

TEST_F(TunePlayerTest, TheArgumentSetsTheTickLengthThroughWordZero) {
  struct Case {
    const char* arg;
    uint32_t tickLength;  // 0: nothing is played
    int status;
  };
  const Case cases[] = {
      {"0", 916, 0},      {"1", 926, 0},       {"-1", 906, 0},   {"727", 8186, 0},
      {"-91", 6, 0},      {"728", 8191, 0},    {"1546", 8191, 0}, {"abc", 916, 0},
      {"  +12x", 1036, 0}, {"-1730", 0, 0},
      // Word 0 = 7300, an end word: the result is the word times 8, 58,400, low byte 0x20.
      {"-1000", 0, 0x20},
  };
  for (const Case& c : cases) {
    pc::ResetBusCounters();
    EXPECT_EQ(Run(c.arg, OneTick), c.status) << c.arg;
    uint32_t steps = c.tickLength == 0 ? 0 : c.tickLength - 1;
    EXPECT_EQ(SpeakerWrites(), 3 * steps) << c.arg;
  }
}

TEST_F(TunePlayerTest, WithoutAnArgumentNothingIsPlayed) {
  EXPECT_EQ(Run(nullptr, OneTick), 0);
  EXPECT_EQ(SpeakerWrites(), 0u);
}

TEST_F(TunePlayerTest, AWaitingKeyStopsBeforeAnySoundAndStaysInTheBuffer) {
  ASSERT_TRUE(pc::PushKey(0x1C0D));
  EXPECT_EQ(Run("0", OneTick), 1);
  EXPECT_EQ(SpeakerWrites(), 0u);
  uint16_t key = 0;
  EXPECT_TRUE(BiosKeyAvailable(&key));
  EXPECT_EQ(key, 0x1C0D);
}

// A note longer than several timer ticks holds them all back: one tick is delivered
// when it ends, and a key that tick puts in the buffer stops the tune at the next word.
namespace keying {
bool pushed;
void PushKeyAtTick() {
  if (!pushed) pushed = pc::PushKey(0x3920);
}
}  // namespace keying

TEST_F(TunePlayerTest, TicksWaitForTheNoteAndAKeyStopsTheTuneAtTheNextWord) {
  keying::pushed = false;
  test::SetVector(pc::TimerTickVector, pc::RegisterHandler(keying::PushKeyAtTick));
  uint32_t ticksBefore = TickCount();
  // T = 8191 at 57 iterations a step: one tick of the note lasts about 4 timer ticks.
  std::vector<uint16_t> score = {Placeholder, 0xC001, 0x2001, 0xA002, 0x2001, 0x2001, 0x0000};
  EXPECT_EQ(Run("728", score), 1);
  EXPECT_EQ(TickCount(), ticksBefore + 1);
  EXPECT_EQ(SpeakerWrites(), 3u * 8190u) << "only the first note sounded, in full";
  uint16_t key = 0;
  EXPECT_TRUE(BiosKeyAvailable(&key));
  EXPECT_EQ(key, 0x3920);
}

// Phases after a note are the steps times the steps made; the countdown runs on across
// notes and equals the tick length after each.
TEST_F(TunePlayerTest, ANoteOfVTicksMakesVTimesTMinusOneSteps) {
  struct Case {
    uint16_t tickLength, countdown, ticks;
    uint32_t steps;
  };
  const Case cases[] = {
      {5, 5, 3, 14},
      {1, 1, 7, 6},
      {1, 1, 0, 65535},  // 0 ticks: 65,536
      {0, 0, 1, 65535},  // tick length 0: 65,536 iterations
      {5, 2, 1, 1},      // a countdown left over from an earlier tempo runs out first
      {5, 2, 2, 6},
  };
  for (const Case& c : cases) {
    pc::ResetBusCounters();
    TuneVoices v = {{0x8000, 7, 0xFFFF}, {3, 0x1001, 0xFFFE}, c.tickLength, c.countdown};
    TuneVoices before = v;
    SoundNote(&v, c.ticks);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(v.phase[i], static_cast<uint16_t>(before.phase[i] + before.step[i] * c.steps))
          << "voice " << i + 1 << ", " << c.ticks << " ticks of " << c.tickLength;
    EXPECT_EQ(v.countdown, c.tickLength);
    EXPECT_EQ(SpeakerWrites(), 3 * c.steps);
    if (c.steps > 0) {
      EXPECT_EQ(InB(SpeakerPort), v.phase[2] & 0x8000 ? SpeakerHigh : SpeakerLow);
    }
  }
}

// The same through the score: a play value of 0 and a tempo value of 0 both mean 65,536.
TEST_F(TunePlayerTest, PlayAndTempoValuesOfZeroCount65536) {
  const std::vector<uint16_t> playZero = {Placeholder, 0x4001, 0xC001, 0x2000, 0x0000};
  EXPECT_EQ(Run("0", playZero), 0);
  EXPECT_EQ(SpeakerWrites(), 3u * 65535u);
  pc::ResetBusCounters();
  const std::vector<uint16_t> tempoZero = {Placeholder, 0x4000, 0xC001, 0x2001, 0x0000};
  EXPECT_EQ(Run("0", tempoZero), 0);
  EXPECT_EQ(SpeakerWrites(), 3u * 65535u);
}

// Five steps of 8191 set bit 15 (40,955), so only a word that is voice 3's step makes
// the last level written high; a tempo word shortens the note.
TEST_F(TunePlayerTest, EachWordKindChangesOnlyItsOwnState) {
  struct Case {
    uint16_t word;
    uint32_t steps;
    uint8_t last;
  };
  const Case cases[] = {
      {0x9FFF, 5, SpeakerHigh}, {0x8000, 5, SpeakerLow},  // voice 3
      {0xBFFF, 5, SpeakerLow},  {0xDFFF, 5, SpeakerLow},  {0xFFFF, 5, SpeakerLow},
      {0x7FFF, 5, SpeakerLow},  {0x6000, 5, SpeakerLow},  // ignored
      {0x4001, 1, SpeakerLow},  // tempo 1: two ticks of one iteration
  };
  for (const Case& c : cases) {
    pc::ResetBusCounters();
    EXPECT_EQ(Run("728", {Placeholder, 0x4003, c.word, 0x2002, 0x0000}), 0);
    EXPECT_EQ(SpeakerWrites(), 3 * c.steps) << std::hex << c.word;
    EXPECT_EQ(InB(SpeakerPort), c.last) << std::hex << c.word;
  }
}

// The stored tune to its end word, at the shortest tick: the port writes come out as
// the tune's notes add up, with its closing tempo words in force.
TEST_F(TunePlayerTest, TheStoredTunePlaysToItsEndWord) {
  EXPECT_EQ(TuneScore[0], Placeholder);
  EXPECT_EQ(TuneScore[TuneScoreLength - 1], 0x0000);
  uint64_t steps = 0, tickLength = 6;
  for (uint16_t i = 1; i < TuneScoreLength; ++i) {
    uint16_t w = TuneScore[i];
    if (w >> 13 == 2) tickLength = w & 0x1FFF;
    if (w >> 13 == 1) steps += ((w & 0x1FFF) == 0 ? 65536 : w & 0x1FFF) * tickLength - 1;
  }
  char* argv[] = {const_cast<char*>("TUNE3"), const_cast<char*>("-91"), nullptr};
  EXPECT_EQ(RunTune3(2, argv), 0);
  EXPECT_EQ(SpeakerWrites(), 3 * steps);
  uint8_t last = InB(SpeakerPort);
  EXPECT_TRUE(last == SpeakerLow || last == SpeakerHigh) << int(last);
}

// The program as a child in the machine: a key its parent left waiting comes back.
TEST_F(TunePlayerTest, TheProgramLeavesAWaitingKeyToItsParent) {
  ASSERT_TRUE(pc::PushKey(0x011B));
  EXPECT_EQ(test::RunHost("tune3", {"30"}), 1);
  EXPECT_EQ(test::RunHost("tune3", {}), 0);
  uint16_t key = 0;
  EXPECT_TRUE(BiosKeyAvailable(&key));
  EXPECT_EQ(key, 0x011B);
  EXPECT_EQ(SpeakerWrites(), 0u);
}

}  // namespace
