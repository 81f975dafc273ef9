#include "platform/host/pit.h"

#include "platform/host/machine.h"

namespace pc {

namespace {

constexpr uint8_t ReadBackCommand = 3;  // counter field 3 of a control word (8254 only)
constexpr uint8_t ReadBackKeepCount = 0x20, ReadBackKeepStatus = 0x10;
constexpr uint8_t StatusOutput = 0x80, StatusNullCount = 0x40;

PitMode DecodeMode(uint8_t bits) {
  bits &= 7;
  return static_cast<PitMode>(bits >= 6 ? bits - 4 : bits);  // 6 and 7 are 2 and 3 again
}

// The input clocks since the counter began counting.
uint64_t ClocksCounted(const MachineState& m, const PitCounter& c) {
  return (m.virtualCycles - c.startCycle) * PitClockHz / m.clock.cpuSpeed;
}

// The count now, for reads: counting down from the reload value; in mode 3 by two a
// clock, once per half period, as the 8254 does; in mode 2 reloaded once a period; in
// the other modes on through 0 to 0xFFFF.
uint16_t CurrentCount(const MachineState& m, const PitCounter& c) {
  if (!c.counting) return c.reload;
  uint32_t period = PitPeriodClocks(c);
  uint64_t clocks = ClocksCounted(m, c);
  switch (c.mode) {
    case PitMode::SquareWave: {
      uint32_t half = period / 2 == 0 ? 1 : period / 2;
      return static_cast<uint16_t>(period - 2 * (clocks % half));
    }
    case PitMode::RateGenerator: return static_cast<uint16_t>(period - clocks % period);
    default: return static_cast<uint16_t>(period - clocks);
  }
}

// The output pin: mode 3 high for the first half of each period (the larger half of an
// odd one), mode 2 low for the last clock of it, mode 0 high from the terminal count on;
// with no count yet, low in mode 0 and high otherwise.
bool Output(const MachineState& m, const PitCounter& c) {
  if (!c.counting) return c.mode != PitMode::InterruptOnTerminalCount;
  uint32_t period = PitPeriodClocks(c);
  uint64_t clocks = ClocksCounted(m, c);
  switch (c.mode) {
    case PitMode::SquareWave: return clocks % period < (period + 1) / 2;
    case PitMode::RateGenerator: return clocks % period != period - 1;
    case PitMode::InterruptOnTerminalCount: return clocks >= period;
    default: return true;
  }
}

void LatchCount(const MachineState& m, PitCounter& c) {
  if (!c.hasLatch) c.latched = CurrentCount(m, c);
  c.hasLatch = 1;
}

// Read-back: the count and the status of each counter named, each kept until read.
void ReadBack(MachineState& m, uint8_t value) {
  for (int i = 0; i < 3; ++i) {
    if ((value & 2 << i) == 0) continue;
    PitCounter& c = m.pit.counters[i];
    if ((value & ReadBackKeepCount) == 0) LatchCount(m, c);
    if ((value & ReadBackKeepStatus) == 0 && !c.hasStatus) {
      c.status = static_cast<uint8_t>((Output(m, c) ? StatusOutput : 0) | (c.counting ? 0 : StatusNullCount) |
                                      static_cast<uint8_t>(c.access) << 4 | static_cast<uint8_t>(c.mode) << 1);
      c.hasStatus = 1;
    }
  }
}

void Control(MachineState& m, uint8_t value) {
  uint8_t select = value >> 6;
  if (select == ReadBackCommand) {
    ReadBack(m, value);
    return;
  }
  PitCounter& c = m.pit.counters[select];
  auto access = static_cast<PitAccess>((value >> 4) & 3);
  if (access == PitAccess::Latch) {
    LatchCount(m, c);
    return;
  }
  c.access = access;
  c.mode = DecodeMode(static_cast<uint8_t>(value >> 1));
  c.writeHigh = c.readHigh = 0;
  c.hasLatch = c.hasStatus = 0;
  c.counting = 0;  // the output goes high and waits for the new count
  if (select == 0) TimerCounterChanged(m);
}

void WriteCount(MachineState& m, PitCounter& c, uint8_t value) {
  switch (c.access) {
    case PitAccess::LowByte: c.pending = value; break;
    case PitAccess::HighByte: c.pending = static_cast<uint16_t>(value << 8); break;
    case PitAccess::LowThenHigh:
      if (!c.writeHigh) {
        c.pending = value;
        c.writeHigh = 1;
        return;
      }
      c.pending = static_cast<uint16_t>(c.pending | value << 8);
      c.writeHigh = 0;
      break;
    case PitAccess::Latch: return;
  }
  c.reload = c.pending;
  c.counting = 1;
  c.startCycle = m.virtualCycles;
  if (&c == &m.pit.counters[0]) TimerCounterChanged(m);
}

uint8_t ReadCount(const MachineState& m, PitCounter& c) {
  if (c.hasStatus) {
    c.hasStatus = 0;
    return c.status;
  }
  uint16_t value = c.hasLatch ? c.latched : CurrentCount(m, c);
  bool high;
  switch (c.access) {
    case PitAccess::HighByte: high = true; break;
    case PitAccess::LowThenHigh: high = c.readHigh; c.readHigh ^= 1; break;
    default: high = false; break;
  }
  if (c.access != PitAccess::LowThenHigh || high) c.hasLatch = 0;
  return static_cast<uint8_t>(high ? value >> 8 : value);
}

}  // namespace

uint32_t PitPeriodClocks(const PitCounter& c) { return c.reload == 0 ? 65536u : c.reload; }

bool PitTicks(const PitCounter& c) {
  return c.counting && (c.mode == PitMode::RateGenerator || c.mode == PitMode::SquareWave);
}

void InitPit(MachineState& m) {
  // As the BIOS leaves it: counter 0 the 18.2 Hz tick, counter 1 memory refresh every
  // 18 clocks, counter 2 the beep's 896 Hz (1,331 clocks) with its gate off.
  const struct {
    PitMode mode;
    uint16_t reload;
  } Start[3] = {{PitMode::SquareWave, 0}, {PitMode::RateGenerator, 18}, {PitMode::SquareWave, 1331}};
  for (int i = 0; i < 3; ++i) {
    m.pit.counters[i] = PitCounter{};
    m.pit.counters[i].mode = Start[i].mode;
    m.pit.counters[i].access = PitAccess::LowThenHigh;
    m.pit.counters[i].reload = Start[i].reload;
    m.pit.counters[i].counting = 1;
  }
}

uint8_t PitRead(MachineState& m, uint16_t port) {
  if (port == PitControlPort) return 0xFF;
  return ReadCount(m, m.pit.counters[port - PitCounterPort0]);
}

void PitWrite(MachineState& m, uint16_t port, uint8_t value) {
  SpeakerCatchUp(m);
  if (port == PitControlPort)
    Control(m, value);
  else
    WriteCount(m, m.pit.counters[port - PitCounterPort0], value);
}

}  // namespace pc
