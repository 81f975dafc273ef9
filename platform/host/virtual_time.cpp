#include "platform/host/virtual_time.h"

#include <time.h>

#include <algorithm>

#include "platform/host/host_bios.h"
#include "platform/host/host_interrupts.h"
#include "platform/host/machine.h"

namespace pc {

namespace {

constexpr uint64_t NsPerSecond = 1'000'000'000;
constexpr uint32_t SpeakerSamplesPerCatchUp = 512;  // about 12 ms of sound
constexpr int64_t PaceSlackNs = 2'000'000;           // sleep only when this far ahead
constexpr int64_t PaceGiveUpNs = 100'000'000;        // this far behind: stop catching up
constexpr uint64_t Never = ~uint64_t{0};

uint64_t MulDiv(uint64_t a, uint64_t b, uint64_t c, bool roundUp) {
  unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  if (roundUp) p += c - 1;
  return static_cast<uint64_t>(p / c);
}

int64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * static_cast<int64_t>(NsPerSecond) + ts.tv_nsec;
}

// Tick k (counting from 1) comes at the first iteration at or after k periods of counter
// 0 (counted from the last change of speed or of the counter); never while it raises none.
uint64_t TickCycle(const ClockState& c, uint64_t k) {
  if (c.tickClocks == 0) return Never;
  return c.tickBaseCycle + MulDiv((k - c.tickBaseIndex) * c.tickClocks, c.cpuSpeed, PitClockHz, true);
}

void ScheduleNextEvent(ClockState& c) {
  c.nextEventCycle = std::min({c.nextTickCycle, c.nextSpeakerCycle, c.paceRealTime ? c.nextPaceCycle : Never});
}

// INT 08h, the BIOS's timer interrupt: the BIOS data area's tick count (with its midnight
// flag), then INT 1Ch with interrupts disabled, as a hardware interrupt leaves them.
void RunTimerInterrupt(MachineState& m) {
  ClockState& c = m.clock;
  c.inTickHandler = 1;
  m.interruptsEnabled = 0;
  uint8_t* count = &BiosByte(m, bios_data::TickCount);
  uint32_t ticks = static_cast<uint32_t>(count[0] | count[1] << 8 | count[2] << 16 | count[3] << 24) + 1;
  if (ticks >= TicksPerDay) {
    ticks = 0;
    BiosByte(m, bios_data::MidnightFlag) = 1;
  }
  for (int i = 0; i < 4; ++i) count[i] = static_cast<uint8_t>(ticks >> (8 * i));
  ++c.ticksDelivered;
  CallHandler(InterruptVector(static_cast<uint8_t>(TimerTickVector)));
  m.interruptsEnabled = 1;
  c.inTickHandler = 0;
}

void DeliverHeldTicks(MachineState& m) {
  while (m.clock.tickPending && m.interruptsEnabled && !m.clock.inTickHandler) {
    m.clock.tickPending = 0;
    RunTimerInterrupt(m);
  }
}

void Pace(MachineState& m) {
  ClockState& c = m.clock;
  int64_t now = MonotonicNs();
  int64_t target = c.paceOriginNs +
                   static_cast<int64_t>(MulDiv(m.virtualCycles - c.paceOriginCycle, NsPerSecond, c.cpuSpeed, false));
  if (target - now > PaceSlackNs) {
    timespec ts{static_cast<time_t>((target - now) / static_cast<int64_t>(NsPerSecond)),
                static_cast<long>((target - now) % static_cast<int64_t>(NsPerSecond))};
    nanosleep(&ts, nullptr);
  } else if (now - target > PaceGiveUpNs) {
    c.paceOriginNs = now;
    c.paceOriginCycle = m.virtualCycles;
  }
}

}  // namespace

void TimeEvents(MachineState& m) {
  ClockState& c = m.clock;
  while (m.virtualCycles >= c.nextTickCycle) {
    ++c.ticksRaised;
    c.nextTickCycle = TickCycle(c, c.ticksRaised + 1);
    ScheduleNextEvent(c);
    c.tickPending = 1;  // a second tick while one is held is lost
    DeliverHeldTicks(m);
  }
  if (m.virtualCycles >= c.nextSpeakerCycle) {
    SpeakerCatchUp(m);
    c.nextSpeakerCycle = m.virtualCycles + MulDiv(SpeakerSamplesPerCatchUp, c.cpuSpeed, SpeakerSampleRateHz, true);
  }
  if (c.paceRealTime && m.virtualCycles >= c.nextPaceCycle) {
    c.nextPaceCycle = m.virtualCycles + std::max<uint64_t>(1, c.cpuSpeed / 1000);
    Pace(m);
  }
  ScheduleNextEvent(c);
}

void InitClock(MachineState& m, uint32_t cpuSpeed) {
  ClockState& c = m.clock;
  c = ClockState{};
  c.cpuSpeed = cpuSpeed == 0 ? DefaultCpuSpeed : cpuSpeed;
  c.tickClocks = PitClocksPerTick;
  c.nextTickCycle = TickCycle(c, 1);
  c.nextSpeakerCycle = 0;
  c.nextPaceCycle = 0;
  ScheduleNextEvent(c);
}

void SetCpuSpeed(uint32_t iterationsPerSecond) {
  MachineState& m = Machine();
  ClockState& c = m.clock;
  if (iterationsPerSecond == 0) return;
  SpeakerCatchUp(m);
  c.cpuSpeed = iterationsPerSecond;
  c.tickBaseCycle = m.virtualCycles;
  c.tickBaseIndex = c.ticksRaised;
  c.nextTickCycle = TickCycle(c, c.ticksRaised + 1);
  c.paceOriginCycle = m.virtualCycles;
  c.paceOriginNs = MonotonicNs();
  ScheduleNextEvent(c);
}

void TimerCounterChanged(MachineState& m) {
  ClockState& c = m.clock;
  const PitCounter& counter = m.pit.counters[0];
  c.tickClocks = PitTicks(counter) ? PitPeriodClocks(counter) : 0;
  c.tickBaseCycle = m.virtualCycles;
  c.tickBaseIndex = c.ticksRaised;
  c.nextTickCycle = TickCycle(c, c.ticksRaised + 1);
  ScheduleNextEvent(c);
}

void SetRealTimePacing(bool on) {
  MachineState& m = Machine();
  ClockState& c = m.clock;
  c.paceRealTime = on ? 1 : 0;
  c.paceOriginNs = MonotonicNs();
  c.paceOriginCycle = m.virtualCycles;
  c.nextPaceCycle = m.virtualCycles;
  ScheduleNextEvent(c);
}

bool InVerticalRetrace(const MachineState& m, uint32_t frameHz) {
  uint64_t frame = m.clock.cpuSpeed / frameHz;
  return frame == 0 || m.virtualCycles % frame >= frame - frame / 16;
}

uint64_t VirtualCycles() { return Machine().virtualCycles; }

uint64_t VirtualNs() {
  MachineState& m = Machine();
  return MulDiv(m.virtualCycles, NsPerSecond, m.clock.cpuSpeed, false);
}

uint64_t CyclesForNs(uint64_t ns) { return MulDiv(ns, Machine().clock.cpuSpeed, NsPerSecond, true); }

void InterruptsEnabledAgain() {
  MachineState& m = Machine();
  m.interruptsEnabled = 1;
  DeliverHeldTicks(m);
}

void IdleMillisecond() {
  MachineState& m = Machine();
  uint64_t cycles = CyclesForNs(1'000'000);
  while (cycles > 0) {
    uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(cycles, KeyboardCallCost));
    AdvanceTime(step);
    cycles -= step;
  }
  if (!m.clock.paceRealTime) {
    timespec ts{0, 1'000'000};
    nanosleep(&ts, nullptr);
  }
}

}  // namespace pc
