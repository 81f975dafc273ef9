// The portable twin of timer_clock_dos.S.
#include "music/timer_clock.h"

#include "platform/host/machine.h"
#include "platform/pc.h"

TimerClock timerClock;

namespace {

constexpr uint16_t ControlPort = 0x43, Counter0Port = 0x40;
constexpr uint8_t LatchCounter0 = 0x00;
constexpr uint8_t ReadBackCounter0Status = 0xE2;  // read-back, status only, counter 0
// The status: bit 7 output, 6 null count, 5-4 access, 3-1 mode, 0 BCD.
constexpr uint8_t StatusNullCount = 0x40, StatusAccess = 0x30, StatusBcd = 0x01;
constexpr uint8_t AccessLowThenHigh = 0x30;
constexpr uint8_t ModeLowBits = 0x06;  // 0b01 waits for a gate (modes 1, 5), 0b11 is mode 3
constexpr uint8_t GatedModes = 0x02, SquareWave = 0x06;

// Interrupts held for the accesses, so that no handler's own reading of the counter
// falls between them, and then left as they were.
class InterruptsHeld {
 public:
  InterruptsHeld() : wereOn_(pc::Machine().interruptsEnabled != 0) { DisableInterrupts(); }
  ~InterruptsHeld() {
    if (wereOn_) EnableInterrupts();
  }

 private:
  bool wereOn_;
};

uint16_t ReadCount() {
  OutB(ControlPort, LatchCounter0);
  uint8_t low = InB(Counter0Port);
  return static_cast<uint16_t>(low | InB(Counter0Port) << 8);
}

uint16_t ReadCounter0() {
  InterruptsHeld held;
  return ReadCount();
}

uint8_t ReadCounter0Status() {
  InterruptsHeld held;
  OutB(ControlPort, ReadBackCounter0Status);
  return InB(Counter0Port);
}

}  // namespace

bool LearnTimerClock() {
  uint8_t status = ReadCounter0Status();
  if ((status & (StatusNullCount | StatusAccess | StatusBcd)) != AccessLowThenHigh ||
      (status & ModeLowBits) == GatedModes)
    return false;
  timerClock.unitShift = (status & ModeLowBits) == SquareWave;
  // Its gate is wired high, so in the other modes a loaded counter always counts. The
  // counts between readings that did not wrap: 65,536 of them span more than a period.
  uint16_t last = ReadCounter0(), largest = last, counted = 0;
  for (;;) {
    uint16_t now = ReadCounter0();
    if (now > largest) largest = now;
    uint16_t before = counted;
    if (now <= last) counted = static_cast<uint16_t>(counted + (last - now));
    last = now;
    if (counted < before) break;
  }
  timerClock.period = largest;
  timerClock.last = last;
  return largest >= static_cast<uint16_t>(ShortestWrapClocks << timerClock.unitShift);
}

uint16_t TimerClockCounts() {
  uint16_t now = ReadCount();
  uint16_t counts = static_cast<uint16_t>(timerClock.last - now);
  if (now > timerClock.last) counts = static_cast<uint16_t>(counts + timerClock.period);
  timerClock.last = now;
  return counts;
}
