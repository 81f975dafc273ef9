// Reading O.CNF: which files replace the defaults, and how much of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "setup/core/config_record.h"
#include "tests/support/settings_files.h"
#include "tests/support/test_support.h"

namespace {

std::string Header() { return std::string(ConfigHeader, ConfigHeaderSize); }

using test::RecordBytes;

// A record unlike the defaults in every byte, text fields with bytes behind their
// terminators, `reserved` and `adapter` set.
ConfigRecord Distinctive() {
  ConfigRecord r;
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  r.adapter = 9;
  r.reserved = -12345;
  std::memcpy(r.modemInit, "ATZ\0junk", 8);
  return r;
}

class ConfigFileTest : public test::MachineTest {
 protected:
  void SetUp() override {
    test::MachineTest::SetUp();
    configRecord = ConfigRecord{};
    LoadDefaults();
    defaults = RecordBytes(configRecord);
    configRecord = ConfigRecord{};
  }
  test::ScratchDir dir;
  std::string defaults;
};

TEST_F(ConfigFileTest, DefaultsAreTheDocumentedValues) {
  EXPECT_EQ(Header().size(), 42u);
  LoadDefaults();
  const ConfigRecord& r = configRecord;
  EXPECT_EQ(r.adapter, 0);
  EXPECT_EQ(r.typematic, 0);
  EXPECT_EQ(r.parity, 2);
  EXPECT_EQ(r.remoteCode, 6);
  EXPECT_EQ(r.dialWait, 30);
  EXPECT_STREQ(r.modemInit, "AT &C1 B0 &T0");
  EXPECT_STREQ(r.downloadDir, "C:\\O\\DOWN");
  EXPECT_STREQ(r.sendCommand, "%P d sz -m %F");
  EXPECT_EQ(r.hangupWait, 1000);
  EXPECT_EQ(r.redialInterval, 2000);
  EXPECT_EQ(r.keyDelay, 150);
  const uint8_t colours[10] = {15, 1, 0, 7, 8, 7, 0, 3, 10, 9};
  EXPECT_EQ(std::memcmp(r.colours, colours, 10), 0);
}

TEST_F(ConfigFileTest, AFullFileReplacesTheWholeRecordByteForByte) {
  ConfigRecord stored = Distinctive();
  dir.Write("O.CNF", Header() + '\x7F' + RecordBytes(stored) + "trailing bytes are ignored");
  LoadDefaults();
  EXPECT_EQ(RecordBytes(configRecord), RecordBytes(stored)) << "byte 42 is not examined";
}

TEST_F(ConfigFileTest, FilesThatDoNotMatchTheHeaderLeaveTheDefaults) {
  std::string wrongVersion = Header();
  wrongVersion[39] = '4';  // "Ver 4,4"
  std::string record = RecordBytes(Distinctive());
  for (const std::string& content :
       {Header(), Header().substr(0, 41), wrongVersion + '\x1A' + record, std::string(),
        ' ' + Header() + '\x1A' + record}) {
    dir.Write("O.CNF", content);
    LoadDefaults();
    EXPECT_EQ(RecordBytes(configRecord), defaults) << "file of " << content.size() << " bytes";
  }
}

TEST_F(ConfigFileTest, AShortFileAfterTheHeaderReplacesOnlyTheFrontOfTheRecord) {
  std::string record = RecordBytes(Distinctive());
  dir.Write("O.CNF", Header() + '\x1A' + record.substr(0, 100));
  LoadDefaults();
  std::string now = RecordBytes(configRecord);
  EXPECT_EQ(now.substr(0, 100), record.substr(0, 100));
  EXPECT_EQ(now.substr(100), defaults.substr(100));
}

TEST_F(ConfigFileTest, ADirectoryNamedLikeTheFileIsNoFile) {
  std::filesystem::create_directory(dir.path() / "O.CNF");
  LoadDefaults();
  EXPECT_EQ(RecordBytes(configRecord), defaults);
}

TEST(ConfigFields, SafeViewsStayInsideTheirFields) {
  char unterminated[4] = {'A', 'B', 'C', 'D'};
  char shortText[4] = {'x', 0, 'y', 'z'};
  EXPECT_EQ(FieldLength(unterminated, sizeof unterminated), 4);
  EXPECT_EQ(FieldLength(shortText, sizeof shortText), 1);
  EXPECT_EQ(ListIndexOrNone(3, 4), 3);
  EXPECT_EQ(ListIndexOrNone(4, 4), -1);
  EXPECT_EQ(ListIndexOrNone(-1, 4), -1);
}

}  // namespace
