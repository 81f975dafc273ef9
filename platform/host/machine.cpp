#include "platform/host/machine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/dos_arena.h"

namespace pc {

namespace {

constexpr uint32_t Magic = 0x4D435021;  // "!PCM"
constexpr uint32_t LayoutVersion = 1;

MachineState* current = nullptr;
int currentFd = -1;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "emulated PC: %s: %s\n", what, std::strerror(errno));
  std::exit(125);
}

MachineState* Map(int fd) {
  void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) Fail("cannot map the machine");
  return static_cast<MachineState*>(p);
}

Region RegionOf(uint32_t linear) {
  if (linear < PlanarWindow) return Region::Conventional;
  if (linear < 0xB0000) return Region::Planar;
  if (linear < 0xB8000) return Region::Monochrome;
  if (linear < 0xC0000) return Region::Colour;
  return Region::Upper;
}

}  // namespace

MachineState& Machine() {
  if (current == nullptr) {
    CreateMachine();
  }
  return *current;
}

int CreateMachine() {
  ReleaseMachine();
  int fd = memfd_create("pc-machine", 0);
  if (fd < 0) Fail("cannot create the machine's memory");
  if (ftruncate(fd, sizeof(MachineState)) != 0) Fail("cannot size the machine's memory");
  current = Map(fd);
  currentFd = fd;
  PowerOn(*current, 3);
  return fd;
}

void AttachMachine(int fd) {
  ReleaseMachine();
  current = Map(fd);
  currentFd = fd;
  if (current->magic != Magic || current->layoutVersion != LayoutVersion) {
    std::fprintf(stderr, "emulated PC: descriptor %d is not a machine of this build\n", fd);
    std::exit(125);
  }
}

int MachineFd() {
  Machine();
  return currentFd;
}

void ReleaseMachine() {
  if (current != nullptr) munmap(current, sizeof(MachineState));
  if (currentFd >= 0) close(currentFd);
  current = nullptr;
  currentFd = -1;
}

void PowerOn(MachineState& m, uint8_t videoMode) {
  std::memset(&m, 0, sizeof m);
  m.magic = Magic;
  m.layoutVersion = LayoutVersion;
  m.mapMask = 0x0F;
  m.interruptsEnabled = 1;
  m.memory[BiosData(0x49)] = videoMode;
  // Keyboard ring buffer: head and tail at its start, bounds 0x1E..0x3E.
  m.memory[BiosData(0x1A)] = 0x1E;
  m.memory[BiosData(0x1C)] = 0x1E;
  m.memory[BiosData(0x80)] = 0x1E;
  m.memory[BiosData(0x82)] = 0x3E;
  InitArena(m);
}

uint8_t BusRead8(uint32_t linear) {
  MachineState& m = Machine();
  linear &= MemorySize - 1;
  Region r = RegionOf(linear);
  ++m.counters.reads[static_cast<int>(r)];
  if (r == Region::Planar) return m.planes[m.readMap & 3][linear - PlanarWindow];
  return m.memory[linear];
}

void BusWrite8(uint32_t linear, uint8_t value) {
  MachineState& m = Machine();
  linear &= MemorySize - 1;
  Region r = RegionOf(linear);
  ++m.counters.writes[static_cast<int>(r)];
  if (r == Region::Planar) {
    for (int plane = 0; plane < 4; ++plane)
      if (m.mapMask & (1 << plane)) m.planes[plane][linear - PlanarWindow] = value;
    return;
  }
  m.memory[linear] = value;
}

}  // namespace pc
