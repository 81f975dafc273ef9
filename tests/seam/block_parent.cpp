// block_parent SIZE... PROGRAM ARGS... [+ PROGRAM ARGS...]...: a test parent for the
// providers and for setup in parent mode. Allocates one block per leading decimal SIZE
// (bytes, filled with 0xA5), runs each PROGRAM in turn with its ARGS, in which @1, @2,
// ... stand for the blocks' far addresses, and stops at the first that fails. Then it
// writes the blocks one after the other to BLOCKS.BIN and exits with the last status
// (254 when a child could not be started, 253 without memory).
#include "platform/libc/text.h"
#include "platform/pc.h"

namespace {

constexpr int MaxBlocks = 4;
constexpr uint8_t Fill = 0xA5;

bool IsNumber(const char* text) {
  if (*text == 0) return false;
  for (; *text != 0; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  FarPtr blocks[MaxBlocks];
  uint16_t sizes[MaxBlocks];
  int count = 0, arg = 1;
  for (; arg < argc && count < MaxBlocks && IsNumber(argv[arg]); ++arg, ++count) {
    sizes[count] = static_cast<uint16_t>(ScanDecimal16(argv[arg]));
    uint16_t seg = DosAllocate(static_cast<uint16_t>((sizes[count] + 15u) / 16u));
    if (seg == 0) return 253;
    blocks[count] = MakeFar(seg, 0);
    FarFill(blocks[count], Fill, sizes[count]);
  }
  if (arg >= argc) return 2;

  static char addresses[MaxBlocks][FarAddressTextSize];
  for (int b = 0; b < count; ++b) FormatFarAddress(addresses[b], blocks[b]);
  int16_t status = 0;
  while (arg < argc && status == 0) {
    const char* args[64];
    int n = 0;
    for (; arg < argc && !TextEqual(argv[arg], "+") && n < 63; ++arg) {
      const char* a = argv[arg];
      if (a[0] == '@' && a[1] >= '1' && a[1] < '1' + count && a[2] == 0) a = addresses[a[1] - '1'];
      args[n++] = a;
    }
    ++arg;  // the "+" before the next child
    args[n] = nullptr;
    status = n == 0 ? 2 : DosExec(args[0], args);
  }

  int16_t file = DosCreate("BLOCKS.BIN");
  if (file != NoFile) {
    static uint8_t chunk[512];
    for (int b = 0; b < count; ++b) {
      // Counted by what is left, so that a block near 64 KB ends (a 16-bit position
      // would wrap past its end).
      for (uint16_t at = 0, left = sizes[b]; left > 0;) {
        uint16_t part = left < sizeof chunk ? left : static_cast<uint16_t>(sizeof chunk);
        FarCopyIn(chunk, FarAdd(blocks[b], at), part);
        uint16_t done;
        DosWrite(file, chunk, part, &done);
        at = static_cast<uint16_t>(at + part);
        left = static_cast<uint16_t>(left - part);
      }
    }
    DosClose(file);
  }
  return status < 0 ? 254 : status;
}
