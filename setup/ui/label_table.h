// A label table as the pull-downs and the list chooser draw it: consecutive 15-byte
// slots, each a NUL-terminated label, zero-filled.
#pragma once

#include <cstdint>

constexpr uint16_t LabelSlotSize = 15;

template <int16_t N>
struct LabelTable {
  static constexpr int16_t count = N;
  char slots[N][LabelSlotSize];
  const char* Slots() const { return slots[0]; }
};
