// keyed_run MODE PROGRAM ARGS...: sets the BIOS video mode MODE (decimal), waits for a
// key, runs PROGRAM with ARGS, waits for a key again, sets mode 3 and ends with
// PROGRAM's exit status (254 when it could not be started). KEYFEED.COM's time for the
// first key is then PROGRAM's run, loading included (tests/dos/key_latency.py).
#include "platform/libc/text.h"
#include "platform/pc.h"

int ProgramMain(int argc, char** argv) {
  if (argc < 3) return 2;
  BiosSetVideoMode(static_cast<uint8_t>(ScanDecimal16(argv[1])));
  BiosReadKey();
  int16_t status = DosExec(argv[2], const_cast<const char* const*>(argv + 2));
  BiosReadKey();
  BiosSetVideoMode(3);
  return status < 0 ? 254 : status;
}
