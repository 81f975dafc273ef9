// Any bytes as O.CNF: setup reads them, draws the main screen's summary panels, opens
// every editor once (the user accepts what it offers with Enter) and draws the panels
// again. Nothing may reach outside setup's memory, every editor must give the screen
// back as it found it, and the record keeps the shape that the panels and choosers rely
// on, except for fields that still hold what the file gave them.
#include <fstream>
#include <string>

#include "platform/host/host_bios.h"
#include "platform/host/machine.h"
#include "setup/menus/editors.h"
#include "setup/menus/menus.h"
#include "setup/menus/setting_rows.h"
#include "setup/ui/video_modes.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/setup_harness.h"

namespace {

constexpr int16_t MenuCount = 4;

void ShowPanels() {
  for (int16_t panel = 0; panel < 3; ++panel) ShowSummary(panel);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // O.CNF is read from the current directory: a scratch one of this process's own.
  fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(ConfigFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  fuzz::ParentFonts fonts = fuzz::StartSetupMachine();
  fuzz::UseParentFonts(fonts);

  LoadDefaults();
  const fuzz::RecordCheck check(configRecord);
  // The adapter menu's choice, taken from the file's own adapter field so that every
  // screen layout is reached.
  EnterGraphicsMode(static_cast<int16_t>(1 + static_cast<uint16_t>(configRecord.adapter) % AdapterCount));
  DrawSummaryFrame();
  ShowPanels();

  static constexpr uint16_t Enter = 0x1C0D;
  static std::string before, after;
  for (int16_t menu = 0; menu < MenuCount; ++menu)
    for (int16_t item = 1; item <= MenuItemCounts[menu]; ++item) {
      Editor editor = MenuItems[menu][item - 1].editor;
      if (editor == Editor::Save || editor == Editor::Quit) continue;  // the ways out of setup
      fuzz::ReadVideoMemory(before);
      pc::QueueKeys(&Enter, 1);
      fuzz::Check(RunMenuItem(menu, item) == MenuResult::Stay, "an editor asked the menu to close");
      fuzz::ReadVideoMemory(after);
      fuzz::Check(after == before, "an editor left the screen changed");
      fuzz::Check(fuzz::SetupBlocks() == 0, "an editor kept a block");
      check.Check(configRecord);
    }
  ShowPanels();
  fuzz::WatchBus(false);
  return 0;
}
