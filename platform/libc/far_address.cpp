#include "platform/libc/text.h"

// The DOS build carries a smaller twin of this in platform/dos/far_address.S; the
// host tests hold both to the same cases (the DOSBox runs pass addresses through it).
bool ScanFarAddress(const char* text, FarPtr* out) {
  uint16_t word[2] = {0, 0};
  for (uint16_t w = 0; w < 2; ++w) {
    uint16_t count = 0;
    for (;; ++text) {
      uint8_t d = static_cast<uint8_t>(*text - '0');
      if (d > 9) {
        d = static_cast<uint8_t>((*text | 0x20) - 'a');
        if (d > 5) break;
        d = static_cast<uint8_t>(d + 10);
      }
      if (++count > 4) return false;
      word[w] = static_cast<uint16_t>(word[w] << 4 | d);
    }
    if (count == 0 || *text++ != (w == 0 ? ':' : 0)) return false;
  }
  *out = MakeFar(word[0], word[1]);
  return true;
}

