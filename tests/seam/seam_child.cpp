// seam_child ADDRESS: writes a known pattern into 256 bytes at ADDRESS, exits with 42.
#include "platform/libc/text.h"
#include "platform/pc.h"

int ProgramMain(int argc, char** argv) {
  FarPtr block;
  if (argc < 2 || !ScanFarAddress(argv[1], &block)) return 3;
  for (uint16_t i = 0; i < 256; ++i) FarPoke8(FarAdd(block, i), static_cast<uint8_t>(i * 7 + 3));
  return 42;
}
