// What the fuzz targets, the key storm and save_faults share: failing loudly, a fresh
// machine for every input, and a watch on the bus that stops at the first access
// outside the memory the code under test may reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/machine.h"
#include "platform/pc.h"

namespace fuzz {

// Prints what went wrong with a stack trace and aborts, so libFuzzer keeps the input.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something more that Fail prints first: how to reproduce the failure.
void OnFailure(void (*note)());
inline void Check(bool ok, const char* what) {
  if (!ok) Fail("%s", what);
}

// Powers the emulated PC on again (memory zero, BIOS data area, one free DOS arena),
// clears its front panel (no keys, script or faults) and forgets every allowed range:
// nothing of the previous input carries over.
void FreshMachine(uint8_t videoMode = 3);

enum class Access : uint8_t { Read, ReadWrite };

// A far area: `size` bytes from `start`, the offset wrapping within the segment as a
// real-mode program's does.
struct Area {
  FarPtr start;
  uint32_t size;
  Access access;
  const char* name;
};

// Memory the code under test may reach while the watch is on (areas allowed take effect
// when it is turned on). The first area that holds an address decides; an address in
// none of them fails the input.
void Allow(const Area& area);
// The DOS blocks in use are allowed too, for reading and writing: what a program
// allocates is its own (name the blocks it may only read with Allow first).
void AllowHeldBlocks();
// Forgets every allowed area and the held blocks; the counts below start again.
void FreshWatch();
void WatchBus(bool on);
// Accesses the watch has seen since the machine was powered on.
uint64_t WatchedReads();
uint64_t WatchedWrites();

// A block of DOS's memory chain: its control block's segment, its bytes [first, end)
// in linear memory, and its owner (0: free).
struct DosBlock {
  uint32_t mcb, first, end;
  uint16_t owner;
};
// Calls f with each block of the chain, in address order, until f returns false.
template <typename F>
void ForEachDosBlock(F f) {
  const uint8_t* memory = pc::Machine().memory;
  for (uint32_t mcb = pc::ArenaFirstSegment; mcb < pc::ArenaEndSegment;) {
    const uint8_t* header = &memory[mcb * 16];
    uint16_t size = static_cast<uint16_t>(header[3] | header[4] << 8);
    DosBlock block{mcb, (mcb + 1) * 16, (mcb + 1 + size) * 16, static_cast<uint16_t>(header[1] | header[2] << 8)};
    if (!f(block) || header[0] != 'M') return;
    mcb = block.end / 16;
  }
}

// The bytes of a file, for corpora and seeds.
std::string ReadWholeFile(const char* path);

// Makes a new scratch directory the current one (O.CNF is read and written there) and
// removes it when the process ends.
void EnterScratchDirectory();

}  // namespace fuzz

// The entry point each target defines (with LLVMFuzzerInitialize when it needs one):
// libFuzzer calls it in the fuzz build, the corpus replayer in the ordinary host build.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
