// What the widget and dialog tests share: a fresh machine with font blocks whose every
// glyph shows (Glyphs::Visible), a chosen screen layout, key scripts, and running a dialog until its
// keys run out so that the screen can be seen while it is still open.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_bios.h"
#include "platform/host/machine.h"
#include "platform/pc.h"
#include "setup/app/setup_main.h"
#include "setup/raster/hangul_text.h"
#include "setup/ui/widgets.h"
#include "tests/setup_raster/screen_view.h"
#include "tests/support/font_blocks.h"
#include "tests/support/key_feeder.h"
#include "tests/support/test_support.h"

namespace test {

inline void Script(const KeyNames& keys) { QueueKeys(KeyScript(keys)); }

// A label table: one 15-byte slot a label, zero-filled.
inline std::string LabelTable(const KeyNames& labels) {
  std::string table(labels.size() * LabelSlotSize, '\0');
  for (size_t i = 0; i < labels.size(); ++i) table.replace(i * LabelSlotSize, labels[i].size(), labels[i]);
  return table;
}

// Runs `dialog` until the key script is used up and the program would wait for more:
// whatever is open stays on the screen.
template <typename F>
void RunUntilKeysRunOut(F dialog) {
  try {
    dialog();
    ADD_FAILURE() << "the dialog ended before its keys ran out";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.status, 124);
  }
}

// A fresh machine with fonts, a surface (banked unless a test names one) and a
// patterned screen; no box open.
class UiTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Prepare();
  }

  // Starts over on a new machine, as a test that runs a dialog several times needs.
  void Restart() {
    pc::CreateMachine();
    Prepare();
  }

  void Prepare() {
    ResetSetup();
    LoadFonts(Glyphs::Visible);
    UseSurface(surface_, surface_.planar ? 0x00 : 0xFF);
    Screen s(surface_);
    s.FillDistinct();
    s.Store();
  }

  uint8_t Background() const { return static_cast<uint8_t>(InverseVideo); }

  Screen Now() const {
    Screen s(surface_);
    s.Load();
    return s;
  }

  Surface surface_ = Surfaces[1];
};

// The same tests on the planar layout and on both bank orders.
class OnEachSurface : public UiTest, public ::testing::WithParamInterface<Surface> {
 protected:
  OnEachSurface() { surface_ = GetParam(); }
};

#define INSTANTIATE_ON_EACH_SURFACE(Suite)                                          \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::ValuesIn(::test::Surfaces), \
                           [](const auto& info) { return ::test::SurfaceName(info.param); })

}  // namespace test
