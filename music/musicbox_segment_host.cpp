// The twin of musicbox_segment_dos.S on the emulated PC: the tick handlers are host
// functions registered for far addresses, hooked and unhooked as on DOS, and the
// block is placed in the machine's memory, where a DOS program's image would be.
#include "music/music_box.h"
#include "music/musicbox_block.h"
#include "platform/host/host_interrupts.h"
#include "platform/pc.h"

namespace {

void SecondTickHandler() {
  calibratedFlag = 0xFF;
  pc::CallHandler(savedTickVector);
}

void FirstTickHandler() {
  FarPoke16(TickVectorOffset, pc::RegisterHandler(SecondTickHandler).off);
  countAtFirstTick = unitCounter;
  clockLimit = clockCounts + tickCounts;
  pc::CallHandler(savedTickVector);
}

void WriteTickVector(FarPtr handler) {
  DisableInterrupts();
  FarPoke16(TickVectorSegment, handler.seg);
  FarPoke16(TickVectorOffset, handler.off);
  EnableInterrupts();
}

}  // namespace

void HookTick() {
  savedTickVector = MakeFar(FarPeek16(TickVectorSegment), FarPeek16(TickVectorOffset));
  WriteTickVector(pc::RegisterHandler(FirstTickHandler));
}

void UnhookTick() { WriteTickVector(savedTickVector); }

void TickHandlerAddresses(FarPtr* first, FarPtr* second) {
  *first = pc::RegisterHandler(FirstTickHandler);
  *second = pc::RegisterHandler(SecondTickHandler);
}

void BuiltInBlockAddress(FarPtr* block) {
  *block = MakeFar(DosAllocate(static_cast<uint16_t>((MusicBoxBlockSize + 15u) / 16u)), 0);
  FarCopyOut(*block, MusicBoxBlock, MusicBoxBlockSize);
}
