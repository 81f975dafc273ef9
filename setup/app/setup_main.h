// setup as a program: its start-up, its state as a new process has it, the font
// blocks, and its ways out.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "providers/font_layout.h"

// ODAMI.FNT as the build leaves it ends with a trailer (tools/providers/
// stamp_provider.py): this marker, then the file's whole length, 32-bit little-endian.
// setup runs the file only when it ends so: a file cut short, replaced or of another
// kind would run as code.
constexpr char ProviderMarker[] = "ODAMIFNT";
constexpr uint16_t ProviderTrailerSize = sizeof ProviderMarker - 1 + 4;

// Parent or standalone mode, the font blocks, then the settings, the adapter, the main
// screen and the menus, until the user leaves.
[[noreturn]] void SetupMain(int argc, char** argv);
// setup's state as a new process has it: the record zero, the first menu and the
// first item of each, no help line, and the way out of a dialog without memory.
void ResetSetup();
int16_t AcquireFonts();
int16_t RunFontProvider();
// The pull-downs until the user leaves them, then the way out chosen.
[[noreturn]] void RunMenusAndLeave();
// Saves to O.CNF and leaves setup: status 0, or 255 with a message when not saved.
[[noreturn]] void SaveAndExit();
// Leaves without saving: closes the help line, restores text mode, exits with 255.
[[noreturn]] void QuitSetup();
// Every way out of graphics mode: closes the help line, restores text mode and gives
// back the vectors held, prints the message (when there is one) and exits with the
// status.
[[noreturn]] void LeaveSetup(const char* message, uint8_t status);
