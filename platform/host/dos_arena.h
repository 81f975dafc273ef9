// DOS memory allocation over the emulated memory: a chain of memory control blocks
// ("M" for a block with a successor, "Z" for the last), first fit, as DOS does it.
#pragma once

#include <cstdint>

#include "platform/host/machine.h"

namespace pc {

void InitArena(MachineState& m);
// The segment of a new block of `paragraphs`, owned by `owner`, or 0 when none fits.
uint16_t ArenaAllocate(uint16_t paragraphs, uint16_t owner);
bool ArenaFree(uint16_t segment);
// What DOS does when a program ends: its blocks become free.
void ArenaFreeOwnedBy(uint16_t owner);
bool ArenaOwnerHoldsBlocks(uint16_t owner);
// Paragraphs held by all blocks in use (tests and memory budgets).
uint32_t ArenaParagraphsInUse();

}  // namespace pc
