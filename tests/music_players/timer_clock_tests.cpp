// What the players learn of timer counter 0 on the emulated PC (the twin of the DOS
// code): its mode from the read-back status, its period from the largest count seen,
// and the counts it falls by between readings, whatever the caller left it doing.
#include <gtest/gtest.h>

#include "music/timer_clock.h"
#include "platform/host/machine.h"
#include "platform/host/virtual_time.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

using TimerClockTest = test::MachineTest;

void SetCounter0(uint8_t control, uint16_t count) {
  OutB(0x43, control);
  OutB(0x40, static_cast<uint8_t>(count));
  if ((control & 0x30) == 0x30) OutB(0x40, static_cast<uint8_t>(count >> 8));
}

TEST_F(TimerClockTest, ItLearnsTheModeAndTheCountAndProgramsNothing) {
  struct Case {
    const char* state;
    uint8_t control;  // 0: as the BIOS leaves it
    uint16_t count;
    bool serves;
    uint16_t period;  // the largest count seen, within 2
    uint8_t unitShift;
  };
  const Case cases[] = {
      {"as the BIOS leaves it", 0, 0, true, 65534, 1},  // 0 stands for 65,536
      {"mode 2, 65,536", 0x34, 0, true, 65535, 0},
      {"mode 3, 1,193", 0x36, 1193, true, 1193, 1},
      {"mode 2, 19,886", 0x34, 19886, true, 19886, 0},
      {"mode 0: wraps at 0", 0x30, 1000, true, 65535, 0},
      {"mode 4: wraps at 0", 0x38, 1000, true, 65535, 0},
      {"mode 6 is mode 2", 0x3C, 5000, true, 5000, 0},
      {"mode 2, 256 clocks", 0x34, 256, true, 256, 0},
      {"mode 3, 512 counts: 256 clocks", 0x36, 512, true, 512, 1},
      {"mode 2, 255: too short", 0x34, 255, false, 0, 0},
      {"mode 3, 510 counts: too short", 0x36, 510, false, 0, 0},
      {"mode 1 waits for a gate", 0x32, 1000, false, 0, 0},
      {"mode 5 waits for a gate", 0x3A, 1000, false, 0, 0},
      {"low byte only", 0x14, 0, false, 0, 0},
      {"high byte only", 0x24, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    pc::CreateMachine();
    if (c.control != 0) SetCounter0(c.control, c.count);
    pc::PitCounter before = pc::Machine().pit.counters[0];
    pc::ResetBusCounters();
    uint64_t start = pc::VirtualNs();
    EXPECT_EQ(LearnTimerClock(), c.serves) << c.state;
    if (c.serves) {
      EXPECT_NEAR(timerClock.period, c.period, 2) << c.state;
      EXPECT_EQ(timerClock.unitShift, c.unitShift) << c.state;
      // 65,536 counts that did not wrap: 27.5 ms in mode 3, 55 ms in the others.
      double watchedMs = (pc::VirtualNs() - start) / 1e6;
      EXPECT_GE(watchedMs, c.unitShift ? 27.4 : 54.9) << c.state;
      EXPECT_LT(watchedMs, c.unitShift ? 60 : 115) << c.state;
    }
    const pc::PitCounter& after = pc::Machine().pit.counters[0];
    EXPECT_EQ(pc::Machine().counters.portWrites[0x40], 0u) << c.state;
    EXPECT_TRUE(after.mode == before.mode && after.reload == before.reload && after.access == before.access &&
                after.counting == before.counting && after.startCycle == before.startCycle)
        << c.state << ": counter 0 was changed";
  }
  pc::CreateMachine();
  OutB(0x43, 0x34);
  EXPECT_FALSE(LearnTimerClock()) << "a control word and no count yet";
}

// The counts between readings add up to the clocks that passed, times two in mode 3,
// across wraps, to within the count a wrap from 0 (65,536) loses.
TEST_F(TimerClockTest, TheCountsFollowTheClocksAcrossWraps) {
  struct Case {
    uint8_t control;
    uint16_t count;
    uint16_t spin;  // iterations between readings: less than a period
  };
  const Case cases[] = {{0x36, 0, 20000}, {0x34, 0, 40000}, {0x36, 1193, 800}, {0x34, 19886, 3000}, {0x30, 9, 50000}};
  for (const Case& c : cases) {
    pc::CreateMachine();
    SetCounter0(c.control, c.count);
    ASSERT_TRUE(LearnTimerClock()) << std::hex << int(c.control);
    uint64_t start = pc::VirtualCycles();
    uint32_t counts = 0;
    for (int i = 0; i < 200; ++i) {
      Spin(c.spin);
      counts += TimerClockCounts();
    }
    double clocks = (pc::VirtualCycles() - start) * double(pc::PitClockHz) / pc::DefaultCpuSpeed;
    EXPECT_NEAR(counts >> timerClock.unitShift, clocks, clocks * 0.002) << std::hex << int(c.control);
  }
}

// Learning leaves the interrupt flag as it was: tune3 learns with interrupts disabled,
// musicbox with them on.
TEST_F(TimerClockTest, LearningLeavesTheInterruptFlagAsItWas) {
  for (bool on : {false, true}) {
    if (on) EnableInterrupts();
    else DisableInterrupts();
    EXPECT_TRUE(LearnTimerClock());
    EXPECT_EQ(pc::Machine().interruptsEnabled, on ? 1 : 0);
  }
}

}  // namespace
