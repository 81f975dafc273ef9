// The emulated PC: one shared-memory region holding the real-mode address space,
// the video planes, device registers and counters. A child program started by DOS
// exec maps the same region, so it writes into its parent's blocks by far address
// exactly as on DOS.
#pragma once

#include <cstdint>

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
  uint32_t magic;
  uint32_t layoutVersion;
  uint8_t memory[MemorySize];
  uint8_t planes[4][PlaneSize];
  uint8_t mapMask;       // sequencer index 2: planes written by the CPU
  uint8_t readMap;       // graphics controller index 4: plane read by the CPU
  uint8_t sequencerIndex;
  uint8_t graphicsIndex;
  uint8_t palette[16];   // attribute controller palette registers (BIOS 10h/1000h)
  uint8_t border;        // overscan colour (BIOS 10h/1001h)
  uint8_t interruptsEnabled;
  uint8_t keySource;     // a KeySource value
  uint8_t portLatch[PortCount];  // last byte written to each port without a device model
  uint64_t virtualCycles;  // counted-spin iterations and port/bus time
  BusCounters counters;
  // Keys of a script, delivered one at a time (see QueueKeys).
  uint16_t keyQueue[4096];
  uint16_t keyQueueLength;
  uint16_t keyQueueNext;
};

enum class KeySource : uint8_t { None, Script, Window };

// The machine of this process; every pc.h call on the host acts on it.
MachineState& Machine();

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

// Linear address of a BIOS data area byte.
constexpr uint32_t BiosData(uint16_t offset) { return 0x400u + offset; }

// A program's own end of run (DosExit), carried to the host main or the test harness.
struct ProgramExit {
  int status;
};

}  // namespace pc
