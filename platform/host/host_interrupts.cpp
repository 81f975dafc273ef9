#include "platform/host/host_interrupts.h"

#include "platform/host/host_bios.h"
#include "platform/host/machine.h"

namespace pc {

namespace {

constexpr uint16_t FirstHandlerSegment = 0xE000;
constexpr uint16_t SegmentsAvailable = 0x100;  // E000, E010, ... EFF0
constexpr uint16_t HandlersPerSegment = 64;    // each "stub" 4 bytes long
constexpr uint16_t StubSize = 4;

// This process's handlers. Valid for the machine power-on they were registered in.
struct HandlerTable {
  uint64_t powerOnId;
  uint16_t segment;  // 0 until the first registration
  uint16_t count;
  HostHandler handlers[HandlersPerSegment];
};

HandlerTable table;

void IgnoreBreak() {}
void FailCriticalError() { Machine().criticalAnswer = static_cast<uint8_t>(CriticalAnswer::Fail); }

HandlerTable& Current() {
  MachineState& m = Machine();
  if (table.powerOnId != m.powerOnId) table = HandlerTable{m.powerOnId, 0, 0, {}};
  return table;
}

}  // namespace

FarPtr RegisterHandler(HostHandler fn) {
  HandlerTable& t = Current();
  if (t.segment == 0) {
    MachineState& m = Machine();
    uint16_t slot = m.handlerSegmentsIssued++ % SegmentsAvailable;
    t.segment = static_cast<uint16_t>(FirstHandlerSegment + slot * 0x10);
  }
  for (uint16_t i = 0; i < t.count; ++i)
    if (t.handlers[i] == fn) return MakeFar(t.segment, static_cast<uint16_t>(i * StubSize));
  if (t.count == HandlersPerSegment) return BiosDefaultHandler;
  t.handlers[t.count] = fn;
  // An IRET at the stub, so that the address holds code as a vector's target does.
  Machine().memory[FarLinear(MakeFar(t.segment, static_cast<uint16_t>(t.count * StubSize)))] = 0xCF;
  return MakeFar(t.segment, static_cast<uint16_t>(t.count++ * StubSize));
}

void CallHandler(FarPtr address) {
  HandlerTable& t = Current();
  if (t.segment == 0 || address.seg != t.segment || address.off % StubSize != 0) return;
  uint16_t index = address.off / StubSize;
  if (index < t.count) t.handlers[index]();
}

FarPtr InterruptVector(uint8_t number) {
  const uint8_t* v = &Machine().memory[number * 4u];
  return MakeFar(static_cast<uint16_t>(v[2] | v[3] << 8), static_cast<uint16_t>(v[0] | v[1] << 8));
}

bool RunProgramsHandler(uint8_t number, FarPtr dosOwn) {
  FarPtr handler = InterruptVector(number);
  if (FarLinear(handler) == FarLinear(dosOwn)) return false;
  CallHandler(handler);
  return true;
}

}  // namespace pc

FarPtr BreakIgnoredHandler() { return pc::RegisterHandler(pc::IgnoreBreak); }

FarPtr CriticalErrorFailsHandler() { return pc::RegisterHandler(pc::FailCriticalError); }
