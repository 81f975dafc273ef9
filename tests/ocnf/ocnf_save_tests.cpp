// ocnf's saves as a user meets them: the names it will not write, the reason a save
// that failed gives, a symbolic link saved through, O.CNF's recovery files left to
// O.CNF, and the turn it waits for while another program saves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "setup/core/config_record.h"
#include "tests/support/settings_files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test::SettingsFileBytes;

ConfigRecord Kept() {
  ConfigRecord r{};
  r.adapter = 2;
  r.speed = 5;  // 38400
  r.parity = 1;
  std::strcpy(r.modemInit, "ATKEPT");
  return r;
}

class OcnfSaveTest : public ::testing::Test {
 protected:
  test::PcrunResult Ocnf(const std::vector<std::string>& args) { return test::RunTool("ocnf", args); }
  bool Exists(const std::string& name) const { return fs::exists(fs::symlink_status(dir.path() / name)); }
  test::ScratchDir dir;
};

TEST_F(OcnfSaveTest, AScratchNameIsNeverWritten) {
  const std::string kept = SettingsFileBytes(Kept());
  for (const char* name : {"O.$$$", "O.$01", "o.$99", "office.cnf.$$$", "office.cnf.$42", "O"}) {
    dir.Write(name, kept);
    test::PcrunResult r = Ocnf({"set", name, "speed=9600"});
    EXPECT_EQ(r.status, 2) << name;
    EXPECT_NE(r.err.find(std::string("ocnf: ") + name + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing changed"), std::string::npos) << r.err;
    EXPECT_EQ(dir.Read(name), kept) << name;
    fs::remove(dir.path() / name);
    EXPECT_EQ(Ocnf({"set", "--create", name, "speed=9600"}).status, 2) << name << " missing";
    EXPECT_FALSE(Exists(name)) << name;
  }
  // Names that only look alike are ordinary files.
  for (const char* name : {"O.$00", "O.$1", "O.$100", "$$$"}) {
    EXPECT_EQ(Ocnf({"set", "--create", name, "speed=9600"}).status, 0) << name;
    EXPECT_EQ(dir.Read(name).size(), ConfigFileSize) << name;
  }
}

TEST_F(OcnfSaveTest, NotSavedSaysWhy) {
  const std::string original = SettingsFileBytes(Kept());
  dir.Write("ro.cnf", original);
  fs::permissions(dir.path() / "ro.cnf", fs::perms::owner_read);
  // Every scratch name of full.cnf is held by a directory of the user's.
  dir.Write("full.cnf", original);
  for (int i = 0; i < ScratchNames; ++i) {
    char name[ScratchNameSize];
    ScratchName("full.cnf", false, static_cast<uint16_t>(i), name);
    fs::create_directory(dir.path() / name);
  }
  // A name so long that its scratch names are longer than the file system takes.
  const std::string longName = std::string(250, 'n') + ".cnf";
  dir.Write(longName, original);
  const std::pair<std::string, std::string> cases[] = {
      {"ro.cnf", "Permission denied: the file is read-only"},
      {"full.cnf", "File exists: every scratch name is taken"},
      {longName, "File name too long"},
  };
  for (const auto& [file, why] : cases) {
    test::PcrunResult r = Ocnf({"set", file, "speed=9600"});
    EXPECT_EQ(r.status, 2) << file;
    EXPECT_EQ(r.err, "ocnf: " + file + ": not saved (" + why + "); the file is as it was\n");
    EXPECT_EQ(dir.Read(file), original) << file;
  }
}

TEST_F(OcnfSaveTest, ALinkIsSavedThroughAndKept) {
  fs::create_directories(dir.path() / "shared" / "deeper");
  dir.Write("shared/deeper/real.cnf", SettingsFileBytes(Kept()));
  fs::create_symlink("deeper/real.cnf", dir.path() / "shared" / "hop.cnf");  // a link to a link
  fs::create_symlink("shared/hop.cnf", dir.path() / "O.CNF");
  test::PcrunResult r = Ocnf({"set", "O.CNF", "speed=9600"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "O.CNF"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "shared" / "hop.cnf"));
  ConfigRecord expected = Kept();
  expected.speed = 3;  // 9600
  EXPECT_EQ(dir.Read("shared/deeper/real.cnf"), SettingsFileBytes(expected));
  for (const char* left : {"O.$$$", "shared/O.$$$", "shared/deeper/O.$$$"}) EXPECT_FALSE(Exists(left)) << left;

  // A link whose file a failed save took away: the settings are in the recovery file
  // beside that file, where show and the next save look.
  fs::remove(dir.path() / "shared" / "deeper" / "real.cnf");
  dir.Write("shared/deeper/O.$$$", SettingsFileBytes(Kept()));
  test::PcrunResult shown = Ocnf({"show", "O.CNF"});
  EXPECT_NE(shown.out.find(" 38400"), std::string::npos) << shown.out;
  r = Ocnf({"set", "O.CNF", "parity=none"});
  ASSERT_EQ(r.status, 0) << r.err;
  expected = Kept();
  expected.parity = 2;
  EXPECT_EQ(dir.Read("shared/deeper/real.cnf"), SettingsFileBytes(expected));
  EXPECT_FALSE(Exists("shared/deeper/O.$$$"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "O.CNF"));
}

TEST_F(OcnfSaveTest, AnotherFilesSaveLeavesOCnfsRecoveryFileAlone) {
  const std::string kept = SettingsFileBytes(Kept());
  dir.Write("O.$01", kept);  // the user's O.$$$ is gone: the recovery file is O.$01
  ASSERT_EQ(Ocnf({"set", "--create", "office.cnf", "speed=2400"}).status, 0);
  EXPECT_EQ(dir.Read("O.$01"), kept);
  EXPECT_FALSE(Exists("office.cnf.$$$"));
  EXPECT_NE(Ocnf({"show"}).out.find(" 38400"), std::string::npos);
}

// Holds the lock that saves take on the directory, as another program's save does.
class DirectoryLock {
 public:
  explicit DirectoryLock(const fs::path& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~DirectoryLock() { close(fd_); }

 private:
  int fd_;
};

TEST_F(OcnfSaveTest, ASaveWaitsItsTurnAndRefusesWhenItDoesNotCome) {
  const std::string original = SettingsFileBytes(Kept());
  dir.Write("O.CNF", original);
  {
    DirectoryLock held(dir.path());
    test::PcrunResult r = Ocnf({"set", "O.CNF", "speed=9600"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "ocnf: O.CNF: another program is saving settings in its directory; waited 5 s, nothing changed\n");
    EXPECT_EQ(dir.Read("O.CNF"), original);
  }
  // Given back within the wait: the save is made.
  auto held = std::make_unique<DirectoryLock>(dir.path());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    held.reset();
  });
  test::PcrunResult r = Ocnf({"set", "O.CNF", "speed=9600"});
  release.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(dir.Read("O.CNF"), original);
}

}  // namespace
