// The emulated PC: the real-mode address space, the video planes, the devices' registers,
// the clock, the bus counters and DOS's own state. It lives in one shared-memory region,
// beside the front panel (front_panel.h) that drives the run. A child program started
// by DOS exec maps the same region, so it writes into its parent's blocks by far
// address exactly as on DOS.
#pragma once

#include <cstdint>

#include "platform/bios_data.h"
#include "platform/host/ega.h"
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

struct MachineState {
  uint64_t powerOnId;  // tells one power-on of a machine from another (per-process tables)
  uint8_t memory[MemorySize];
  uint8_t planes[4][PlaneSize];
  EgaState ega;
  HerculesState hercules;
  uint8_t adapterSwitch;  // the byte at port 0x3DF (adapter_switch.h)
  uint8_t interruptsEnabled;
  uint8_t portLatch[PortCount];  // the last byte written to each port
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
  // The AL that a program's INT 24h handler returns (a CriticalAnswer value).
  uint8_t criticalAnswer;
  // Host interrupt handlers: code segments handed out to the processes that register
  // handlers, so that far addresses never repeat within one machine.
  uint16_t handlerSegmentsIssued;
  // DOS's process ids, the owners of memory blocks: the last one given to a program
  // started in this machine (the process that powered it on is 1).
  uint16_t lastProcessId;
  // The speaker last: its PCM ring is large and power-on leaves it untouched.
  SpeakerState speaker;
};

// The machine of this process; every pc.h call on the host acts on it. A process that
// has none gets a private one on first use.
extern MachineState* currentMachine;
MachineState& FirstMachine();
inline MachineState& Machine() { return currentMachine != nullptr ? *currentMachine : FirstMachine(); }

// Creates a fresh machine and front panel in a new shared-memory region and makes them
// current. Returns the region's file descriptor (inherited by exec'd children).
int CreateMachine();
// Maps the region that a parent passed on (descriptor from PC_MACHINE_FD).
void AttachMachine(int fd);
int MachineFd();
// Drops the current region (tests: each test gets a fresh one).
void ReleaseMachine();

// Resets memory and devices to a PC after power-on: interrupt vectors, the BIOS data
// area with the given video mode, the keyboard buffer empty, DOS's arena one free block.
// The front panel is left as it is.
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

// The BIOS data area (platform/bios_data.h names its fields): a field's linear address,
// its byte, and its little-endian word.
constexpr uint32_t BiosData(uint16_t offset) { return bios_data::Segment * 16u + offset; }
inline uint8_t& BiosByte(MachineState& m, uint16_t offset) { return m.memory[BiosData(offset)]; }
inline uint8_t BiosByte(const MachineState& m, uint16_t offset) { return m.memory[BiosData(offset)]; }
inline uint16_t BiosWord(const MachineState& m, uint16_t offset) {
  return static_cast<uint16_t>(BiosByte(m, offset) | BiosByte(m, offset + 1) << 8);
}
inline void SetBiosWord(MachineState& m, uint16_t offset, uint16_t value) {
  m.memory[BiosData(offset)] = static_cast<uint8_t>(value);
  m.memory[BiosData(offset + 1)] = static_cast<uint8_t>(value >> 8);
}

// A program's own end of run (DosExit), carried to the host main or the test harness.
struct ProgramExit {
  int status;
};

}  // namespace pc
