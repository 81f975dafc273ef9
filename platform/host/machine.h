// The emulated PC: one shared-memory region holding the real-mode address space,
// the video planes, device registers and counters. A child program started by DOS
// exec maps the same region, so it writes into its parent's blocks by far address
// exactly as on DOS.
#pragma once

#include <cstdint>

#include "platform/host/hercules.h"
#include "platform/host/keyboard_controller.h"
#include "platform/host/pit.h"
#include "platform/host/speaker.h"
#include "platform/host/virtual_time.h"

namespace pc {

constexpr uint32_t MemorySize = 0x100000;  // 1 MiB of real-mode address space
constexpr uint32_t PlanarWindow = 0xA0000;  // EGA/VGA planes, 64 KB each
constexpr uint32_t PlaneSize = 0x10000;
constexpr uint16_t PortCount = 0x400;  // the PC's I/O range that devices decode

// Bus regions the counters tell apart.
enum class Region : uint8_t { Conventional, Planar, Monochrome, Colour, Upper, Count };

struct BusCounters {
  uint64_t reads[static_cast<int>(Region::Count)];
  uint64_t writes[static_cast<int>(Region::Count)];
  uint32_t portReads[PortCount];
  uint32_t portWrites[PortCount];
};

// DOS's memory arena lives in the emulated memory as a chain of 16-byte control blocks.
constexpr uint16_t ArenaFirstSegment = 0x0600;
constexpr uint16_t ArenaEndSegment = 0xA000;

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

struct MachineState {
  uint32_t magic;
  uint32_t layoutVersion;
  uint64_t powerOnId;  // tells one power-on of a machine from another (per-process tables)
  uint8_t memory[MemorySize];
  uint8_t planes[4][PlaneSize];
  // EGA/VGA registers. Sequencer (0x3C4 index, 0x3C5 data): index 2 Map Mask, the planes
  // a CPU write reaches. Graphics Controller (0x3CE index, 0x3CF data): index 4 Read Map
  // Select, the plane a CPU read returns. Other indexes are kept but have no effect.
  uint8_t mapMask;
  uint8_t readMap;
  uint8_t sequencerIndex;
  uint8_t graphicsIndex;
  uint8_t sequencerOther[8];
  uint8_t graphicsOther[8];
  uint8_t attributeIndex;     // attribute controller (0x3C0): index, and the flip-flop
  uint8_t attributeFlipFlop;  // that says whether the next write is index or data
  uint8_t palette[16];   // attribute controller palette registers (BIOS 10h/1000h)
  uint8_t border;        // overscan colour (BIOS 10h/1001h)
  uint8_t colourPlaneEnable;  // attribute controller index 12h: planes that reach the palette
  uint8_t adapterExtra;  // last byte at port 0x3DF (0xBE turns mode 6 into 640x400)
  HerculesState hercules;
  uint8_t interruptsEnabled;
  uint8_t keySource;     // a KeySource value
  uint8_t portLatch[PortCount];  // last byte written to each port without a device model
  uint64_t virtualCycles;  // counted-spin iterations and port/bus time
  ClockState clock;
  PitState pit;
  KeyboardControllerState keyboardController;
  BusCounters counters;
  // DOS console: the scan code that function 07h gives on the call after an extended
  // key's 00h.
  uint8_t dosPendingScan;
  uint8_t dosHasPendingScan;
  // DOS's Ctrl-Break: its own INT 1Bh handler notes the break for DOS's next Ctrl-C
  // check. dosBreakOff: BREAK=OFF (33h); power-on has BREAK=ON.
  uint8_t dosBreakPending;
  uint8_t dosBreakOff;
  // ConsoleUtf8 bits: the host streams that get DOS console bytes as UTF-8 (pcrun on
  // a terminal) rather than as the raw code page 437 bytes.
  uint8_t consoleUtf8;
  // Host interrupt handlers: code segments handed out to the processes that register
  // handlers, so that far addresses never repeat within one machine.
  uint16_t handlerSegmentsIssued;
  // DOS's process ids, the owners of memory blocks: the last one given to a program
  // started in this machine (the process that powered it on is 1).
  uint16_t lastProcessId;
  // The disk (the current directory) is write-protected: a write raises DOS's critical
  // error. criticalAnswer is the AL that a program's INT 24h handler returns.
  uint8_t writeProtected;
  uint8_t criticalAnswer;  // a CriticalAnswer value
  // Tests: the disk takes every write as it should and keeps zeros in its place, as a
  // disk whose errors come too late for DOS to see (a write-behind cache, a network
  // drive).
  uint8_t writesLost;
  // The key script (see QueueScript) and the pictures pending for the end of the run.
  ScriptStep script[ScriptStepsMax];
  uint16_t scriptLength;
  uint16_t scriptNext;
  uint16_t scriptPathsUsed;
  char scriptPaths[ScriptPathsSize];
  // The cost of each script key taken so far; the last one is open until the program
  // asks for a key again (keyCostStart holds the counts at its entry).
  KeyCost keyCosts[ScriptStepsMax];
  uint16_t keyCostsUsed;
  uint8_t keyCostOpen;
  KeyCost keyCostStart;
  char endScreenshot[SnapshotPathSize];
  char endVideoDump[SnapshotPathSize];
  uint8_t endSnapshotsTaken;
  uint8_t snapshotFailed;  // a screenshot or dump could not be written
  uint8_t runEnd;          // a RunEnd value
  // Keys typed into a window: written by pcrun's window, moved into the BIOS buffer
  // by the program when it reads, tests or flushes the keyboard.
  uint16_t liveKeys[LiveKeysSize];
  uint32_t liveKeysHead;  // next to take (program side)
  uint32_t liveKeysTail;  // next to fill (window side)
  // The speaker last: its PCM ring is large and power-on leaves it untouched.
  SpeakerState speaker;
};

// The machine of this process; every pc.h call on the host acts on it. A process that
// has none gets a private one on first use.
extern MachineState* currentMachine;
MachineState& FirstMachine();
inline MachineState& Machine() { return currentMachine != nullptr ? *currentMachine : FirstMachine(); }

// Creates a fresh machine in a new shared-memory region and makes it current.
// Returns the region's file descriptor (inherited by exec'd children).
int CreateMachine();
// Maps the machine that a parent passed on (descriptor from PC_MACHINE_FD).
void AttachMachine(int fd);
int MachineFd();
// Drops the current machine (tests: each test gets a fresh one).
void ReleaseMachine();

// Resets memory and devices to a PC after power-on: interrupt vectors, the BIOS data
// area with the given video mode, the keyboard buffer empty, DOS's arena one free block.
void PowerOn(MachineState& m, uint8_t videoMode);

uint8_t BusRead8(uint32_t linear);
void BusWrite8(uint32_t linear, uint8_t value);
// Sees every memory access this process makes through the bus, before it is made, with
// the linear address as the program formed it (up to 0x10FFEF): tests and fuzzers check
// where a program reaches. Belongs to the process, not to the shared machine; null: none.
using BusObserver = void (*)(uint32_t linear, bool write);
void SetBusObserver(BusObserver observer);
// Zeroes the memory and port access counters.
void ResetBusCounters();
// A script key's cost: opened when it enters the buffer, closed when the program asks
// for a key again (answered) or when the run ends (not answered; no-op when none is open).
void OpenKeyCost(MachineState& m, uint16_t keyWord);
void CloseKeyCost(MachineState& m, bool answered);

// Linear address of a BIOS data area byte.
constexpr uint32_t BiosData(uint16_t offset) { return 0x400u + offset; }

// A program's own end of run (DosExit), carried to the host main or the test harness.
struct ProgramExit {
  int status;
};

}  // namespace pc
