// tune3's player: three square-wave voices made in software on the speaker's data
// bit, at a fixed rate of synthesis steps.
#pragma once

#include <cstddef>
#include <cstdint>

// What a note needs and leaves behind; 16-bit values that wrap. The DOS loop reads
// and writes this layout by offset.
struct TuneVoices {
  uint16_t phase[3];   // bit 15 is the voice's level
  uint16_t step[3];    // added to the phase once per synthesis step; 0 holds the level
  uint16_t tickLength;  // iterations per tick, and the countdown's reload value
  uint16_t countdown;   // iterations left in the current tick, carried across notes
};
static_assert(sizeof(TuneVoices) == 16);
static_assert(offsetof(TuneVoices, step) == 6 && offsetof(TuneVoices, tickLength) == 12 &&
              offsetof(TuneVoices, countdown) == 14);

constexpr uint16_t StartTickLength = 8191;

// Port 0x61 as the player writes it: bits 6 and 3 set, bit 1 the speaker data, the
// timer 2 gate (bit 0) off, so that channel 2's idle-high output lets bit 1 alone
// move the cone.
constexpr uint16_t SpeakerPort = 0x61;
constexpr uint8_t SpeakerLow = 0x48, SpeakerHigh = 0x4A;

// Sounds one note of `ticks` ticks (0 means 65,536). Each iteration counts the
// countdown down; at 0 it reloads it from tickLength and counts a tick, and the
// iteration that ends the last tick makes no synthesis step, so a note is
// ticks x tickLength iterations and one step fewer. A step adds each voice's step to
// its phase and writes its level to the speaker, voice 1, 2, then 3. The caller has
// interrupts disabled. On DOS a loop paced on timer counter 0 (34 clocks a step);
// elsewhere the portable twin, which advances virtual time per step.
void SoundNote(TuneVoices* voices, uint16_t ticks);

// Plays a score of tune3's words with `firstWord` in place of word 0. Returns 1 when
// a key is waiting at a word (the key stays in the BIOS buffer), else the end word
// times 8 (modulo 65,536).
uint16_t PlayScore(const uint16_t* score, uint16_t firstWord);

// tune3 n: word 0 becomes (n x 10 + 17300) modulo 65,536, so n from -91 to 727 sets
// the tick length 916 + 10 x n. Without an argument nothing is played and the status
// is 0. Returns the exit status.
int RunTune3(int argc, char** argv);
int RunTune3Score(int argc, char** argv, const uint16_t* score);
