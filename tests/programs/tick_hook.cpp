// tick_hook TICKS: hooks INT 1Ch with a host handler of its own process, chaining to
// the handler it found, waits until the handler has run TICKS times, puts the old
// vector back and exits with the count the BIOS advanced meanwhile. Host build only:
// it registers its handler through the emulated PC's host interrupts.
#include "platform/host/host_interrupts.h"
#include "platform/libc/text.h"
#include "platform/pc.h"

namespace {

uint16_t calls = 0;  // written by the tick handler, read by the wait loop
FarPtr saved;

void OnTick() {
  ++calls;
  pc::CallHandler(saved);
}

constexpr FarPtr Vector = MakeFar(0, 0x1C * 4);

}  // namespace

int ProgramMain(int argc, char** argv) {
  uint16_t ticks = argc > 1 ? static_cast<uint16_t>(ScanDecimal16(argv[1])) : 3;
  saved = MakeFar(FarPeek16(FarAdd(Vector, 2)), FarPeek16(Vector));
  FarPtr mine = pc::RegisterHandler(OnTick);
  DisableInterrupts();
  FarPoke16(Vector, mine.off);
  FarPoke16(FarAdd(Vector, 2), mine.seg);
  EnableInterrupts();
  uint16_t start = FarPeek16(BiosDataAt(bios_data::TickCount));
  while (calls < ticks) Spin(1000);
  DisableInterrupts();
  FarPoke16(FarAdd(Vector, 2), saved.seg);
  FarPoke16(Vector, saved.off);
  EnableInterrupts();
  return static_cast<uint16_t>(FarPeek16(BiosDataAt(bios_data::TickCount)) - start);
}
