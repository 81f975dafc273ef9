// Pictures of the machine: PNG screenshots of what the screen shows and video dumps of
// the memory a real-mode program reads at A000:0000 to BFFF:FFFF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/front_panel.h"

namespace pc {

constexpr uint32_t VideoDumpSize = 0x20000;

// A000:0000..AFFF:FFFF as the CPU reads it now (the plane that Read Map Select names,
// plane 0 after a BIOS mode set), then B000:0000..BFFF:FFFF.
std::vector<uint8_t> VideoDump();

// A file that could not be written whole (a full disk) is removed, not left half
// written; *error says so.
bool WriteScreenshot(const std::string& path, std::string* error);
bool WriteVideoDump(const std::string& path, std::string* error);

// Removes an output file that could not be completed and adds that to *error. Only a
// regular file: a device such as /dev/full is never removed.
void RemoveUnfinishedFile(const std::string& path, std::string* error);

// A picture asked for by a key script or at the end of the run. A failure is said in
// one line on standard error and marked on the front panel (pcrun then exits with 125).
void TakeSnapshot(ScriptStepKind kind, const char* path);

// The pictures to take at the end of the run (empty: none), absolute paths.
void SetEndOfRunSnapshots(const std::string& screenshot, const std::string& videoDump);
// Takes them, once per run: when a used-up script ends it, or after the program's end.
void TakeEndOfRunSnapshots();

}  // namespace pc
