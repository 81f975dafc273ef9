#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/host/front_panel.h"
#include "platform/host/machine.h"

// Present in builds with a sanitizer; the stack says which code made a bad access.
extern "C" __attribute__((weak)) void __sanitizer_print_stack_trace();

namespace fuzz {

namespace {

// What each linear address may have done to it, painted from the allowed areas so that
// the watch costs one look-up an access; the areas stay for naming the one at fault.
enum Permission : uint8_t { NoAccess, ReadOnly, ReadWrite };
constexpr uint32_t AddressSpace = 0x110000;  // segment:offset reaches 0x10FFEF
std::vector<uint8_t> permissions(AddressSpace, NoAccess);
std::vector<Area> allowed;
bool heldBlocksAllowed = false;
uint64_t reads = 0, writes = 0;
void (*failureNote)() = nullptr;

// Each linear run [first, end) of an area: one, or two where the offset wraps.
template <typename F>
void ForEachRun(const Area& area, F f) {
  uint32_t base = area.start.seg * 16u, size = area.size < 0x10000 ? area.size : 0x10000;
  uint32_t first = area.start.off, end = first + size;
  f(base + first, base + (end < 0x10000 ? end : 0x10000));
  if (end > 0x10000) f(base, base + end - 0x10000);
}

// Whether a DOS block in use holds a linear address. The block found last is tried
// first (a copy runs through one block), once its control block shows it still in use
// with the same size.
DosBlock lastBlock{};

bool StillHeld(const DosBlock& block) {
  const uint8_t* header = &pc::Machine().memory[block.mcb * 16];
  return (header[1] | header[2]) != 0 && (header[3] | header[4] << 8) * 16u == block.end - block.first;
}

bool InHeldBlock(uint32_t linear) {
  if (linear >= lastBlock.first && linear < lastBlock.end && StillHeld(lastBlock)) return true;
  bool held = false;
  ForEachDosBlock([&](const DosBlock& block) {
    held = block.owner != 0 && linear >= block.first && linear < block.end;
    if (held) lastBlock = block;
    return !held;
  });
  return held;
}

const char* AreaName(uint32_t linear) {
  const char* name = "?";
  for (auto area = allowed.rbegin(); area != allowed.rend(); ++area)
    ForEachRun(*area, [&](uint32_t first, uint32_t end) {
      if (linear >= first && linear < end) name = area->name;
    });
  return name;
}

void Observe(uint32_t linear, bool write) {
  ++(write ? writes : reads);
  uint8_t permission = linear < AddressSpace ? permissions[linear] : uint8_t{NoAccess};
  if (permission == ReadWrite || (permission == ReadOnly && !write)) return;
  if (permission == ReadOnly) Fail("a write to %s at linear %05X", AreaName(linear), linear);
  if (heldBlocksAllowed && InHeldBlock(linear)) return;
  Fail("a %s outside the memory it may reach: linear %05X", write ? "write" : "read", linear);
}

}  // namespace

void Fail(const char* format, ...) {
  std::fprintf(stderr, "fuzz check failed: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  if (failureNote != nullptr) failureNote();
  if (__sanitizer_print_stack_trace != nullptr) __sanitizer_print_stack_trace();
  std::abort();
}

void OnFailure(void (*note)()) { failureNote = note; }

void FreshMachine(uint8_t videoMode) {
  pc::PowerOn(pc::Machine(), videoMode);
  pc::ResetFrontPanel();
  FreshWatch();
}

void FreshWatch() {
  for (const Area& area : allowed)
    ForEachRun(area, [](uint32_t first, uint32_t end) { std::fill(&permissions[first], &permissions[end], NoAccess); });
  allowed.clear();
  heldBlocksAllowed = false;
  lastBlock = {};
  reads = writes = 0;
}

void Allow(const Area& area) { allowed.push_back(area); }

void AllowHeldBlocks() { heldBlocksAllowed = true; }

void WatchBus(bool on) {
  // The first area that holds an address decides, so the areas are painted last first.
  for (auto area = allowed.rbegin(); on && area != allowed.rend(); ++area) {
    uint8_t permission = area->access == Access::Read ? ReadOnly : ReadWrite;
    ForEachRun(*area, [&](uint32_t first, uint32_t end) { std::fill(&permissions[first], &permissions[end], permission); });
  }
  pc::SetBusObserver(on ? Observe : nullptr);
}

uint64_t WatchedReads() { return reads; }
uint64_t WatchedWrites() { return writes; }

std::string ReadWholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void EnterScratchDirectory() {
  static char folder[] = "/tmp/pc-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) Fail("no scratch directory");
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
}

}  // namespace fuzz
