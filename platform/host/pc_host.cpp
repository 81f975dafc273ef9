// The PC seam over the emulated machine.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host/dos_arena.h"
#include "platform/host/host_bios.h"
#include "platform/host/machine.h"
#include "platform/host/virtual_time.h"
#include "platform/pc.h"

using pc::Machine;

uint8_t FarPeek8(FarPtr p) { return pc::BusRead8(FarLinear(p)); }

uint16_t FarPeek16(FarPtr p) {
  return static_cast<uint16_t>(FarPeek8(p) | FarPeek8(FarAdd(p, 1)) << 8);
}

void FarPoke8(FarPtr p, uint8_t value) { pc::BusWrite8(FarLinear(p), value); }

void FarPoke16(FarPtr p, uint16_t value) {
  FarPoke8(p, static_cast<uint8_t>(value));
  FarPoke8(FarAdd(p, 1), static_cast<uint8_t>(value >> 8));
}

void FarCopyIn(void* dst, FarPtr src, uint16_t count) {
  auto* d = static_cast<uint8_t*>(dst);
  for (uint16_t i = 0; i < count; ++i) d[i] = FarPeek8(FarAdd(src, i));
}

void FarCopyOut(FarPtr dst, const void* src, uint16_t count) {
  auto* s = static_cast<const uint8_t*>(src);
  for (uint16_t i = 0; i < count; ++i) FarPoke8(FarAdd(dst, i), s[i]);
}

void FarFill(FarPtr dst, uint8_t value, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) FarPoke8(FarAdd(dst, i), value);
}

uint8_t InB(uint16_t port) {
  if (port < pc::PortCount) ++Machine().counters.portReads[port];
  return pc::PortRead(port);
}

void OutB(uint16_t port, uint8_t value) {
  if (port < pc::PortCount) ++Machine().counters.portWrites[port];
  pc::PortWrite(port, value);
}

void DisableInterrupts() { Machine().interruptsEnabled = 0; }
void EnableInterrupts() { pc::InterruptsEnabledAgain(); }

void Spin(uint16_t count) { pc::AdvanceTime(count == 0 ? 65536u : count); }

void ConsoleWrite(const char* text) {
  pc::ConsoleOutput(text, -1, pc::ConsoleStream::Output, pc::LineEnds::Dos);
}

void ConsoleWriteDollar(const char* text) {
  pc::DosOutputBreakCheck();
  int n = 0;
  while (text[n] != '$') ++n;
  pc::ConsoleOutput(text, n);
}

void DosExit(uint8_t status) { throw pc::ProgramExit{status}; }

uint16_t DosAllocate(uint16_t paragraphs) {
  return pc::ArenaAllocate(paragraphs, pc::CurrentOwner());
}

void DosFree(uint16_t segment) { pc::ArenaFree(segment); }

bool DosFileExists(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

int16_t Handle(int fd) {
  if (fd < 0) return NoFile;
  if (fd > 0x7FFF) {
    close(fd);
    return NoFile;
  }
  return static_cast<int16_t>(fd);
}

}  // namespace

int16_t DosOpenRead(const char* name) {
  if (!DosFileExists(name)) return NoFile;
  return Handle(open(name, O_RDONLY | O_CLOEXEC));
}

int16_t DosCreate(const char* name) {
  return Handle(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

bool DosRead(int16_t handle, void* buffer, uint16_t count, uint16_t* done) {
  ssize_t n = read(handle, buffer, count);
  if (n < 0) return false;
  *done = static_cast<uint16_t>(n);
  return true;
}

bool DosWrite(int16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
  // Handles 1 and 2 are DOS's console: the text screen as well as the host's stream.
  if (handle == 1 || handle == 2) {
    pc::ConsoleOutput(static_cast<const char*>(buffer), count,
                      handle == 2 ? pc::ConsoleStream::Error : pc::ConsoleStream::Output);
    *done = count;
    return true;
  }
  ssize_t n = write(handle, buffer, count);
  if (n < 0) return false;
  *done = static_cast<uint16_t>(n);
  return true;
}

bool DosClose(int16_t handle) { return close(handle) == 0; }

bool DosDelete(const char* name) { return DosFileExists(name) && unlink(name) == 0; }

bool DosRename(const char* from, const char* to) {
  // DOS renames never replace an existing file.
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
}
