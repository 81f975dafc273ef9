// ODAMI.FNT run as a child program, filling the three font blocks of its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/libc/text.h"
#include "platform/pc.h"
#include "providers/font_data.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint8_t Fill = 0xA5;
constexpr uint16_t BlockSizes[3] = {HangulBlockSize, LatinBlockSize, SpecialBlockSize};

class OdamiFntTest : public test::MachineTest {
 protected:
  void SetUp() override {
    test::MachineTest::SetUp();
    for (int b = 0; b < 3; ++b) {
      uint16_t seg = DosAllocate((BlockSizes[b] + 15) / 16);
      ASSERT_NE(seg, 0);
      blocks[b] = MakeFar(seg, 0);
      char text[FarAddressTextSize];
      FormatFarAddress(text, blocks[b]);
      addresses[b] = text;
    }
    Refill();
  }
  void Refill() {
    for (int b = 0; b < 3; ++b) FarFill(blocks[b], Fill, BlockSizes[b]);
  }
  int Run(const std::vector<std::string>& tail) {
    std::vector<std::string> args = {addresses[0], addresses[1], addresses[2]};
    args.insert(args.end(), tail.begin(), tail.end());
    return test::RunHost("ODAMI.FNT", args);
  }
  std::vector<uint8_t> Block(int b) {
    std::vector<uint8_t> bytes(BlockSizes[b]);
    FarCopyIn(bytes.data(), blocks[b], BlockSizes[b]);
    return bytes;
  }
  // What a block must hold: each stored set at its place, the fill byte elsewhere.
  static std::vector<uint8_t> Expected(int b, const std::vector<std::pair<uint16_t, StoredSet>>& parts) {
    std::vector<uint8_t> bytes(BlockSizes[b], Fill);
    for (auto& [at, set] : parts) std::copy(FontData + set.offset, FontData + set.offset + set.size, bytes.begin() + at);
    return bytes;
  }
  FarPtr blocks[3];
  std::string addresses[3];
};

TEST_F(OdamiFntTest, TheSetCodeChoosesWhatIsCopiedAndWhere) {
  struct Case {
    std::string code;
    int hangul;  // -1: no Hangul copy
    bool symbols;
    int latin;  // -1: no Latin copy
    bool special;
  } cases[] = {
      {"HSEG00", 0, true, 0, true},
      {"HSEG10", 1, true, 0, true},
      {"H---2-", 2, false, -1, false},
      {std::string("H---") + char('0' + HangulLayoutCount) + "-", 0, false, -1, false},  // one past the sets
      {"H---7-", 0, false, -1, false},
      {"H---x-", 0, false, -1, false},
      {"--E-03", -1, false, 3, false},
      {std::string("--E-0") + char('0' + LatinSetCount), -1, false, 0, false},
      {"--E-09", -1, false, 0, false},
      {"-S-G--", -1, true, -1, true},
      {"hseg00", -1, false, -1, false},
      {"xxxx00", -1, false, -1, false},
  };
  for (const Case& c : cases) {
    Refill();
    EXPECT_EQ(Run({c.code, "and", "more"}), 0) << c.code;
    std::vector<std::pair<uint16_t, StoredSet>> hangul, latin, special;
    if (c.hangul >= 0) hangul.push_back({0, HangulSets[c.hangul]});
    if (c.symbols) latin.push_back({0, SymbolSet});
    if (c.latin >= 0) latin.push_back({LatinSetInBlock, LatinSets[c.latin]});
    if (c.special) special.push_back({0, SpecialSet});
    EXPECT_EQ(Block(0), Expected(0, hangul)) << c.code;
    EXPECT_EQ(Block(1), Expected(1, latin)) << c.code;
    EXPECT_EQ(Block(2), Expected(2, special)) << c.code;
  }
}

TEST_F(OdamiFntTest, RejectedCommandLinesCopyNothing) {
  const std::vector<std::vector<std::string>> rejected = {
      {"HSEG0"},                                   // five characters
      {"HSEG000"},                                 // seven
      {},                                          // three addresses only
  };
  for (const auto& tail : rejected) {
    EXPECT_NE(Run(tail), 0) << tail.size();
  }
  EXPECT_NE(test::RunHost("ODAMI.FNT", {addresses[0], "nonsense", addresses[2], "HSEG00"}), 0);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(Block(b), std::vector<uint8_t>(BlockSizes[b], Fill)) << b;
}

}  // namespace
