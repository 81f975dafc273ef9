// ocnf as a user runs it: what set stores and get prints for every kind of setting,
// what it refuses (changing nothing), the agreement with setup's own editors byte for
// byte, the JSON round trip, diff, the command line's traps and notes, and the English
// words joined to setup's tables.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "johab_utf8.h"
#include "settings.h"
#include "setup/core/config_record.h"
#include "tests/support/settings_files.h"
#include "tests/support/test_support.h"

namespace {

using test::SettingsFileBytes;

ConfigRecord Defaults() {
  configRecord = ConfigRecord{};
  AssignDefaults();
  return configRecord;
}

ConfigRecord RecordOf(const std::string& file) {
  ConfigRecord r{};
  EXPECT_EQ(file.size(), ConfigFileSize);
  if (file.size() == ConfigFileSize) std::memcpy(&r, file.data() + ConfigHeaderSize + 1, sizeof r);
  return r;
}

// A record setup could have saved: every list in range, every text terminated with
// other bytes behind its terminator, reserved and the repeat byte's top bit set, and
// values setup's editors would not have stored (kept because their items were never
// opened).
ConfigRecord Lived() {
  ConfigRecord r;
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + 3);
  int16_t one = 1;
  for (int16_t* list : {&r.port, &r.speed, &r.parity, &r.dialType, &r.dataBits, &r.stopBits, &r.remoteCode,
                        &r.keyboardLayout, &r.hangulFont, &r.latinFont, &r.terminal, &r.cursorShape, &r.mouse,
                        &r.mouseCr, &r.startMode, &r.windowCursorShape, &r.hanjaConvert, &r.backup})
    *list = one;
  r.crMode = 9;  // outside its list
  r.adapter = 5;
  r.reserved = -4321;
  for (char* text : {r.modemInit, r.hanjaFontName, r.printerInit, r.downloadDir, r.userProtocol, r.sendCommand})
    std::memcpy(text, "AT&F\0", 5);
  std::memset(r.receiveCommand, 'L', 77);  // longer than the editor's 67
  r.receiveCommand[77] = 0;
  std::memcpy(r.fileExtension, "\xC4\xA1\0", 3);  // bytes no editor types
  for (uint8_t& colour : r.colours) colour = 3;
  r.hangupWait = -7;  // opening its entry would store 1000
  r.sendDelay = 200;
  r.typematic = 0xA5;  // bit 7, delay 1, rate code 5
  return r;
}

class OcnfTest : public ::testing::Test {
 protected:
  test::PcrunResult Ocnf(const std::vector<std::string>& args, const std::string& input = "") {
    return test::RunTool("ocnf", args, input);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }
  test::ScratchDir dir;
};

// ---- set and get ------------------------------------------------------------------

struct SetCase {
  const char* assignment;
  const char* got;   // what get prints afterwards
  const char* note;  // the line set writes on stderr, "" for none
};
void PrintTo(const SetCase& c, std::ostream* out) { *out << c.assignment; }

const std::string Text67(67, 'x'), Text19(19, 'y');
const std::string ModemInit67 = "modemInit=" + Text67, PrinterInit19 = "printerInit=" + Text19;

const SetCase SetCases[] = {
    // Lists: the key in any case, the explicit index, or the label without its padding.
    {"speed=9600", "9600", ""},
    {"speed=#3", "9600", ""},
    {"speed=      9600", "9600", ""},
    {"parity=EVEN", "even", ""},
    {"parity=짝수 (Even)", "even", ""},
    {"parity= 없음  (None) ", "none", ""},
    {"stopBits=1", "1", ""},  // the key, not index 1
    {"stopBits=2", "2", ""},
    {"dataBits=#0", "7", ""},
    {"remoteCode=KS5601 완성형", "ks5601", ""},
    {"cursorShape=#4", "steady-underline", ""},
    {"port=com2", "com2", ""},
    // Colours.
    {"bugaText=light-orange", "light-orange", ""},
    {"chatBackground=#15", "white", ""},
    {"windowText=  밝은하늘", "light-cyan", ""},
    // Texts, up to their editor's capacity less one, and empty.
    {ModemInit67.c_str(), Text67.c_str(), ""},
    {PrinterInit19.c_str(), Text19.c_str(), ""},
    {"fileExtension=TXT", "TXT", ""},
    {"downloadDir=", "", ""},
    {"downloadDir=C:\\O\\UP", "C:\\O\\UP", ""},
    {"sendCommand=%P d sz %F", "%P d sz %F", ""},
    // Numbers, by each item's rule.
    {"sendDelay=101", "4", "ocnf: sendDelay: 101 is stored as 4\n"},
    {"sendDelay=-50", "50", "ocnf: sendDelay: -50 is stored as 50\n"},
    {"sendDelay=100", "100", ""},
    {"keyDelay=-150", "150", "ocnf: keyDelay: -150 is stored as 150\n"},
    {"keyDelay=0", "0", ""},
    {"hangupWait=-5", "1000", "ocnf: hangupWait: -5 is stored as 1000\n"},
    {"hangupWait=40000", "1000", "ocnf: hangupWait: 40000 is stored as 1000\n"},
    {"hangupWait=70000", "4464", "ocnf: hangupWait: 70000 is stored as 4464\n"},
    {"breakHold=+12", "12", ""},
    {"redialInterval=-5", "2000", "ocnf: redialInterval: -5 is stored as 2000\n"},
    {"dialWait=-5", "-5", ""},
    {"dialWait=40000", "-25536", "ocnf: dialWait: 40000 is stored as -25536\n"},
    // The spinners' values, and the adapter.
    {"repeatDelay=3", "3", ""},
    {"repeatRate=0", "0", ""},
    {"adapter=12", "12", ""},
};

class SetTest : public OcnfTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetTest, StoresAsSetupsEditorAndGetPrintsIt) {
  const SetCase& c = GetParam();
  std::string assignment = c.assignment;
  std::string key = assignment.substr(0, assignment.find('='));
  dir.Write("O.CNF", SettingsFileBytes(Defaults()));
  test::PcrunResult set = Ocnf({"set", "O.CNF", assignment});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.err, c.note);
  test::PcrunResult get = Ocnf({"get", "O.CNF", key});
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(get.out, std::string(c.got) + "\n");
  EXPECT_FALSE(Exists("O.$$$"));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SetTest, ::testing::ValuesIn(SetCases));

TEST_F(OcnfTest, ANewFileIsMadeOnlyWhenAskedAndHoldsTheDefaultsWithAdapterAndRepeatByteZero) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"set", "O.CNF", "port=com2"}, {"import", "O.CNF", "-"}}) {
    test::PcrunResult r = Ocnf(args, R"({"port": "com2"})");
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.err, "ocnf: O.CNF: No such file or directory (ocnf " + args[0] +
                         " --create O.CNF ... makes it from the defaults)\n");
    EXPECT_FALSE(Exists("O.CNF"));
  }
  test::PcrunResult made = Ocnf({"set", "--create", "O.CNF", "port=com2"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "ocnf: O.CNF did not exist: it was made from the defaults\n");
  ConfigRecord expected = Defaults();
  expected.port = 1;
  EXPECT_EQ(dir.Read("O.CNF"), SettingsFileBytes(expected));
  EXPECT_EQ(expected.adapter, 0);
  EXPECT_EQ(expected.typematic, 0);
  // --create on a file that is there changes nothing else and says nothing.
  test::PcrunResult again = Ocnf({"import", "--create", "O.CNF"}, R"({"port": "com3"})");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  expected.port = 2;
  EXPECT_EQ(dir.Read("O.CNF"), SettingsFileBytes(expected));
}

TEST_F(OcnfTest, TheRepeatSettingsShareTheirByteAsTheSpinnersDo) {
  ConfigRecord r = Lived();  // 0xA5: bit 7, delay 1, rate code 5
  dir.Write("O.CNF", SettingsFileBytes(r));
  ASSERT_EQ(Ocnf({"get", "O.CNF", "repeatDelay", "repeatRate"}).out, "1\n26\n");
  ASSERT_EQ(Ocnf({"set", "O.CNF", "repeatDelay=3"}).status, 0);
  EXPECT_EQ(RecordOf(dir.Read("O.CNF")).typematic, 0x65) << "the rate is kept, bit 7 cleared";
  ASSERT_EQ(Ocnf({"set", "O.CNF", "repeatRate=31", "repeatDelay=3"}).status, 0);
  EXPECT_EQ(RecordOf(dir.Read("O.CNF")).typematic, 0x60);
  ASSERT_EQ(Ocnf({"set", "O.CNF", "repeatRate=0"}).status, 0);
  EXPECT_EQ(RecordOf(dir.Read("O.CNF")).typematic, 0x7F);
}

TEST_F(OcnfTest, SetKeepsEveryByteItDoesNotEdit) {
  ConfigRecord r = Lived();
  dir.Write("O.CNF", SettingsFileBytes(r));
  ASSERT_EQ(Ocnf({"set", "O.CNF", "modemInit=ATZ", "receiveCommand=rz"}).status, 0);
  std::memcpy(r.modemInit, "ATZ", 4);  // "AT&F" becomes "ATZ", the byte behind it stays
  std::memcpy(r.receiveCommand, "rz", 3);
  EXPECT_EQ(dir.Read("O.CNF"), SettingsFileBytes(r));
}

// ---- refusals -------------------------------------------------------------------

struct RefusedCase {
  std::vector<std::string> args;  // after "set O.CNF"
  const char* says;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.args.back(); }

const RefusedCase RefusedCases[] = {
    {{"speed=9601"}, "speed: '9601' is not in the list"},
    // A number is a key; an index is only ever #N, and within the list.
    {{"stopBits=0"}, "stopBits: '0' is not in the list (1, 2, an index #0 to #1 or a label)"},
    {{"dataBits=1"}, "dataBits: '1' is not in the list"},
    {{"speed=3"}, "is not in the list"},
    {{"parity=#3"}, "parity: '#3' is not in the list"},
    {{"parity=#-1"}, "is not in the list"},
    {{"parity=#"}, "is not in the list"},
    {{"parity=-1"}, "is not in the list"},
    {{"bugaText=magenta"}, "is not in the list"},
    {{"modemInit=" + std::string(68, 'x')}, "modemInit: 68 characters; the editor takes at most 67"},
    {{"fileExtension=ABCD"}, "at most 3"},
    {{"modemInit=ATZ\t"}, "printable ASCII"},
    {{"downloadDir=C:\\다운"}, "printable ASCII"},
    {{"keyDelay=abc"}, "keyDelay: 'abc' is not a number"},
    {{"keyDelay="}, "is not a number"},
    {{"keyDelay=1.5"}, "is not a number"},
    {{"keyDelay= 15"}, "is not a number"},
    {{"keyDelay=12345"}, "longer than the 4 characters"},
    {{"sendDelay=1000"}, "longer than the 3 characters"},
    {{"hangupWait=99999999999999999999999"}, "hangupWait: '99999999999999999999999' is longer than the 9 characters"},
    {{"repeatRate=99999999999999999999999"}, "0 to 31"},
    {{"repeatDelay=4"}, "repeatDelay: '4' is not a whole number 0 to 3"},
    {{"repeatRate=32"}, "0 to 31"},
    {{"repeatRate=-1"}, "0 to 31"},
    {{"adapter=0"}, "adapter: '0' is not a whole number 1 to 12"},
    {{"adapter=13"}, "1 to 12"},
    {{"adapter=-99999999999999999999999"}, "1 to 12"},
    {{"colour=red"}, "unknown setting 'colour'"},
    {{"speed"}, "'speed' is not NAME=VALUE"},
    {{"speed=9600", "parity=bogus"}, "parity:"},  // the first, good, is not stored either
};

class RefusedTest : public OcnfTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, OneLineAndNothingChanged) {
  const RefusedCase& c = GetParam();
  std::string original = SettingsFileBytes(Lived());
  dir.Write("O.CNF", original);
  std::vector<std::string> args = {"set", "O.CNF"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  test::PcrunResult r = Ocnf(args);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_EQ(dir.Read("O.CNF"), original);
  EXPECT_FALSE(Exists("O.$$$"));
  // Refused before the file is made, too.
  std::filesystem::remove(dir.path() / "O.CNF");
  args.insert(args.begin() + 1, "--create");
  EXPECT_EQ(Ocnf(args).status, 2);
  EXPECT_FALSE(Exists("O.CNF"));
}

INSTANTIATE_TEST_SUITE_P(WhatTheEditorsCouldNotTake, RefusedTest, ::testing::ValuesIn(RefusedCases));

TEST_F(OcnfTest, EveryCommandRefusesAFileThatIsNotASettingsFileAndNeverWritesIt) {
  std::string notOurs = SettingsFileBytes(Lived());
  notOurs[40] = '4';  // "Ver 4,4"
  dir.Write("O.CNF", notOurs);
  dir.Write("good.cnf", SettingsFileBytes(Lived()));
  dir.Write("in.json", R"({"speed": "9600"})");
  std::filesystem::create_directory(dir.path() / "dir.cnf");
  for (const std::string file : {"O.CNF", "dir.cnf"})
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"show", file},
             {"get", file, "speed"},
             {"set", file, "speed=9600"},
             {"export", file},
             {"import", file, "in.json"},
             {"diff", file, "good.cnf"},
             {"diff", "good.cnf", file}}) {
      test::PcrunResult r = Ocnf(args);
      EXPECT_EQ(r.status, 2) << args[0] << " " << file;
      EXPECT_EQ(r.out, "") << args[0] << " " << file;
      EXPECT_NE(r.err.find(file + ": not a"), std::string::npos) << r.err;
    }
  EXPECT_EQ(dir.Read("O.CNF"), notOurs);
  EXPECT_FALSE(Exists("O.$$$"));
}

TEST_F(OcnfTest, AMissingFileIsTheDefaultsForShowAndAnErrorForTheOthers) {
  test::PcrunResult show = Ocnf({"show"});
  EXPECT_EQ(show.status, 0);
  EXPECT_EQ(show.err, "ocnf: O.CNF does not exist: these are the defaults\n");
  EXPECT_EQ(show.out.rfind("start    adapter ", 0), 0u) << show.out;
  EXPECT_NE(show.out.find("modem    parity              Parity                 none  (없음 (None) - none)\n"),
            std::string::npos)
      << show.out;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"get", "O.CNF", "speed"}, {"export", "O.CNF"}, {"diff", "O.CNF", "O.CNF"}}) {
    test::PcrunResult r = Ocnf(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.err, "ocnf: O.CNF: No such file or directory\n") << args[0];
  }
  EXPECT_FALSE(Exists("O.CNF"));
  // A header and nothing else is read as setup reads it: all defaults.
  dir.Write("O.CNF", std::string(ConfigHeader, ConfigHeaderSize));
  EXPECT_EQ(Ocnf({"get", "O.CNF", "speed", "hangupWait"}).out, "1200\n1000\n");
}

TEST_F(OcnfTest, AFailedSaveKeepsTheFileAndSaysSo) {
  std::string original = SettingsFileBytes(Lived());
  std::filesystem::create_directory(dir.path() / "sub");
  dir.Write("sub/O.CNF", original);
  dir.Write("O.CNF", original);
  std::filesystem::permissions(dir.path() / "O.CNF", std::filesystem::perms::owner_read);  // the user's to keep
  test::PcrunResult r = Ocnf({"set", "O.CNF", "speed=9600"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ocnf: O.CNF: not saved (Permission denied: the file is read-only); the file is as it was\n");
  EXPECT_EQ(dir.Read("O.CNF"), original);

  // The save is made beside the file, in its own directory.
  r = Ocnf({"set", "sub/O.CNF", "speed=9600"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Ocnf({"get", "sub/O.CNF", "speed"}).out, "9600\n");
  EXPECT_FALSE(Exists("sub/O.$$$"));
}

TEST_F(OcnfTest, AMissingOCnfStartsFromTheSettingsAFailedSaveKept) {
  // A save whose rename failed: O.CNF is gone, the settings are in O.$$$.
  dir.Write("O.$$$", SettingsFileBytes(Lived()));
  test::PcrunResult r = Ocnf({"set", "O.CNF", "speed=9600"});
  EXPECT_EQ(r.status, 0) << r.err;
  ConfigRecord expected = Lived();
  expected.speed = 3;  // 9600
  EXPECT_EQ(dir.Read("O.CNF"), SettingsFileBytes(expected));
  EXPECT_FALSE(Exists("O.$$$")) << "the settings it held are in O.CNF now";
}

// ---- agreement with setup -----------------------------------------------------------

TEST_F(OcnfTest, TheSameEditsByKeysInSetupAndBySetGiveTheSameFile) {
  dir.InstallProgram("ODAMI.FNT", "ODAMI.FNT");
  std::string start = SettingsFileBytes(Lived());
  dir.Write("O.CNF", start);
  // VGA from the adapter menu; modem: speed 9600, the initialisation, a send delay of
  // 101, the hang-up wait -7 typed again; file: the extension; misc: delay and rate
  // spinners; colours: the second item red; then save from the file menu.
  const char* keys =
      R"(Down Enter )"
      R"(Down Enter Home Down Down Down Enter Down Down Down Down Down Enter "ATZ" Enter )"
      R"(Down Down Enter "101" Enter End Enter "-7" Enter )"
      R"(Right Down Down Down Down Enter "TXT" Enter )"
      R"(Right End Up Enter "+++" Enter Down Enter "-" Enter )"
      R"(Right Down Enter Home Down Down Down Down Enter )"
      R"(Right Right End Up Enter)";
  test::PcrunResult setup = test::Pcrun({"--keys", keys, "--", test::Bin("setup")});
  ASSERT_EQ(setup.status, 0) << setup.err;
  std::string bySetup = dir.Read("O.CNF");

  dir.Write("O.CNF", start);
  test::PcrunResult set = Ocnf({"set", "O.CNF", "adapter=2", "speed=9600", "modemInit=ATZ", "sendDelay=101",
                                "hangupWait=-7", "fileExtension=TXT", "repeatDelay=3", "repeatRate=25",
                                "bugaBackground=red"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.err, "ocnf: sendDelay: 101 is stored as 4\nocnf: hangupWait: -7 is stored as 1000\n");
  EXPECT_EQ(dir.Read("O.CNF"), bySetup);
  EXPECT_NE(bySetup, start);
}

// ---- JSON -------------------------------------------------------------------------

TEST_F(OcnfTest, ExportThenImportGivesBackEveryFileSetupReads) {
  ConfigRecord lived = Lived();
  std::memset(lived.downloadDir, 'D', sizeof lived.downloadDir);  // no terminator: setup reads all 58
  std::string original = SettingsFileBytes(lived);
  dir.Write("O.CNF", original);
  test::PcrunResult exported = Ocnf({"export", "O.CNF"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // Values no editor would store come out as they are.
  for (const std::string& line : std::vector<std::string>{R"("crMode": "#9",)", R"("hangupWait": -7,)", R"("sendDelay": 200,)",
                                  R"("fileExtension": "\u00C4\u00A1",)", R"("repeatDelay": 1,)", R"("adapter": 5,)",
                                  R"("downloadDir": ")" + std::string(58, 'D') + "\","})
    EXPECT_NE(exported.out.find(line), std::string::npos) << line << " in " << exported.out;
  EXPECT_EQ(exported.out.find("reserved"), std::string::npos);

  // Into a copy of the file, from a file and from standard input: byte for byte, silently.
  dir.Write("copy.cnf", original);
  dir.Write("in.json", exported.out);
  for (const char* json : {"in.json", "-"}) {
    test::PcrunResult r = Ocnf({"import", "copy.cnf", json}, exported.out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Read("copy.cnf"), original);
  }

  // Into a new file of defaults: the same settings, each that setup's editor would not
  // have stored named on standard error, and kept.
  test::PcrunResult made = Ocnf({"import", "--create", "new.cnf"}, exported.out);
  EXPECT_EQ(made.status, 0) << made.err;
  for (const char* note : {"ocnf: new.cnf did not exist: it was made from the defaults\n",
                           "ocnf: sendDelay: kept 200, for which setup's editor stores 4\n",
                           "ocnf: hangupWait: kept -7, for which setup's editor stores 1000\n",
                           "ocnf: downloadDir: kept its 58 characters, more than setup's editor allows (55)\n",
                           "ocnf: fileExtension: kept bytes outside printable ASCII, which setup's editor does not type\n",
                           "ocnf: crMode: kept #9, outside the list (#0 to #1)\n",
                           "ocnf: receiveCommand: kept its 77 characters, more than setup's editor allows (67)\n"})
    EXPECT_NE(made.err.find(note), std::string::npos) << note << " in " << made.err;
  EXPECT_EQ(Ocnf({"export", "new.cnf"}).out, exported.out);
  ConfigRecord back = RecordOf(dir.Read("new.cnf"));
  EXPECT_EQ(std::string(back.downloadDir, sizeof back.downloadDir), std::string(58, 'D'));
  EXPECT_EQ(back.crMode, 9);
}

TEST_F(OcnfTest, ImportTakesWhatSetTakesButStoresNumbersAsTheyAre) {
  ConfigRecord r = Lived();
  dir.Write("a.cnf", SettingsFileBytes(r));
  dir.Write("b.cnf", SettingsFileBytes(r));
  const char* json = R"json({"speed": 9600, "parity": "짝수 (Even)", "stopBits": 2, "cursorShape": "#4",
                             "modemInit": "ATZ", "repeatRate": 31, "bugaText": "white", "adapter": 2})json";
  test::PcrunResult imported = Ocnf({"import", "a.cnf"}, json);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  ASSERT_EQ(Ocnf({"set", "b.cnf", "speed=9600", "parity=even", "stopBits=2", "cursorShape=#4", "modemInit=ATZ",
                  "repeatRate=31", "bugaText=white", "adapter=2"})
                .status,
            0);
  EXPECT_EQ(dir.Read("a.cnf"), dir.Read("b.cnf"));

  // Where set stores what the editor's rule makes of a number, import keeps it and says so.
  imported = Ocnf({"import", "a.cnf"}, R"({"sendDelay": 101, "keyDelay": -150, "breakHold": 1e3})");
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err,
            "ocnf: sendDelay: kept 101, for which setup's editor stores 4\n"
            "ocnf: keyDelay: kept -150, for which setup's editor stores 150\n");
  ConfigRecord got = RecordOf(dir.Read("a.cnf"));
  EXPECT_EQ(got.sendDelay, 101);
  EXPECT_EQ(got.keyDelay, -150);
  EXPECT_EQ(got.breakHold, 1000);
}

struct ImportRefusal {
  std::string json;
  const char* says;
};
void PrintTo(const ImportRefusal& c, std::ostream* out) { *out << c.json.substr(0, 60); }

const ImportRefusal ImportRefusals[] = {
    {R"({"speed": "9600", "colour": "red"})", "standard input: unknown setting 'colour'"},
    {R"({"reserved": 0})", "unknown setting 'reserved'"},
    {R"({"speed": "9601"})", "speed: '9601' is not in the list"},
    {R"({"speed": 3})", "speed: '3' is not in the list"},
    {R"({"speed": 3, "speed": 4})", "'speed' is there twice"},
    // The parser stops at a wrong key or value: what follows is never read.
    {R"({"colour": 1, ]]])", "standard input: unknown setting 'colour'"},
    {R"({"speed": "9600", "speed": ]]])", "standard input: 'speed' is there twice"},
    {R"({"port": [[[[[[[[)", "port: takes a key, a label or an index #N"},
    {R"({"port": {"com1": 1}})", "port: takes a key, a label or an index #N"},
    {R"({"keyDelay": "150"})", "keyDelay: takes a number, not a string"},
    {R"({"keyDelay": 1.5})", "keyDelay: takes a whole number, not 1.5"},
    {R"({"keyDelay": true})", "keyDelay: takes a whole number"},
    {R"({"modemInit": 7})", "modemInit: takes a string"},
    {R"({"modemInit": null})", "modemInit: takes a string"},
    {R"({"modemInit": "\u0100"})", "modemInit: a text holds bytes"},
    {R"({"modemInit": "a\u0000b"})", "modemInit: a text cannot hold U+0000"},
    {R"({"modemInit": ")" + std::string(79, 'x') + "\"}", "modemInit: 79 characters; the field holds at most 78"},
    // Numbers beyond what their field holds, however large.
    {R"({"sendDelay": 1e400})", "sendDelay: 1e400 is out of range (0 to 255)"},
    {R"({"sendDelay": 256})", "sendDelay: 256 is out of range (0 to 255)"},
    {R"({"sendDelay": -1})", "sendDelay: -1 is out of range (0 to 255)"},
    {R"({"hangupWait": 32768})", "hangupWait: 32768 is out of range (-32768 to 32767)"},
    {R"({"hangupWait": -1e15})", "hangupWait: -1e15 is out of range"},
    {R"({"hangupWait": 18446744073709551615})", "hangupWait: 18446744073709551615 is out of range"},
    {R"({"hangupWait": 99999999999999999999999})", "hangupWait: 99999999999999999999999 is out of range"},
    {R"({"adapter": 32768})", "adapter: 32768 is out of range (-32768 to 32767)"},
    {R"({"repeatDelay": 4})", "repeatDelay: 4 is out of range (0 to 3)"},
    {R"({"crMode": "#32768"})", "crMode: '#32768' is not in the list"},
    {R"({"bugaText": "#256"})", "bugaText: '#256' is not in the list"},
    {R"({"bugaText": 1e400})", "bugaText: takes a key, a label or an index #N"},
    {R"(["speed"])", "standard input: not a JSON object"},
    {R"("speed")", "standard input: not a JSON object"},
    {R"({"speed": )", "standard input: not JSON: parse error at line 1, column 11"},
    {"{\"speed\": \"9600\"" + std::string(1 << 20, ' ') + "}", "standard input: more than 1048576 bytes, which no export is"},
};

class ImportRefusedTest : public OcnfTest, public ::testing::WithParamInterface<ImportRefusal> {};

TEST_P(ImportRefusedTest, NamesTheKeyAndChangesNothing) {
  const ImportRefusal& c = GetParam();
  std::string original = SettingsFileBytes(Lived());
  dir.Write("O.CNF", original);
  test::PcrunResult r = Ocnf({"import", "O.CNF"}, c.json);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_EQ(dir.Read("O.CNF"), original);
}

INSTANTIATE_TEST_SUITE_P(BadJson, ImportRefusedTest, ::testing::ValuesIn(ImportRefusals));

TEST_F(OcnfTest, ImportTakesUpToAMegabyteOfJson) {
  dir.Write("O.CNF", SettingsFileBytes(Lived()));
  std::string json = R"({"speed": "9600"})";
  json += std::string((1 << 20) - json.size(), ' ');
  dir.Write("big.json", json);
  test::PcrunResult r = Ocnf({"import", "O.CNF", "big.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  dir.Write("big.json", json + " ");
  r = Ocnf({"import", "O.CNF", "big.json"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ocnf: big.json: more than 1048576 bytes, which no export is\n");
  EXPECT_EQ(Ocnf({"import", "O.CNF", "none.json"}).err, "ocnf: none.json: No such file or directory\n");
}

// ---- diff ---------------------------------------------------------------------------

TEST_F(OcnfTest, DiffListsTheSettingsThatDifferAndCountsTheOtherBytes) {
  ConfigRecord a = Lived(), b = Lived();
  dir.Write("a.cnf", SettingsFileBytes(a));
  dir.Write("b.cnf", SettingsFileBytes(b));
  test::PcrunResult same = Ocnf({"diff", "a.cnf", "b.cnf"});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");

  b.speed = 3;
  std::memcpy(b.modemInit, "ATZ", 4);
  b.typematic = 0x25;  // only bit 7 differs
  b.reserved = 0;
  b.printerInit[10] = '!';  // behind the terminator
  dir.Write("b.cnf", SettingsFileBytes(b));
  test::PcrunResult differ = Ocnf({"diff", "a.cnf", "b.cnf"});
  EXPECT_EQ(differ.status, 1);
  EXPECT_EQ(differ.out,
            "speed: 2400 -> 9600\n"
            "modemInit: AT&F -> ATZ\n"
            "(4 other bytes differ: reserved, bytes behind text terminators or the repeat byte's top bit)\n");
}

// ---- the rest of the command line -------------------------------------------------------

TEST_F(OcnfTest, HelpVersionAndUsageErrors) {
  test::PcrunResult help = Ocnf({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: ocnf COMMAND", 0), 0u);
  std::string version = test::ReadFile(std::filesystem::path(PC_SOURCE_DIR) / "VERSION");
  EXPECT_EQ(Ocnf({"--version"}).out, "ocnf " + version);
  // Every command's own, wherever --help stands, and nothing else done.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"show", "--help"}, {"get", "-h"}, {"set", "--help", "speed=2400"}, {"set", "O.CNF", "speed=2400", "--help"},
           {"export", "--help"}, {"import", "--help", "O.CNF"}, {"diff", "--help"}, {"reference", "--help"}}) {
    test::PcrunResult r = Ocnf(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.out.rfind("usage: ocnf " + args[0], 0), 0u) << r.out;
    EXPECT_EQ(r.err, "") << args[0];
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"frobnicate"}, {"get", "O.CNF"}, {"set", "O.CNF"}, {"diff", "O.CNF"}, {"show", "a", "b"},
           {"reference", "x"}, {"show", "--bogus"}, {"get", "--create", "O.CNF", "speed"}}) {
    test::PcrunResult r = Ocnf(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("(ocnf --help)\n"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Ocnf({"show", "--bogus"}).err, "ocnf: show: unknown option '--bogus' (ocnf --help)\n");
  EXPECT_EQ(Ocnf({"get", "O.CNF", "speed", "sped"}).err, "ocnf: unknown setting 'sped' (ocnf show lists them)\n");
  // After --, a word that begins with a dash is a file.
  dir.Write("-x.cnf", SettingsFileBytes(Lived()));
  EXPECT_EQ(Ocnf({"get", "--", "-x.cnf", "speed"}).out, "2400\n");
}

struct MisplacedCase {
  std::vector<std::string> args;
  const char* says;
};
void PrintTo(const MisplacedCase& c, std::ostream* out) { *out << c.args[0] << " " << c.args[1]; }

const MisplacedCase MisplacedCases[] = {
    {{"set", "speed=9600", "parity=none"},
     "ocnf: 'speed=9600' is a NAME=VALUE where the file goes; for O.CNF: ocnf set O.CNF speed=9600 parity=none "
     "(a file of that name: ./speed=9600)\n"},
    {{"set", "--create", "speed=9600", "parity=짝수 (Even)"},
     "for O.CNF: ocnf set --create O.CNF speed=9600 'parity=짝수 (Even)' "},
    {{"set", "sped=9600"}, "for O.CNF: ocnf set O.CNF sped=9600 "},
    {{"get", "speed"}, "for O.CNF: ocnf get O.CNF speed "},
    {{"get", "speed", "parity"},
     "ocnf: 'speed' is a setting's name where the file goes; for O.CNF: ocnf get O.CNF speed parity "},
    {{"show", "speed"}, "for O.CNF: ocnf get O.CNF speed "},
    {{"import", "speed=9600"}, "for O.CNF: ocnf set O.CNF speed=9600 "},
    {{"diff", "O.CNF", "a=b"}, "'a=b' is a NAME=VALUE where the file goes"},
    {{"export", "-"}, "ocnf: '-' stands where a settings file goes, and standard input is not one"},
};

class MisplacedTest : public OcnfTest, public ::testing::WithParamInterface<MisplacedCase> {};

TEST_P(MisplacedTest, IsRefusedWithTheCommandMeantAndNoFileIsMade) {
  const MisplacedCase& c = GetParam();
  std::string original = SettingsFileBytes(Lived());
  dir.Write("O.CNF", original);
  test::PcrunResult r = Ocnf(c.args, R"({"speed": "9600"})");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_EQ(dir.Read("O.CNF"), original);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only O.CNF";
}

INSTANTIATE_TEST_SUITE_P(WhereTheFileGoes, MisplacedTest, ::testing::ValuesIn(MisplacedCases));

TEST_F(OcnfTest, AFileNamedLikeASettingIsReachedByItsPath) {
  dir.Write("speed", SettingsFileBytes(Lived()));
  EXPECT_EQ(Ocnf({"get", "speed", "speed"}).out, "2400\n") << "it is there, so it is the file";
  test::PcrunResult made = Ocnf({"set", "--create", "./speed=9600", "speed=9600"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(Ocnf({"get", "./speed=9600", "speed"}).out, "9600\n");
}

TEST_F(OcnfTest, AShortOrLongFileOrASavesScratchFileIsReadAsSetupReadsItWithANote) {
  std::string whole = SettingsFileBytes(Lived());
  dir.Write("short.cnf", whole.substr(0, 300));
  dir.Write("long.cnf", whole + "tail");
  const std::string shortNote =
      "ocnf: short.cnf is 300 bytes, shorter than the 567 bytes setup writes: the settings past its end are the "
      "defaults";
  test::PcrunResult r = Ocnf({"get", "short.cnf", "port", "receiveCommand"});
  EXPECT_EQ(r.out, "com2\n%P d rz -m\n") << "the record's front from the file, the rest the defaults";
  EXPECT_EQ(r.err, shortNote + "\n");
  r = Ocnf({"get", "long.cnf", "port"});
  EXPECT_EQ(r.out, "com2\n");
  EXPECT_EQ(r.err,
            "ocnf: long.cnf is 571 bytes, longer than the 567 bytes setup writes: the 4 bytes after them are not "
            "read\n");
  r = Ocnf({"set", "short.cnf", "speed=9600"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, shortNote + "; it is saved whole\n");
  EXPECT_EQ(dir.Read("short.cnf").size(), ConfigFileSize);

  // A missing O.CNF is read from the settings a failed save kept beside it.
  dir.Write("O.$$$", whole);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"show"}, {"get", "O.CNF", "port"}, {"export", "O.CNF"}}) {
    r = Ocnf(args);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    EXPECT_EQ(r.err, "ocnf: O.CNF does not exist: these are the settings a failed save kept beside it\n") << args[0];
    EXPECT_NE(r.out.find("com2"), std::string::npos) << args[0];
  }
}

TEST_F(OcnfTest, ShowGetAndDiffPrintAValueInOneForm) {
  ConfigRecord r = Lived();
  std::strcpy(r.downloadDir, "C:\\O\\DOWN");
  dir.Write("O.CNF", SettingsFileBytes(r));
  EXPECT_EQ(Ocnf({"get", "O.CNF", "downloadDir", "fileExtension", "crMode", "hangupWait"}).out,
            "C:\\O\\DOWN\n\\xC4\\xA1\n#9\n-7\n");
  std::string shown = Ocnf({"show"}).out;
  for (const char* line : {"file     downloadDir         Download directory     C:\\O\\DOWN\n",
                           "file     fileExtension       File extension         \\xC4\\xA1\n",
                           "file     crMode              CR/LF conversion       #9  (not in the list)\n",
                           "modem    hangupWait          Hang-up wait           -7\n"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << " in " << shown;
  dir.Write("b.cnf", SettingsFileBytes(Lived()));
  EXPECT_EQ(Ocnf({"diff", "O.CNF", "b.cnf"}).out, "downloadDir: C:\\O\\DOWN -> AT&F\n");
}

TEST_F(OcnfTest, ShowReadsTheRepeatByteAsSetupsSpinnersDo) {
  // The spinners' readings as setup's screens show them, and the keyboard's own steps.
  struct Case {
    uint8_t typematic;
    const char *delay, *rate;
  };
  for (const Case& c : {Case{0x00, "0  (자판 delay : 1/4 초 - 1/4 s)", "31  (1 초당 30.0 개의 글자 - 30.0 characters a second)"},
                        Case{0xA5, "1  (자판 delay : 2/4 초 - 2/4 s)", "26  (1 초당 18.5 개의 글자 - 18.5 characters a second)"},
                        Case{0x7F, "3  (자판 delay : 4/4 초 - 4/4 s)", "0  (1 초당 2.0 개의 글자 - 2.0 characters a second)"}}) {
    ConfigRecord r = Lived();
    r.typematic = c.typematic;
    dir.Write("O.CNF", SettingsFileBytes(r));
    std::string shown = Ocnf({"show"}).out;
    for (const std::string& line : {std::string("misc     repeatDelay         Keyboard repeat delay  ") + c.delay + "\n",
                                   std::string("misc     repeatRate          Keyboard repeat rate   ") + c.rate + "\n"})
      EXPECT_NE(shown.find(line), std::string::npos) << line << " in " << shown;
  }
}

// ---- the English words --------------------------------------------------------------

TEST(SettingWordsTest, EveryListItemHasWordsAndEveryTypedFormNamesOneEntry) {
  std::set<std::string> keys;
  for (const ocnf::Setting& s : ocnf::AllSettings()) {
    EXPECT_TRUE(keys.insert(s.words->key).second) << s.words->key;
    if (s.kind != ocnf::Kind::List) continue;
    ASSERT_NE(s.list, nullptr) << s.words->key;
    EXPECT_EQ(s.list->count, s.item->size) << s.words->key;
    // Each entry's key and label, typed, store that entry and no other.
    for (int16_t i = 0; i < s.list->count; ++i) {
      std::string label = ocnf::JohabToUtf8(s.list->labels + LabelSlotSize * i);
      for (const std::string& typed : {std::string(s.list->choices[i].key), label, "#" + std::to_string(i)}) {
        std::string note, error;
        StoreFieldValue(*s.item, -1);
        ASSERT_TRUE(ocnf::StoreTyped(s, typed, &note, &error)) << s.words->key << " " << typed << ": " << error;
        EXPECT_EQ(FieldValue(*s.item), i) << s.words->key << " '" << typed << "'";
      }
    }
  }
}

// setup's code reads only what it derives from the setting rows, so the words that only
// ocnf shows are not in its image: the names and meanings of the settings, the names
// of the lists.
TEST(SettingWordsTest, StayOutOfSetupsImage) {
  std::ifstream in(std::string(PC_SOURCE_DIR) + "/build/dos/SETUP.COM", std::ios::binary);
  if (!in) GTEST_SKIP() << "no DOS build";
  const std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> words = {ReservedField.words.name, ReservedField.words.meaning};
  for (const ocnf::Setting& s : ocnf::AllSettings()) words.insert(words.end(), {s.words->name, s.words->meaning});
  for (const ListRef* list : ocnf::AllLists()) words.push_back(list->table);
  for (const std::string& word : words) EXPECT_EQ(image.find(word), std::string::npos) << word;
}

TEST(JohabTextTest, GivesBackEverySyllableAndTheMarkGlyph) {
  EXPECT_EQ(ocnf::JohabToUtf8("\x88\x61\x88\x62 A"), "가각 A");
  EXPECT_EQ(ocnf::JohabToUtf8("\xD4\xA8"), "㎳");
  EXPECT_EQ(ocnf::JohabToUtf8("\xD4\xA9\x88"), "\uFFFD\uFFFD") << "an unknown pair, a lone byte";
}

}  // namespace
