// DOS's break and critical-error vectors, held by setup from the adapter menu until it
// leaves graphics mode.
#include "setup/app/held_vectors.h"

#include "platform/pc.h"

namespace {

// DOS's break and critical-error vectors and its BREAK setting as found, while setup
// holds its own there.
FarPtr foundVectors[3];
bool foundBreakOn;
bool holdingVectors = false;

FarPtr SwapVector(uint8_t vector, FarPtr handler) {
  FarPtr at = MakeFar(0, static_cast<uint16_t>(vector * 4));
  FarPtr found{FarPeek16(at), FarPeek16(FarAdd(at, 2))};
  DisableInterrupts();
  FarPoke16(at, handler.off);
  FarPoke16(FarAdd(at, 2), handler.seg);
  EnableInterrupts();
  return found;
}

}  // namespace

void HoldBreakAndCriticalErrors() {
  foundVectors[0] = SwapVector(BiosBreakVector, BreakIgnoredHandler());
  foundVectors[1] = SwapVector(BreakVector, BreakIgnoredHandler());
  foundVectors[2] = SwapVector(CriticalErrorVector, CriticalErrorFailsHandler());
  foundBreakOn = DosBreakIsOn();
  DosSetBreak(false);
  holdingVectors = true;
}

void ReleaseBreakAndCriticalErrors() {
  if (!holdingVectors) return;
  DosSetBreak(foundBreakOn);
  SwapVector(BiosBreakVector, foundVectors[0]);
  SwapVector(BreakVector, foundVectors[1]);
  SwapVector(CriticalErrorVector, foundVectors[2]);
  holdingVectors = false;
}
