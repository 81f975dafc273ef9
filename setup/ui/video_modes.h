// The twelve display adapters: the text-mode menu that picks one, entering its
// graphics mode and returning to text at exit.
#pragma once

#include <cstdint>

#include "platform/pc.h"

extern uint16_t HerculesFlag;
extern uint8_t SavedVideoMode;
extern FarPtr TextScreen;

void SelectAdapter(int16_t* adapterId);
void InitGraphics();
void RestoreTextMode();
