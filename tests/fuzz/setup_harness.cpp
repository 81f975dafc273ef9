/*
 * Puts setup on a fresh emulated PC, runs it as its parent program would, and inspects the memory
 * and settings record it leaves. StartSetupMachine comes first, since the font blocks and address
 * texts it returns are what RunSetupInParentMode passes on as arguments. It also takes the count
 * of held DOS blocks that SetupBlocks later subtracts, and LeaveFreeParagraphs takes that count
 * anew. The record check stands apart from the machine: it compares a record with the one loaded
 * and judges the fields that differ.
 */
#include "tests/fuzz/setup_harness.h"

#include <cstring>
#include <string>

#include "platform/host/machine.h"
#include "platform/libc/text.h"
#include "setup/app/setup_main.h"
#include "setup/menus/menus.h"
#include "setup/menus/setting_rows.h"
#include "setup/raster/hangul_text.h"
#include "setup/ui/widgets.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/settings_files.h"

namespace fuzz {

namespace {

constexpr uint32_t PlanarScreenBytes = 80 * 400;  // both layouts: 400 lines of 80 bytes
constexpr uint32_t BankBytes = 80 * 100;
constexpr uint32_t TextScreenBytes = 80 * 25 * 2;

// Blocks held before setup runs, the baseline for SetupBlocks; it must be retaken whenever the
// harness itself allocates.
int parentBlocks = 0;

int HeldBlocks() {
  int held = 0;
  ForEachDosBlock([&](const DosBlock& block) {
    held += block.owner != 0;
    return true;
  });
  return held;
}

}  // namespace

ParentFonts StartSetupMachine() {
  FreshMachine();
  ResetSetup();

  ParentFonts fonts;
  fonts.blocks = test::FontBlocks(test::Glyphs::Distinct);
  fonts.texts = test::AddressTexts(fonts.blocks);

  // Counted after the font blocks are made, so they belong to the parent and not to setup.
  parentBlocks = HeldBlocks();

  Allow({fonts.blocks.hangul, HangulBlockSize, Access::Read, "font block 1"});
  Allow({fonts.blocks.latin, LatinBlockSize, Access::Read, "font block 2"});
  Allow({fonts.blocks.special, SpecialBlockSize, Access::Read, "font block 3"});
  Allow({BiosDataAt(0), bios_data::Size, Access::Read, "the BIOS data area"});
  Allow({MakeFar(0, BiosBreakVector * 4), 4, Access::ReadWrite, "the BIOS's break vector"});
  // Two neighbouring vectors of 4 bytes each, hence 8.
  Allow({MakeFar(0, BreakVector * 4), 8, Access::ReadWrite, "the break and critical-error vectors"});
  Allow({MakeFar(0xA000, 0), PlanarScreenBytes, Access::ReadWrite, "the planar screen"});
  // The banks start 0x2000 (8192) bytes apart but show only 8000, so the last 192 bytes of each
  // stay outside the allowed areas.
  for (uint16_t bank = 0; bank < 4; ++bank)
    Allow({MakeFar(0xB800, static_cast<uint16_t>(bank * 0x2000)), BankBytes, Access::ReadWrite, "a screen bank"});
  Allow({MakeFar(0xB000, 0), TextScreenBytes, Access::ReadWrite, "the monochrome text screen"});
  AllowHeldBlocks();
  WatchBus(true);
  return fonts;
}

void UseParentFonts(const ParentFonts& fonts) { test::UseFonts(fonts.blocks); }

int RunSetupInParentMode(const ParentFonts& fonts, pc::KeyFeeder keys) {
  test::FontBlockTexts texts = fonts.texts;  // SetupMain takes char* arguments, as main does
  char program[] = "SETUP", parentMode[] = "H1700";
  char* argv[] = {program, texts.hangul, texts.latin, texts.special, parentMode, nullptr};
  // Stays -1 if SetupMain returns without throwing ProgramExit, so a plain return differs from
  // exit status 0.
  int status = -1;
  pc::FeedKeys(keys);
  try {
    SetupMain(5, argv);
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  }
  pc::FeedKeys(nullptr);
  return status;
}

void ReadVideoMemory(std::string& bytes) {
  const pc::MachineState& m = pc::Machine();
  bytes.clear();
  for (const auto& plane : m.planes) bytes.append(reinterpret_cast<const char*>(plane), PlanarScreenBytes);
  bytes.append(reinterpret_cast<const char*>(&m.memory[0xB0000]), TextScreenBytes);
  bytes.append(reinterpret_cast<const char*>(&m.memory[0xB8000]), 0x8000);
}

// Shrinks the largest free block to the given size with a filler; smaller free blocks stay as they
// are. With 1000 paragraphs free and 100 wanted, the filler takes 899, its split costs one for a
// control block, and 100 remain.
void LeaveFreeParagraphs(uint16_t paragraphs) {
  uint32_t largest = 0;
  ForEachDosBlock([&](const DosBlock& block) {
    uint32_t size = (block.end - block.first) / 16;
    if (block.owner == 0 && size > largest) largest = size;
    return true;
  });
  // What is left keeps a control block of its own.
  if (largest > paragraphs + 1u) Check(DosAllocate(static_cast<uint16_t>(largest - paragraphs - 1)) != 0, "no filler block");
  // The filler counts as the parent's, or SetupBlocks would report it as setup's.
  parentBlocks = HeldBlocks();
}

int SetupBlocks() { return HeldBlocks() - parentBlocks; }

void RecordCheck::Check(const ConfigRecord& now) const {
  for (const MenuRows& menu : SettingRows)
    for (int16_t i = 0; i < menu.count; ++i) CheckSetting(menu.rows[i].field, menu.items[i], now);
}

void RecordCheck::CheckSetting(const RecordField& field, const MenuItem& item, const ConfigRecord& now) const {
  const uint8_t* at = reinterpret_cast<const uint8_t*>(&now) + field.offset;
  const uint8_t* was = reinterpret_cast<const uint8_t*>(&loaded_) + field.offset;
  // An unchanged field passes whatever it holds, because a loaded record may already carry values
  // the menus would not store.
  if (std::memcmp(at, was, field.width) == 0) return;
  // A single byte is read unsigned, so 0xFF gives 255; two bytes are low byte first and signed, so
  // FF FF gives -1.
  int16_t value = field.width == 1 ? int16_t{at[0]} : static_cast<int16_t>(at[0] | at[1] << 8);
  switch (item.editor) {
    case Editor::List:
      if (ListIndexOrNone(value, item.size) < 0)
        Fail("list field %s holds %d, outside its %d entries", field.member, value, item.size);
      break;
    case Editor::Text:
      // A length equal to the width means no terminator was found within the field.
      if (FieldLength(reinterpret_cast<const char*>(at), field.width) == field.width)
        Fail("text field %s is not terminated inside its %u bytes", field.member, field.width);
      break;
    case Editor::Number:
      // An entry stores what its rule makes of the text, and the rule leaves that as it is.
      if (NumberFromText(item, std::to_string(value).c_str()) != value)
        Fail("number field %s holds %d, which its rule stores as %d", field.member, value,
             NumberFromText(item, std::to_string(value).c_str()));
      break;
    case Editor::KeyDelay:
    case Editor::KeyRate:
      if ((value & 0x80) != 0) Fail("the typematic byte's bit 7 is set");
      break;
    case Editor::Save:
    case Editor::Quit: break;
  }
}

std::string ConfigFileBytes(const ConfigRecord& record) { return test::SettingsFileBytes(record); }

}  // namespace fuzz
