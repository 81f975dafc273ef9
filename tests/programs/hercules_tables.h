// The Hercules card's two register tables (R0 to R11, then the mode control byte), and
// loading one as a program does: configuration 3, picture off, the twelve CRTC
// registers, the mode byte.
#pragma once

#include <cstdint>

#include "platform/pc.h"

constexpr uint8_t HerculesGraphics[13] = {0x31, 0x28, 0x29, 0x08, 0x68, 0x02, 0x64,
                                          0x65, 0x02, 0x03, 0x02, 0x01, 0x9E};
constexpr uint8_t HerculesText[13] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19,
                                      0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x28};

inline void LoadHerculesTable(const uint8_t (&table)[13]) {
  OutB(0x3BF, 3);
  OutB(0x3B8, 0);
  for (uint8_t i = 0; i < 12; ++i) {
    OutB(0x3B4, i);
    OutB(0x3B5, table[i]);
  }
  OutB(0x3B8, table[12]);
}
