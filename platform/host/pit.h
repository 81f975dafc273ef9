// The 8253/8254 programmable interval timer, 1,193,182 Hz input.
//   port 0x40..0x42  counter 0..2 data (reload value, low byte then high byte)
//   port 0x43        mode/command: bits 7-6 counter, 5-4 access (0 latch, 1 low, 2 high,
//                    3 low then high), 3-1 mode, 0 BCD (not counted in BCD here);
//                    counter field 3 is the 8254's read-back: bit 5 clear latches the
//                    count, bit 4 clear the status, of each counter whose bit (1 for
//                    counter 0, 2, 3) is set. The status, read before the count:
//                    bit 7 output, 6 null count (no count since the control word),
//                    5-4 access, 3-1 mode.
// Counter 0 drives the timer tick: in modes 2 and 3 the interrupt comes once a period of
// its count, from the moment the count is written (see virtual_time.h); in the other
// modes it raises none. Counter 1 (memory refresh) is kept but does nothing. Counter 2 feeds
// the speaker, gated by port 0x61 bit 0 (see speaker.h). In mode 3 (square wave) its
// output is high for the first half of each period of `reload` clocks (0 meaning
// 65,536) and low for the second; a control word makes the output high and stops the
// counter until the new count is complete; a gate that is low holds the output high.
#pragma once

#include <cstdint>

namespace pc {

enum class PitMode : uint8_t {
  InterruptOnTerminalCount = 0,
  OneShot = 1,
  RateGenerator = 2,
  SquareWave = 3,
  SoftwareStrobe = 4,
  HardwareStrobe = 5,
};

enum class PitAccess : uint8_t { Latch = 0, LowByte = 1, HighByte = 2, LowThenHigh = 3 };

struct PitCounter {
  uint16_t reload;      // the count in force (0 meaning 65,536)
  uint16_t pending;     // a count being written, low byte first
  uint16_t latched;     // a count latched for reading
  PitMode mode;
  PitAccess access;
  uint8_t writeHigh;    // LowThenHigh: the next data write is the high byte
  uint8_t readHigh;     // LowThenHigh: the next data read is the high byte
  uint8_t hasLatch;
  uint8_t counting;     // a complete count was written since the last control word
  uint8_t hasStatus;    // a status latched by read-back, read before anything else
  uint8_t status;
  uint64_t startCycle;  // when counting began (count complete, or the gate rose)
};

struct PitState {
  PitCounter counters[3];
};

struct MachineState;

constexpr uint16_t PitCounterPort0 = 0x40;  // counter n at PitCounterPort0 + n
constexpr uint16_t PitControlPort = 0x43;
constexpr uint16_t PitPorts[] = {PitCounterPort0, PitCounterPort0 + 1, PitCounterPort0 + 2, PitControlPort};
uint8_t PitRead(MachineState& m, uint16_t port);
void PitWrite(MachineState& m, uint16_t port, uint8_t value);
// Power-on: the counters as the BIOS leaves them.
void InitPit(MachineState& m);

// A counter's divisor in clocks (1..65,536).
uint32_t PitPeriodClocks(const PitCounter& c);
// Whether counter 0 raises the timer interrupt once a period (modes 2 and 3, counting).
bool PitTicks(const PitCounter& c);

}  // namespace pc
