// musicbox on the emulated PC: the block's header, title and notes, the calibrated
// delay, the timer-tick hooks and the key abort.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "music/music_box.h"
#include "music/musicbox_block.h"
#include "platform/host/host_bios.h"
#include "platform/host/host_interrupts.h"
#include "platform/host/machine.h"
#include "platform/host/virtual_time.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

struct Note {
  uint16_t divisor, soundTime, silenceTime;
};

struct BlockSpec {
  uint8_t showTitle = 0, keyAbort = 1, repeat = 0, repeatCount = 0;
  std::vector<std::string> titleLines;  // stored as given: each should end in "$"
  std::vector<Note> notes;
};

BlockSpec Notes(std::vector<Note> notes) {
  BlockSpec b;
  b.notes = std::move(notes);
  return b;
}

std::vector<uint8_t> Bytes(const BlockSpec& b) {
  std::vector<uint8_t> out = {'P', 'P', 'I', 'N', 'F', 'O', '*', b.showTitle,
                              static_cast<uint8_t>(b.titleLines.size()), b.keyAbort, b.repeat,
                              b.repeatCount, static_cast<uint8_t>(b.notes.size()),
                              static_cast<uint8_t>(b.notes.size() >> 8)};
  for (const std::string& line : b.titleLines) out.insert(out.end(), line.begin(), line.end());
  for (const Note& n : b.notes)
    for (uint16_t w : {n.divisor, n.soundTime, n.silenceTime}) {
      out.push_back(static_cast<uint8_t>(w));
      out.push_back(static_cast<uint8_t>(w >> 8));
    }
  return out;
}

// Records the INT 1Ch vector each time the handler that was there before is chained to.
namespace resident {
std::vector<FarPtr> vectorAtCall;
uint16_t keyToPush;  // pushed at the first tick after the calibration, then cleared
void Handler() {
  FarPtr now = pc::InterruptVector(pc::TimerTickVector);
  vectorAtCall.push_back(now);
  FarPtr self = pc::RegisterHandler(Handler);
  if (keyToPush != 0 && now.seg == self.seg && now.off == self.off) {
    pc::PushKey(keyToPush);
    keyToPush = 0;
  }
}
}  // namespace resident

bool Same(FarPtr a, FarPtr b) { return a.seg == b.seg && a.off == b.off; }

class MusicBoxTest : public test::MachineTest {
 protected:
  void SetUp() override {
    test::MachineTest::SetUp();
    calibratedFlag = 0;  // a program starts uncalibrated
    resident::vectorAtCall.clear();
    resident::keyToPush = 0;
  }
  FarPtr Place(const std::vector<uint8_t>& bytes, FarPtr at = MakeFar(0x3000, 0)) {
    FarCopyOut(at, bytes.data(), static_cast<uint16_t>(bytes.size()));
    return at;
  }
  uint8_t Play(const BlockSpec& b) { return PlayMusicBox(Place(Bytes(b))); }
  // Every note sets the tone with one control word.
  uint32_t NotesPlayed() { return pc::Machine().counters.portWrites[0x43]; }
  uint16_t LastDivisor() { return pc::Machine().pit.counters[2].reload; }
  bool SpeakerOff() { return (InB(0x61) & 0x03) == 0; }
  FarPtr TickVector() { return pc::InterruptVector(pc::TimerTickVector); }
  FarPtr InstallResident() {
    FarPtr h = pc::RegisterHandler(resident::Handler);
    FarPoke16(TickVectorOffset, h.off);
    FarPoke16(TickVectorSegment, h.seg);
    return h;
  }
  uint8_t TextAt(int row, int column, int attribute = 0) {
    return pc::Machine().memory[0xB8000 + row * 160 + column * 2 + attribute];
  }
  void FillScreen(uint8_t c) {
    for (int i = 0; i < 80 * 25; ++i) pc::Machine().memory[0xB8000 + 2 * i] = c;
  }
  uint16_t KeysWaiting() {
    const uint8_t* bda = &pc::Machine().memory[pc::BiosData(0)];
    return static_cast<uint16_t>(((bda[0x1C] - bda[0x1A] + 32) % 32) / 2);
  }
};

const Note Short = {1193, 2, 1};

// Two consecutive ticks, 65,536 PIT clocks apart, hold this many 110-iteration units;
// a unit of twice that count is just under a millisecond.
TEST_F(MusicBoxTest, TheCalibrationCountsUnitsBetweenTwoTicksAndRestoresTheVector) {
  FarPtr before = InstallResident();
  CalibrateDelay();
  double unitsPerTick = 65536.0 / pc::PitClockHz * pc::DefaultCpuSpeed / 110;
  EXPECT_NEAR(delayCount / 2.0, unitsPerTick, 1.5);
  EXPECT_EQ(delayCount, 2 * (unitCounter - countAtFirstTick));
  EXPECT_EQ(+calibratedFlag, 0xFF);
  EXPECT_TRUE(Same(TickVector(), before));
  FarPtr first, second;
  TickHandlerAddresses(&first, &second);
  ASSERT_EQ(resident::vectorAtCall.size(), 2u) << "both handlers chain to the one before";
  EXPECT_TRUE(Same(resident::vectorAtCall[0], second)) << "the first handler hands over";
  EXPECT_TRUE(Same(resident::vectorAtCall[1], second));
  EXPECT_EQ(first.seg, second.seg);
}

// A delay runs whole passes of 110 iterations: n units of delayCount iterations,
// less what does not fill a last pass.
TEST_F(MusicBoxTest, DelayUnitsCalibratesOnceAndCapsAt1000) {
  DelayUnits(0);
  ASSERT_EQ(+calibratedFlag, 0xFF);
  uint32_t unit = delayCount;
  struct Case {
    uint16_t units;
    uint64_t played;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {999, 999}, {1000, 1000}, {2880, 1000}, {65535, 1000}};
  for (Case c : cases) {
    uint64_t start = pc::VirtualCycles();
    DelayUnits(c.units);
    EXPECT_EQ(pc::VirtualCycles() - start, c.played * unit / 110 * 110) << c.units << " units";
  }
  EXPECT_EQ(delayCount, unit) << "no second calibration";
}

// From a slow 386 to a machine a thousand times as fast, where the count of a tick no
// longer fits in 16 bits: a unit stays 2/110 of a tick.
TEST_F(MusicBoxTest, AUnitLastsTwo110thsOfATickAtEverySpeed) {
  const uint32_t speeds[] = {500'000, 2'000'000, 100'000'000, 1'000'000'000};
  const double unitNs = 2.0 / 110 * 65536 / pc::PitClockHz * 1e9;
  for (uint32_t speed : speeds) {
    pc::SetCpuSpeed(speed);
    calibratedFlag = 0;
    CalibrateDelay();
    EXPECT_NEAR(delayCount / 2.0, 65536.0 / pc::PitClockHz * speed / 110, 1.5) << speed;
    uint16_t units = speed > 100'000'000 ? 20 : 200;
    uint64_t start = pc::VirtualNs();
    DelayUnits(units);
    EXPECT_NEAR(static_cast<double>(pc::VirtualNs() - start), units * unitNs, units * unitNs * 0.005) << speed;
  }
}

TEST_F(MusicBoxTest, NotesSetChannel2AndTheSpeakerIsLeftOff) {
  uint8_t bitsBefore = static_cast<uint8_t>(InB(0x61) & ~0x03);
  EXPECT_EQ(Play(Notes({{2280, 3, 1}, {0x1234, 0, 0}})), 0);
  EXPECT_EQ(NotesPlayed(), 2u);
  EXPECT_EQ(LastDivisor(), 0x1234);
  const pc::PitCounter& c2 = pc::Machine().pit.counters[2];
  EXPECT_EQ(c2.mode, pc::PitMode::SquareWave);
  EXPECT_EQ(c2.access, pc::PitAccess::LowThenHigh);
  EXPECT_TRUE(SpeakerOff());
  EXPECT_EQ(InB(0x61) & ~0x03, bitsBefore) << "the other bits of port 0x61 are kept";
}

TEST_F(MusicBoxTest, OnlyShowTitleOneTouchesTheScreen) {
  for (uint8_t flag : {0, 2, 0xFF}) {
    FillScreen('x');
    BiosSetCursorPosition(0, 3, 4);
    testing::internal::CaptureStdout();
    // The title line count is still read as 1, but without the flag no lines are stored:
    // the notes begin at offset 14.
    BlockSpec b = Notes({{0x0777, 0, 0}});
    b.showTitle = flag;
    std::vector<uint8_t> bytes = Bytes(b);
    bytes[8] = 1;
    EXPECT_EQ(PlayMusicBox(Place(bytes)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << int(flag);
    EXPECT_EQ(LastDivisor(), 0x0777) << int(flag);
    EXPECT_EQ(TextAt(0, 0), 'x') << int(flag);
    EXPECT_EQ(pc::Machine().memory[pc::BiosData(0x51)], 3) << "cursor row";
  }
}

// A line is printed up to its "$"; one without a "$" in its first 81 bytes is printed
// that far and the next begins 81 bytes after it. The notes follow the last line.
TEST_F(MusicBoxTest, TheTitleClearsTheScreenAndPrintsItsLinesFromRowEight) {
  FillScreen('x');
  std::string wide(81, '=');
  BlockSpec b = Notes({{0x0555, 0, 0}});
  b.showTitle = 1;
  b.titleLines = {"first$", wide, "last$"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(Play(b), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first" + wide + "last");
  EXPECT_EQ(LastDivisor(), 0x0555);
  for (int row : {0, 7, 24}) {
    EXPECT_EQ(TextAt(row, 79), ' ') << row;
    EXPECT_EQ(TextAt(row, 79, 1), 0x07) << row;
  }
  EXPECT_EQ(TextAt(8, 0), 'f');
}

TEST_F(MusicBoxTest, RepeatCountsPlays) {
  struct Case {
    uint8_t repeat, count;
    uint32_t plays;
  };
  const Case cases[] = {{0, 0, 1}, {0, 7, 1}, {1, 1, 1}, {1, 2, 2}, {9, 3, 3}, {1, 0, 256}};
  for (Case c : cases) {
    pc::ResetBusCounters();
    BlockSpec b = Notes({{1000, 0, 0}, {2000, 0, 0}});
    b.repeat = c.repeat;
    b.repeatCount = c.count;
    EXPECT_EQ(Play(b), 0);
    EXPECT_EQ(NotesPlayed(), 2 * c.plays) << int(c.repeat) << "/" << int(c.count);
  }
}

TEST_F(MusicBoxTest, AWaitingKeyEndsThePlayAfterTheFirstNoteWithItsCode) {
  struct Case {
    uint16_t key;
    uint8_t status;
  };
  for (Case c : {Case{0x1C0D, 13}, Case{0x1E61, 'a'}, Case{0x4800, 0}}) {
    calibratedFlag = 0;
    pc::ResetBusCounters();
    FarPtr before = InstallResident();
    ASSERT_TRUE(pc::PushKey(c.key));
    uint64_t start = pc::VirtualCycles();
    EXPECT_EQ(Play(Notes({{2280, 100, 500}, Short})), c.status) << std::hex << c.key;
    EXPECT_EQ(NotesPlayed(), 1u);
    EXPECT_EQ(KeysWaiting(), 0) << "the key was read";
    EXPECT_TRUE(SpeakerOff());
    EXPECT_TRUE(Same(TickVector(), before));
    // The calibration's two ticks and the note in full, but not its silence.
    uint64_t elapsed = pc::VirtualCycles() - start;
    EXPECT_GE(elapsed, 100u * delayCount + pc::DefaultCpuSpeed / 19);
    EXPECT_LT(elapsed, 300u * delayCount + pc::DefaultCpuSpeed / 9);
  }
}

TEST_F(MusicBoxTest, EnterPressedWhileANoteSoundsEndsItWith13) {
  InstallResident();
  resident::keyToPush = 0x1C0D;
  EXPECT_EQ(Play(Notes({{2280, 1000, 0}, Short, Short})), 13);
  EXPECT_EQ(resident::keyToPush, 0) << "the key came during the note";
  EXPECT_EQ(NotesPlayed(), 1u);
  EXPECT_TRUE(SpeakerOff());
}

TEST_F(MusicBoxTest, WithKeyAbortOffKeysStayForTheCaller) {
  ASSERT_TRUE(pc::PushKey(0x1C0D));
  InstallResident();
  resident::keyToPush = 0x3920;
  BlockSpec b = Notes({{2280, 1000, 0}, Short, Short});
  b.keyAbort = 0;
  EXPECT_EQ(Play(b), 0);
  EXPECT_EQ(NotesPlayed(), 3u);
  EXPECT_EQ(KeysWaiting(), 2);
}

// Notes that start at 0xFFFC of their segment: without the move into a higher segment
// the second half of the first record and all of the second would come from offset 0.
TEST_F(MusicBoxTest, RecordsPast0xF000AreReadThroughTheRenormalisedPosition) {
  std::vector<uint8_t> poison = Bytes(Notes({{4321, 0, 0}, {4321, 0, 0}}));
  Place(poison, MakeFar(0x3000, 0));
  Place(Bytes(Notes({{1111, 1, 0}, {2222, 0, 0}})), MakeFar(0x3FFE, 0x000E));
  EXPECT_EQ(PlayMusicBox(MakeFar(0x3000, 0xFFEE)), 0);
  EXPECT_EQ(NotesPlayed(), 2u);
  EXPECT_EQ(LastDivisor(), 2222);
}

TEST_F(MusicBoxTest, TheStoredTunePlaysToItsEnd) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunMusicBox(), 0);
  std::string title = testing::internal::GetCapturedStdout();
  EXPECT_EQ(title.size(), 10u * 80u);
  EXPECT_NE(title.find("[O-DA-MI] MUSIC BOX"), std::string::npos);
  EXPECT_EQ(NotesPlayed(), 722u);
  EXPECT_TRUE(SpeakerOff());
  EXPECT_TRUE(Same(TickVector(), pc::BiosDefaultHandler));
  EXPECT_EQ(TextAt(8, 25), 0xC9);
  EXPECT_EQ(pc::Machine().memory[pc::BiosData(0x51)], 18) << "the cursor ends on row 18";
}

// The program as a child: the built-in block in its segment, a key from its parent.
TEST_F(MusicBoxTest, TheProgramEndsWithTheCodeOfAKeyItsParentLeft) {
  ASSERT_TRUE(pc::PushKey(0x2C7A));
  testing::internal::CaptureStdout();
  EXPECT_EQ(test::RunHost("musicbox", {}), 'z');
  EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 800u);
  EXPECT_EQ(NotesPlayed(), 1u);
  EXPECT_EQ(KeysWaiting(), 0);
  EXPECT_TRUE(Same(TickVector(), pc::BiosDefaultHandler));
  EXPECT_TRUE(SpeakerOff());
}

}  // namespace
