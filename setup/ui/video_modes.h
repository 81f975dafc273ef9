// The twelve display adapters: the text-mode menu that picks one, entering its
// graphics mode and returning to text at exit.
#pragma once

#include <cstdint>

#include "platform/pc.h"

using AdapterId = int16_t;                 // 1..12, the adapter's position in the menu
constexpr AdapterId AdapterCount = 12;
constexpr uint16_t AdapterLabelSize = 20;  // a menu line of 19 characters and its NUL
constexpr char AdapterMenuTitle[] = " Select Graphic Card ";  // the adapter menu's top line

extern uint16_t HerculesFlag;
extern uint8_t SavedVideoMode;
extern FarPtr TextScreen;

// The adapter menu in text mode.
void SelectAdapter(AdapterId* adapterId);
// The adapter menu's line for an id of 1..12, exactly as shown.
const char* AdapterLabel(AdapterId adapterId);
// Records the adapter in configRecord, sets layout, bank order and polarity, enters its
// graphics mode and clears the screen. An id outside 1..12 is fatal (exit status 1).
void EnterGraphicsMode(AdapterId adapterId);
void RestoreTextMode();

// action 1: remember the current BIOS mode, then set `mode`; action 0: set the
// remembered mode again; any other action: nothing.
void SetVideoMode(uint8_t mode, int16_t action);
void SetPaletteRegister(uint8_t reg, uint8_t colour);
void SetBorderColour(uint8_t colour);

// The Hercules display controller: CRTC registers R0..R11, then the mode control byte.
constexpr uint16_t HerculesTableSize = 13;
extern const uint8_t HerculesGraphicsTable[HerculesTableSize];
extern const uint8_t HerculesTextTable[HerculesTableSize];
void ProgramHercules(const uint8_t* table);
