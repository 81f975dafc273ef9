// Virtual time and the BIOS timer tick: the count at 0040:006C, INT 1Ch with host
// handlers, and CLI/STI holding ticks back.
#include <gtest/gtest.h>

#include "platform/host/host_interrupts.h"
#include "platform/host/machine.h"
#include "platform/host/virtual_time.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

using TimerTest = test::MachineTest;

constexpr FarPtr TickCountField = BiosDataAt(bios_data::TickCount);

uint32_t TickCount() {
  return FarPeek16(TickCountField) | static_cast<uint32_t>(FarPeek16(FarAdd(TickCountField, 2))) << 16;
}

void SpinSeconds(double seconds) {
  uint64_t cycles = static_cast<uint64_t>(seconds * pc::Machine().clock.cpuSpeed);
  for (; cycles > 50000; cycles -= 50000) Spin(50000);
  Spin(static_cast<uint16_t>(cycles));
}

int calls = 0;
bool interruptsDuringCall = true;
void CountCall() {
  ++calls;
  interruptsDuringCall = pc::Machine().interruptsEnabled != 0;
}
void OtherHandler() {}

TEST_F(TimerTest, TheTickComesEvery65536ClocksOfThePit) {
  for (uint32_t speed : {2'000'000u, 250'000u, 33'000'000u}) {
    pc::CreateMachine();
    pc::SetCpuSpeed(speed);
    SpinSeconds(10.0);
    EXPECT_EQ(TickCount(), 182u) << speed << " iterations a second";  // 10 s x 18.2065 Hz
  }
}

void SetCounter0(uint8_t mode, uint16_t count) {
  OutB(0x43, static_cast<uint8_t>(0x30 | mode << 1));  // counter 0, low then high byte
  OutB(0x40, static_cast<uint8_t>(count));
  OutB(0x40, static_cast<uint8_t>(count >> 8));
}

uint8_t Counter0Status() {
  OutB(0x43, 0xE2);  // read-back: counter 0's status only
  return InB(0x40);
}

// A caller that speeds the timer up gets its ticks at its own count; a control word
// with no count yet stops them.
TEST_F(TimerTest, TheTickComesOnceAPeriodOfCounter0) {
  struct Case {
    uint8_t mode;
    uint16_t count;
    uint32_t ticks;  // in 10 s
  };
  const Case cases[] = {{3, 0, 182}, {2, 0, 182}, {2, 19886, 600}, {3, 1193, 10001}, {3, 59659, 200}};
  for (Case c : cases) {
    pc::CreateMachine();
    SetCounter0(c.mode, c.count);
    SpinSeconds(10.0);
    EXPECT_EQ(TickCount(), c.ticks) << "mode " << int(c.mode) << ", count " << c.count;
  }
  pc::CreateMachine();
  OutB(0x43, 0x34);
  SpinSeconds(1.0);
  EXPECT_EQ(TickCount(), 0u) << "no count, no tick";
  OutB(0x40, 0);
  OutB(0x40, 0);
  SpinSeconds(1.0);
  EXPECT_EQ(TickCount(), 18u);
}

// Read-back: output, null count, access and mode; the status comes before the count and
// does not disturb a latched count.
TEST_F(TimerTest, ReadBackGivesCounter0sStatus) {
  EXPECT_EQ(Counter0Status() & 0x7F, 0x36) << "as the BIOS leaves it: mode 3, both bytes";
  SetCounter0(2, 19886);
  EXPECT_EQ(Counter0Status(), 0x80 | 0x34) << "mode 2, output high";
  OutB(0x43, 0x34);
  EXPECT_EQ(Counter0Status(), 0x80 | 0x40 | 0x34) << "a control word and no count yet: output high";
  OutB(0x40, 0x10);
  OutB(0x40, 0x00);  // 16 clocks: 26 iterations at the default speed
  Spin(6);
  EXPECT_EQ(Counter0Status() & 0x80, 0x80);
  OutB(0x43, 0x30);   // counter 0 on its own: mode 0 counts down to its terminal count
  OutB(0x40, 0x10);
  OutB(0x40, 0x00);
  EXPECT_EQ(Counter0Status(), 0x30) << "mode 0 is low until the count has run out";
  Spin(30);
  EXPECT_EQ(Counter0Status(), 0x80 | 0x30);
  SetCounter0(3, 60000);
  OutB(0x43, 0xC2);  // read-back: count and status of counter 0
  uint8_t status = InB(0x40);
  uint16_t count = InB(0x40);
  count = static_cast<uint16_t>(count | InB(0x40) << 8);
  EXPECT_EQ(status & 0x7F, 0x36);
  EXPECT_GE(count, 59900) << "just started, counting down by two";
  OutB(0x43, 0xD2);  // count only: the status stays unlatched
  uint8_t low = InB(0x40);
  EXPECT_GE(low | InB(0x40) << 8, 59800);
}

TEST_F(TimerTest, PollingTheKeyboardWithNoKeyLetsTimePass) {
  uint32_t start = TickCount();
  uint16_t word;
  int polls = 0;
  while (TickCount() == start && polls < 1'000'000) {
    EXPECT_FALSE(BiosKeyAvailable(&word));
    ++polls;
  }
  EXPECT_EQ(TickCount(), start + 1);
}

TEST_F(TimerTest, EachTickRunsTheInt1CVectorWithInterruptsDisabled) {
  calls = 0;
  interruptsDuringCall = true;
  test::SetVector(0x1C, pc::RegisterHandler(CountCall));
  SpinSeconds(1.0);
  EXPECT_EQ(calls, 18);
  EXPECT_EQ(TickCount(), 18u);
  EXPECT_FALSE(interruptsDuringCall);
  EXPECT_TRUE(pc::Machine().interruptsEnabled);
}

TEST_F(TimerTest, WithInterruptsDisabledOneTickIsHeldUntilSti) {
  calls = 0;
  test::SetVector(0x1C, pc::RegisterHandler(CountCall));
  DisableInterrupts();
  SpinSeconds(0.5);  // nine ticks fall due; the interrupt controller holds one
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(TickCount(), 0u);
  EnableInterrupts();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(TickCount(), 1u) << "the count falls behind by the ticks lost";
  SpinSeconds(0.5);
  EXPECT_EQ(TickCount(), 10u);
}

TEST_F(TimerTest, HandlerAddressesCanBeStoredComparedAndRestored) {
  for (int v : {0x08, 0x1C, 0x21, 0xFF}) EXPECT_EQ(FarLinear(pc::InterruptVector(v)), FarLinear(pc::BiosDefaultHandler));
  EXPECT_EQ(pc::Machine().memory[FarLinear(pc::BiosDefaultHandler)], 0xCF) << "an IRET";
  FarPtr a = pc::RegisterHandler(CountCall);
  FarPtr b = pc::RegisterHandler(OtherHandler);
  EXPECT_EQ(FarLinear(pc::RegisterHandler(CountCall)), FarLinear(a));
  EXPECT_NE(FarLinear(a), FarLinear(b));
  EXPECT_NE(a.seg, pc::BiosDefaultHandler.seg);
  calls = 0;
  pc::CallHandler(a);
  pc::CallHandler(b);
  pc::CallHandler(pc::BiosDefaultHandler);
  pc::CallHandler(FarAdd(a, 1));  // no handler there
  EXPECT_EQ(calls, 1);
  // A fresh machine starts a fresh table: the old addresses mean nothing there.
  pc::CreateMachine();
  pc::CallHandler(a);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, AChildProcessRunsTheHandlerItRegistered) {
  EXPECT_EQ(test::RunHost("tick_hook", {"4"}), 4);
  EXPECT_EQ(FarLinear(pc::InterruptVector(0x1C)), FarLinear(pc::BiosDefaultHandler)) << "the child restored it";
  EXPECT_GE(TickCount(), 4u) << "the child's ticks are the machine's";
}

TEST_F(TimerTest, TheCountWrapsAtMidnight) {
  FarPoke16(TickCountField, static_cast<uint16_t>(pc::TicksPerDay - 1));
  FarPoke16(FarAdd(TickCountField, 2), static_cast<uint16_t>((pc::TicksPerDay - 1) >> 16));
  SpinSeconds(0.06);
  EXPECT_EQ(TickCount(), 0u);
  EXPECT_EQ(FarPeek8(BiosDataAt(bios_data::MidnightFlag)), 1);
}

}  // namespace
