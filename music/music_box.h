// musicbox: shows the title box of its data block and plays the block's notes on
// timer channel 2, timed by a busy loop calibrated against the timer tick.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

// The data block: "PPINFO*" (not tested), this header, the title lines (only when
// showTitle is exactly 1: titleLineCount lines, each ended by "$"), then the notes.
struct MusicBoxHeader {
  uint8_t showTitle;
  uint8_t titleLineCount;
  uint8_t keyAbort;     // 0: keys are not tested
  uint8_t repeat;       // 0: one play; else repeatCount plays
  uint8_t repeatCount;  // 0 gives 256
  uint8_t noteCount[2];  // little-endian
};
static_assert(sizeof(MusicBoxHeader) == 7);
constexpr uint16_t MusicBoxHeaderOffset = 7;
constexpr uint16_t MusicBoxTitleOffset = 14;

// One note as stored: three little-endian words.
struct NoteRecord {
  uint16_t divisor;      // timer channel 2 count: the tone is 1,193,182 Hz / divisor
  uint16_t soundTime;    // delay units
  uint16_t silenceTime;  // delay units
};
static_assert(sizeof(NoteRecord) == 6 && offsetof(NoteRecord, silenceTime) == 4);

// Plays the block at `block` (title, notes, repeats). Returns 0 at the end, or the
// code of the key that ended it (key abort on), read so that it is not left behind.
// The speaker is left off and the INT 1Ch vector as it was.
uint8_t PlayMusicBox(FarPtr block);
// musicbox itself: PlayMusicBox on the built-in block.
int RunMusicBox();

// Waits n delay units, at most 1000; the first call calibrates the unit.
void DelayUnits(uint16_t n);
// Counts passes of 110 spin iterations from a timer tick (handlers on INT 1Ch) over the
// length of a standard tick, 65,536 input clocks of the timer measured on counter 0
// (music/timer_clock.h), and makes a delay unit twice that count of iterations: just
// under a millisecond whatever rate the caller set the tick to. Where counter 0
// cannot be sampled, the next tick ends the count instead. The count is 32 bits wide,
// and a delay runs the very loop that was counted, its reading of the counter included.
// Called while the calibrated flag is not yet 0xFF (it starts at 0).
void CalibrateDelay();

// Spin iterations of one delay unit, run as passes of 110.
extern uint32_t delayCount;
// Shared with the tick handlers, which reach them from interrupt context.
extern "C" {
extern volatile uint8_t calibratedFlag;     // 0xFF from the second tick on, and once calibrated
extern volatile uint32_t unitCounter;       // passes counted
extern volatile uint32_t countAtFirstTick;  // unitCounter when the first tick came
extern volatile uint32_t clockCounts;       // counter 0's counts over the passes so far
extern volatile uint32_t clockLimit;        // the passes end when clockCounts reaches it
extern uint32_t tickCounts;                 // a standard tick in counter 0's counts
extern FarPtr savedTickVector;  // INT 1Ch as it was; the handlers chain to it
}

// The INT 1Ch vector: offset word, then segment word.
constexpr FarPtr TickVectorOffset = MakeFar(0, 0x1C * 4);
constexpr FarPtr TickVectorSegment = MakeFar(0, 0x1C * 4 + 2);

// Provided per target (musicbox_segment_dos.S, musicbox_segment_host.cpp): what
// musicbox keeps in its own segment. The two handlers share one segment, so the
// first can hand over to the second by the vector's offset word.
// Handler 1: vector offset = handler 2, countAtFirstTick = unitCounter and clockLimit =
// clockCounts + tickCounts (the counts read only, so that the loop's counting needs no
// locked instruction), chain to savedTickVector.
// Handler 2: calibratedFlag = 0xFF, chain to savedTickVector.
// HookTick saves the INT 1Ch vector in savedTickVector and installs handler 1;
// UnhookTick writes the saved vector back, segment word first. Both write with
// interrupts disabled.
void HookTick();
void UnhookTick();
// Where the two handlers are: the host's only, for its tests.
void TickHandlerAddresses(FarPtr* first, FarPtr* second);
void BuiltInBlockAddress(FarPtr* block);
