// Virtual time. The machine's clock counts loop iterations of the counted spin (and the
// cost of port accesses and BIOS calls); the configured CPU speed says how many of them
// make a second. The PIT's channel 0 raises the BIOS timer tick once a period of its
// count of 1,193,182 Hz clocks (65,536 as the BIOS leaves it: about 18.2 a second), from
// the moment the count is written: INT 08h adds one to the count at 0040:006C and runs
// the INT 1Ch vector. With interrupts disabled, one tick is held at the
// interrupt controller and delivered at STI; further ticks in the same stretch are lost,
// as on the PC.
#pragma once

#include <cstdint>

namespace pc {

struct MachineState;

constexpr uint32_t DefaultCpuSpeed = 2'000'000;  // iterations a second: a 386 at 25 MHz
constexpr uint32_t PitClockHz = 1'193'182;
constexpr uint32_t PitClocksPerTick = 65'536;
constexpr uint32_t TicksPerDay = 0x1800B0;  // the BIOS count wraps at midnight

// What a port access and a BIOS keyboard call cost, in iterations.
constexpr uint32_t PortAccessCost = 1;
constexpr uint32_t KeyboardCallCost = 64;

struct ClockState {
  uint32_t cpuSpeed;        // iterations a second
  uint8_t tickPending;      // a tick held while interrupts are disabled
  uint8_t inTickHandler;    // INT 08h is running
  uint8_t paceRealTime;     // window runs: virtual time keeps step with the wall clock
  uint8_t reserved;
  uint32_t tickClocks;      // PIT clocks from one tick to the next; 0: counter 0 raises none
  uint64_t ticksRaised;     // ticks of channel 0 since power-on, delivered or not
  uint64_t ticksDelivered;
  uint64_t tickBaseCycle;   // ticks are counted from here at the current speed
  uint64_t tickBaseIndex;   // ticks raised by tickBaseCycle
  uint64_t nextTickCycle;
  uint64_t nextSpeakerCycle;
  uint64_t nextPaceCycle;
  uint64_t nextEventCycle;  // the earliest of the three above
  int64_t paceOriginNs;     // CLOCK_MONOTONIC at paceOriginCycle
  uint64_t paceOriginCycle;
};

void InitClock(MachineState& m, uint32_t cpuSpeed);
// Changes the speed from now on; the tick in progress starts afresh.
void SetCpuSpeed(uint32_t iterationsPerSecond);
// Makes virtual time keep step with real time (a window) or run as fast as it can.
void SetRealTimePacing(bool on);

// Virtual time that has passed, in iterations and in nanoseconds.
uint64_t VirtualCycles();
uint64_t VirtualNs();
// Iterations that `ns` nanoseconds of virtual time take at the current speed.
uint64_t CyclesForNs(uint64_t ns);

// What falls due as virtual time passes: ticks, sound, pacing (AdvanceTime calls it).
void TimeEvents(MachineState& m);

// Counter 0 has a new mode or count: ticks come at its rate from now on.
void TimerCounterChanged(MachineState& m);

// STI: interrupts enabled again; a held tick is delivered now.
void InterruptsEnabledAgain();

// Whether a display of frameHz frames a second is in its vertical retrace now: the last
// 1/16 of each frame, so that programs that wait for it go on (always, at a speed too
// low for a frame to last an iteration).
bool InVerticalRetrace(const MachineState& m, uint32_t frameHz);

// Waits about a millisecond of virtual time, sleeping as long in real time when the
// clock is not paced already: a program waiting for a key that only a person can give.
void IdleMillisecond();

}  // namespace pc
