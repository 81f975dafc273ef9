#include "providers/font_provider.h"

#include "platform/libc/text.h"
#include "platform/pc.h"
#include "providers/font_data.h"

namespace {

// The copy that each of the set code's first four characters asks for with its letter:
// to which block and where in it, and from which stored sets. The digit at position
// `digit` chooses among several sets ("0" the first); any other character takes the
// first.
struct SetCopy {
  char letter;
  uint8_t block;  // 0 to 2: the address arguments in order
  uint16_t at;
  const StoredSet* sets;
  uint8_t count;
  uint8_t digit;  // of no account for a single set
};
constexpr SetCopy SetCopies[] = {
    {'H', 0, 0, HangulSets, HangulLayoutCount, 4},
    {'S', 1, 0, &SymbolSet, 1, 0},
    {'E', 1, LatinSetInBlock, LatinSets, LatinSetCount, 5},
    {'G', 2, 0, &SpecialSet, 1, 0},
};

}  // namespace

int ProvideFonts(int argc, char** argv) {
  if (argc < 5) return 1;
  const char* code = argv[4];
  if (TextLength(code) != 6) return 1;
  // The callers always pass well-formed addresses; any other text copies nothing.
  FarPtr blocks[3];
  for (int i = 0; i < 3; ++i)
    if (!ScanFarAddress(argv[1 + i], &blocks[i])) return 1;

  for (int i = 0; i < 4; ++i) {
    const SetCopy& copy = SetCopies[i];
    if (code[i] != copy.letter) continue;
    auto n = static_cast<uint8_t>(code[copy.digit] - '0');
    const StoredSet& set = copy.sets[n < copy.count ? n : 0];
    FarCopyOut(FarAdd(blocks[copy.block], copy.at), FontData + set.offset, set.size);
  }
  return 0;
}
