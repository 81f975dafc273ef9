// One run of the whole setup program, from SetupMain to its exit, in parent mode with
// the keys a caller gives, and the checks that hold at every key it waits for:
//   - no access outside setup's memory (the bus watch, at every access);
//   - the record keeps its shape (RecordCheck);
//   - a closed pop-up gives the screen back: when setup waits again with as few blocks
//     as before a pop-up opened, the screen is what it was at that earlier wait;
//   - no pop-up keeps its block, so setup never holds more than five;
//   - the run ends only by saving (status 0, O.CNF holds the record) or quitting
//     (status 255, O.CNF as it was), with the help line closed, text mode back and
//     DOS's break and critical-error vectors as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host_bios.h"

namespace fuzz {

// Gives the next key word, no key yet (time passes: a text cursor blinks), or the end of
// the keys (the run ends there). The checks are made when a key is given.
using KeySource = pc::KeyFeeder;

struct SessionResult {
  int status;      // 0 saved, 255 quit, 124 the keys ran out
  int16_t adapter; // the adapter chosen in the menu (0 when none was)
  int deepest;     // most blocks setup held at a key
};

// What a run may start with besides O.CNF: little memory left by the parent (QuitSetup
// when a pop-up finds none), or a disk that cannot be written (write-protected: a save
// meets DOS's critical error).
struct SessionStart {
  int32_t freeParagraphs = -1;  // -1: all of DOS's memory
  bool saveBlocked = false;
};

// O.CNF in the current directory is read as setup reads it; `source` is called at
// every key setup waits for.
SessionResult RunSetupSession(KeySource source, SessionStart start = {});

// Every key the programs act on, and keys they know nothing of (function keys, Alt
// and Ctrl combinations, Tab, Ins, words no keyboard makes).
struct NamedKey {
  const char* name;
  uint16_t word;
};
const std::vector<NamedKey>& KnownKeys();
const std::vector<NamedKey>& UnknownKeys();
std::string KeyName(uint16_t word);

}  // namespace fuzz
