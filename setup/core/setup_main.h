// setup's start-up and its two ways out.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "providers/font_layout.h"

// The three font blocks: the parent's (parent mode) or our own, filled by ODAMI.FNT.
struct FontBuffers {
  FarPtr hangul;   // block 1: Hangul pieces, 14,272 bytes
  FarPtr latin;    // block 2: symbol and Latin 8x16 glyphs, 6,144 bytes
  FarPtr special;  // block 3: special 16x16 glyphs, 4,096 bytes
};
extern FontBuffers fontBuffers;

// ODAMI.FNT as the build leaves it ends with a trailer (tools/providers/
// stamp_provider.py): this marker, then the file's whole length, 32-bit little-endian.
// setup runs the file only when it ends so: a file cut short, replaced or of another
// kind would run as code.
constexpr char ProviderMarker[] = "ODAMIFNT";
constexpr uint16_t ProviderTrailerSize = sizeof ProviderMarker - 1 + 4;

[[noreturn]] void SetupMain(int argc, char** argv);
int16_t AcquireFonts();
int16_t RunFontProvider();
// Leaves without saving: closes the help line, restores text mode, exits with 255.
[[noreturn]] void QuitSetup();
// Every way out of graphics mode: closes the help line, restores text mode, prints
// the message (when there is one) and exits with the status.
[[noreturn]] void LeaveSetup(const char* message, uint8_t status);
