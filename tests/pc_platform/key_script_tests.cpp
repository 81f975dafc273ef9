// Key scripts: the tokens, their key words, and the pictures taken at their points.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/front_panel.h"
#include "platform/host/key_script.h"
#include "platform/host/machine.h"
#include "platform/host/snapshots.h"
#include "platform/pc.h"
#include "tests/support/test_support.h"

namespace {

using pc::ScriptStepKind;

std::vector<uint16_t> Keys(const std::vector<pc::KeyScriptStep>& steps) {
  std::vector<uint16_t> words;
  for (const auto& s : steps) words.push_back(s.kind == ScriptStepKind::Key ? s.keyWord : 0xFFFF);
  return words;
}

TEST(KeyScript, GivesKeysTypedTextAndPictures) {
  struct Case {
    const char* script;
    std::vector<uint16_t> words;  // 0xFFFF for a picture
  } cases[] = {
      {"Enter Esc", {0x1C0D, 0x011B}},
      {"  Alt-X\tCtrl-Y\nF10  ", {0x2D00, 0x1519, 0x4400}},
      {"\"70 0\"", {0x0837, 0x0B30, 0x3920, 0x0B30}},
      {"\"a\\\"b\\\\\"", {0x1E61, 0x2822, 0x3062, 0x2B5C}},
      {"\"\" Tab", {0x0F09}},
      {"Up shot:a.png Down dump:v.bin", {0x4800, 0xFFFF, 0x5000, 0xFFFF}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto steps = pc::ParseKeyScript(c.script, &error);
    ASSERT_TRUE(steps.has_value()) << c.script << ": " << error;
    EXPECT_EQ(Keys(*steps), c.words) << c.script;
  }
  std::string error;
  auto steps = pc::ParseKeyScript("shot:out/a.png dump:v.bin", &error);
  ASSERT_TRUE(steps);
  EXPECT_EQ((*steps)[0].kind, ScriptStepKind::Screenshot);
  EXPECT_EQ((*steps)[0].path, "out/a.png");
  EXPECT_EQ((*steps)[1].kind, ScriptStepKind::VideoDump);
}

TEST(KeyScript, AnUnknownTokenIsAnErrorThatNamesIt) {
  struct Case {
    const char* script;
    const char* named;
  } cases[] = {
      {"Enter enter", "enter"},   {"F11", "F11"},          {"Alt-x", "Alt-x"}, {"shot:", "shot:"},
      {"\"abc", "\"abc"},         {"\"a\\n\"", "\"a\\n\""}, {"\"ab\"cd", "\"ab\"c"}, {"Shift-A", "Shift-A"},
      {"\"\xC3\xA9\"", "\"\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(pc::ParseKeyScript(c.script, &error).has_value()) << c.script;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.script << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

using KeyScriptTest = test::MachineTest;

TEST_F(KeyScriptTest, PicturesAreTakenWhenTheProgramNextAsksForAKey) {
  test::ScratchDir dir;
  std::string error;
  auto steps = pc::ParseKeyScript("\"a\" shot:one.png \"b\" dump:two.bin", &error);
  ASSERT_TRUE(steps && pc::QueueScript(*steps, &error)) << error;
  pc::SetEndOfRunSnapshots((dir.path() / "end.png").string(), "");
  EXPECT_EQ(BiosReadKey(), 0x1E61);
  EXPECT_FALSE(std::filesystem::exists("one.png")) << "not before the program asks again";
  uint16_t word = 0;
  EXPECT_TRUE(BiosKeyAvailable(&word));
  EXPECT_EQ(word, 0x3062);
  EXPECT_TRUE(std::filesystem::exists("one.png"));
  EXPECT_EQ(BiosReadKey(), 0x3062);
  EXPECT_FALSE(std::filesystem::exists("two.bin"));
  try {
    DosKeyWaiting();
    ADD_FAILURE() << "the used-up script ends the program";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.status, 124);
  }
  EXPECT_EQ(std::filesystem::file_size("two.bin"), pc::VideoDumpSize);
  EXPECT_TRUE(std::filesystem::exists("end.png")) << "the pending screenshot, at the end";
  EXPECT_EQ(pc::Panel().runEnd, static_cast<uint8_t>(pc::RunEnd::ScriptUsedUp));
  EXPECT_FALSE(pc::Panel().snapshotFailed);
}

TEST_F(KeyScriptTest, APictureThatCannotBeWrittenIsReportedAndMarked) {
  std::string error;
  auto steps = pc::ParseKeyScript("shot:/nonexistent-dir/a.png Enter", &error);
  ASSERT_TRUE(steps && pc::QueueScript(*steps, &error));
  testing::internal::CaptureStderr();
  EXPECT_EQ(BiosReadKey(), 0x1C0D);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("/nonexistent-dir/a.png"), std::string::npos) << said;
  EXPECT_TRUE(pc::Panel().snapshotFailed);
}

}  // namespace
