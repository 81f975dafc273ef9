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

uint32_t TickCount() {
  return FarPeek16(MakeFar(0x40, 0x6C)) | static_cast<uint32_t>(FarPeek16(MakeFar(0x40, 0x6E))) << 16;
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
  FarPoke16(MakeFar(0x40, 0x6C), static_cast<uint16_t>(pc::TicksPerDay - 1));
  FarPoke16(MakeFar(0x40, 0x6E), static_cast<uint16_t>((pc::TicksPerDay - 1) >> 16));
  SpinSeconds(0.06);
  EXPECT_EQ(TickCount(), 0u);
  EXPECT_EQ(FarPeek8(MakeFar(0x40, 0x70)), 1);
}

}  // namespace
