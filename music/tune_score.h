#pragma once
#include <cstdint>

// tune3's built-in tune: 2,589 score words. The top three bits of a word give
// its kind, the low 13 bits its value:
//   0xC000-0xFFFF step of voice 1    0xA000-0xBFFF step of voice 2
//   0x8000-0x9FFF step of voice 3    0x6000-0x7FFF ignored
//   0x4000-0x5FFF tempo (tick length) 0x2000-0x3FFF play v ticks
//   0x0000-0x1FFF end
// Word 0 is a placeholder (0xAFC8) that the player replaces by the tempo word
// built from its command line; the last word is the end word 0x0000.
// Built from music/scores/tune3.txt by tools/music/compile_scores.py.
constexpr uint16_t TuneScoreLength = 2589;

extern const uint16_t TuneScore[TuneScoreLength];
