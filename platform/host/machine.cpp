#include "platform/host/machine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/host/dos_arena.h"
#include "platform/host/display_modes.h"
#include "platform/host/front_panel.h"
#include "platform/host/host_interrupts.h"
#include "platform/host/ports.h"

namespace pc {

namespace {

constexpr uint32_t Magic = 0x4D435021;  // "!PCM"
constexpr uint32_t LayoutVersion = 7;

// The shared-memory region: the machine after the panel, so that its speaker ring, which
// power-on leaves alone, comes last.
struct SharedRegion {
  uint32_t magic;
  uint32_t layoutVersion;
  FrontPanel panel;
  MachineState machine;
};

SharedRegion* currentRegion = nullptr;
int currentFd = -1;
BusObserver busObserver = nullptr;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "emulated PC: %s: %s\n", what, std::strerror(errno));
  std::exit(125);
}

void Map(int fd) {
  void* p = mmap(nullptr, sizeof(SharedRegion), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) Fail("cannot map the machine");
  currentRegion = static_cast<SharedRegion*>(p);
  currentMachine = &currentRegion->machine;
  currentPanel = &currentRegion->panel;
  currentFd = fd;
}

Region RegionOf(uint32_t linear) {
  if (linear < PlanarWindow) return Region::Conventional;
  if (linear < 0xB0000) return Region::Planar;
  if (linear < 0xB8000) return Region::Monochrome;
  if (linear < 0xC0000) return Region::Colour;
  return Region::Upper;
}

}  // namespace

MachineState* currentMachine = nullptr;
FrontPanel* currentPanel = nullptr;

MachineState& FirstMachine() {
  CreateMachine();
  return *currentMachine;
}

int CreateMachine() {
  ReleaseMachine();
  int fd = memfd_create("pc-machine", 0);
  if (fd < 0) Fail("cannot create the machine's memory");
  if (ftruncate(fd, sizeof(SharedRegion)) != 0) Fail("cannot size the machine's memory");
  Map(fd);
  currentRegion->magic = Magic;
  currentRegion->layoutVersion = LayoutVersion;
  PowerOn(*currentMachine, 3);
  return fd;
}

void AttachMachine(int fd) {
  ReleaseMachine();
  Map(fd);
  if (currentRegion->magic != Magic || currentRegion->layoutVersion != LayoutVersion) {
    std::fprintf(stderr, "emulated PC: descriptor %d is not a machine of this build\n", fd);
    std::exit(125);
  }
}

int MachineFd() {
  Machine();
  return currentFd;
}

void ReleaseMachine() {
  if (currentRegion != nullptr) munmap(currentRegion, sizeof(SharedRegion));
  if (currentFd >= 0) close(currentFd);
  currentRegion = nullptr;
  currentMachine = nullptr;
  currentPanel = nullptr;
  currentFd = -1;
}

namespace {

// Points the vector at `handler`, an IRET there so that the address holds code.
void SetVector(MachineState& m, uint8_t vector, FarPtr handler) {
  uint8_t* v = &m.memory[vector * 4u];
  v[0] = static_cast<uint8_t>(handler.off);
  v[1] = static_cast<uint8_t>(handler.off >> 8);
  v[2] = static_cast<uint8_t>(handler.seg);
  v[3] = static_cast<uint8_t>(handler.seg >> 8);
  m.memory[FarLinear(handler)] = 0xCF;
}

uint64_t NewPowerOnId() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  static uint64_t count = 0;
  return (static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec) ^ (uint64_t(getpid()) << 40) ^ ++count;
}

}  // namespace

void PowerOn(MachineState& m, uint8_t videoMode) {
  // Everything but the speaker's PCM ring, which is only read where it was written.
  std::memset(&m, 0, offsetof(MachineState, speaker));
  m.powerOnId = NewPowerOnId();
  m.interruptsEnabled = 1;
  InitClock(m, DefaultCpuSpeed);
  InitPortDevices(m);
  // Every vector to the BIOS's dummy handler, an IRET; DOS's own break and
  // critical-error handlers, as a program finds them at start.
  for (int v = 0; v < 256; ++v) SetVector(m, static_cast<uint8_t>(v), BiosDefaultHandler);
  SetVector(m, BiosBreakVector, DosDefaultBiosBreakHandler);
  SetVector(m, BreakVector, DosDefaultBreakHandler);
  SetVector(m, CriticalErrorVector, DosDefaultCriticalHandler);
  m.lastProcessId = 1;
  // The keyboard buffer empty where the BIOS puts it.
  SetBiosWord(m, bios_data::KeyBufferHead, bios_data::KeyBufferFirst);
  SetBiosWord(m, bios_data::KeyBufferTail, bios_data::KeyBufferFirst);
  SetBiosWord(m, bios_data::KeyBufferStart, bios_data::KeyBufferFirst);
  SetBiosWord(m, bios_data::KeyBufferEnd, bios_data::KeyBufferLast);
  if (!SetVideoMode(m, videoMode)) SetVideoMode(m, 3);
  InitArena(m);
}

void SetBusObserver(BusObserver o) { busObserver = o; }

uint8_t BusRead8(uint32_t linear) {
  if (busObserver != nullptr) busObserver(linear, false);
  MachineState& m = Machine();
  linear &= MemorySize - 1;
  Region r = RegionOf(linear);
  ++m.counters.reads[static_cast<int>(r)];
  if (r == Region::Planar) return m.planes[m.ega.readMap & 3][linear - PlanarWindow];
  return m.memory[linear];
}

void BusWrite8(uint32_t linear, uint8_t value) {
  if (busObserver != nullptr) busObserver(linear, true);
  MachineState& m = Machine();
  linear &= MemorySize - 1;
  Region r = RegionOf(linear);
  ++m.counters.writes[static_cast<int>(r)];
  if (r == Region::Planar) {
    for (int plane = 0; plane < 4; ++plane)
      if (m.ega.mapMask & (1 << plane)) m.planes[plane][linear - PlanarWindow] = value;
    return;
  }
  m.memory[linear] = value;
}

void ResetBusCounters() { std::memset(&Machine().counters, 0, sizeof(BusCounters)); }

}  // namespace pc
