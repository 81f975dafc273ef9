// Keys, pop-up boxes, the list chooser and the help line.
#include <gtest/gtest.h>

#include <string>

#include "setup/ui/video_modes.h"
#include "setup/ui/widgets.h"
#include "tests/setup_ui/ui_fixture.h"

namespace {

using test::OnEachSurface;
using test::RunUntilKeysRunOut;
using test::Screen;
using test::Script;
using test::UiTest;

TEST(KeyCode, IsTheAsciiCodeElseTheScanCodeAbove0x100) {
  struct Case {
    uint16_t word;
    int16_t code;
  } cases[] = {{0x1C0D, Key::Enter}, {0x011B, Key::Esc}, {0x0E08, Key::Backspace}, {0x1519, Key::CtrlY},
               {0x1E61, 'a'},        {0x4800, Key::Up},  {0x5300, Key::Del},       {0x2D00, Key::AltX},
               {0x4F00, Key::End},   {0x8600, 0x186}};
  for (const Case& c : cases) EXPECT_EQ(KeyCode(c.word), c.code) << std::hex << c.word;
}

class KeysTest : public test::MachineTest {};

TEST_F(KeysTest, KeyPressedLeavesTheKeyWaitingAndReportsAZeroWordAsMinusOne) {
  uint16_t word;
  BiosKeyAvailable(&word);  // no key source yet: nothing waits
  EXPECT_EQ(KeyPressed(), 0);
  pc::PushKey(0x4800);
  EXPECT_EQ(KeyPressed(), 0x4800);
  EXPECT_EQ(ReadKey(), Key::Up);
  pc::PushKey(0x0000);
  EXPECT_EQ(KeyPressed(), -1);
}

TEST_F(KeysTest, BusyDelayCounts200StepsACountModulo65536) {
  struct Case {
    int16_t count;
    uint64_t steps;
  } cases[] = {{0, 0}, {1, 200}, {10, 2000}, {327, 65400}, {400, 80000 - 65536}};
  for (const Case& c : cases) {
    uint64_t before = pc::Machine().virtualCycles;
    BusyDelay(c.count);
    EXPECT_EQ(pc::Machine().virtualCycles - before, c.steps) << c.count;
  }
}

TEST_F(KeysTest, ATickWaitEndsAtOnceWhenAKeyWaits) {
  pc::PushKey(0x1C0D);
  uint64_t before = pc::Machine().virtualCycles;
  WaitTicksUnlessKey(2);
  EXPECT_LT(pc::Machine().virtualCycles - before, 200u) << "not even one delay step";
  EXPECT_EQ(ReadKey(), Key::Enter) << "the key is still there";
}

// ---- Boxes ----------------------------------------------------------------------

struct BoxPlace {
  int16_t column, row, width, height;
};
constexpr BoxPlace Boxes[] = {{29, 18, 15, 17}, {3, 80, 74, 8}, {45, 29, 10, 11},
                               {5, 60, 70, 16}, {10, 10, 6, 3},  {20, 50, 8, 1}};

// The screen after OpenBox over `under`, from the box's description: a frame, a clear
// inside, and a checkerboard of ink 8 pixels deep under it (columns c + 1 to c + w - 1)
// and right of it (column c + w, from 8 lines below its top to 8 below its bottom; a
// box under 4 row units high has no right band).
Screen ExpectedBox(const BoxPlace& b, uint8_t background, const Screen& under) {
  Screen s = under;
  int left = b.column * 8, right = (b.column + b.width) * 8 - 1;
  int top = b.row * 4, bottom = (b.row + b.height) * 4 - 1;
  auto paint = [&](int x, int y, bool ink) {
    auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
    bool set = ink != (background != 0);
    s.At(x >> 3, y) = static_cast<uint8_t>(set ? s.At(x >> 3, y) | bit : s.At(x >> 3, y) & ~bit);
  };
  for (int y = 0; y < test::ScreenLines; ++y)
    for (int x = 0; x < 640; ++x) {
      bool band = x >= left + 8 && x <= right && y > bottom && y <= bottom + 8;
      bool beside = b.height >= 4 && x > right && x <= right + 8 && y >= top + 8 && y <= bottom + 8;
      bool inBox = x >= left && x <= right && y >= top && y <= bottom;
      if (inBox)
        paint(x, y, x == left || x == right || y == top || y == bottom);
      else if ((band || beside) && (x + y) % 2 == 1)
        paint(x, y, true);
    }
  return s;
}

using BoxTest = OnEachSurface;

TEST_P(BoxTest, OpenBoxDrawsFrameAndShadowAndCloseBoxPutsTheScreenBack) {
  for (const BoxPlace& b : Boxes) {
    SCOPED_TRACE(testing::Message() << "box " << b.column << ", " << b.row << ", " << b.width << " x " << b.height);
    Screen blank(surface_);
    blank.Fill(Background());
    blank.Store();
    FarPtr buffer = OpenBox(b.column, b.row, b.width, b.height);
    test::ExpectScreen(Now(), ExpectedBox(b, Background(), blank));
    CloseBox(b.column, b.row, buffer);
    test::ExpectScreen(Now(), blank);

    // Over a screen with something on every line, and over one with a single line of
    // it: the box clears what it covers, line by line.
    Screen patterned(surface_), oneLine = blank;
    patterned.FillDistinct();
    for (int column = 0; column < 80; ++column) oneLine.At(column, (b.row + 1) * 4 + 2) = patterned.At(column, 1);
    for (const Screen* under : {&patterned, &oneLine}) {
      under->Store();
      buffer = OpenBox(b.column, b.row, b.width, b.height);
      test::ExpectScreen(Now(), ExpectedBox(b, Background(), *under));
      CloseBox(b.column, b.row, buffer);
      test::ExpectScreen(Now(), *under);
    }
  }
}

TEST_P(BoxTest, BoxesClosedInReverseOrderGiveBackTheScreen) {
  Screen before = Now();
  FarPtr first = OpenBox(3, 80, 74, 8);
  FarPtr second = OpenBox(29, 18, 15, 65);  // 16 entries: down to line 339 with its shadow
  FarPtr third = OpenBox(5, 60, 70, 16);
  CloseBox(5, 60, third);
  CloseBox(29, 18, second);
  CloseBox(3, 80, first);
  test::ExpectScreen(Now(), before);
}

INSTANTIATE_ON_EACH_SURFACE(BoxTest);

TEST_F(UiTest, CloseBoxGivesItsMemoryBack) {
  // Far more boxes than the DOS arena could hold at once.
  for (int i = 0; i < 400; ++i) CloseBox(3, 80, OpenBox(3, 80, 74, 8));
}

TEST_F(UiTest, WithoutMemoryOpenBoxLeavesThroughQuitSetup) {
  while (DosAllocate(0x100) != 0) {
  }
  while (DosAllocate(1) != 0) {
  }
  try {
    OpenBox(3, 80, 74, 8);
    FAIL() << "OpenBox returned without a buffer";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.status, 255);
  }
}

// ---- The list chooser -----------------------------------------------------------

const std::string FourLabels = test::LabelTable({"  one", "  two", "  three", "  four"});

// The entry (0-based) whose bar is drawn in the open chooser, -1 for none, -2 for more.
int BarEntry(const Screen& s, uint8_t background) {
  int found = -1;
  for (int e = 0; e < 4; ++e) {
    bool inverted = s.Pixel(234, 74 + 16 * e + 8) != ((background & 0x20) != 0);
    if (inverted) found = found == -1 ? e : -2;
  }
  return found;
}

struct ListCase {
  int16_t current;
  test::KeyNames keys;
  int entry;  // where the bar stands afterwards, 0-based
};
const ListCase ListCases[] = {
    {3, {}, 3},
    {3, {"Down"}, 0},
    {3, {"Space"}, 0},
    {3, {"Right"}, 0},
    {0, {"Up"}, 3},
    {0, {"Left"}, 3},
    {3, {"Up", "Up"}, 1},
    {2, {"Home"}, 0},
    {2, {"PgUp"}, 0},
    {1, {"End"}, 3},
    {1, {"PgDn"}, 3},
    {3, {"x", "F1", "Tab", "Ins"}, 3},
    {1, {"End", "End"}, 3},
    {7, {}, 0},   // a stored value past the list
    {-2, {}, 0},  // or below it
};

TEST_P(BoxTest, TheListBarMovesWrapsAndIgnoresOtherKeys) {
  for (const ListCase& c : ListCases) {
    std::string keys;
    for (std::string_view k : c.keys) keys += std::string(k) + " ";
    SCOPED_TRACE("current " + std::to_string(c.current) + ", keys " + keys);
    Restart();
    Script(c.keys);
    RunUntilKeysRunOut([&] { ChooseFromList(FourLabels.c_str(), c.current, 4); });
    EXPECT_EQ(BarEntry(Now(), Background()), c.entry);
    EXPECT_EQ(highlightWidth, 116);

    for (auto [leave, result] : {std::pair<const char*, int>{"Enter", c.entry}, {"Esc", -1}}) {
      Restart();
      Screen before = Now();
      test::QueueKeys(test::KeyScript(c.keys) + leave);
      EXPECT_EQ(ChooseFromList(FourLabels.c_str(), c.current, 4), result) << leave;
      test::ExpectScreen(Now(), before);
    }
  }
}

TEST_F(UiTest, KeysWithoutAMeaningInTheListDrawNothing) {
  auto videoWrites = [this](const test::KeyNames& keys) {
    Restart();
    Script(keys);
    test::BusDelta bus;
    RunUntilKeysRunOut([] { ChooseFromList(FourLabels.c_str(), 1, 4); });
    return bus.Writes(test::VideoRegion(surface_));
  };
  EXPECT_EQ(videoWrites({"a", "7", "F5", "Alt-X"}), videoWrites({}));
}

// ---- The help line --------------------------------------------------------------

TEST_P(BoxTest, TheHelpLineShowsEachTextCentredAndClosesWithoutATrace) {
  Screen before = Now();
  StatusLine(999);  // before it is open: nothing
  EXPECT_EQ(statusBox.seg, 0);
  test::ExpectScreen(Now(), before);
  StatusLine(0);
  test::ExpectScreen(Now(), before);

  StatusLine(-1);
  ASSERT_NE(statusBox.seg, 0);
  Screen opened = Now();
  const uint16_t lengths[4] = {59, 59, 62, 41};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    StatusLine(static_cast<int16_t>(k));
    Screen shown = Now();
    int first = (80 - lengths[k]) / 2;
    for (int column = 5; column < 75; ++column) {
      bool text = column >= first && column < first + lengths[k];
      bool drawn = false;
      for (int y = 328; y < 344; ++y) drawn |= shown.At(column, y) != opened.At(column, y);
      EXPECT_EQ(drawn, text) << "column " << column;
    }
    for (int y = 320; y < 400; ++y) {
      if (y >= 328 && y < 344) continue;
      for (int column = 0; column < 80; ++column) ASSERT_EQ(shown.At(column, y), opened.At(column, y)) << y;
    }
  }
  StatusLine(-1);  // already open: the same box stays
  StatusLine(999);
  EXPECT_EQ(statusBox.seg, 0);
  test::ExpectScreen(Now(), before);
  StatusLine(999);
  test::ExpectScreen(Now(), before);
}

TEST_F(UiTest, OnA350LineScreenTheHelpLineStillWritesBelowTheVisibleLines) {
  EnterGraphicsMode(3);  // EGA 640x350
  StatusLine(-1);
  StatusLine(1);
  surface_ = test::Surfaces[0];
  Screen s = Now();
  for (int column = 3; column < 77; ++column) EXPECT_EQ(s.At(column, 351), 0xFF) << "frame, column " << column;
  EXPECT_EQ(s.At(20, 350), 0x00) << "inside the box";
  EXPECT_EQ(s.At(20, 352), 0x55) << "the shadow on an even line";
  EXPECT_EQ(s.At(20, 359), 0xAA) << "and its last, odd line";
  bool textShown = false;
  for (int y = 328; y < 344; ++y) textShown |= s.At(20, y) != 0;
  EXPECT_TRUE(textShown);
  StatusLine(999);
  Screen cleared(surface_);
  cleared.Fill(0);
  test::ExpectScreen(Now(), cleared);
}

}  // namespace
