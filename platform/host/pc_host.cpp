// The PC seam over the emulated machine.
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

void FarCopy(FarPtr dst, FarPtr src, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) FarPoke8(FarAdd(dst, i), FarPeek8(FarAdd(src, i)));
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
  pc::DosConsoleBreakCheck();
  int n = 0;
  while (text[n] != '$') ++n;
  pc::ConsoleOutput(text, n);
}

void DosExit(uint8_t status) { throw pc::ProgramExit{status}; }

uint16_t DosAllocate(uint16_t paragraphs) {
  pc::DosBreakCheck();
  return pc::ArenaAllocate(paragraphs, pc::CurrentOwner());
}

void DosFree(uint16_t segment) {
  pc::DosBreakCheck();
  pc::ArenaFree(segment);
}
