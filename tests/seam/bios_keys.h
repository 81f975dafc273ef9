// The BIOS keyboard buffer at 0040:001E, for test parents that leave keys waiting for
// the program they run (a batch file cannot type).
#pragma once

#include "platform/pc.h"

namespace bios_keys {

constexpr FarPtr Head = BiosDataAt(bios_data::KeyBufferHead), Tail = BiosDataAt(bios_data::KeyBufferTail);
constexpr FarPtr BufferStart = BiosDataAt(bios_data::KeyBufferStart), BufferEnd = BiosDataAt(bios_data::KeyBufferEnd);

// Puts a key word at the buffer's tail, as the keyboard interrupt does; dropped when
// the buffer is full.
inline void PushKey(uint16_t word) {
  DisableInterrupts();
  uint16_t tail = FarPeek16(Tail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= FarPeek16(BufferEnd)) next = FarPeek16(BufferStart);
  if (next != FarPeek16(Head)) {
    FarPoke16(BiosDataAt(tail), word);
    FarPoke16(Tail, next);
  }
  EnableInterrupts();
}

}  // namespace bios_keys
