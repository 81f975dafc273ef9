// The BIOS keyboard buffer at 0040:001E, for test parents that leave keys waiting for
// the program they run (a batch file cannot type).
#pragma once

#include "platform/pc.h"

namespace bios_keys {

constexpr uint16_t Bios = 0x40;
constexpr FarPtr Head = MakeFar(Bios, 0x1A), Tail = MakeFar(Bios, 0x1C);
constexpr FarPtr BufferStart = MakeFar(Bios, 0x80), BufferEnd = MakeFar(Bios, 0x82);

// Puts a key word at the buffer's tail, as the keyboard interrupt does; dropped when
// the buffer is full.
inline void PushKey(uint16_t word) {
  DisableInterrupts();
  uint16_t tail = FarPeek16(Tail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= FarPeek16(BufferEnd)) next = FarPeek16(BufferStart);
  if (next != FarPeek16(Head)) {
    FarPoke16(MakeFar(Bios, tail), word);
    FarPoke16(Tail, next);
  }
  EnableInterrupts();
}

}  // namespace bios_keys
