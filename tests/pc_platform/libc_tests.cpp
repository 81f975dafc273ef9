#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/libc/command_tail.h"
#include "platform/libc/text.h"

namespace {

template <typename... Args>
void ExpectLikeSnprintf(const char* format, Args... args) {
  char ours[128], theirs[128];
  int n = FormatText(ours, sizeof ours, format, args...);
  int m = std::snprintf(theirs, sizeof theirs, format, args...);
  EXPECT_STREQ(ours, theirs) << "format \"" << format << "\"";
  EXPECT_EQ(n, m) << "format \"" << format << "\"";
}

TEST(FormatText, MatchesTheCLibraryForTheFormatsInUse) {
  ExpectLikeSnprintf("%s", "text");
  ExpectLikeSnprintf("%8s|%-10s|%12s", "COM1", "1200", "");
  ExpectLikeSnprintf("%-10s%-11s%-11s  %-13s  %4d x %2d", "a", "bb", "ccc", "dddd", -30, 7);
  ExpectLikeSnprintf("%d %d %d %d", 0, 32767, -32768, 65535);
  ExpectLikeSnprintf("%4d|%-4d|%04d|%-2d |%1d", 12, 12, -12, 3, 4);
  ExpectLikeSnprintf("%u %x %X %04X %c%c", 65535u, 0xbeefu, 0xbeefu, 0xau, 'O', 'K');
  ExpectLikeSnprintf("%5s|%5s", "2.0", "30.0");
  ExpectLikeSnprintf("100%% done");
}

TEST(FormatText, CutsAtTheBufferAndSaysHowMuchItStored) {
  char buf[6];
  EXPECT_EQ(FormatText(buf, sizeof buf, "%s", "abcdefgh"), 5);
  EXPECT_STREQ(buf, "abcde");
}

TEST(FarAddressText, IsNineUpperCaseCharactersWithLeadingZeros) {
  char text[FarAddressTextSize];
  FormatFarAddress(text, MakeFar(0x0a1b, 0x0004));
  EXPECT_STREQ(text, "0A1B:0004");
  char viaFormat[16];
  FormatText(viaFormat, sizeof viaFormat, "%p", MakeFar(0xFFFF, 0xABC));
  EXPECT_STREQ(viaFormat, "FFFF:0ABC");
}

TEST(FarAddressText, ReadsOnlyTwoHexNumbersAroundAColon) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t seg, off;
  } cases[] = {
      {"1A2B:0010", true, 0x1A2B, 0x0010}, {"1a2b:00ff", true, 0x1A2B, 0x00FF},
      {"0:0", true, 0, 0},                 {"F:FFFF", true, 0x000F, 0xFFFF},
      {"12345:0", false, 0, 0},            {"1234", false, 0, 0},
      {":12", false, 0, 0},                {"12:", false, 0, 0},
      {"12:34 ", false, 0, 0},             {" 12:34", false, 0, 0},
      {"0x12:34", false, 0, 0},            {"12-34", false, 0, 0},
      {"", false, 0, 0},                   {"G1:00", false, 0, 0},
  };
  for (const Case& c : cases) {
    FarPtr p = MakeFar(0x5555, 0x5555);
    EXPECT_EQ(ScanFarAddress(c.text, &p), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(p.seg, c.seg) << c.text;
      EXPECT_EQ(p.off, c.off) << c.text;
    } else {
      EXPECT_EQ(p.seg, 0x5555) << c.text;
    }
  }
}

TEST(FarAddressText, EveryWrittenTextReadsBack) {
  for (uint32_t v = 0; v < 0x10000; v += 0x0F31) {
    FarPtr p = MakeFar(static_cast<uint16_t>(v), static_cast<uint16_t>(v * 3));
    char text[FarAddressTextSize];
    FormatFarAddress(text, p);
    FarPtr back;
    ASSERT_TRUE(ScanFarAddress(text, &back)) << text;
    EXPECT_EQ(back.seg, p.seg);
    EXPECT_EQ(back.off, p.off);
  }
}

TEST(ScanDecimal16, ConvertsAsASixteenBitLibraryDoes) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {
      {"0", 0},          {"150", 150},    {"-150", -150}, {"+7", 7},       {"  \t42x", 42},
      {"abc", 0},        {"", 0},         {"-", 0},       {"40000", -25536}, {"70000", 4464},
      {"-5", -5},        {"65536", 0},    {"--5", 0},     {"1 2", 1},      {"-0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanDecimal16(c.text), c.value) << c.text;
}

TEST(CommandTail, RoundTripsArgumentsAsDosPassesThem) {
  const char* args[] = {"0A00:0000", "H1700", "x", nullptr};
  char tail[CommandTailMax + 1];
  EXPECT_EQ(BuildCommandTail(args, tail), 18);
  EXPECT_STREQ(tail, " 0A00:0000 H1700 x");
  char* argv[8];
  EXPECT_EQ(SplitCommandTail(tail, "PROG", argv, 7), 4);
  EXPECT_STREQ(argv[0], "PROG");
  EXPECT_STREQ(argv[1], "0A00:0000");
  EXPECT_STREQ(argv[3], "x");
  EXPECT_EQ(argv[4], nullptr);
}

TEST(CommandTail, SplitsAtRunsOfBlanksAndTabsAndStopsWhenFull) {
  char tail[] = "  a\t\tbb   c d";
  char* argv[4];
  EXPECT_EQ(SplitCommandTail(tail, "P", argv, 3), 3);
  EXPECT_STREQ(argv[1], "a");
  EXPECT_STREQ(argv[2], "bb");
  EXPECT_EQ(argv[3], nullptr);
}

TEST(CommandTail, IsCutAtItsDosLength) {
  std::string longArg(200, 'x');
  const char* args[] = {longArg.c_str(), nullptr};
  char tail[CommandTailMax + 1];
  EXPECT_EQ(BuildCommandTail(args, tail), CommandTailMax);
}

}  // namespace
