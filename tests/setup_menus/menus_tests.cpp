// The pull-down loop as the user sees it: keys that move the bar and change menus,
// when the panels follow an edit, and the title bar.
#include <cstring>

#include "setup/menus/setting_rows.h"
#include "tests/setup_menus/main_screen.h"
#include "tests/support/font_blocks.h"

namespace {

using test::SameScreen;

// Two key paths to one screen: the keys from one menu, and a shorter path.
struct Path {
  const char* what;
  int16_t menu;
  const char* keys;
  int16_t shortMenu;
  const char* shortKeys;
};

void PrintTo(const Path& path, std::ostream* out) { *out << path.what; }

constexpr Path SamePlaces[] = {
    {"Left from the first menu opens the last", 0, "Left", 3, ""},
    {"Right from the last menu opens the first", 3, "Right", 0, ""},
    {"Up on item 1 goes to the last item", 0, "Up", 0, "End"},
    {"Down on the last item goes to item 1", 0, "End Down", 0, ""},
    {"Space on the last item goes to item 1", 2, "End Space", 2, ""},
    {"Home and PgUp go to item 1", 1, "Down Down Home Down PgUp", 1, ""},
    {"PgDn goes to the last item", 1, "PgDn", 1, "End"},
    {"Esc and keys without a meaning do nothing", 0, R"(Esc "x" F1 Tab)", 0, ""},
    {"a menu comes back on the item it was left on", 0, "Down Down Down Down Left Right", 0,
     "Down Down Down Down"},
    {"each menu keeps its own item", 0, "Down Down Down Down Right Down Left Right", 0, "Right Down"},
    {"the file menu's wider bar survives a list chooser", 0, "Right Down Enter Esc Down", 0,
     "Right Down Down"},
    {"a chooser's box gives back the bar it covered", 2, "Down Down Down Enter Down Enter Down", 2,
     "Down Down Down Down"},
};

class MenuPathTest : public test::MainScreenTest, public ::testing::WithParamInterface<Path> {};

TEST_P(MenuPathTest, EndsOnTheScreenOfTheShortPath) {
  const Path& path = GetParam();
  std::string screen = ScreenAfter(path.keys, path.menu);
  int16_t menu = currentMenu;
  EXPECT_TRUE(SameScreen(screen, ScreenAfter(path.shortKeys, path.shortMenu))) << path.what;
  EXPECT_EQ(menu, currentMenu) << path.what;
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuPathTest, ::testing::ValuesIn(SamePlaces));

using MenusTest = test::MainScreenTest;

TEST_F(MenusTest, KeysThatMoveChangeTheScreen) {
  std::string start = ScreenAfter("");
  EXPECT_FALSE(SameScreen(start, ScreenAfter("Down")));
  EXPECT_FALSE(SameScreen(start, ScreenAfter("Right")));
  EXPECT_FALSE(SameScreen(ScreenAfter("Right"), ScreenAfter("Right Down")));
}

TEST_F(MenusTest, APanelShowsAnEditWhenItsMenuCloses) {
  // Seven data bits chosen in the modem menu (item 4, shown clear of the pull-downs
  // of menus 0 and 1): the panel keeps eight while the menu is open.
  std::string chosen = ScreenAfter("Down Down Down Enter Down Enter");
  EXPECT_EQ(configRecord.dataBits, 0);
  EXPECT_TRUE(SameScreen(chosen, ScreenAfter("Down Down Down")));

  std::string closed = ScreenAfter("Down Down Down Enter Down Enter Right");
  PowerUp();
  configRecord.dataBits = 0;
  DrawMainScreen();
  ASSERT_EQ(RunMenusWith("Down Down Down Right"), 124);
  EXPECT_TRUE(SameScreen(closed, Screen()));
  EXPECT_FALSE(SameScreen(closed, ScreenAfter("Down Down Down Right")));
}

TEST_F(MenusTest, ClosingTheColourMenuRedrawsNoPanel) {
  std::string unchanged = ScreenAfter("Right", 3);
  // The record changes behind the panels: only a redraw would show it.
  PowerUp();
  DrawMainScreen();
  configRecord.speed = 1;
  std::strcpy(configRecord.downloadDir, "D:\\IN");
  configRecord.keyboardLayout = 0;
  ASSERT_EQ(RunMenusWith("Right", 3), 124);
  EXPECT_TRUE(SameScreen(Screen(), unchanged));
}

TEST_F(MenusTest, ListValuesOutsideTheirListsShowBlank) {
  auto panelsWith = [this](int16_t port, int16_t remoteCode) {
    PowerUp();
    configRecord.port = port;
    configRecord.remoteCode = remoteCode;
    DrawMainScreen();
    return Screen();
  };
  std::string blank = panelsWith(-1, -1);
  // Just past the end, or far off: the slot read would belong to another table.
  EXPECT_TRUE(SameScreen(panelsWith(4, 8), blank));
  EXPECT_TRUE(SameScreen(panelsWith(32767, -32768), blank));
  EXPECT_FALSE(SameScreen(panelsWith(0, 0), blank));
}

TEST_F(MenusTest, AltXLeavesFromEveryMenuWithStatus255) {
  for (int16_t menu = 0; menu < 4; ++menu) {
    PowerUp();
    DrawMainScreen();
    EXPECT_EQ(RunMenusWith("Down Alt-X", menu), 255) << "menu " << menu;
  }
}

TEST_F(MenusTest, NoMemoryForTheTitleBarEndsTheProgram) {
  DrawMainScreen();
  for (uint16_t paragraphs = 0x8000; paragraphs != 0;)
    if (DosAllocate(paragraphs) == 0) paragraphs /= 2;
  EXPECT_EQ(RunMenusWith("Down"), 255);
}

// ---- What the keys a user waits for cost --------------------------------------------

// The video bytes that the main screen's first draw and each Right write, against the
// bytes they change, with setup's own fonts on the VGA: redrawing no more than changes
// is what answers them within a timer tick on a slow PC. The counts, not the time.
class DrawCostTest : public test::MainScreenTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(test::HostProgram("ODAMI.FNT"))) GTEST_SKIP() << "ODAMI.FNT is not built";
    MainScreenTest::SetUp();
  }
  // The screen and the video bytes written from the mode set on, after `keys` from
  // `menu` (its pull-down open, as when its first key is awaited).
  std::pair<std::string, uint64_t> After(const std::string& keys, int16_t menu) {
    PowerUp();
    EXPECT_EQ(test::LoadProviderFonts(test::Bin("ODAMI.FNT"), "HSEG00"), 0);
    uint64_t before = pc::Machine().counters.writes[static_cast<int>(pc::Region::Planar)];
    DrawMainScreen();
    EXPECT_EQ(RunMenusWith(keys, menu), 124) << keys;
    return {Screen(), pc::Machine().counters.writes[static_cast<int>(pc::Region::Planar)] - before};
  }
  static uint64_t Changed(const std::string& a, const std::string& b) {
    uint64_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
};

TEST_F(DrawCostTest, TheFirstDrawWritesAtMostThreeTimesTheBytesItChanges) {
  auto [screen, writes] = After("", 0);
  uint64_t changed = Changed(screen, std::string(screen.size(), '\0'));  // the mode set cleared it
  EXPECT_GT(changed, 4'000u);
  EXPECT_LE(writes, 3 * changed);
}

TEST_F(DrawCostTest, RightWritesAtMostTwiceTheBytesItChanges) {
  for (int16_t menu = 0; menu < 4; ++menu) {
    auto [open, opening] = After("", menu);
    auto [next, withRight] = After("Right", menu);
    uint64_t changed = Changed(open, next), writes = withRight - opening;
    EXPECT_GT(changed, 2'000u) << "from menu " << menu;
    EXPECT_LE(writes, 2 * changed) << "from menu " << menu;
  }
}

// A box's labels are drawn on its background, where DrawLabelColumn leaves the cells
// of nothing but background alone, so no label may reach the box's frame: a
// pull-down's start a column inside its box (15 columns at the narrowest), a list's
// within ChooseFromList's room.
TEST(LabelsTest, EveryLabelStandsClearOfItsBoxsFrame) {
  for (int16_t menu = 0; menu < 4; ++menu)
    for (int16_t i = 0; i < MenuItemCounts[menu]; ++i) {
      EXPECT_LE(std::strlen(MenuLabelSlots[menu] + LabelSlotSize * i), 15u - 2) << "menu " << menu << " item " << i;
      const MenuItem& item = MenuItems[menu][i];
      if (item.editor != Editor::List) continue;
      for (int16_t entry = 0; entry < item.size; ++entry)
        EXPECT_LE(std::strlen(item.text + LabelSlotSize * entry), ListLabelRoom)
            << "menu " << menu << " item " << i << " entry " << entry;
    }
}

}  // namespace
