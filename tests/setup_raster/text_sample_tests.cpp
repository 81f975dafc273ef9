// A page of text drawn with the fonts that ODAMI.FNT delivers, written to
// text-sample.png in the working directory (docs/text-sample.png is a copy).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host/png_file.h"
#include "setup/raster/hangul_text.h"
#include "setup/raster/johab.h"
#include "setup/raster/raster.h"
#include "tests/setup_raster/screen_view.h"
#include "tests/support/font_blocks.h"
#include "tests/support/test_support.h"

namespace {

class TextSample : public test::MachineTest {
 protected:
  // Ink black on white, whatever the polarity the screen was drawn in.
  static void WritePicture(const std::string& path, const test::Screen& s) {
    pc::Frame frame;
    frame.width = 640;
    frame.height = test::ScreenLines;
    frame.rgb.resize(size_t(frame.width) * frame.height * 3);
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        uint8_t level = s.Pixel(x, y) == bool(InverseVideo) ? 0xFF : 0x00;
        for (int i = 0; i < 3; ++i) frame.rgb[(size_t(y) * frame.width + x) * 3 + i] = level;
      }
    std::string error;
    EXPECT_TRUE(pc::WritePng(path, frame, &error)) << error;
  }

  // Whether any pixel of columns [column, column + count) on the 16 lines from y is ink.
  static bool Inked(const test::Screen& s, int column, int y, int count) {
    for (int c = column; c < column + count; ++c)
      for (int k = 0; k < 16; ++k)
        if (s.At(c, y + k) != InverseVideo) return true;
    return false;
  }
};

constexpr auto Title = ToJohab(u8" 한글 글자판 표본 ");
constexpr auto Syllables = ToJohab(u8"가 각 과 놔 군 힣 똠 쀍 뷁 값 없 읽 흙 닭 외 위 의 쉠 꽥 뛰");
constexpr auto Help0 = ToJohab(u8"쓰는 분의 모뎀에 맞도록 값을 정하고 초기화 명령을 넣습니다.");
constexpr auto Help1 = ToJohab(u8"파일 올리기, 받기의 목록과, 모든 값을 지정한 후에 끝냅니다.");
constexpr auto Help2 = ToJohab(u8"자신이 사용 할 지판과 글자꼴, 그리고 상대방 한글을 지정합니다.");
constexpr auto Help3 = ToJohab(u8"자신이 좋아하는 색으로 화면색상을 바꾼다 ");
constexpr auto ModemLine = ToJohab(u8"모뎀 초기화 명령 : %s");
constexpr auto DelayLine = ToJohab(u8"자판 delay : %1d/4 초");
constexpr char LongCommand[] = "AT&F&C1&D2S0=0S7=60X4V1E1Q0M1L2&K3&Q5N1W2S95=44S36=7S48=7S37=11S11";

TEST_F(TextSample, DrawsAPageWithTheProviderFonts) {
  if (!std::filesystem::exists(test::HostProgram("ODAMI.FNT"))) GTEST_SKIP() << "ODAMI.FNT is not built";
  ASSERT_EQ(test::LoadProviderFonts(test::Bin("ODAMI.FNT"), "HSEG00"), 0);
  // The banked screen of most adapters: dark text on a lit background.
  test::UseSurface(test::Surfaces[1], 0xFF);
  FillCells(0, 0, 80, 100, uint8_t(InverseVideo));

  DrawText(8, 8, Title.text);
  InvertCells(8, 8, Title.length);
  ShadeCells(8, 8, Title.length);
  DrawRect(10, 52, 529, 121);
  DrawText(16, 32, Syllables.text);
  DrawText(16, 56, Help0.text);
  DrawText(16, 72, Help1.text);
  DrawText(16, 88, Help2.text);
  DrawText(16, 104, Help3.text);
  HighlightSpan(14, 72, 116);
  PrintText(16, 128, ModemLine.text, LongCommand);  // cut at the right edge
  PrintText(16, 144, DelayLine.text, 2);
  DrawLine(16, 166, 623, 166);
  DrawText(16, 176, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`");
  DrawText(16, 192, "abcdefghijklmnopqrstuvwxyz{|}~ Fatal Error H1734 : Font not found..!");
  // The symbols of the bytes 0x80..0xFF, and the special glyphs 0xD4 0x80..0xFF.
  for (int i = 0; i < 128; ++i) DrawAscii(int16_t(16 + 8 * (i % 64)), int16_t(216 + 16 * (i / 64)), uint8_t(0x80 + i));
  for (int row = 0; row < 4; ++row) {
    char line[65] = {};
    for (int i = 0; i < 32; ++i) {
      line[2 * i] = '\xD4';
      line[2 * i + 1] = char(0x80 + row * 32 + i);
    }
    DrawText(16, int16_t(256 + 16 * row), line);
  }

  test::Screen s(test::Surfaces[1]);
  s.Load();
  // Every syllable and every printable character has ink; the blanks between have none.
  for (int i = 0; i < Syllables.length; ++i) {
    int column = 2 + i;
    bool blank = Syllables.text[i] == ' ';
    EXPECT_EQ(Inked(s, column, 32, blank ? 1 : 2), !blank) << "syllable byte " << i;
    if (!blank) ++i;
  }
  for (int c = 3; c <= 66; ++c) EXPECT_TRUE(Inked(s, c, 176, 1)) << "column " << c;
  EXPECT_TRUE(Inked(s, 79, 128, 1));  // the modem line runs to the right edge
  WritePicture("text-sample.png", s);
}

}  // namespace
