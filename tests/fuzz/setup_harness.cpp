#include "tests/fuzz/setup_harness.h"

#include <cstring>

#include "platform/host/machine.h"
#include "platform/libc/text.h"
#include "setup/menus/editors.h"
#include "setup/menus/menus.h"
#include "setup/raster/hangul_text.h"
#include "setup/ui/widgets.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/settings_files.h"

namespace fuzz {

namespace {

FarPtr FilledBlock(uint16_t bytes, uint8_t salt) {
  uint16_t segment = DosAllocate(static_cast<uint16_t>((bytes + 15) / 16));
  Check(segment != 0, "no memory for a font block");
  uint8_t* at = &pc::Machine().memory[segment * 16u];
  for (uint16_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(i * 29 + i / 32 * 7 + salt);
  return MakeFar(segment, 0);
}

constexpr uint32_t PlanarScreenBytes = 80 * 400;  // both layouts: 400 lines of 80 bytes
constexpr uint32_t BankBytes = 80 * 100;
constexpr uint32_t TextScreenBytes = 80 * 25 * 2;

template <size_t Width>
void CheckText(const char (&now)[Width], const char (&loaded)[Width], const char* name) {
  if (FieldLength(now) < Width || std::memcmp(now, loaded, Width) == 0) return;
  Fail("text field %s is not terminated inside its %zu bytes", name, Width);
}

void CheckList(int16_t now, int16_t loaded, int16_t count, const char* name) {
  if (ListIndexOrNone(now, count) >= 0 || now == loaded) return;
  Fail("list field %s holds %d, outside its %d entries", name, now, count);
}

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
  fonts.blocks = {FilledBlock(HangulBlockSize, 5), FilledBlock(LatinBlockSize, 1), FilledBlock(SpecialBlockSize, 3)};
  FormatFarAddress(fonts.hangul, fonts.blocks.hangul);
  FormatFarAddress(fonts.latin, fonts.blocks.latin);
  FormatFarAddress(fonts.special, fonts.blocks.special);

  parentBlocks = HeldBlocks();

  Allow({fonts.blocks.hangul, HangulBlockSize, Access::Read, "font block 1"});
  Allow({fonts.blocks.latin, LatinBlockSize, Access::Read, "font block 2"});
  Allow({fonts.blocks.special, SpecialBlockSize, Access::Read, "font block 3"});
  Allow({BiosDataAt(0), bios_data::Size, Access::Read, "the BIOS data area"});
  Allow({MakeFar(0, BiosBreakVector * 4), 4, Access::ReadWrite, "the BIOS's break vector"});
  Allow({MakeFar(0, BreakVector * 4), 8, Access::ReadWrite, "the break and critical-error vectors"});
  Allow({MakeFar(0xA000, 0), PlanarScreenBytes, Access::ReadWrite, "the planar screen"});
  for (uint16_t bank = 0; bank < 4; ++bank)
    Allow({MakeFar(0xB800, static_cast<uint16_t>(bank * 0x2000)), BankBytes, Access::ReadWrite, "a screen bank"});
  Allow({MakeFar(0xB000, 0), TextScreenBytes, Access::ReadWrite, "the monochrome text screen"});
  AllowHeldBlocks();
  WatchBus(true);
  return fonts;
}

void UseParentFonts(const ParentFonts& fonts) {
  fontBuffers = fonts.blocks;
  SetupFontTables();
}

int RunSetupInParentMode(const ParentFonts& fonts, pc::KeyFeeder keys) {
  ParentFonts texts = fonts;  // SetupMain takes char* arguments, as main does
  char program[] = "SETUP", parentMode[] = "H1700";
  char* argv[] = {program, texts.hangul, texts.latin, texts.special, parentMode, nullptr};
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

void LeaveFreeParagraphs(uint16_t paragraphs) {
  uint32_t largest = 0;
  ForEachDosBlock([&](const DosBlock& block) {
    uint32_t size = (block.end - block.first) / 16;
    if (block.owner == 0 && size > largest) largest = size;
    return true;
  });
  // What is left keeps a control block of its own.
  if (largest > paragraphs + 1u) Check(DosAllocate(static_cast<uint16_t>(largest - paragraphs - 1)) != 0, "no filler block");
  parentBlocks = HeldBlocks();
}

int SetupBlocks() { return HeldBlocks() - parentBlocks; }

void RecordCheck::Check(const ConfigRecord& now) const {
  const ConfigRecord& was = loaded_;
  CheckText(now.modemInit, was.modemInit, "modemInit");
  CheckText(now.hanjaFontName, was.hanjaFontName, "hanjaFontName");
  CheckText(now.printerInit, was.printerInit, "printerInit");
  CheckText(now.downloadDir, was.downloadDir, "downloadDir");
  CheckText(now.fileExtension, was.fileExtension, "fileExtension");
  CheckText(now.userProtocol, was.userProtocol, "userProtocol");
  CheckText(now.sendCommand, was.sendCommand, "sendCommand");
  CheckText(now.receiveCommand, was.receiveCommand, "receiveCommand");

  CheckList(now.port, was.port, PortNames.count, "port");
  CheckList(now.speed, was.speed, SpeedNames.count, "speed");
  CheckList(now.parity, was.parity, ParityNames.count, "parity");
  CheckList(now.dialType, was.dialType, DialTypeNames.count, "dialType");
  CheckList(now.dataBits, was.dataBits, DataBitsNames.count, "dataBits");
  CheckList(now.stopBits, was.stopBits, StopBitsNames.count, "stopBits");
  CheckList(now.remoteCode, was.remoteCode, RemoteCodeNames.count, "remoteCode");
  CheckList(now.keyboardLayout, was.keyboardLayout, KeyboardNames.count, "keyboardLayout");
  CheckList(now.hangulFont, was.hangulFont, HangulFontNames.count, "hangulFont");
  CheckList(now.latinFont, was.latinFont, LatinFontNames.count, "latinFont");
  CheckList(now.terminal, was.terminal, TerminalNames.count, "terminal");
  CheckList(now.cursorShape, was.cursorShape, CursorNames.count, "cursorShape");
  CheckList(now.mouse, was.mouse, MouseNames.count, "mouse");
  CheckList(now.mouseCr, was.mouseCr, MouseCrNames.count, "mouseCr");
  CheckList(now.startMode, was.startMode, StartModeNames.count, "startMode");
  CheckList(now.crMode, was.crMode, CrModeNames.count, "crMode");
  CheckList(now.windowCursorShape, was.windowCursorShape, CursorNames.count, "windowCursorShape");
  CheckList(now.hanjaConvert, was.hanjaConvert, HanjaConvertNames.count, "hanjaConvert");
  CheckList(now.backup, was.backup, BackupNames.count, "backup");
  for (int i = 0; i < 10; ++i) CheckList(now.colours[i], was.colours[i], ColourNames.count, "colours[]");

  fuzz::Check(now.sendDelay <= 100 || now.sendDelay == was.sendDelay, "sendDelay above 100");
  fuzz::Check((now.typematic & 0x80) == 0 || now.typematic == was.typematic, "the typematic byte's bit 7 is set");
}

std::string ConfigFileBytes(const ConfigRecord& record) { return test::SettingsFileBytes(record); }

}  // namespace fuzz
