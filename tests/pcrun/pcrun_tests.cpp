// pcrun, run as a user runs it: key scripts, screenshots of every screen layout, video
// dumps, WAV recordings, exit statuses, and a real window under Xvfb.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "pcrun_options.h"
#include "platform/host/png_file.h"
#include "platform/host/video_render.h"
#include "tests/programs/test_pattern.h"
#include "tests/programs/tone_frequency.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using test::Bin;
using test::FinishPcrun;
using test::Pcrun;
using test::ReadFile;
using test::ReadWav;
using test::StartPcrun;
using RunResult = test::PcrunResult;

int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// ---- what draw_pattern's pictures must look like ------------------------------------

using Rgb = std::array<uint8_t, 3>;

// The sixteen colours of the EGA's default palette.
constexpr Rgb EgaColours[16] = {{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
                                {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
                                {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                                {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
constexpr Rgb Lit = {0xFF, 0xFF, 0xFF}, Dark = {0, 0, 0}, Grey = {0xAA, 0xAA, 0xAA};

bool Bit(uint8_t byte, int x) { return (byte >> (7 - x % 8)) & 1; }

int PlanarIndex(int x, int y, uint8_t phase) {
  int index = 0;
  for (uint8_t plane = 0; plane < 4; ++plane) index |= Bit(PatternByte(y, x / 8, plane, phase), x) << plane;
  return index;
}

Rgb TextPixel(int x, int y, uint8_t phase, bool mono) {
  int row = y / 16, column = x / 8, line = y % 16;
  bool ink = Bit(pc::TextGlyph(PatternChar(row, column))[line], x);
  if (!mono) {
    uint8_t a = PatternColourAttribute(row, column, phase);
    return ink ? EgaColours[a & 15] : EgaColours[a >> 4 & 7];
  }
  switch (PatternMonoAttribute(row, column, phase)) {
    case 0x07: return ink ? Grey : Dark;
    case 0x0F: return ink ? Lit : Dark;
    case 0x70: return ink ? Dark : Grey;
    case 0x01: return ink || line == 14 ? Grey : Dark;  // underlined
    default: return Dark;
  }
}

struct LayoutCase {
  const char* layout;
  int width, height;
  Rgb (*pixel)(int x, int y, uint8_t phase);
};

const LayoutCase Layouts[] = {
    {"vga", 640, 480,
     [](int x, int y, uint8_t phase) {
       int i = PlanarIndex(x, y, phase);  // palette 0 = 3, 15 = 0, the rest as the BIOS set them
       return i == 0 ? EgaColours[3] : i == 15 ? EgaColours[0] : EgaColours[i];
     }},
    {"ega", 640, 350, [](int x, int y, uint8_t phase) { return EgaColours[PlanarIndex(x, y, phase)]; }},
    {"egamono", 640, 350,
     [](int x, int y, uint8_t phase) {
       int i = PlanarIndex(x, y, phase) & 5;  // planes 0 (video) and 2 (intensity)
       return i == 0 ? Dark : i == 1 ? Grey : Lit;
     }},
    {"banked", 640, 400, [](int x, int y, uint8_t phase) { return Bit(PatternByte(y, x / 8, 0, phase), x) ? Lit : Dark; }},
    {"alternate", 640, 400,
     [](int x, int y, uint8_t phase) { return Bit(PatternByte(y, x / 8, 0, phase), x) ? Lit : Dark; }},
    {"hercules", 640, 400,
     [](int x, int y, uint8_t phase) { return Bit(PatternByte(y, x / 8, 0, phase), x) ? Lit : Dark; }},
    {"cga", 640, 200, [](int x, int y, uint8_t phase) { return Bit(PatternByte(y, x / 8, 0, phase), x) ? Lit : Dark; }},
    {"text", 640, 400, [](int x, int y, uint8_t phase) { return TextPixel(x, y, phase, false); }},
    {"mono", 640, 400, [](int x, int y, uint8_t phase) { return TextPixel(x, y, phase, true); }},
};

void ExpectPicture(const std::string& file, const LayoutCase& c, uint8_t phase) {
  pc::Frame f;
  std::string error;
  ASSERT_TRUE(pc::ReadPng(file, f, &error)) << error;
  ASSERT_EQ(f.width, c.width) << c.layout;
  ASSERT_EQ(f.height, c.height) << c.layout;
  int wrong = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      Rgb want = c.pixel(x, y, phase);
      const uint8_t* got = f.Pixel(x, y);
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
        if (++wrong <= 3)
          ADD_FAILURE() << c.layout << " phase " << int(phase) << ": pixel " << x << "," << y << " is "
                        << int(got[0]) << "," << int(got[1]) << "," << int(got[2]) << ", not " << int(want[0])
                        << "," << int(want[1]) << "," << int(want[2]);
      }
    }
  EXPECT_EQ(wrong, 0) << c.layout << " phase " << int(phase);
}

TEST(Pcrun, ScreenshotsShowTheKnownPictureOnEveryLayout) {
  for (const LayoutCase& c : Layouts) {
    test::ScratchDir dir;
    RunResult r = Pcrun({"--keys", "shot:first.png Enter", "--screenshot", "second.png", "--", Bin("draw_pattern"), c.layout});
    EXPECT_EQ(r.status, 124) << c.layout << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    ExpectPicture("first.png", c, 0);
    ExpectPicture("second.png", c, 1);
  }
}

TEST(Pcrun, AVideoDumpIsTheMemoryAProgramReads) {
  test::ScratchDir dir;
  RunResult r = Pcrun({"--keys", "dump:first.bin Enter", "--dump-video", "second.bin", "--", Bin("draw_pattern"), "ega"});
  EXPECT_EQ(r.status, 124) << r.err;
  for (auto [file, phase] : {std::pair{"first.bin", 0}, std::pair{"second.bin", 1}}) {
    std::string dump = ReadFile(file);
    ASSERT_EQ(dump.size(), 0x20000u);
    int wrong = 0;
    for (int y = 0; y < 350; ++y)
      for (int c = 0; c < 80; ++c) wrong += static_cast<uint8_t>(dump[y * 80 + c]) != PatternByte(y, c, 0, phase);
    EXPECT_EQ(wrong, 0) << file << ": A000 holds plane 0";
  }
}

TEST(Pcrun, KeyScriptsAndExitStatuses) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;   // the program's standard output, exactly
    std::string said;  // part of the one line on standard error ("" for none)
  } cases[] = {
      {{"--keys", "\"a\\\"\" Enter Esc", "--", Bin("key_echo")}, 0, "key 1E61\nkey 2822\nkey 1C0D\nkey 011B\n", ""},
      {{"--keys", "Up Esc", "--", Bin("key_echo"), "flush"}, 0, "key 4800\nkey 011B\n", ""},
      {{"--keys", "Esc", "--", Bin("key_echo"), "poll"}, 0, "key 011B\n", ""},
      {{"--type-ahead", "\"x\"", "--keys", "Esc", "--", Bin("key_echo")}, 0, "key 2D78\nkey 011B\n", ""},
      {{"--keys", "Enter", "--", Bin("key_echo")}, 124, "key 1C0D\n", "key script is used up"},
      {{"--keys", "Enter", "--", Bin("run_child"), Bin("key_echo")}, 124, "key 1C0D\n", "key script is used up"},
      {{"--keys=@script.txt", Bin("key_echo")}, 0, "key 3B00\nkey 011B\n", ""},
      {{"--timeout", "1", "--", Bin("key_echo")}, 124, "", "timed out after 1 s"},
      {{"--", Bin("run_child"), "NOSUCH.COM"}, 254, "after\n", ""},
      {{"--keys", "Enter enter", "--", Bin("key_echo")}, 125, "", "unknown key script token: enter"},
      {{"--type-ahead", "shot:a.png", "--", Bin("key_echo")}, 125, "", "keys only"},
      {{"--frobnicate", "--", Bin("key_echo")}, 125, "", "unknown option --frobnicate"},
      {{"--mode", "0x13", "--", Bin("key_echo")}, 125, "", "--mode"},
      {{"--", "no_such_program"}, 127, "", "no_such_program: program not found"},
      {{"--keys", "@.", "--", Bin("key_echo")}, 125, "", "cannot read the key script .: Is a directory"},
      {{"--keys", "@big.txt", "--", Bin("key_echo")}, 125, "", "is larger than 1048576 bytes"},
      // DOS's break at its next console call, with DOS's own handler.
      {{"--keys", "Ctrl-Break Esc", "--", Bin("key_echo"), "flush"}, 0, "key 0000\n^C\r\n", ""},
      // A write on a write-protected disk, and DOS's own question: Retry, then Fail, or Abort.
      {{"--write-protect", "--keys", "\"rf\"", "--", Bin("block_parent"), "16", "NOSUCH.COM"}, 254,
       "\r\nWrite protect error writing drive C\r\nAbort, Retry, Fail?r\r\n"
       "\r\nWrite protect error writing drive C\r\nAbort, Retry, Fail?f\r\n", ""},
      {{"--write-protect", "--keys", "\"a\"", "--", Bin("block_parent"), "16", "NOSUCH.COM"}, 0,
       "\r\nWrite protect error writing drive C\r\nAbort, Retry, Fail?a\r\n", ""},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    dir.Write("script.txt", "F1\nEsc\n");
    // A megabyte for the one case that reads it, not for every case.
    if (std::find(c.args.begin(), c.args.end(), "@big.txt") != c.args.end())
      dir.Write("big.txt", std::string(pcrun::KeyScriptBytesMax + 1, ' '));
    RunResult r = Pcrun(c.args);
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << what;
    if (c.said.empty()) {
      EXPECT_EQ(r.err, "") << what;
    } else {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << what << ": " << r.err;
      EXPECT_EQ(Lines(r.err), 1) << what << ": " << r.err;
    }
  }
}

// The program that pcrun started (its only child), once it runs.
pid_t ProgramOf(pid_t pcrun) {
  for (int tries = 0; tries < 500; ++tries) {
    for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
      std::ifstream stat(e.path() / "stat");
      std::string pid, name, state;
      pid_t parent = 0;
      if (stat >> pid >> name >> state >> parent && parent == pcrun) return std::stoi(pid);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// Ended (no process, or one that only waits to be reaped), within a few seconds.
bool Ends(pid_t pid) {
  for (int tries = 0; tries < 500; ++tries) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string id, name, state;
    if (!(stat >> id >> name >> state) || state == "Z" || state == "X") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Pcrun, TheProgramEndsWithPcrunWhateverSignalEndsIt) {
  for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGALRM, SIGKILL}) {
    test::ScratchDir dir;
    pid_t pcrun = StartPcrun({"--timeout", "0", "--", Bin("run_child"), Bin("key_echo")});
    pid_t program = ProgramOf(pcrun);
    ASSERT_GT(program, 0) << strsignal(signal);
    pid_t child = ProgramOf(program);
    ASSERT_GT(child, 0) << strsignal(signal);
    kill(pcrun, signal);
    RunResult r = FinishPcrun(pcrun);
    EXPECT_TRUE(Ends(program)) << strsignal(signal) << ": the program outlived pcrun";
    EXPECT_TRUE(Ends(child)) << strsignal(signal) << ": the program's child outlived pcrun";
    if (signal == SIGKILL) continue;
    EXPECT_EQ(r.status, 128 + signal) << strsignal(signal);
    EXPECT_NE(r.err.find("program stopped"), std::string::npos) << r.err;
  }
}

TEST(Pcrun, AProgramEndedByASignalGivesItsNumberNotAStatusOfItsOwn) {
  // SIGABRT is also how a fault the sanitizers find ends a host program.
  for (int signal : {SIGABRT, SIGTERM, SIGKILL}) {
    test::ScratchDir dir;
    pid_t pcrun = StartPcrun({"--timeout", "0", "--", Bin("key_echo")});
    pid_t program = ProgramOf(pcrun);
    ASSERT_GT(program, 0);
    kill(program, signal);
    RunResult r = FinishPcrun(pcrun);
    EXPECT_EQ(r.status, 128 + signal) << strsignal(signal);
    EXPECT_EQ(r.err.rfind("pcrun: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("ended by signal " + std::to_string(signal)), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
  }
}

TEST(Pcrun, TheKeyLogCountsEachKeysAccessesUntilTheProgramAsksAgain) {
  test::ScratchDir dir;
  dir.InstallProgram("ODAMI.FNT", "ODAMI.FNT");
  RunResult r = Pcrun({"--keys", "Down Enter Alt-X", "--key-log", "keys.log", "--", Bin("setup")});
  ASSERT_EQ(r.status, 255) << r.err;
  std::istringstream log(dir.Read("keys.log"));
  std::string header;
  std::getline(log, header);
  EXPECT_EQ(header.rfind("# key answered video-reads video-writes", 0), 0u) << header;
  struct Row {
    std::string key;
    int answered;
    uint64_t videoReads, videoWrites, memoryReads, memoryWrites;
  };
  std::vector<Row> rows;
  for (Row row; log >> row.key >> row.answered >> row.videoReads >> row.videoWrites >> row.memoryReads >>
                row.memoryWrites;) {
    rows.push_back(row);
    log.ignore(1 << 10, '\n');
  }
  ASSERT_EQ(rows.size(), 3u);
  // Down in the adapter menu moves the bar: the 19 attribute bytes of two menu lines.
  EXPECT_EQ(rows[0].key, "5000");
  EXPECT_EQ(rows[0].videoReads, 38u);
  EXPECT_EQ(rows[0].videoWrites, 38u);
  // Enter draws the main screen from the font blocks; Alt-X leaves without asking again.
  EXPECT_EQ(rows[1].key, "1C0D");
  EXPECT_EQ(rows[1].answered, 1);
  EXPECT_GT(rows[1].videoWrites, 4'000u) << "the main screen's frames and text are thousands of bytes";
  EXPECT_GT(rows[1].memoryReads, 0u) << "the glyphs come from the font blocks";
  EXPECT_EQ(rows[2].key, "2D00");
  EXPECT_EQ(rows[2].answered, 0);
}

TEST(Pcrun, TheHelpAndItsDocumentNameTheSameOptions) {
  test::ScratchDir dir;
  RunResult r = Pcrun({"--help"});
  EXPECT_EQ(r.status, 0);
  std::string doc = ReadFile(fs::path(PC_SOURCE_DIR) / "docs" / "pcrun.md");
  std::regex option("--[a-z][a-z-]+");
  std::set<std::string> inHelp, inDoc;
  for (std::sregex_iterator i(r.out.begin(), r.out.end(), option), end; i != end; ++i) inHelp.insert(i->str());
  for (std::sregex_iterator i(doc.begin(), doc.end(), option), end; i != end; ++i) inDoc.insert(i->str());
  EXPECT_EQ(inHelp, inDoc);
  EXPECT_GE(inHelp.size(), 10u);
}

TEST(HostTools, PrintTheProjectVersion) {
  std::string version = ReadFile(fs::path(PC_SOURCE_DIR) / "VERSION");
  for (const char* tool : {"pcrun", "keyscript"}) {
    test::ScratchDir dir;
    std::string command = Bin(tool) + " --version > out.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << tool;
    EXPECT_EQ(ReadFile("out.txt"), std::string(tool) + " " + version);
  }
}

// musicbox's title box in code page 437 and as UTF-8, from the code page's published
// table: the double-line box and the small square.
std::string Cp437TitleAsUtf8(const std::string& raw) {
  const std::map<uint8_t, std::string> box = {{0xBA, "\u2551"}, {0xBB, "\u2557"}, {0xBC, "\u255D"}, {0xC8, "\u255A"},
                                              {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xFE, "\u25A0"}};
  std::string out;
  for (char c : raw) {
    auto it = box.find(static_cast<uint8_t>(c));
    out += it != box.end() ? it->second : std::string(1, c);
  }
  return out;
}

TEST(Pcrun, ConsoleTextIsUtf8OnATerminalOrWhenAskedAndRawBytesOtherwise) {
  test::ScratchDir dir;
  RunResult raw = Pcrun({"--keys", "Esc", "--", Bin("musicbox")});
  ASSERT_EQ(raw.status, 27) << raw.err;
  ASSERT_NE(raw.out.find("\xC9\xCD\xCD"), std::string::npos) << "the raw bytes of the box's corner";
  std::string utf8 = Cp437TitleAsUtf8(raw.out);

  RunResult asked = Pcrun({"--utf8", "--keys", "Esc", "--", Bin("musicbox")});
  EXPECT_EQ(asked.status, 27) << asked.err;
  EXPECT_EQ(asked.out, utf8);

  // script(1) gives the run a terminal of its own and copies what it shows.
  std::string command = "script -qec '" + Bin("pcrun") + " --keys Esc -- " + Bin("musicbox") + "' /dev/null > tty.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 27);
  EXPECT_EQ(ReadFile("tty.txt"), utf8);
}

// ---- sound ---------------------------------------------------------------------------

TEST(Pcrun, AToneInTheWavHasThePitchOfItsDivisor) {
  for (int divisor : {570, 1140, 2280, 3044, 4561}) {
    test::ScratchDir dir;
    RunResult r = Pcrun({"--wav", "tone.wav", "--", Bin("play_tone"), std::to_string(divisor), "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    uint32_t rateHz = 0;
    std::vector<int16_t> pcm = ReadWav("tone.wav", &rateHz);
    EXPECT_EQ(rateHz, 44100u);
    EXPECT_GT(pcm.size(), 44100u * 10 * 65536 / 1193182 - 100) << "ten ticks of sound";
    double expected = 1193182.0 / divisor;
    EXPECT_NEAR(ToneFrequencyHz(pcm, rateHz), expected, expected * 0.005) << "divisor " << divisor;
  }
}

TEST(Pcrun, TheWavHoldsWhatAChildProgramPlays) {
  test::ScratchDir dir;
  RunResult r = Pcrun({"--wav", "child.wav", "--cpu-speed", "500000", "--", Bin("run_child"), Bin("play_tone"), "1140", "20"});
  ASSERT_EQ(r.status, 0) << r.err;
  uint32_t rateHz = 0;
  std::vector<int16_t> pcm = ReadWav("child.wav", &rateHz);
  EXPECT_NEAR(ToneFrequencyHz(pcm, rateHz), 1193182.0 / 1140, 1193182.0 / 1140 * 0.005);
}

// On a full disk (a 16 KB file system of its own, in a mount namespace) pcrun leaves
// no half-written file behind: it says so and removes it.
TEST(Pcrun, AnOutputFileThatCannotBeWrittenWholeIsRemoved) {
  if (std::system("unshare --mount true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace here (needs root)";
  struct Case {
    std::vector<std::string> args;
    const char* file;
  } cases[] = {
      {{"--wav", "tone.wav", "--", Bin("play_tone"), "1140", "20"}, "tone.wav"},
      {{"--keys", "dump:screen.bin", "--", Bin("key_echo")}, "screen.bin"},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    fs::create_directory("disk");
    std::string command = "unshare --mount sh -c 'mount -t tmpfs -o size=16k tmpfs disk && cd disk && "
                          "\"$0\" \"$@\" 2>../err.txt; status=$?; ls -A >../left.txt; exit $status' " + Bin("pcrun");
    for (const std::string& a : c.args) command += " '" + a + "'";
    int status = std::system(command.c_str());
    std::string err = ReadFile("err.txt");
    EXPECT_EQ(WEXITSTATUS(status), 125) << c.file << ": " << err;
    EXPECT_NE(err.find(std::string("cannot write")), std::string::npos) << err;
    EXPECT_NE(err.find("No space left on device (the incomplete file is removed)"), std::string::npos) << err;
    EXPECT_EQ(ReadFile("left.txt"), "") << "left on the full disk";
  }
}

TEST(Pcrun, AWindowHasNoTimeoutUnlessGivenOne) {
  auto timeout = [](std::vector<const char*> args) {
    args.insert(args.begin(), "pcrun");
    std::string error;
    std::optional<pcrun::Options> o = pcrun::ParseOptions(static_cast<int>(args.size()), args.data(), &error);
    EXPECT_TRUE(o) << error;
    return o ? pcrun::EffectiveTimeout(*o) : 0u;
  };
  EXPECT_EQ(timeout({"--window", "--", "setup"}), 0u);
  EXPECT_EQ(timeout({"--window", "--timeout", "5", "--", "setup"}), 5u);
  EXPECT_EQ(timeout({"--", "setup"}), pcrun::DefaultTimeoutSeconds);
  EXPECT_EQ(timeout({"--timeout", "0", "--", "setup"}), 0u);
}

// ---- a real window under Xvfb --------------------------------------------------------

// The X screen that Xvfb keeps in a file (-fbdir): an XWD header, then the pixels.
struct XwdScreen {
  uint32_t width = 0, height = 0, bytesPerLine = 0, bitsPerPixel = 0;
  bool lsbFirst = true;
  std::string pixels;
  Rgb At(uint32_t x, uint32_t y) const {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&pixels[y * bytesPerLine + x * (bitsPerPixel / 8)]);
    uint32_t v = lsbFirst ? (p[0] | p[1] << 8 | p[2] << 16) : (p[3] | p[2] << 8 | p[1] << 16);
    return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  }
};

bool ReadXwd(const fs::path& file, XwdScreen* s) {
  std::string d = ReadFile(file);
  if (d.size() < 100) return false;
  auto field = [&](int i) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&d[i * 4]);
    return static_cast<uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
  };
  uint32_t headerSize = field(0), colours = field(19);
  s->width = field(4);
  s->height = field(5);
  s->lsbFirst = field(7) == 0;
  s->bitsPerPixel = field(11);
  s->bytesPerLine = field(12);
  size_t at = headerSize + colours * 12;
  if (s->bitsPerPixel != 32 || d.size() < at + size_t(s->bytesPerLine) * s->height) return false;
  s->pixels = d.substr(at);
  return true;
}

// Where the frame's top-left stands on the screen, if the whole of it is there.
bool FindFrame(const XwdScreen& s, const LayoutCase& c, uint32_t* left, uint32_t* top) {
  for (uint32_t y = 0; y + c.height <= s.height; ++y)
    for (uint32_t x = 0; x + c.width <= s.width; ++x) {
      bool match = true;
      for (int k = 0; k < 64 && match; ++k) {  // a quick look first, then every pixel
        int px = (k * 97) % c.width, py = (k * 61) % c.height;
        match = s.At(x + px, y + py) == c.pixel(px, py, 0);
      }
      if (!match) continue;
      for (int py = 0; py < c.height && match; ++py)
        for (int px = 0; px < c.width && match; ++px) match = s.At(x + px, y + py) == c.pixel(px, py, 0);
      if (match) {
        *left = x;
        *top = y;
        return true;
      }
    }
  return false;
}

TEST(Pcrun, AWindowWithoutADisplayIsRefusedBeforeTheProgramStarts) {
  test::ScratchDir dir;
  RunResult r = FinishPcrun(StartPcrun({"--window", "--", Bin("key_echo")}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}));
  EXPECT_EQ(r.status, 125);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--window needs a display"), std::string::npos) << r.err;
  EXPECT_EQ(Lines(r.err), 1) << r.err;
}

TEST(Pcrun, AWindowUnderXvfbShowsTheScreen) {
  test::ScratchDir dir;
  fs::create_directory("fb");
  int displayPipe[2];
  ASSERT_EQ(pipe(displayPipe), 0);
  std::string fd = std::to_string(displayPipe[1]);
  std::vector<std::string> xargs = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24",
                                    "-fbdir", (dir.path() / "fb").string(), "-nolisten", "tcp"};
  if (!fs::exists(xargs[0])) GTEST_SKIP() << "Xvfb is not installed (tools/ensure-packages.sh installs it)";
  std::vector<char*> xargv;
  for (std::string& a : xargs) xargv.push_back(a.data());
  xargv.push_back(nullptr);
  pid_t xvfb = -1;
  ASSERT_EQ(posix_spawn(&xvfb, xargv[0], nullptr, nullptr, xargv.data(), environ), 0);
  close(displayPipe[1]);
  std::string display;
  char ch;
  while (read(displayPipe[0], &ch, 1) == 1 && ch != '\n') display += ch;
  close(displayPipe[0]);
  ASSERT_FALSE(display.empty()) << "Xvfb chose no display";

  const LayoutCase& vga = Layouts[0];
  // As make run starts it: no --timeout. A sound device that cannot be opened (ALSA's
  // library has its own lines about that) gives pcrun's one line.
  pid_t pcrun = StartPcrun({"--window", "--", Bin("draw_pattern"), vga.layout},
                           {"DISPLAY=:" + display, "SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99"});
  uint32_t left = 0, top = 0;
  bool found = false;
  for (int tries = 0; tries < 100 && !found; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XwdScreen screen;
    found = ReadXwd(dir.path() / "fb" / "Xvfb_screen0", &screen) && FindFrame(screen, vga, &left, &top);
  }
  kill(pcrun, SIGTERM);
  RunResult r = FinishPcrun(pcrun);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  EXPECT_TRUE(found) << "the window never showed the picture; pcrun said: " << r.err;
  EXPECT_EQ(r.status, 128 + SIGTERM);
  EXPECT_EQ(r.err, "pcrun: no sound device (ALSA: Couldn't open audio device: Invalid argument): the window stays silent\n"
                   "pcrun: Terminated: program stopped\n");
}

}  // namespace
