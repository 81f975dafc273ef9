// setup in the emulated PC for the fuzz targets, the key storm and save_faults: a
// machine as setup finds it at start (font blocks held by its parent, setup's globals
// as a new process has them), the bus watched for any access outside what setup may
// reach, and the checks that hold between any two keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/host_bios.h"
#include "setup/core/config_record.h"
#include "setup/menus/setting_row.h"
#include "setup/raster/font_blocks.h"
#include "tests/support/font_blocks.h"

namespace fuzz {

// The three font blocks, filled with a pattern in which every glyph differs
// (Glyphs::Distinct), as a parent passes them (texts ready for setup's command line).
struct ParentFonts {
  FontBuffers blocks;
  test::FontBlockTexts texts;
};

// A fresh machine and setup's globals as at process start; the parent's font blocks
// allocated and filled; the watch set to what setup may reach (the font blocks for
// reading, the screen, the BIOS data area for reading, the break and critical-error
// vectors, and the blocks setup allocates) and turned on.
ParentFonts StartSetupMachine();
// Makes the parent's blocks the ones setup draws with, as parent mode does.
void UseParentFonts(const ParentFonts& fonts);
// setup from SetupMain to its exit, started by a parent with `fonts` (parent mode), its
// keys from `keys`: the exit status, or -1 if SetupMain returns. No keys are fed after.
int RunSetupInParentMode(const ParentFonts& fonts, pc::KeyFeeder keys);

// Video memory of both screen layouts and the text screens, what a closed pop-up must
// give back, into `bytes` (its storage reused: this runs at every key).
void ReadVideoMemory(std::string& bytes);

// Takes all of DOS's free memory but `paragraphs` for the parent, as a parent that
// left setup little room would.
void LeaveFreeParagraphs(uint16_t paragraphs);

// DOS blocks in use that setup itself holds (not the parent's).
int SetupBlocks();

// What holds for the record between any two keys, setting row by row, so that no field
// goes unchecked: a text terminated inside its field, a list's index inside its list,
// a number one that its rule leaves as it is (sendDelay at most 100, keyDelay not
// negative but for -32768), the typematic byte's bit 7 clear; except for a field that
// still holds what the file gave it.
class RecordCheck {
 public:
  explicit RecordCheck(const ConfigRecord& loaded) : loaded_(loaded) {}
  void Check(const ConfigRecord& now) const;

 private:
  void CheckSetting(const RecordField& field, const MenuItem& item, const ConfigRecord& now) const;
  ConfigRecord loaded_;
};

// O.CNF as setup writes it for `record`.
std::string ConfigFileBytes(const ConfigRecord& record);

}  // namespace fuzz
