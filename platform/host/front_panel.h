// The front panel: what drives and watches a run rather than what the PC is. pcrun (and
// the tests) set it before the program starts: where the keys come from (a script, a
// window, none), the pictures to take, how DOS text reaches the host's terminal, and
// the faults planted in the disk; the programs of the run fill in the cost of each
// script key and how the run ended.
//
// It shares the machine's region (machine.h) because every program of the run acts on
// it, not only the one pcrun started: a child started by DOS exec takes the next keys
// of the same script and may use it up (taking the end-of-run pictures and marking the
// run ended for its parent and for pcrun), reads the keys typed into pcrun's window,
// writes its files to the same write-protected or losing disk and its text through the
// same console. Power-on leaves the panel alone.
#pragma once

#include <cstdint>

#include "platform/host/machine.h"

namespace pc {

enum class KeySource : uint8_t {
  None,    // no keyboard at all (a program run without pcrun): a key read ends the program
  Script,  // keys from a script, one at a time (QueueKeys, QueueScript)
  Live,    // keys typed into a window, or none ever (headless without a script): reads wait
};

// How a run ended when the machine, not the program, ended it.
enum class RunEnd : uint8_t { Running, ScriptUsedUp };

// A step of a key script: a key to deliver, or a picture to take at that point.
enum class ScriptStepKind : uint8_t { Key, Screenshot, VideoDump };
struct ScriptStep {
  uint16_t keyWord;  // Key
  ScriptStepKind kind;
  uint8_t reserved;
  uint16_t pathAt;   // Screenshot/VideoDump: offset of the file name in scriptPaths
};
static_assert(sizeof(ScriptStep) == 6);

// What one script key cost, from its entry into the buffer to the program's next key
// read or test with the buffer empty (pcrun --key-log): where a slow key's time goes.
struct KeyCost {
  uint16_t keyWord;
  uint8_t answered;  // 0: the run ended before the program asked for a key again
  uint8_t reserved;
  uint32_t portReads;
  uint32_t portWrites;
  uint32_t reserved2;
  uint64_t videoReads;  // the Planar, Monochrome and Colour regions
  uint64_t videoWrites;
  uint64_t memoryReads;  // conventional and upper memory
  uint64_t memoryWrites;
  uint64_t cycles;  // virtual time
};
static_assert(sizeof(KeyCost) == 56);

constexpr uint16_t ScriptStepsMax = 4096;
constexpr uint16_t ScriptPathsSize = 32768;
constexpr uint16_t SnapshotPathSize = 1024;
constexpr uint16_t LiveKeysSize = 256;  // a power of two

struct FrontPanel {
  uint8_t keySource;  // a KeySource value
  uint8_t runEnd;     // a RunEnd value
  // ConsoleUtf8 bits (host_bios.h): the host streams that get DOS console bytes as
  // UTF-8 (pcrun on a terminal) rather than as the raw code page 437 bytes.
  uint8_t consoleUtf8;
  // The disk (the current directory) is write-protected: a write raises DOS's critical
  // error (pcrun --write-protect).
  uint8_t writeProtected;
  // Tests: the disk takes every write as it should and keeps zeros in its place, as a
  // disk whose errors come too late for DOS to see (a write-behind cache, a network
  // drive).
  uint8_t writesLost;
  // The key script (see QueueScript) and the pictures pending for the end of the run.
  uint16_t scriptLength;
  uint16_t scriptNext;
  uint16_t scriptPathsUsed;
  ScriptStep script[ScriptStepsMax];
  char scriptPaths[ScriptPathsSize];
  char endScreenshot[SnapshotPathSize];
  char endVideoDump[SnapshotPathSize];
  uint8_t endSnapshotsTaken;
  uint8_t snapshotFailed;  // a screenshot or dump could not be written
  // The cost of each script key taken so far; the last one is open until the program
  // asks for a key again (keyCostStart holds the counts at its entry).
  uint8_t keyCostOpen;
  uint16_t keyCostsUsed;
  KeyCost keyCostStart;
  KeyCost keyCosts[ScriptStepsMax];
  // Keys typed into a window: written by pcrun's window, moved into the BIOS buffer
  // by the program when it reads, tests or flushes the keyboard.
  uint16_t liveKeys[LiveKeysSize];
  uint32_t liveKeysHead;  // next to take (program side)
  uint32_t liveKeysTail;  // next to fill (window side)
};

// The front panel of this process's machine (made on first use, as Machine() is).
extern FrontPanel* currentPanel;
inline FrontPanel& Panel() {
  if (currentPanel == nullptr) FirstMachine();
  return *currentPanel;
}

// Everything off: no keyboard, no script, pictures, costs, faults or live keys (a new
// run in the same region, for fuzzers that power the machine on again and again).
void ResetFrontPanel();

// A script key's cost: opened when it enters the buffer, closed when the program asks
// for a key again (answered) or when the run ends (not answered; no-op when none is open).
void OpenKeyCost(uint16_t keyWord);
void CloseKeyCost(bool answered);

}  // namespace pc
