#pragma once
#include <cstdint>

// musicbox's data block, which the program only interprets:
//   0   "PPINFO*"
//   7   show title (1), title line count (10), key abort (1), repeat (0),
//       repeat count (0), note count (722, little-endian word)
//   14  ten title lines, each 80 CP437 characters and "$"
//   824 722 note records of three little-endian words: timer divisor,
//       sound time and silence time in delay units
// Built from music/scores/invention.txt by tools/music/compile_scores.py.
extern const uint8_t MusicBoxBlock[];
extern const uint16_t MusicBoxBlockSize;
