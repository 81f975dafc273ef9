// seam_parent CHILD: allocates a 256-byte block, runs CHILD with the block's address
// and checks the pattern and the exit status it leaves; writes the verdict to SEAM.TXT.
#include "platform/libc/text.h"
#include "platform/pc.h"

namespace {

void WriteVerdict(const char* text) {
  int16_t file = DosCreate("SEAM.TXT");
  if (file == NoFile) return;
  uint16_t done;
  DosWrite(file, text, TextLength(text), &done);
  DosClose(file);
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  if (argc < 2) return 2;
  uint16_t seg = DosAllocate(16);
  if (seg == 0) {
    WriteVerdict("no memory\r\n");
    return 1;
  }
  FarPtr block = MakeFar(seg, 0);
  FarFill(block, 0, 256);
  char address[FarAddressTextSize];
  FormatFarAddress(address, block);
  const char* args[] = {argv[1], address, nullptr};
  int16_t status = DosExec(argv[1], args);
  uint16_t wrong = 0;
  for (uint16_t i = 0; i < 256; ++i)
    if (FarPeek8(FarAdd(block, i)) != static_cast<uint8_t>(i * 7 + 3)) ++wrong;
  char verdict[64];
  FormatText(verdict, sizeof verdict, "status %d, %u wrong bytes, block %p\r\n", status, wrong, block);
  WriteVerdict(verdict);
  DosFree(seg);
  return status == 42 && wrong == 0 ? 0 : 1;
}
