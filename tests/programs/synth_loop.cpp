// synth_loop SPACING TICKS: moves the speaker by its data bit alone (port 0x61, 0x48 and
// 0x4A, the timer gate off) three times per step, SPACING spin iterations between
// writes, for TICKS timer ticks: the port-bound load of a software synthesis loop.
#include "platform/libc/text.h"
#include "platform/pc.h"

int ProgramMain(int argc, char** argv) {
  if (argc < 3) {
    ConsoleWrite("usage: synth_loop SPACING TICKS\n");
    return 2;
  }
  uint16_t spacing = static_cast<uint16_t>(ScanDecimal16(argv[1]));
  uint16_t ticks = static_cast<uint16_t>(ScanDecimal16(argv[2]));
  FarPtr count = BiosDataAt(bios_data::TickCount);
  uint16_t start = FarPeek16(count);
  uint16_t phase = 0;
  while (static_cast<uint16_t>(FarPeek16(count) - start) < ticks) {
    for (int voice = 0; voice < 3; ++voice) {
      phase = static_cast<uint16_t>(phase + 1187 * (voice + 1));
      OutB(0x61, (phase & 0x8000) ? 0x4A : 0x48);
      Spin(spacing);
    }
  }
  return 0;
}
