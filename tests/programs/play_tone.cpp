// play_tone DIVISOR TICKS: sounds timer channel 2 with DIVISOR (mode 3) for TICKS timer
// ticks, measured on the BIOS count at 0040:006C, then switches the speaker off.
#include "platform/libc/text.h"
#include "platform/pc.h"

namespace {

uint16_t TickCount() { return FarPeek16(BiosDataAt(bios_data::TickCount)); }

}  // namespace

int ProgramMain(int argc, char** argv) {
  if (argc < 3) {
    ConsoleWrite("usage: play_tone DIVISOR TICKS\n");
    return 2;
  }
  uint16_t divisor = static_cast<uint16_t>(ScanDecimal16(argv[1]));
  uint16_t ticks = static_cast<uint16_t>(ScanDecimal16(argv[2]));
  OutB(0x43, 0xB6);
  OutB(0x42, static_cast<uint8_t>(divisor));
  OutB(0x42, static_cast<uint8_t>(divisor >> 8));
  OutB(0x61, InB(0x61) | 0x03);
  uint16_t start = TickCount();
  while (static_cast<uint16_t>(TickCount() - start) < ticks) Spin(100);
  OutB(0x61, InB(0x61) & 0xFC);
  return 0;
}
