// iconpack run as a child program, filling a block of its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/libc/text.h"
#include "platform/pc.h"
#include "providers/icon_block.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint16_t Guard = 16;  // bytes checked on each side of the block

class IconpackTest : public test::MachineTest {
 protected:
  void SetUp() override {
    test::MachineTest::SetUp();
    uint16_t seg = DosAllocate((IconBlockSize + 2 * Guard + 15) / 16);
    ASSERT_NE(seg, 0);
    area = MakeFar(seg, 0);
    FarFill(area, 0xA5, IconBlockSize + 2 * Guard);
    char text[FarAddressTextSize];
    FormatFarAddress(text, FarAdd(area, Guard));
    address = text;
  }
  std::vector<uint8_t> Block() {
    std::vector<uint8_t> bytes(IconBlockSize);
    FarCopyIn(bytes.data(), FarAdd(area, Guard), IconBlockSize);
    return bytes;
  }
  bool GuardsIntact() {
    for (uint16_t i = 0; i < Guard; ++i)
      if (FarPeek8(FarAdd(area, i)) != 0xA5 || FarPeek8(FarAdd(area, Guard + IconBlockSize + i)) != 0xA5)
        return false;
    return true;
  }
  FarPtr area;
  std::string address;
};

TEST_F(IconpackTest, CopiesTheFortyRecordsAndNothingBesideThem) {
  EXPECT_EQ(test::RunHost("iconpack", {address, "ICON10", "extra", "args"}), 0);
  std::vector<uint8_t> block = Block();
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.end()),
            std::vector<uint8_t>(IconBlock, IconBlock + IconBlockSize));
  for (int i = 0; i < IconCount; ++i) {
    const uint8_t* r = &block[i * IconRecordSize];
    EXPECT_EQ(r[0] | r[1] << 8 | r[2] << 16 | r[3] << 24, 0x00060003) << "record " << i;
  }
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(IconpackTest, RejectedCommandLinesCopyNothing) {
  const std::vector<std::vector<std::string>> rejected = {
      {address, "icon10"}, {address, "ICON1"}, {address, "ICON100"}, {address},
      {},                  {"12345:0", "ICON10"}, {"nonsense", "ICON10"},
  };
  for (const auto& args : rejected) {
    EXPECT_NE(test::RunHost("iconpack", args), 0) << args.size() << " arguments";
    EXPECT_TRUE(GuardsIntact());
    EXPECT_EQ(Block(), std::vector<uint8_t>(IconBlockSize, 0xA5));
  }
}

// The first three icons of each group of four are buttons (outer lines and columns
// set); the fourth is a figure on a clear background.
TEST(IconBlock, EveryGroupHasThreeButtonsAndAFigure) {
  for (int i = 0; i < IconCount; ++i) {
    const uint8_t* picture = IconBlock + i * IconRecordSize + 4;
    auto pixel = [&](int x, int y) { return (picture[y * 3 + x / 8] >> (7 - x % 8)) & 1; };
    int expected = i % 4 == 3 ? 0 : 1;
    for (int k = 0; k < 24; ++k) {
      ASSERT_EQ(pixel(k, 0), expected) << "icon " << i;
      ASSERT_EQ(pixel(k, 23), expected) << "icon " << i;
      ASSERT_EQ(pixel(0, k), expected) << "icon " << i;
      ASSERT_EQ(pixel(23, k), expected) << "icon " << i;
    }
  }
}

}  // namespace
