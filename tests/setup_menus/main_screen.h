// setup's main screen in a fresh emulated PC: fonts whose glyphs all differ, the
// VGA adapter, the title bar, panels and pull-downs, driven by a key script.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host/machine.h"
#include "platform/pc.h"
#include "setup/app/setup_main.h"
#include "setup/core/config_record.h"
#include "setup/menus/editors.h"
#include "setup/menus/menus.h"
#include "setup/raster/hangul_text.h"
#include "setup/ui/video_modes.h"
#include "setup/ui/widgets.h"
#include "tests/support/font_blocks.h"
#include "tests/support/key_feeder.h"
#include "tests/support/test_support.h"

namespace test {

class MainScreenTest : public MachineTest {
 protected:
  static constexpr int16_t Vga = 2;

  void SetUp() override { PowerUp(); }

  // A fresh machine and setup as it starts: settings from the directory, fonts in place.
  void PowerUp() {
    pc::CreateMachine();
    ResetSetup();
    LoadFonts(Glyphs::Distinct);
    LoadDefaults();
  }

  // What setup shows after entering graphics mode, before the pull-downs run.
  void DrawMainScreen() {
    EnterGraphicsMode(Vga);
    DrawSummaryFrame();
    ShowSummary(0);
    ShowSummary(1);
    ShowSummary(2);
  }

  // Runs the pull-downs, starting with `menu`, and the way out the user takes, until
  // the program ends or the keys run out (status 124, the screen left as it was at
  // that moment).
  int RunMenusWith(const std::string& script, int16_t menu = 0) {
    currentMenu = menu;
    QueueKeys(script);
    try {
      RunMenusAndLeave();
    } catch (const pc::ProgramExit& exit) {
      return exit.status;
    }
  }

  // Runs one menu item's handler on the main screen: 0 when the menu stays open, -1
  // when the item leaves it, or the program's exit status.
  int RunItemWith(int16_t menu, int16_t item, const std::string& script) {
    return RunWith(script, [&] { return RunMenuItem(menu, item) == MenuResult::Stay ? 0 : -1; });
  }

  // Runs `dialog` with `script` queued: what it returns, or the program's exit status.
  template <typename F>
  int RunWith(const std::string& script, F dialog) {
    QueueKeys(script);
    try {
      return dialog();
    } catch (const pc::ProgramExit& exit) {
      return exit.status;
    }
  }

  // The screen after a fresh start with `script` from `menu`.
  std::string ScreenAfter(const std::string& script, int16_t menu = 0) {
    PowerUp();
    DrawMainScreen();
    EXPECT_EQ(RunMenusWith(script, menu), 124) << script;
    return Screen();
  }

  // The 400 lines of the VGA screen as the CPU reads them (every plane is written alike).
  static std::string Screen() {
    std::string screen(80 * 400, '\0');
    FarCopyIn(screen.data(), MakeFar(0xA000, 0), static_cast<uint16_t>(screen.size()));
    return screen;
  }

  ScratchDir dir;
};

// For a failed screen comparison: the pixel lines that differ, not 32,000 bytes.
inline ::testing::AssertionResult SameScreen(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  int first = -1, last = -1;
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i)
    if (actual[i] != expected[i]) {
      if (first < 0) first = static_cast<int>(i / 80);
      last = static_cast<int>(i / 80);
    }
  return ::testing::AssertionFailure() << "the screens differ on lines " << first << " to " << last;
}

}  // namespace test
