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

struct BlockContents {
  uint8_t showTitle = 0, keyAbort = 1, repeat = 0, repeatCount = 0;
  std::vector<std::string> titleLines;  // stored as given: each should end in "$"
  std::vector<Note> notes;
};

BlockContents Notes(std::vector<Note> notes) {
  BlockContents b;
  b.notes = std::move(notes);
  return b;
}

std::vector<uint8_t> Bytes(const BlockContents& b) {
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
  uint8_t Play(const BlockContents& b) { return PlayMusicBox(Place(Bytes(b))); }
  // Every note sets the tone with two bytes of its divisor (port 0x43 also latches the
  // timer's counts).
  uint32_t NotesPlayed() { return pc::Machine().counters.portWrites[0x42] / 2; }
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
    pc::MachineState& m = pc::Machine();
    int used = pc::BiosByte(m, bios_data::KeyBufferTail) - pc::BiosByte(m, bios_data::KeyBufferHead);
    return static_cast<uint16_t>((used + 32) % 32 / 2);
  }
};

const Note Short = {1193, 2, 1};

// A pass of the delay loop: its 110 spin iterations and the three port accesses of a
// reading of counter 0.
constexpr double PassIterations = 110 + 3 * pc::PortAccessCost;
// Passes in a standard tick, 65,536 clocks of the timer, at `speed` iterations a second.
double PassesATick(uint32_t speed, double passIterations = PassIterations) {
  return 65536.0 / pc::PitClockHz * speed / passIterations;
}
constexpr double UnitNs = 2.0 / 110 * 65536 / pc::PitClockHz * 1e9;

void SetCounter0(uint8_t control, uint16_t count) {
  OutB(0x43, control);
  OutB(0x40, static_cast<uint8_t>(count));
  if ((control & 0x30) == 0x30) OutB(0x40, static_cast<uint8_t>(count >> 8));
}

// From the first tick, a standard tick's worth of counter 0 holds this many passes; a
// unit of twice that count is just under a millisecond. With the BIOS's timer the second
// tick comes as the count ends, before or after it.
TEST_F(MusicBoxTest, TheCalibrationCountsPassesOverAStandardTickAndRestoresTheVector) {
  FarPtr before = InstallResident();
  CalibrateDelay();
  EXPECT_NEAR(delayCount / 2.0, PassesATick(pc::DefaultCpuSpeed), 2.5);
  EXPECT_EQ(delayCount, 2 * (unitCounter - countAtFirstTick));
  EXPECT_EQ(+calibratedFlag, 0xFF);
  EXPECT_TRUE(Same(TickVector(), before));
  FarPtr first, second;
  TickHandlerAddresses(&first, &second);
  ASSERT_GE(resident::vectorAtCall.size(), 1u);
  ASSERT_LE(resident::vectorAtCall.size(), 2u);
  for (FarPtr v : resident::vectorAtCall) EXPECT_TRUE(Same(v, second)) << "the first handler hands over";
  EXPECT_EQ(first.seg, second.seg);
}

// A delay runs whole passes: n units of delayCount iterations, as passes of 110, less
// what does not fill a last pass.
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
    EXPECT_EQ(pc::VirtualCycles() - start, static_cast<uint64_t>(c.played * unit / 110 * PassIterations))
        << c.units << " units";
  }
  EXPECT_EQ(delayCount, unit) << "no second calibration";
}

// From a slow 386 to a machine a thousand times as fast, where the count of a tick no
// longer fits in 16 bits: a unit stays 2/110 of a tick.
TEST_F(MusicBoxTest, AUnitLastsTwo110thsOfATickAtEverySpeed) {
  const uint32_t speeds[] = {500'000, 2'000'000, 100'000'000, 1'000'000'000};
  for (uint32_t speed : speeds) {
    pc::SetCpuSpeed(speed);
    calibratedFlag = 0;
    CalibrateDelay();
    // Counter 0's wrap from 0 (65,536) is a count short: 0.003%.
    EXPECT_NEAR(delayCount / 2.0, PassesATick(speed), 2.5 + PassesATick(speed) * 5e-5) << speed;
    uint16_t units = speed > 100'000'000 ? 20 : 200;
    uint64_t start = pc::VirtualNs();
    DelayUnits(units);
    EXPECT_NEAR(static_cast<double>(pc::VirtualNs() - start), units * UnitNs, units * UnitNs * 0.005) << speed;
  }
}

// A caller that sped the tick up or changed counter 0's mode: the emulated PC raises its
// ticks at counter 0's count and passes none on at the BIOS's rate, so INT 1Ch comes up
// to 55 times as often. The unit keeps its length, timed on counter 0, which is left as
// it was. Where counter 0 cannot serve (one byte of access, a period too short to
// sample) the next tick ends the count, as long as it comes at the BIOS's rate.
TEST_F(MusicBoxTest, TheUnitKeepsItsLengthWhateverCounter0IsDoing) {
  struct Case {
    const char* state;
    uint8_t control;
    uint16_t count;
    double tickClocks;  // the tick the unit follows
    double within;      // of the length expected
  };
  const Case cases[] = {
      {"mode 2, 65,536", 0x34, 0, 65536, 0.005},
      {"mode 3, 1,193 (1 kHz)", 0x36, 1193, 65536, 0.005},
      {"mode 2, 19,886 (60 Hz)", 0x34, 19886, 65536, 0.005},
      {"mode 2, 300", 0x34, 300, 65536, 0.005},
      {"mode 2, low byte only", 0x14, 0, 65536, 0.005},
      // Three passes between its ticks: a pass more or less.
      {"mode 2, 200: too short", 0x34, 200, 200, 0.4},
  };
  for (const Case& c : cases) {
    pc::CreateMachine();
    calibratedFlag = 0;
    SetCounter0(c.control, c.count);
    pc::PitCounter counter = pc::Machine().pit.counters[0];
    uint32_t writes = pc::Machine().counters.portWrites[0x40];
    CalibrateDelay();
    uint64_t start = pc::VirtualNs();
    DelayUnits(200);
    double expected = 200 * UnitNs * c.tickClocks / 65536;
    EXPECT_NEAR(static_cast<double>(pc::VirtualNs() - start), expected, expected * c.within) << c.state;
    const pc::PitCounter& after = pc::Machine().pit.counters[0];
    EXPECT_EQ(pc::Machine().counters.portWrites[0x40], writes) << c.state << ": counter 0 programmed";
    EXPECT_TRUE(after.mode == counter.mode && after.reload == counter.reload && after.access == counter.access &&
                after.counting && after.startCycle == counter.startCycle)
        << c.state << ": counter 0 changed";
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
    BlockContents b = Notes({{0x0777, 0, 0}});
    b.showTitle = flag;
    std::vector<uint8_t> bytes = Bytes(b);
    bytes[8] = 1;
    EXPECT_EQ(PlayMusicBox(Place(bytes)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << int(flag);
    EXPECT_EQ(LastDivisor(), 0x0777) << int(flag);
    EXPECT_EQ(TextAt(0, 0), 'x') << int(flag);
    EXPECT_EQ(pc::BiosByte(pc::Machine(), bios_data::CursorPosition(0) + 1), 3) << "cursor row";
  }
}

// A line is printed up to its "$"; one without a "$" in its first 81 bytes is printed
// that far and the next begins 81 bytes after it. The notes follow the last line.
TEST_F(MusicBoxTest, TheTitleClearsTheScreenAndPrintsItsLinesFromRowEight) {
  FillScreen('x');
  std::string wide(81, '=');
  BlockContents b = Notes({{0x0555, 0, 0}});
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
    BlockContents b = Notes({{1000, 0, 0}, {2000, 0, 0}});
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
  BlockContents b = Notes({{2280, 1000, 0}, Short, Short});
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
  EXPECT_EQ(pc::BiosByte(pc::Machine(), bios_data::CursorPosition(0) + 1), 18) << "the cursor ends on row 18";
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
