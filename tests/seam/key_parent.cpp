// key_parent KEY PROGRAM ARGS...: a parent for the players' DOSBox runs, whose batch
// files cannot type. Puts KEY (a BIOS key word in decimal, "-" for none) into the
// BIOS keyboard buffer, runs PROGRAM with ARGS and writes KEYRUN.TXT:
//   keys N first WORD vector same|changed port61 BYTE
// N the keys still waiting, WORD the first of them (hex), whether the INT 1Ch vector
// is the one from before, and port 0x61 as read afterwards. Then it empties the
// buffer and exits with the child's status (254 when it could not be started).
#include "platform/libc/text.h"
#include "platform/pc.h"
#include "tests/seam/bios_keys.h"

namespace {

using namespace bios_keys;

constexpr FarPtr TickVector = MakeFar(0, 0x70);

uint32_t TickHandler() {
  return uint32_t(FarPeek16(FarAdd(TickVector, 2))) << 16 | FarPeek16(TickVector);
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  if (argc < 3) return 2;
  if (argv[1][0] != '-') PushKey(static_cast<uint16_t>(ScanDecimal16(argv[1])));
  uint32_t vectorBefore = TickHandler();
  int16_t status = DosExec(argv[2], argv + 2);

  uint16_t head = FarPeek16(Head);
  uint16_t size = static_cast<uint16_t>(FarPeek16(BufferEnd) - FarPeek16(BufferStart));
  uint16_t waiting = static_cast<uint16_t>((FarPeek16(Tail) + size - head) % size / 2);
  static char report[80];
  int length = FormatText(report, sizeof report, "keys %u first %X vector %s port61 %X\r\n", waiting,
                          waiting != 0 ? FarPeek16(BiosDataAt(head)) : 0u,
                          TickHandler() == vectorBefore ? "same" : "changed", InB(0x61));
  DosFlushKeyboard();
  int16_t file = DosCreate("KEYRUN.TXT");
  if (file != NoFile) {
    uint16_t done;
    DosWrite(file, report, static_cast<uint16_t>(length), &done);
    DosClose(file);
  }
  return status < 0 ? 254 : status;
}
