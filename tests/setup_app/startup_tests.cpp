// The real setup program under pcrun: parent and standalone mode, the font messages,
// and what each way out leaves in O.CNF.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/app/setup_main.h"
#include "setup/core/config_record.h"
#include "tests/support/settings_files.h"
#include "tests/support/test_support.h"

namespace {

const std::string FileMissing = "\n\tFatal Error H1734 :  <O  DA  MI> Font read file not found..!\n";
const std::string FontNotFound = "\a\n\t\tFatal Error H1734 : Font not found..!";

class StartupTest : public ::testing::Test {
 protected:
  // setup under pcrun with `keys`, setup's `args` and pcrun's own `options`.
  test::PcrunResult Setup(const std::string& keys, const std::vector<std::string>& args = {},
                          const std::vector<std::string>& options = {}) {
    std::vector<std::string> all = options;
    all.insert(all.end(), {"--keys", keys, "--", test::Bin("setup")});
    all.insert(all.end(), args.begin(), args.end());
    return test::Pcrun(all);
  }
  void InstallFonts() { dir.InstallProgram("ODAMI.FNT", "ODAMI.FNT"); }
  test::ScratchDir dir;
};

TEST_F(StartupTest, StandaloneWithoutTheFontProgramPrintsBothMessages) {
  const std::vector<std::vector<std::string>> standalone = {
      {}, {"A000:0000", "B000:0000", "C000:0000"}, {"A000:0000", "B000:0000", "C000:0000", "h1700"},
      {"A000:0000", "B000:0000", "C000:0000", "H17000"}};
  for (const auto& args : standalone) {
    test::PcrunResult r = Setup("Enter", args);
    EXPECT_EQ(r.status, 255) << args.size() << " arguments";
    EXPECT_EQ(r.out, FileMissing + FontNotFound) << args.size() << " arguments";
  }
}

// The trailer the build ends ODAMI.FNT with: ProviderMarker, then the file's length.
std::string WithTrailer(const std::string& program) {
  uint32_t length = static_cast<uint32_t>(program.size() + ProviderTrailerSize);
  std::string trailer = ProviderMarker;
  for (int i = 0; i < 4; ++i) trailer += static_cast<char>(length >> (8 * i) & 0xFF);
  return program + trailer;
}

TEST_F(StartupTest, AFontProgramThatFailsGivesOnlyTheSecondMessage) {
  // A real program with the trailer that fails: run_child cannot start the program its
  // first argument names (a block's address), says "after" and exits with 254. Its
  // "after" shows that setup ran it, which a file refused before it runs would not.
  dir.Write("ODAMI.FNT", WithTrailer(test::ReadFile(test::HostProgram("run_child"))));
  std::filesystem::permissions(dir.path() / "ODAMI.FNT", std::filesystem::perms::owner_all);
  test::PcrunResult r = Setup("Enter");
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "after\n" + FontNotFound);
}

// A font program that is not the build's whole ODAMI.FNT is never run: it would run as
// code. Each gives only the second message and 255, the adapter menu never shown.
TEST_F(StartupTest, AFontProgramThatIsNotWholeIsNeverRun) {
  const std::string program = test::ReadFile(test::HostProgram("ODAMI.FNT"));
  std::string noise(4096, 0);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 2654435761u >> 13);
  const std::pair<const char*, std::string> damaged[] = {
      {"one byte short", program.substr(0, program.size() - 1)},
      {"100 bytes short", program.substr(0, program.size() - 100)},
      {"half", program.substr(0, program.size() / 2)},
      {"the first 1,000 bytes", program.substr(0, 1000)},
      {"a byte more", program + "x"},
      // The trailer in its place at the end, but not the length it gives.
      {"twice over", program + program},
      {"without its first 1,000 bytes", program.substr(1000)},
      {"another program", test::ReadFile(test::HostProgram("iconpack"))},
      {"a text file", "ODAMI.FNT: the font file of the terminal\r\n"},
      {"random bytes", noise},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : damaged) {
    dir.Write("ODAMI.FNT", bytes);
    std::filesystem::permissions(dir.path() / "ODAMI.FNT", std::filesystem::perms::owner_all);
    test::PcrunResult r = Setup("Enter");
    EXPECT_EQ(r.status, 255) << what;
    EXPECT_EQ(r.out, FontNotFound) << what;
  }
  // The build's own, copied whole, runs.
  InstallFonts();
  test::PcrunResult whole = Setup("Enter Alt-X");
  EXPECT_EQ(whole.status, 255);
  EXPECT_EQ(whole.out, "");
}

TEST_F(StartupTest, ParentModeTakesTheParentsBlocksAndNeverRunsTheFontProgram) {
  // No ODAMI.FNT here: reaching the adapter menu (the script ends there) proves it
  // was not needed.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"7000:0000", "7400:0000", "7600:0000", "H1700"},
           {"7a00:0", "7b00:0", "7c00:0", "H1700", "ignored"}}) {
    test::PcrunResult r = Setup("", args);
    EXPECT_EQ(r.status, 124) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
  }
  test::PcrunResult bad = Setup("", {"7000:0000", "nonsense", "7600:0000", "H1700"});
  EXPECT_EQ(bad.status, 255);
  EXPECT_EQ(bad.out, FontNotFound);
}

using test::SettingsFileBytes;

ConfigRecord Distinctive() {
  ConfigRecord r;
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + 3);
  r.adapter = 7;
  r.reserved = -4321;
  for (char* text : {r.modemInit, r.hanjaFontName, r.printerInit, r.downloadDir, r.userProtocol,
                     r.sendCommand, r.receiveCommand})
    text[0] = 'x', text[1] = 0;
  r.fileExtension[0] = 0;
  return r;
}

// In the file menu, End is " 하지    말기" and the item above it " 저장    하기".
constexpr const char* SaveKeys = "Enter Right End Up Enter";

TEST_F(StartupTest, SavingKeepsEveryByteItDoesNotEditAndRecordsTheAdapter) {
  InstallFonts();
  ConfigRecord stored = Distinctive();
  dir.Write("O.CNF", SettingsFileBytes(stored));
  test::PcrunResult r = Setup(SaveKeys);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  ConfigRecord expected = stored;
  expected.adapter = 1;  // the first entry of the adapter menu
  EXPECT_EQ(dir.Read("O.CNF"), SettingsFileBytes(expected));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "O.$$$"));
}

TEST_F(StartupTest, LeavingWithoutSavingLeavesTheFileAsItWas) {
  InstallFonts();
  std::string original = SettingsFileBytes(Distinctive());
  for (const char* keys : {"Enter Alt-X", "Enter Right End Enter", "Enter Right Right Alt-X"}) {
    dir.Write("O.CNF", original);
    test::PcrunResult r = Setup(keys);
    EXPECT_EQ(r.status, 255) << keys;
    EXPECT_EQ(dir.Read("O.CNF"), original) << keys;
  }
}

TEST_F(StartupTest, AFailedSaveLosesNothingAndSaysSo) {
  std::string original = SettingsFileBytes(Distinctive());
  // (what, how the disk is made, pcrun's options): each save fails with the message,
  // O.CNF as it was, no scratch file left and nothing asked over the screen.
  struct Case {
    const char* what;
    void (*prepare)(const std::string& original);
    std::vector<std::string> options;
  } cases[] = {
      {"a directory where the file should go",
       [](const std::string&) { std::filesystem::create_directory("O.CNF"); }, {}},
      {"a read-only O.CNF",
       [](const std::string& o) {
         std::ofstream("O.CNF", std::ios::binary) << o;
         std::filesystem::permissions("O.CNF", std::filesystem::perms::owner_read);
       },
       {}},
      {"a write-protected disk", [](const std::string& o) { std::ofstream("O.CNF", std::ios::binary) << o; },
       {"--write-protect"}},
  };
  for (const Case& c : cases) {
    test::ScratchDir here;
    here.InstallProgram("ODAMI.FNT", "ODAMI.FNT");
    c.prepare(original);
    test::PcrunResult r = Setup(SaveKeys, {}, c.options);
    EXPECT_EQ(r.status, 255) << c.what;
    EXPECT_EQ(r.out, "\a\n\tError H1735 : <O  DA  MI> Configuration not saved, O.CNF unchanged..!\n") << c.what;
    if (!std::filesystem::is_directory("O.CNF")) {
      EXPECT_EQ(here.Read("O.CNF"), original) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists("O.$$$")) << c.what;
  }
}

TEST_F(StartupTest, ABreakNeitherEndsSetupNorShowsOverItOrAfterIt) {
  InstallFonts();
  // Left to DOS, the break would be seen at setup's next DOS call: "^C" over the
  // screen, and DOS's own handler ending setup in graphics mode.
  struct Case {
    const char* what;
    const char* typedAhead;  // waits in the buffer through the main screen's first draw
    const char* keys;
  } cases[] = {
      {"Ctrl-C typed ahead", "Enter Ctrl-C", "Right End Up Enter"},
      // The text editor flushes the keyboard through DOS, a console call.
      {"Ctrl-Break before a text editor", "Enter", "Ctrl-Break Down Down Down Down Down Down Enter Esc Right End Up Enter"},
      // The adapter menu is in text mode, but what DOS learnt there it tells later.
      {"Ctrl-Break at the adapter menu", "", "Ctrl-Break Enter Down Down Down Down Down Down Enter Esc Right End Up Enter"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.path() / "O.CNF");
    std::vector<std::string> options;
    if (*c.typedAhead != 0) options = {"--type-ahead", c.typedAhead};
    test::PcrunResult r = Setup(c.keys, {}, options);
    EXPECT_EQ(r.status, 0) << c.what << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(dir.Read("O.CNF").size(), ConfigFileSize) << c.what;
  }
}

TEST_F(StartupTest, ASaveGoesPastAScratchNameThatIsNotOurs) {
  InstallFonts();
  std::filesystem::create_directory(dir.path() / "O.$$$");
  dir.Write("O.$01", "the user's own notes");
  test::PcrunResult r = Setup(SaveKeys);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dir.Read("O.$01"), "the user's own notes");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "O.$$$"));
  EXPECT_EQ(dir.Read("O.CNF").size(), ConfigFileSize);
}

TEST_F(StartupTest, ASaveThroughALinkReplacesTheFileItPointsTo) {
  InstallFonts();
  std::filesystem::create_directory(dir.path() / "shared");
  ConfigRecord stored = Distinctive();
  dir.Write("shared/settings.cnf", SettingsFileBytes(stored));
  std::filesystem::create_symlink("shared/settings.cnf", dir.path() / "O.CNF");
  test::PcrunResult r = Setup(SaveKeys);
  EXPECT_EQ(r.status, 0) << r.out;
  stored.adapter = 1;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "O.CNF"));
  EXPECT_EQ(dir.Read("shared/settings.cnf"), SettingsFileBytes(stored));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shared" / "O.$$$"));
}

TEST_F(StartupTest, ASaveWhileAnotherProgramSavesWaitsThenSaysSo) {
  InstallFonts();
  std::string original = SettingsFileBytes(Distinctive());
  dir.Write("O.CNF", original);
  // Held all along: the start reads the file after its wait, the save gives up after its own.
  int held = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  test::PcrunResult r = Setup(SaveKeys);
  close(held);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "\a\n\tError H1737 : <O  DA  MI> Configuration not saved, O.CNF is in use..!\n");
  EXPECT_EQ(dir.Read("O.CNF"), original);
}

}  // namespace
