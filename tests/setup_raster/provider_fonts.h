// The font blocks as ODAMI.FNT fills them for a set code ("HSEG00" is setup's own),
// in blocks allocated on the current machine.
#pragma once

#include <gtest/gtest.h>

#include "platform/libc/text.h"
#include "setup/raster/hangul_text.h"
#include "tests/support/test_support.h"

namespace test {

inline void LoadProviderFonts(const char* setCode) {
  auto block = [](uint16_t bytes) { return MakeFar(DosAllocate(uint16_t((bytes + 15) / 16)), 0); };
  fontBuffers = {block(HangulBlockSize), block(LatinBlockSize), block(SpecialBlockSize)};
  char hangul[FarAddressTextSize], latin[FarAddressTextSize], special[FarAddressTextSize];
  FormatFarAddress(hangul, fontBuffers.hangul);
  FormatFarAddress(latin, fontBuffers.latin);
  FormatFarAddress(special, fontBuffers.special);
  ASSERT_EQ(RunHost("ODAMI.FNT", {hangul, latin, special, setCode}), 0) << setCode;
  SetupFontTables();
}

}  // namespace test
