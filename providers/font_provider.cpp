#include "providers/font_provider.h"

#include "platform/libc/text.h"
#include "platform/pc.h"
#include "providers/font_data.h"

int ProvideFonts(int argc, char** argv) {
  if (argc < 5) return 1;
  const char* code = argv[4];
  if (TextLength(code) != 6) return 1;
  // The callers always pass well-formed addresses; any other text copies nothing.
  FarPtr hangul, latin, special;
  if (!ScanFarAddress(argv[1], &hangul) || !ScanFarAddress(argv[2], &latin) ||
      !ScanFarAddress(argv[3], &special))
    return 1;

  if (code[0] == 'H') {
    if (code[4] == '1') FarCopyOut(hangul, FontData + HangulSet1Offset, HangulSet1Size);
    else if (code[4] == '2') FarCopyOut(hangul, FontData + HangulSet2Offset, HangulSet2Size);
    else FarCopyOut(hangul, FontData + HangulSet0Offset, HangulSet0Size);
  }
  if (code[1] == 'S') FarCopyOut(latin, FontData + SymbolSetOffset, SymbolSetSize);
  if (code[2] == 'E') {
    // Four Latin sets are stored; any other digit takes the first.
    uint16_t set = code[5] >= '0' && code[5] <= '3' ? code[5] - '0' : 0;
    FarCopyOut(FarAdd(latin, SymbolSetSize), FontData + LatinSetsOffset + set * LatinSetSize, LatinSetSize);
  }
  if (code[3] == 'G') FarCopyOut(special, FontData + SpecialSetOffset, SpecialSetSize);
  return 0;
}
