// The text dialog with its line editor, the blinking cursor and the number spinner.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host_interrupts.h"
#include "platform/host/virtual_time.h"
#include "setup/ui/text_entry.h"
#include "tests/setup_ui/ui_fixture.h"

namespace {

using test::KeyNames;
using test::OnEachSurface;
using test::RunUntilKeysRunOut;
using test::Screen;
using test::Script;
using test::UiTest;

constexpr char Prompt[] = "Name ? ";

// The caller's buffer: `capacity` bytes holding `initial`, then marks behind it.
std::string Buffer(const std::string& initial, int capacity) {
  std::string b(static_cast<size_t>(capacity), '#');
  b.replace(0, initial.size() + 1, initial.c_str(), initial.size() + 1);
  return b;
}

struct EditCase {
  std::string initial;
  int capacity;
  KeyNames keys;
  std::string result;  // the text afterwards
};
const EditCase EditCases[] = {
    // The first key: a typed character replaces the selected text, others act on it.
    {"abc", 10, {"x", "Enter"}, "x"},
    {"abc", 10, {"End", "d", "Enter"}, "abcd"},
    {"abc", 10, {"Left", "d", "Enter"}, "abdc"},
    {"abc", 10, {"Enter"}, "abc"},
    {"abc", 10, {"Backspace", "Enter"}, "ab"},
    {"abc", 10, {"Tab", "F1", "Enter"}, "abc"},
    {"abc", 10, {"y", "z", "Esc"}, "abc"},
    // Ends of the line.
    {"abc", 10, {"Home", "Backspace", "Enter"}, "abc"},
    {"abc", 10, {"Del", "Enter"}, "abc"},
    {"abc", 10, {"Home", "Left", "x", "Enter"}, "xabc"},
    {"abc", 10, {"End", "Right", "x", "Enter"}, "abcx"},
    {"", 10, {"Backspace", "Del", "q", "Enter"}, "q"},
    // Ctrl+Y empties the line and puts the cursor at its start.
    {"abc", 10, {"Ctrl-Y", "z", "Enter"}, "z"},
    {"abc", 10, {"Ctrl-Y", "Right", "z", "Enter"}, "z"},
    // In the middle.
    {"abc", 10, {"Home", "Right", "x", "Enter"}, "axbc"},
    {"abc", 10, {"Left", "Backspace", "Enter"}, "ac"},
    {"abc", 10, {"Home", "Del", "Enter"}, "bc"},
    // Capacity counts the terminator.
    {"", 5, {"1", "2", "3", "4", "5", "Enter"}, "1234"},
    {"abcd", 5, {"End", "e", "Home", "f", "Enter"}, "abcd"},
    {"abcd", 5, {"Backspace", "e", "f", "Enter"}, "abce"},
    {"", 2, {"a", "b", "Enter"}, "a"},
};

using AskTextTest = OnEachSurface;

TEST_P(AskTextTest, EditsTheTextAndLeavesTheScreenAsItWas) {
  for (const EditCase& c : EditCases) {
    std::string keys;
    for (std::string_view k : c.keys) keys += std::string(k) + " ";
    SCOPED_TRACE("\"" + c.initial + "\", capacity " + std::to_string(c.capacity) + ", keys " + keys);
    Restart();
    Screen before = Now();
    std::string buffer = Buffer(c.initial, c.capacity);
    Script(c.keys);
    AskText(Prompt, buffer.data(), static_cast<int16_t>(c.capacity));
    // Only the text and its terminator are written; the bytes behind stay.
    std::string expected = Buffer(c.initial, c.capacity);
    expected.replace(0, c.result.size() + 1, c.result.c_str(), c.result.size() + 1);
    EXPECT_EQ(buffer, expected);
    test::ExpectScreen(Now(), before);
  }
}

// An edit redraws only the tail and the freed column; what stands on the screen must be
// what drawing the resulting line afresh gives.
TEST_P(AskTextTest, EditsInTheLineShowWhatAFreshDrawingShows) {
  struct Case {
    std::string initial;
    KeyNames keys;
    std::string shown;
  } cases[] = {
      {"abc", {"Home", "Right", "x"}, "axbc"}, {"abcd", {"Left", "Left", "Backspace"}, "acd"},
      {"abcd", {"Home", "Right", "Del"}, "acd"}, {"abc", {"Backspace"}, "ab"},
      {"abc", {"Ctrl-Y"}, ""},                 {"abc", {"q"}, "q"},
      {"abc", {"End", "Left", "Left", "Left", "Del", "Del", "Del"}, ""},
  };
  auto screenWhileOpen = [this](const std::string& text, const KeyNames& keys) {
    Restart();
    std::string buffer = Buffer(text, 20);
    Script(keys);
    RunUntilKeysRunOut([&] { AskText(Prompt, buffer.data(), 20); });
    return Now();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial + " -> " + c.shown);
    test::ExpectScreen(screenWhileOpen(c.initial, c.keys), screenWhileOpen(c.shown, {"End"}));
  }
}

INSTANTIATE_ON_EACH_SURFACE(AskTextTest);

TEST_F(UiTest, EditLineReportsEnterAsOneAndEscAsZero) {
  for (auto [key, result] : {std::pair<const char*, int16_t>{"Enter", 1}, {"Esc", 0}}) {
    char text[10] = "abc";
    Script(KeyNames{"End", "d", key});
    EXPECT_EQ(EditLine(48, 280, 10, 3, 3, text), result) << key;
    EXPECT_STREQ(text, result == 1 ? "abcd" : "abc");
  }
}

TEST_F(UiTest, WithoutASelectionTheFirstKeyTypesAtTheCursor) {
  char text[10] = "abc";
  Script(KeyNames{"x", "Enter"});
  EditLine(48, 280, 10, 1, 0, text);
  EXPECT_STREQ(text, "axbc");
}

TEST_F(UiTest, ATextLongerThanTheCapacityIsEditedUpToIt) {
  // As a file may hold it: kept whole when Enter comes without an edit.
  for (auto [keys, after] : {std::pair{KeyNames{"End", "Enter"}, "abcdefghij"},
                             std::pair{KeyNames{"End", "Backspace", "Enter"}, "abc"}}) {
    char text[12] = "abcdefghij";
    Script(keys);
    AskText(Prompt, text, 5);
    EXPECT_STREQ(text, after);
  }
}

// ---- The blinking cursor ----------------------------------------------------------

// A timer tick handler that notes, at every tick, whether the cursor cell shows inverted,
// and presses Enter at a chosen tick.
struct TickWatch {
  static inline int keyAtTick, ticks;
  static inline std::string phases;  // 'I' inverted, '-' as drawn, one a tick
  static inline uint32_t cellAddress;
  static inline uint8_t cellBefore;
  static inline uint64_t keyCycle;
  static void OnTick() {
    ++ticks;
    phases += pc::Machine().memory[cellAddress] != cellBefore ? 'I' : '-';
    if (ticks == keyAtTick) {
      pc::PushKey(0x1C0D);
      keyCycle = pc::VirtualCycles();
    }
  }
};

TEST_F(UiTest, TheCursorBlinksInTwoTickPhasesAndAKeyLeavesTheCellAsItWas) {
  constexpr int16_t x = 72, y = 280;
  for (int at = 1; at <= 9; ++at) {
    SCOPED_TRACE(testing::Message() << "key at tick " << at);
    Restart();
    TickWatch::keyAtTick = at;
    TickWatch::ticks = 0;
    TickWatch::phases.clear();
    TickWatch::cellAddress = test::ByteAddress(surface_, x >> 3, y);
    TickWatch::cellBefore = pc::Machine().memory[TickWatch::cellAddress];
    test::SetVector(pc::TimerTickVector, pc::RegisterHandler(TickWatch::OnTick));

    Screen before = Now();
    EXPECT_EQ(WaitKeyBlinking(x, y), Key::Enter);
    EXPECT_LT(pc::VirtualCycles() - TickWatch::keyCycle, 1000u) << "the key ends the wait at once";
    test::ExpectScreen(Now(), before);
    EXPECT_EQ(TickWatch::phases, std::string("II--II--I").substr(0, static_cast<size_t>(at)));
  }
}

// ---- The spinner -----------------------------------------------------------------

struct SpinCase {
  int16_t value, kind;
  KeyNames keys;
  int16_t result;
};
const SpinCase SpinCases[] = {
    {3, 1, {"+", "Enter"}, 3},        {0, 1, {"-", "Enter"}, 0},
    {2, 1, {"+", "+", "Enter"}, 3},   {1, 1, {"-", "+", "+", "Esc"}, 2},
    {30, 0, {"+", "+", "Enter"}, 31}, {1, 0, {"-", "-", "Enter"}, 0},
    {5, 0, {"+", "+", "Esc"}, 7},     {5, 2, {"+", "Esc"}, 6},
    {5, 0, {"x", "=", "_", "F1", "Up", "Enter"}, 5},
    {40, 0, {"Enter"}, 31},           {-3, 1, {"Enter"}, 0},
};

using SpinNumberTest = OnEachSurface;

TEST_P(SpinNumberTest, StaysWithinItsRangeAndEndsWithTheValueShown) {
  for (const SpinCase& c : SpinCases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << ", kind " << c.kind << ", " << c.keys.size() << " keys");
    Restart();
    Screen before = Now();
    Script(c.keys);
    EXPECT_EQ(SpinNumber(c.value, c.kind), c.result);
    test::ExpectScreen(Now(), before);
  }
}

TEST_P(SpinNumberTest, TheDisplayFollowsTheValueAndStopsAtTheEnds) {
  auto shown = [this](int16_t value, int16_t kind, const KeyNames& keys) {
    Restart();
    Script(keys);
    RunUntilKeysRunOut([&] { SpinNumber(value, kind); });
    return Now();
  };
  test::ExpectScreen(shown(30, 0, {"+", "+"}), shown(31, 0, {}));
  test::ExpectScreen(shown(1, 0, {"-", "-"}), shown(0, 0, {}));
  test::ExpectScreen(shown(3, 1, {"+"}), shown(3, 1, {}));
  test::ExpectScreen(shown(2, 1, {"-", "x"}), shown(1, 1, {}));
  EXPECT_FALSE(shown(30, 0, {}) == shown(31, 0, {}));
  EXPECT_FALSE(shown(30, 0, {}) == shown(30, 1, {})) << "the delay and the rate read differently";
}

INSTANTIATE_ON_EACH_SURFACE(SpinNumberTest);

}  // namespace
