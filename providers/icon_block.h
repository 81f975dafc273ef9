#pragma once
#include <cstdint>

// Forty 24x24 pictures for the terminal's graphics screen, 76 bytes each:
// width 3 (bytes), height 6 (row units), then 24 lines of 3 bytes from the
// top, most significant bit leftmost. The record is a banked-screen save
// buffer, so RestoreRect can draw one straight from the block.
// Built from providers/icons/icons.txt by tools/icons/compile_icons.py.
constexpr uint16_t IconRecordSize = 76;
constexpr uint16_t IconCount = 40;
constexpr uint16_t IconBlockSize = 3040;
static_assert(IconBlockSize == IconCount * IconRecordSize, "forty records");

extern const uint8_t IconBlock[IconBlockSize];
