// splview: the picture splash paints, held on the EGA screen until a key, then text mode.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/machine.h"
#include "platform/host/png_file.h"
#include "platform/host/video_render.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

class SplashViewerTest : public test::MachineTest {};

pc::Frame ReadShot(const std::string& file) {
  pc::Frame frame;
  std::string error;
  EXPECT_TRUE(pc::ReadPng(file, frame, &error)) << error;
  return frame;
}

TEST_F(SplashViewerTest, HoldsThePaintedPictureUntilAKeyThenLeavesABlankTextScreen) {
  test::ScratchDir dir;
  dir.InstallProgram("splash", "SPLASH.COM");
  // What splash paints for a caller that set up the screen itself, as the EGA shows it.
  BiosSetVideoMode(0x10);
  ASSERT_EQ(test::RunHost("splash", {"$"}), 0);
  pc::Frame painted;
  pc::RenderFrame(pc::Machine(), painted);

  test::PcrunResult r = test::Pcrun({"--keys", "shot:held.png Enter", "--screenshot", "end.png", "--",
                                     test::Bin("splview")});
  EXPECT_EQ(r.status, 0) << r.err;
  pc::Frame held = ReadShot("held.png");
  EXPECT_EQ(held.width, 640);
  EXPECT_EQ(held.height, 350);
  EXPECT_TRUE(held.rgb == painted.rgb) << "the screen held for the key is not the painted picture";
  pc::Frame end = ReadShot("end.png");
  ASSERT_EQ(end.height, 400) << "not back in text mode";
  // Blank but for the cursor in the top-left cell.
  for (int y = 0; y < end.height; ++y)
    for (int x = y < 16 ? 8 : 0; x < end.width; ++x)
      ASSERT_EQ(end.Pixel(x, y)[0] | end.Pixel(x, y)[1] | end.Pixel(x, y)[2], 0) << "lit at " << x << "," << y;
}

TEST_F(SplashViewerTest, WithoutSplashItSaysSoInTextModeAndWaitsForNoKey) {
  test::ScratchDir dir;
  EXPECT_EQ(test::RunHost("splview", {}), 254);
  EXPECT_EQ(BiosGetVideoMode(), 3);
  std::string shown;
  for (uint16_t at = 0; at < 2 * 20; at += 2) shown += static_cast<char>(FarPeek8(MakeFar(0xB800, at)));
  EXPECT_EQ(shown, "SPLASH.COM not found");
}

}  // namespace
