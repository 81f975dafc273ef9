// setup as a program: parent or standalone mode, the font blocks, then the settings,
// the adapter, the main screen and the menus, and the ways out.
#include "setup/app/setup_main.h"

#include "platform/libc/text.h"
#include "setup/app/held_vectors.h"
#include "setup/core/config_record.h"
#include "setup/menus/menus.h"
#include "setup/raster/hangul_text.h"
#include "setup/ui/video_modes.h"
#include "setup/ui/widgets.h"

namespace {

constexpr char FontProvider[] = "ODAMI.FNT";

[[noreturn]] void FontNotFound() {
  ConsoleWrite("\a\n\t\tFatal Error H1734 : Font not found..!");
  DosExit(255);
}

// The file ends with the build's trailer, which gives its length.
bool ProviderIsWhole(const char* name) {
  int16_t file = DosOpenRead(name);
  if (file == NoFile) return false;
  int32_t size = DosSeek(file, 0, 2);
  uint8_t trailer[ProviderTrailerSize];
  uint16_t got = 0;
  bool read = size >= ProviderTrailerSize && DosSeek(file, size - ProviderTrailerSize, 0) >= 0 &&
              DosRead(file, trailer, sizeof trailer, &got) && got == sizeof trailer;
  DosClose(file);
  if (!read) return false;
  uint32_t length = 0;
  for (uint16_t i = 0; i < 4; ++i) length |= uint32_t(trailer[sizeof ProviderMarker - 1 + i]) << (8 * i);
  for (uint16_t i = 0; i < ProviderTrailerSize - 4; ++i)
    if (trailer[i] != static_cast<uint8_t>(ProviderMarker[i])) return false;
  return length == static_cast<uint32_t>(size);
}

// A block of `bytes` from DOS; false when DOS has no room.
bool AllocateBlock(uint16_t bytes, FarPtr* block) {
  uint16_t seg = DosAllocate(static_cast<uint16_t>((bytes + 15) / 16));
  *block = MakeFar(seg, 0);
  return seg != 0;
}

}  // namespace

void SetupMain(int argc, char** argv) {
  ResetSetup();
  // Parent mode: the parent holds the blocks and names them. An address that is not
  // two hex numbers around a colon is fatal before anything is drawn.
  if (argc >= 5 && TextEqual(argv[4], "H1700")) {
    if (!ScanFarAddress(argv[1], &fontBuffers.hangul) || !ScanFarAddress(argv[2], &fontBuffers.latin) ||
        !ScanFarAddress(argv[3], &fontBuffers.special))
      FontNotFound();
    SetupFontTables();
  } else if (AcquireFonts() == 0) {
    FontNotFound();
  }
  LoadDefaults();
  HoldBreakAndCriticalErrors();  // from the adapter menu until LeaveSetup
  AdapterId adapter;
  SelectAdapter(&adapter);
  EnterGraphicsMode(adapter);
  DrawSummaryFrame();
  ShowSummary(0);
  ShowSummary(1);
  ShowSummary(2);
  RunMenusAndLeave();
}

void ResetSetup() {
  configRecord = ConfigRecord{};
  currentMenu = 0;
  for (int16_t& item : menuCursor) item = 1;
  highlightWidth = 0;
  statusBox = FarPtr{};
  noMemoryForBox = QuitSetup;
}

int16_t AcquireFonts() {
  // Blocks obtained before a failure are not given back: the process ends.
  bool ok = AllocateBlock(HangulBlockSize, &fontBuffers.hangul);
  ok = ok && AllocateBlock(LatinBlockSize, &fontBuffers.latin);
  ok = ok && AllocateBlock(SpecialBlockSize, &fontBuffers.special);
  if (!ok || RunFontProvider() == 0) return 0;
  SetupFontTables();
  return 1;
}

int16_t RunFontProvider() {
  if (!DosFileExists(FontProvider)) {
    ConsoleWrite("\n\tFatal Error H1734 :  <O  DA  MI> Font read file not found..!\n");
    return 0;
  }
  // The file is run as a program: only the build's, whole.
  if (!ProviderIsWhole(FontProvider)) return 0;
  char hangul[FarAddressTextSize], latin[FarAddressTextSize], special[FarAddressTextSize];
  FormatText(hangul, sizeof hangul, "%p", fontBuffers.hangul);
  FormatText(latin, sizeof latin, "%p", fontBuffers.latin);
  FormatText(special, sizeof special, "%p", fontBuffers.special);
  const char* args[] = {FontProvider, hangul, latin, special, "HSEG00", nullptr};
  return DosExec(FontProvider, args) == 0 ? 1 : 0;
}

void RunMenusAndLeave() {
  if (RunMenus() == MenuResult::Save) SaveAndExit();
  QuitSetup();
}

void SaveAndExit() {
  char keptIn[ScratchNameSize];
  if (settingsFile != nullptr && !LockDirectory())
    LeaveSetup("\a\n\tError H1737 : <O  DA  MI> Configuration not saved, O.CNF is in use..!\n", 255);
  SaveResult result = settingsFile != nullptr ? SaveConfigFile(settingsFile, true, keptIn) : SaveResult::NotSaved;
  UnlockDirectory();
  switch (result) {
    case SaveResult::Saved: LeaveSetup(nullptr, 0);
    case SaveResult::KeptInSaveFile: {
      char message[80];
      FormatText(message, sizeof message,
                 "\a\n\tError H1736 : <O  DA  MI> Configuration kept in %s, not in O.CNF..!\n", keptIn);
      LeaveSetup(message, 255);
    }
    case SaveResult::NotSaved: break;
  }
  LeaveSetup("\a\n\tError H1735 : <O  DA  MI> Configuration not saved, O.CNF unchanged..!\n", 255);
}

void QuitSetup() { LeaveSetup(nullptr, 255); }

void LeaveSetup(const char* message, uint8_t status) {
  StatusLine(999);
  RestoreTextMode();
  ReleaseBreakAndCriticalErrors();
  if (message != nullptr) ConsoleWrite(message);
  DosExit(status);
}
