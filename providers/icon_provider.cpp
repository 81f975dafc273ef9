#include "providers/icon_provider.h"

#include "platform/libc/text.h"
#include "platform/pc.h"
#include "providers/icon_block.h"

int ProvideIcons(int argc, char** argv) {
  FarPtr destination;
  if (argc < 3 || !TextEqual(argv[2], "ICON10") || !ScanFarAddress(argv[1], &destination)) return 1;
  FarCopyOut(destination, IconBlock, IconBlockSize);
  return 0;
}
