// splash on the emulated EGA: what it writes, where, and what it leaves in the ports.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/machine.h"
#include "platform/pc.h"
#include "splash/splash_image.h"
#include "splash/splash_painter.h"
#include "tests/support/test_support.h"

namespace {

using pc::Region;

class SplashTest : public test::MachineTest {
 protected:
  void SetUp() override {
    test::MachineTest::SetUp();
    BiosSetVideoMode(0x10);
    // Known content in every plane so that untouched bytes can be told apart.
    for (auto& plane : pc::Machine().planes) std::fill(std::begin(plane), std::end(plane), 0x5A);
    pc::Machine().counters = {};
  }
  int Paint(std::vector<uint8_t> stream, const char* arg = "$") {
    char* argv[] = {const_cast<char*>("SPLASH"), const_cast<char*>(arg), nullptr};
    return PaintSplashStream(2, argv, stream.data(), static_cast<uint16_t>(stream.size()));
  }
  uint8_t At(int plane, int line, int column) { return pc::Machine().planes[plane][line * 80 + column]; }
  uint64_t VideoWrites() { return pc::Machine().counters.writes[static_cast<int>(Region::Planar)]; }
  uint32_t PlaneSelections() { return pc::Machine().counters.portWrites[0x3C5]; }
  uint8_t MapMask() { return pc::Machine().ega.mapMask; }
};

// `count` literal bytes of value v (below 0xC0).
std::vector<uint8_t> Literals(size_t count, uint8_t v) { return std::vector<uint8_t>(count, v); }

TEST_F(SplashTest, WithoutADollarArgumentNothingIsTouched) {
  char* none[] = {const_cast<char*>("SPLASH"), nullptr};
  EXPECT_EQ(PaintSplashStream(1, none, SplashImage, SplashImageSize), 255);
  EXPECT_EQ(Paint({0x11}, "x$"), 255);
  EXPECT_EQ(Paint({0x11}, ""), 255);
  EXPECT_EQ(VideoWrites(), 0u);
  EXPECT_EQ(pc::Machine().counters.portWrites[0x3C4], 0u);
  EXPECT_EQ(PlaneSelections(), 0u);
}

TEST_F(SplashTest, RunCodesAndLiterals) {
  EXPECT_EQ(Paint({0xC0, 0x55, 0xC1, 0xE3, 0x07}, "$anything"), 0);
  EXPECT_EQ(VideoWrites(), 2u) << "a zero-count run writes nothing";
  EXPECT_EQ(At(0, 0, 0), 0xE3);
  EXPECT_EQ(At(0, 0, 1), 0x07);
  EXPECT_EQ(At(0, 0, 2), 0x5A);
}

TEST_F(SplashTest, RunsCrossPlaneRowsAndScanLines) {
  // Plane 0 and columns 0..74 of plane 1 as literals, then a run of 10.
  std::vector<uint8_t> stream = Literals(80 + 75, 0x01);
  stream.insert(stream.end(), {0xCA, 0x22});
  EXPECT_EQ(Paint(stream), 0);
  for (int c = 75; c < 80; ++c) EXPECT_EQ(At(1, 0, c), 0x22) << c;
  for (int c = 0; c < 5; ++c) EXPECT_EQ(At(2, 0, c), 0x22) << c;
  EXPECT_EQ(At(2, 0, 5), 0x5A);
  EXPECT_EQ(MapMask(), 0x04);

  SetUp();
  stream = Literals(3 * 80 + 75, 0x01);
  stream.insert(stream.end(), {0xCA, 0x33});
  EXPECT_EQ(Paint(stream), 0);
  for (int c = 75; c < 80; ++c) EXPECT_EQ(At(3, 0, c), 0x33) << c;
  for (int c = 0; c < 5; ++c) EXPECT_EQ(At(0, 1, c), 0x33) << c;
  EXPECT_EQ(MapMask(), 0x01);
}

TEST_F(SplashTest, AShortStreamEndsEarlyOnThePlaneOfItsLastByte) {
  EXPECT_EQ(Paint(Literals(80 * 6 + 1, 0x10)), 0);  // into plane 2 of line 1
  EXPECT_EQ(At(2, 1, 0), 0x10);
  EXPECT_EQ(At(2, 1, 1), 0x5A);
  EXPECT_EQ(MapMask(), 0x04);
  EXPECT_EQ(Paint({0xC5}), 0) << "a run code without its value byte ends the stream";
}

TEST_F(SplashTest, PaintingStopsAtTheCodeThatWouldWriteLine350) {
  std::vector<uint8_t> stream;
  for (int i = 0; i < 350 * 320 / 63; ++i) stream.insert(stream.end(), {0xFF, 0x0F});
  stream.insert(stream.end(), {0xFF, 0x0F, 0xFF, 0x0F, 0x2A, 0x2A});
  EXPECT_EQ(Paint(stream), 0);
  EXPECT_EQ(VideoWrites(), 112000u);
  EXPECT_EQ(At(3, 349, 79), 0x0F);
  EXPECT_EQ(At(0, 350, 0), 0x5A) << "nothing below line 349";
  EXPECT_EQ(PlaneSelections(), 1400u);
  EXPECT_EQ(MapMask(), 0x08);
}

TEST_F(SplashTest, TheStoredPictureFillsTheScreenWith1400PlaneSelections) {
  char* argv[] = {const_cast<char*>("SPLASH"), const_cast<char*>("$"), nullptr};
  EXPECT_EQ(PaintSplash(2, argv), 0);
  EXPECT_EQ(VideoWrites(), 112000u);
  EXPECT_EQ(PlaneSelections(), 1400u);
  EXPECT_EQ(pc::Machine().counters.portWrites[0x3C4], 1400u);
  EXPECT_EQ(MapMask(), 0x08);
  EXPECT_EQ(At(0, 350, 0), 0x5A);
}

}  // namespace
