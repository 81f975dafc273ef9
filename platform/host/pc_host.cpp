// The PC seam over the emulated machine.
#include <cstdio>
#include <cstdlib>

#include "platform/host/dos_arena.h"
#include "platform/host/host_bios.h"
#include "platform/host/machine.h"
#include "platform/host/ports.h"
#include "platform/host/virtual_time.h"
#include "platform/pc.h"

using pc::Machine;

namespace {

// What the DOS build keeps in FS: the segment of the last FarPeek* or FarPoke*, or the
// one UseSegment named.
uint16_t walkSegment;

uint8_t Read8(FarPtr p) { return pc::BusRead8(FarLinear(p)); }
void Write8(FarPtr p, uint8_t value) { pc::BusWrite8(FarLinear(p), value); }

// A walk's byte. Past the segment's end the DOS build's access would wrap to the
// segment's start (16-bit addressing), so here it ends the program.
FarPtr WalkByte(uint16_t base, uint16_t offset) {
  uint32_t at = uint32_t(base) + offset;
  if (at > 0xFFFF) {
    std::fprintf(stderr, "emulated PC: a walk over segment %04X reached offset %X\n", walkSegment, at);
    std::abort();
  }
  return MakeFar(walkSegment, static_cast<uint16_t>(at));
}

}  // namespace

uint8_t FarPeek8(FarPtr p) {
  walkSegment = p.seg;
  return Read8(p);
}

uint16_t FarPeek16(FarPtr p) {
  walkSegment = p.seg;
  return static_cast<uint16_t>(Read8(p) | Read8(FarAdd(p, 1)) << 8);
}

void FarPoke8(FarPtr p, uint8_t value) {
  walkSegment = p.seg;
  Write8(p, value);
}

void FarPoke16(FarPtr p, uint16_t value) {
  walkSegment = p.seg;
  Write8(p, static_cast<uint8_t>(value));
  Write8(FarAdd(p, 1), static_cast<uint8_t>(value >> 8));
}

void UseSegment(uint16_t segment) { walkSegment = segment; }

uint8_t SegmentPeek8(uint16_t base, uint16_t offset) { return Read8(WalkByte(base, offset)); }

uint32_t SegmentPeek32(uint16_t base, uint16_t offset) {
  uint32_t value = 0;
  for (uint16_t i = 0; i < 4; ++i) value |= uint32_t(Read8(WalkByte(base, offset + i))) << (8 * i);
  return value;
}

void SegmentPoke8(uint16_t base, uint16_t offset, uint8_t value) { Write8(WalkByte(base, offset), value); }

void SegmentPoke16(uint16_t base, uint16_t offset, uint16_t value) {
  Write8(WalkByte(base, offset), static_cast<uint8_t>(value));
  Write8(WalkByte(base, offset + 1), static_cast<uint8_t>(value >> 8));
}

void SegmentOr8(uint16_t base, uint16_t offset, uint8_t value) {
  FarPtr at = WalkByte(base, offset);
  Write8(at, Read8(at) | value);
}

void SegmentAnd8(uint16_t base, uint16_t offset, uint8_t value) {
  FarPtr at = WalkByte(base, offset);
  Write8(at, Read8(at) & value);
}

void SegmentXor8(uint16_t base, uint16_t offset, uint8_t value) {
  FarPtr at = WalkByte(base, offset);
  Write8(at, Read8(at) ^ value);
}

void FarCopyIn(void* dst, FarPtr src, uint16_t count) {
  auto* d = static_cast<uint8_t*>(dst);
  for (uint16_t i = 0; i < count; ++i) d[i] = Read8(FarAdd(src, i));
}

void FarCopyOut(FarPtr dst, const void* src, uint16_t count) {
  auto* s = static_cast<const uint8_t*>(src);
  for (uint16_t i = 0; i < count; ++i) Write8(FarAdd(dst, i), s[i]);
}

void FarCopy(FarPtr dst, FarPtr src, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) Write8(FarAdd(dst, i), Read8(FarAdd(src, i)));
}

void FarFill(FarPtr dst, uint8_t value, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) Write8(FarAdd(dst, i), value);
}

void FarCopyLines(FarPtr dst, uint16_t dstStride, FarPtr src, uint16_t srcStride, uint16_t width, uint16_t lines) {
  for (uint16_t line = 0; line < lines; ++line, dst = FarAdd(dst, dstStride), src = FarAdd(src, srcStride))
    FarCopy(dst, src, width);
}

bool FarHolds(FarPtr p, uint8_t value, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i)
    if (Read8(FarAdd(p, i)) != value) return false;
  return true;
}

void FarFillLines(FarPtr dst, uint16_t stride, uint8_t value, uint16_t width, uint16_t lines) {
  for (uint16_t line = 0; line < lines; ++line, dst = FarAdd(dst, stride)) FarFill(dst, value, width);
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
