// The settings file through the scratch files: which file a start reads when O.CNF is
// missing, what a save leaves in the directory for every kind of file that may hold
// the names it uses, and why a save that fails failed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/front_panel.h"
#include "platform/host/machine.h"
#include "platform/pc.h"
#include "setup/core/config_record.h"
#include "tests/support/settings_files.h"
#include "tests/support/test_support.h"

namespace {

ConfigRecord Numbered(uint8_t n) {
  ConfigRecord r{};
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + n);
  return r;
}

const ConfigRecord Old = Numbered(1), Scratch = Numbered(2), Saved = Numbered(3);

using test::Files;
using test::ListFiles;
using test::MakeFiles;
using test::ReadOnlyMark;
using test::SettingsFileBytes;
constexpr const char* Dir = test::DirectoryMark;
const std::string UsersFile = "the user's own notes";

std::string Show(const Files& files) {
  std::string s;
  for (const auto& [name, content] : files) {
    std::string what = content == Dir                        ? "a directory"
                       : content == SettingsFileBytes(Old)     ? "Old"
                       : content == SettingsFileBytes(Scratch) ? "Scratch"
                       : content == SettingsFileBytes(Saved)   ? "Saved"
                                                               : std::to_string(content.size()) + " bytes";
    s += name + " (" + what + ") ";
  }
  return s;
}

// Files made `seconds` ago, or ahead for a negative count (two files of one DOS time
// step tie).
void Age(const std::vector<std::pair<std::string, int>>& ages) {
  for (const auto& [name, seconds] : ages)
    std::filesystem::last_write_time(name, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

class SettingsFileTest : public test::MachineTest {
 protected:
  // As setup saves: the start reads the settings, then `record` is saved to `name`.
  static SaveResult Save(const ConfigRecord& record = Saved, const char* name = ConfigFile) {
    LoadDefaults();
    configRecord = record;
    char keptIn[ScratchNameSize];
    return SaveConfigFile(name, IsConfigFileName(name), keptIn);
  }
  test::ScratchDir dir;
};

// ---- which file a start reads -------------------------------------------------------

struct StartCase {
  const char* what;
  Files files;
  const ConfigRecord* loaded;  // nullptr: the defaults
  std::vector<std::pair<std::string, int>> ages = {};  // seconds, where it matters
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

Files UsersFilesUpTo(int last) {
  Files files;
  for (uint16_t i = 0; i <= last; ++i) {
    char name[ScratchNameSize];
    ScratchName(ConfigFile, true, i, name);
    files[name] = UsersFile;
  }
  return files;
}

const StartCase StartCases[] = {
    {"O.CNF wins over a scratch file",
     {{"O.CNF", SettingsFileBytes(Old)}, {"O.$$$", SettingsFileBytes(Scratch)}}, &Old},
    {"without O.CNF, the scratch file of a failed rename", {{"O.$$$", SettingsFileBytes(Scratch)}}, &Scratch},
    {"a scratch file one byte short is the user's", {{"O.$$$", SettingsFileBytes(Scratch).substr(1)}}, nullptr},
    {"a scratch file one byte long is the user's", {{"O.$$$", SettingsFileBytes(Scratch) + "x"}}, nullptr},
    {"a scratch file without the end mark is the user's",
     {{"O.$$$", SettingsFileBytes(Scratch).replace(ConfigHeaderSize, 1, "\x1B")}}, nullptr},
    {"past the user's O.$$$ to O.$01", {{"O.$$$", UsersFile}, {"O.$01", SettingsFileBytes(Scratch)}}, &Scratch},
    {"past a directory O.$$$ to O.$01", {{"O.$$$", Dir}, {"O.$01", SettingsFileBytes(Scratch)}}, &Scratch},
    {"past a free name", {{"O.$$$", UsersFile}, {"O.$02", SettingsFileBytes(Scratch)}}, &Scratch},
    {"a name matched without regard to case", {{"o.$$$", SettingsFileBytes(Scratch)}}, &Scratch},
    {"the latest of two", {{"O.$$$", SettingsFileBytes(Saved)}, {"O.$07", SettingsFileBytes(Scratch)}}, &Saved,
     {{"O.$$$", 10}, {"O.$07", 60}}},
    {"a tie to the higher number", {{"O.$03", SettingsFileBytes(Saved)}, {"O.$12", SettingsFileBytes(Scratch)}},
     &Scratch, {{"O.$03", 100}, {"O.$12", 100}}},
    {"not another file's scratch name", {{"O.CNF.$$$", SettingsFileBytes(Scratch)}}, nullptr},
};

class StartTest : public SettingsFileTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, ReadsTheFileThatHoldsTheSettings) {
  const StartCase& c = GetParam();
  configRecord = ConfigRecord{};
  LoadDefaults();
  ConfigRecord defaults = configRecord;
  MakeFiles(c.files);
  Age(c.ages);
  configRecord = ConfigRecord{};
  LoadDefaults();
  const ConfigRecord& expected = c.loaded != nullptr ? *c.loaded : defaults;
  EXPECT_EQ(std::memcmp(&configRecord, &expected, sizeof expected), 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Scratch, StartTest, ::testing::ValuesIn(StartCases));

TEST_F(SettingsFileTest, AllHundredScratchNamesOfTheUsersAreLookedAt) {
  Files files = UsersFilesUpTo(ScratchNames - 1);
  files.erase("O.$99");
  files["O.$99"] = SettingsFileBytes(Scratch);
  MakeFiles(files);
  LoadDefaults();
  EXPECT_EQ(std::memcmp(&configRecord, &Scratch, sizeof Scratch), 0);
}

// ---- what a save leaves ---------------------------------------------------------------

struct SaveCase {
  const char* what;
  Files before;
  SaveResult outcome;
  Files after;  // for NotSaved: the same as before
  SaveFailure why = SaveFailure::None;
  const char* file = ConfigFile;
};
void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.what; }

const std::string OldFile = SettingsFileBytes(Old), ScratchFile = SettingsFileBytes(Scratch),
                  SavedFile = SettingsFileBytes(Saved);

const SaveCase SaveCases[] = {
    {"a first save", {}, SaveResult::Saved, {{"O.CNF", SavedFile}}},
    {"over the old file", {{"O.CNF", OldFile}}, SaveResult::Saved, {{"O.CNF", SavedFile}}},
    {"beside the user's O.$$$", {{"O.CNF", OldFile}, {"O.$$$", UsersFile}}, SaveResult::Saved,
     {{"O.CNF", SavedFile}, {"O.$$$", UsersFile}}},
    {"beside a directory O.$$$", {{"O.CNF", OldFile}, {"O.$$$", Dir}}, SaveResult::Saved,
     {{"O.CNF", SavedFile}, {"O.$$$", Dir}}},
    // Another save's file, or one that a save cut by the power left: never taken over.
    {"beside a scratch file it did not make", {{"O.CNF", OldFile}, {"O.$$$", ScratchFile}}, SaveResult::Saved,
     {{"O.CNF", SavedFile}, {"O.$$$", ScratchFile}}},
    {"beside a read-only scratch file", {{"O.CNF", OldFile}, {"O.$$$", ScratchFile + ReadOnlyMark}},
     SaveResult::Saved, {{"O.CNF", SavedFile}, {"O.$$$", ScratchFile + ReadOnlyMark}}},
    {"from the settings kept in O.$$$", {{"O.$$$", ScratchFile}}, SaveResult::Saved, {{"O.CNF", SavedFile}}},
    {"from the settings kept in O.$01", {{"O.$$$", UsersFile}, {"O.$01", ScratchFile}}, SaveResult::Saved,
     {{"O.CNF", SavedFile}, {"O.$$$", UsersFile}}},
    {"from O.$$$ beside the user's O.$01", {{"O.$$$", ScratchFile}, {"O.$01", UsersFile}}, SaveResult::Saved,
     {{"O.CNF", SavedFile}, {"O.$01", UsersFile}}},
    {"from O.$40, the two recovery files read", {{"O.$$$", OldFile}, {"O.$40", ScratchFile}}, SaveResult::Saved,
     {{"O.CNF", SavedFile}}},
    {"over a lower-case o.cnf", {{"o.cnf", OldFile}}, SaveResult::Saved, {{"O.CNF", SavedFile}}},
    {"another file, with scratch names of its own", {{"O.$$$", ScratchFile}, {"office.cnf.$$$", UsersFile}},
     SaveResult::Saved, {{"O.$$$", ScratchFile}, {"office.cnf", SavedFile}, {"office.cnf.$$$", UsersFile}},
     SaveFailure::None, "office.cnf"},
    {"not over a read-only O.CNF", {{"O.CNF", OldFile + ReadOnlyMark}}, SaveResult::NotSaved, {},
     SaveFailure::ReadOnly},
    {"not over a directory O.CNF", {{"O.CNF", Dir}}, SaveResult::NotSaved, {}, SaveFailure::NotAFile},
};

class SaveTest : public SettingsFileTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, NeverWritesOverAFileThatIsNotOurs) {
  const SaveCase& c = GetParam();
  MakeFiles(c.before);
  // Made before the save, as a user's files and earlier saves' are.
  for (const auto& [name, content] : c.before) Age({{name, 10}});
  EXPECT_EQ(static_cast<int>(Save(Saved, c.file)), static_cast<int>(c.outcome)) << c.what;
  EXPECT_EQ(static_cast<int>(saveFailure), static_cast<int>(c.why)) << c.what;
  Files expected = c.outcome == SaveResult::NotSaved ? c.before : c.after;
  EXPECT_EQ(ListFiles(), expected) << c.what << ": " << Show(ListFiles());
}

INSTANTIATE_TEST_SUITE_P(Scratch, SaveTest, ::testing::ValuesIn(SaveCases));

TEST_F(SettingsFileTest, ASaveRemovesOnlyTheRecoveryFilesTheStartRead) {
  MakeFiles({{"O.$$$", OldFile}, {"O.$02", OldFile}});
  Age({{"O.$$$", 60}, {"O.$02", 60}});
  LoadDefaults();
  // Made after the start, as another save's would be: newer than the files it read.
  // O.$02 is another file now under a name the start read.
  MakeFiles({{"O.$05", ScratchFile}, {"O.$02", ScratchFile}});
  Age({{"O.$02", 30}, {"O.$05", -10}});
  configRecord = Saved;
  char keptIn[ScratchNameSize];
  EXPECT_EQ(static_cast<int>(SaveConfigFile(ConfigFile, true, keptIn)), static_cast<int>(SaveResult::NotSaved))
      << "O.$05 is newer than the save's own O.$01, so O.CNF may not go: a start would read O.$05";
  EXPECT_EQ(static_cast<int>(saveFailure), static_cast<int>(SaveFailure::NewerScratch));
  Age({{"O.$05", 20}});
  EXPECT_EQ(static_cast<int>(SaveConfigFile(ConfigFile, true, keptIn)), static_cast<int>(SaveResult::Saved));
  EXPECT_EQ(ListFiles(), Files({{"O.CNF", SavedFile}, {"O.$02", ScratchFile}, {"O.$05", ScratchFile}}))
      << Show(ListFiles());
}

TEST_F(SettingsFileTest, WhenEveryScratchNameIsTheUsersNothingIsWritten) {
  Files files = UsersFilesUpTo(ScratchNames - 1);
  files["O.CNF"] = OldFile;
  MakeFiles(files);
  EXPECT_EQ(static_cast<int>(Save()), static_cast<int>(SaveResult::NotSaved));
  EXPECT_EQ(static_cast<int>(saveFailure), static_cast<int>(SaveFailure::NoScratchName));
  EXPECT_EQ(ListFiles(), files);
}

TEST_F(SettingsFileTest, AWriteProtectedDiskFailsTheSaveThroughTheCriticalError) {
  MakeFiles({{"O.CNF", OldFile}});
  // As setup holds the vector in graphics mode: the error fails the call, nothing asks.
  test::SetVector(CriticalErrorVector, CriticalErrorFailsHandler());
  pc::Panel().writeProtected = 1;
  EXPECT_EQ(static_cast<int>(Save()), static_cast<int>(SaveResult::NotSaved));
  pc::Panel().writeProtected = 0;
  EXPECT_EQ(static_cast<int>(saveFailure), static_cast<int>(SaveFailure::CallFailed));
  EXPECT_EQ(saveError, EROFS);
  EXPECT_EQ(ListFiles(), Files({{"O.CNF", OldFile}}));
}

// While it lives, a file may grow to `bytes`: a write beyond stops part-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  void (*handler_)(int);
  rlimit before_{};
};

// A write the disk stops part-way, and writes the disk reports done but keeps as zeros:
// either way the save fails, and the directory is as it was.
TEST_F(SettingsFileTest, AWriteCutShortOrLostLeavesTheDirectoryAsItWas) {
  for (bool lost : {false, true}) {
    MakeFiles({{"O.CNF", OldFile}});
    SaveResult result;
    if (lost) {
      pc::Panel().writesLost = 1;
      result = Save();
      pc::Panel().writesLost = 0;
    } else {
      FileSizeLimit limit(100);
      result = Save();
    }
    const char* what = lost ? "writes lost" : "a write cut short";
    EXPECT_EQ(static_cast<int>(result), static_cast<int>(SaveResult::NotSaved)) << what;
    EXPECT_EQ(static_cast<int>(saveFailure),
              static_cast<int>(lost ? SaveFailure::ReadBackBad : SaveFailure::CallFailed))
        << what;
    EXPECT_EQ(ListFiles(), Files({{"O.CNF", OldFile}})) << what << ": " << Show(ListFiles());
  }
}

}  // namespace
