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
constexpr uint16_t BlockSizes[3] = {14272, 6144, 4096};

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
  // What a block must hold: `data` (size bytes of FontData from `from`) at `at`, the
  // fill byte elsewhere.
  static std::vector<uint8_t> Expected(int b, std::vector<std::pair<uint16_t, std::pair<uint16_t, uint16_t>>> parts) {
    std::vector<uint8_t> bytes(BlockSizes[b], Fill);
    for (auto& [at, span] : parts)
      std::copy(FontData + span.first, FontData + span.first + span.second, bytes.begin() + at);
    return bytes;
  }
  FarPtr blocks[3];
  std::string addresses[3];
};

TEST_F(OdamiFntTest, TheSetCodeChoosesWhatIsCopiedAndWhere) {
  struct Case {
    const char* code;
    uint16_t hangulOffset, hangulSize;  // 0 size: no Hangul copy
    bool symbols;
    int latin;  // -1: no Latin copy
    bool special;
  } cases[] = {
      {"HSEG00", HangulSet0Offset, HangulSet0Size, true, 0, true},
      {"HSEG10", HangulSet1Offset, HangulSet1Size, true, 0, true},
      {"H---2-", HangulSet2Offset, HangulSet2Size, false, -1, false},
      {"H---7-", HangulSet0Offset, HangulSet0Size, false, -1, false},
      {"H---x-", HangulSet0Offset, HangulSet0Size, false, -1, false},
      {"--E-03", 0, 0, false, 3, false},
      {"--E-09", 0, 0, false, 0, false},
      {"-S-G--", 0, 0, true, -1, true},
      {"hseg00", 0, 0, false, -1, false},
      {"xxxx00", 0, 0, false, -1, false},
  };
  for (const Case& c : cases) {
    Refill();
    EXPECT_EQ(Run({c.code, "and", "more"}), 0) << c.code;
    std::vector<std::pair<uint16_t, std::pair<uint16_t, uint16_t>>> hangul, latin, special;
    if (c.hangulSize != 0) hangul.push_back({0, {c.hangulOffset, c.hangulSize}});
    if (c.symbols) latin.push_back({0, {SymbolSetOffset, SymbolSetSize}});
    if (c.latin >= 0)
      latin.push_back({SymbolSetSize, {static_cast<uint16_t>(LatinSetsOffset + c.latin * LatinSetSize), LatinSetSize}});
    if (c.special) special.push_back({0, {SpecialSetOffset, SpecialSetSize}});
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
