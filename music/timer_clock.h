// Timer counter 0 as a clock, whatever the caller left it doing: its mode is read back
// (the 8254 of every 386 and later has the command), its count learnt from the counter
// itself, and it is never programmed. Both players time themselves on it.
//
// On DOS both functions are hand-written (timer_clock_dos.S: smaller, and quick enough
// for tune3's loop to call between its voices); timer_clock.cpp is their twin.
#pragma once

#include <cstddef>
#include <cstdint>

// What is learnt of counter 0; the DOS code reads it by offset.
struct TimerClock {
  uint16_t period;     // counts from one wrap to the next: the largest count seen
  uint16_t last;       // the count at the last reading
  uint8_t unitShift;   // counts a clock as a shift: 1 in mode 3, which counts by two
  uint8_t reserved;
};
static_assert(sizeof(TimerClock) == 6 && offsetof(TimerClock, last) == 2 &&
              offsetof(TimerClock, unitShift) == 4);
extern "C" TimerClock timerClock;

// A wrap period shorter than this many input clocks is too short to sample: a player
// may read the counter only every few hundred clocks (a pass of musicbox's delay, a
// step of tune3's with interrupts let in between notes aside). timer_clock_dos.S tests
// it as a non-zero high byte.
constexpr uint16_t ShortestWrapClocks = 256;

// Reads counter 0's mode and watches it over at least 65,536 counts (27 or 55 ms), at
// least one wrap among them, for the largest count it holds. Returns false when it
// cannot serve as a clock: a mode that waits for a gate (1, 5), BCD or single-byte
// access, no count loaded, or a wrap period shorter than ShortestWrapClocks.
bool LearnTimerClock();

// Counts since the last reading (or LearnTimerClock): counter 0's fall, a period added
// where it wrapped. Readings must come within one period of each other, with
// interrupts disabled, so that no handler's own reading of the counter falls between
// the latch and its two bytes. (LearnTimerClock holds them for each of its readings
// and leaves the flag as it was.)
uint16_t TimerClockCounts();
