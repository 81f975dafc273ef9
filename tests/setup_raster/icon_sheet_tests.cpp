// The forty icons drawn straight from iconpack's block with RestoreRect on a banked
// 640x400 screen, as the terminal's graphics screen draws them; the picture is written
// to icon-sheet.png in the working directory (docs/icon-sheet.png is a copy).
#include <gtest/gtest.h>

#include "platform/host/png_file.h"
#include "platform/host/video_render.h"
#include "platform/pc.h"
#include "providers/icon_block.h"
#include "setup/raster/raster.h"
#include "tests/setup_raster/screen_view.h"
#include "tests/support/test_support.h"

namespace {

using IconSheet = test::MachineTest;

TEST_F(IconSheet, EveryRecordRestoresAsItsPictureOnABankedScreen) {
  const test::Surface& banked = test::Surfaces[1];
  test::UseSurface(banked, 0xFF);
  FillCells(0, 0, 80, 100, 0x00);
  uint16_t seg = DosAllocate((IconBlockSize + 15) / 16);
  ASSERT_NE(seg, 0);
  FarCopyOut(MakeFar(seg, 0), IconBlock, IconBlockSize);
  // Ten rows of four, 5 columns and 8 row units apart.
  auto column = [](int i) { return 10 + (i % 4) * 5; };
  auto row = [](int i) { return 10 + (i / 4) * 8; };
  for (int i = 0; i < IconCount; ++i)
    RestoreRect(column(i), row(i), MakeFar(seg, static_cast<uint16_t>(i * IconRecordSize)));

  test::Screen screen(banked);
  screen.Load();
  for (int i = 0; i < IconCount; ++i)
    for (int line = 0; line < 24; ++line)
      for (int b = 0; b < 3; ++b)
        ASSERT_EQ(screen.At(column(i) + b, row(i) * 4 + line), IconBlock[i * IconRecordSize + 4 + line * 3 + b])
            << "icon " << i << " line " << line;

  BiosSetVideoMode(0x69);  // a 640x400 banked display for the picture
  for (int i = 0; i < IconCount; ++i)
    RestoreRect(column(i), row(i), MakeFar(seg, static_cast<uint16_t>(i * IconRecordSize)));
  pc::Frame frame;
  pc::RenderFrame(pc::Machine(), frame);
  std::string error;
  EXPECT_TRUE(pc::WritePng("icon-sheet.png", frame, &error)) << error;
}

}  // namespace
