// save_faults: the settings file through every failure. setup runs in the emulated PC
// with the C library's file calls wrapped at link time (--wrap; setup and the host's
// DOS are the product's own, unchanged), and a trial is two runs: one that edits and
// saves while one call fails, and a clean one after it. The second run must start from
// the settings saved last: the new ones when the first said it saved them or kept them
// in a scratch file, the old ones when it said "not saved", either when the machine was
// switched off in the middle. A fault is tried at every byte the save writes (an error,
// a full disk, a write the disk drops), at every open, read, close, stat, delete, rename
// and link (failing; a delete or rename also done but reported failed), with a file
// system that refuses the no-replace flag of rename, and as the power going off before
// every call. Each starting directory is tried: O.CNF alone, O.CNF beside the user's
// own O.$$$, the settings kept in O.$$$ by an earlier failed rename, and no file at all.
// Chains of runs with a fault each, drawn at random, follow for as long as asked.
//   save_faults [--every N] [--seconds T] [--seed S]
// --every N tries only every Nth write byte, stat and power cut (and the last of each;
// all other points still), for a short run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/host/host_bios.h"
#include "platform/host/key_script.h"
#include "setup/core/config_record.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/setup_harness.h"
#include "tests/support/settings_files.h"

namespace {

namespace fs = std::filesystem;

// ---- the wrapped C library ------------------------------------------------------------

enum class Call : uint8_t { Open, Read, Write, Close, Unlink, Rename, Link, Stat, Count };
constexpr const char* CallNames[] = {"open", "read", "write", "close", "unlink", "rename", "link", "stat"};

enum class Mode : uint8_t {
  Fail,         // the call fails (EIO; EPERM for link, as a file system without links)
  Lie,          // the call is done but reports a failure (a network disk losing the reply)
  Missing,      // stat says there is no such file
  WriteError,   // from byte `at` on, writes fail with EIO
  DiskFull,     // from byte `at` on, the disk is full
  WriteLost,    // from byte `at` on, writes report success and the bytes never land
  FlagRefused,  // every renameat2 refuses RENAME_NOREPLACE (EINVAL), as some FUSE disks do
  PowerOff,     // the machine is switched off before the call numbered `at`
};
constexpr const char* ModeNames[] = {"fails", "is done but fails", "finds nothing", "error",
                                     "disk full", "lost", "flag refused", "power off"};

struct Fault {
  Call call;
  Mode mode;
  uint32_t at;  // the call's number among its kind, a byte, or (PowerOff) among all calls
};

struct Counts {
  std::array<uint32_t, static_cast<size_t>(Call::Count)> calls{};
  uint32_t all = 0;    // every wrapped call on the files
  uint32_t bytes = 0;  // written to files
};

Counts counts;
std::optional<Fault> armed;
std::set<int> files;  // descriptors opened through the wrapper: the program's files

// What the armed fault does to a call. Once the power is off every call fails and
// nothing more reaches the disk, whatever the program goes on doing.
enum class Effect : uint8_t { None, Fail, Lie, Missing };

Effect Hit(Call call) {
  uint32_t number = counts.calls[static_cast<size_t>(call)]++;
  uint32_t all = counts.all++;
  if (!armed) return Effect::None;
  if (armed->mode == Mode::PowerOff) return all >= armed->at ? Effect::Fail : Effect::None;
  if (armed->call != call || armed->at != number) return Effect::None;
  switch (armed->mode) {
    case Mode::Fail: return Effect::Fail;
    case Mode::Lie: return Effect::Lie;
    case Mode::Missing: return Effect::Missing;
    default: return Effect::None;
  }
}

bool PowerWentOff() { return armed && armed->mode == Mode::PowerOff && counts.all > armed->at; }

int Failed(int error) {
  errno = error;
  return -1;
}

}  // namespace

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_read(int fd, void* buffer, size_t count);
ssize_t __real_write(int fd, const void* buffer, size_t count);
int __real_close(int fd);
int __real_unlink(const char* path);
int __real_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
int __real_rename(const char* from, const char* to);
int __real_link(const char* from, const char* to);
int __real_stat(const char* path, struct stat* st);
int __real_lstat(const char* path, struct stat* st);

int __wrap_open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(rest, int)) : 0;
  va_end(rest);
  if (Hit(Call::Open) == Effect::Fail) return Failed(EIO);
  int fd = __real_open(path, flags, mode);
  if (fd >= 0) files.insert(fd);
  return fd;
}

ssize_t __wrap_read(int fd, void* buffer, size_t count) {
  if (files.count(fd) == 0) return __real_read(fd, buffer, count);
  if (Hit(Call::Read) == Effect::Fail) return Failed(EIO);
  return __real_read(fd, buffer, count);
}

ssize_t __wrap_write(int fd, const void* buffer, size_t count) {
  if (files.count(fd) == 0) return __real_write(fd, buffer, count);
  if (Hit(Call::Write) == Effect::Fail) return Failed(EIO);
  uint32_t from = counts.bytes;
  counts.bytes += static_cast<uint32_t>(count);
  bool byByte = armed && (armed->mode == Mode::WriteError || armed->mode == Mode::DiskFull || armed->mode == Mode::WriteLost);
  if (!byByte || armed->at >= from + count) return __real_write(fd, buffer, count);
  size_t keep = armed->at > from ? armed->at - from : 0;
  if (keep > 0 && __real_write(fd, buffer, keep) != static_cast<ssize_t>(keep)) return -1;
  if (armed->mode == Mode::WriteLost) return static_cast<ssize_t>(count);
  if (keep > 0) return static_cast<ssize_t>(keep);
  return Failed(armed->mode == Mode::DiskFull ? ENOSPC : EIO);
}

int __wrap_close(int fd) {
  if (files.erase(fd) == 0) return __real_close(fd);
  Effect effect = Hit(Call::Close);
  int done = __real_close(fd);  // a close that reports an error still releases the descriptor
  return effect == Effect::Fail ? Failed(EIO) : done;
}

int __wrap_unlink(const char* path) {
  Effect effect = Hit(Call::Unlink);
  if (effect == Effect::Fail) return Failed(EIO);
  int done = __real_unlink(path);
  return effect == Effect::Lie ? Failed(EIO) : done;
}

int __wrap_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  Effect effect = Hit(Call::Rename);
  if (effect == Effect::Fail) return Failed(EIO);
  if (armed && armed->mode == Mode::FlagRefused && (flags & RENAME_NOREPLACE) != 0) return Failed(EINVAL);
  int done = __real_renameat2(fromDir, from, toDir, to, flags);
  return effect == Effect::Lie ? Failed(EIO) : done;
}

int __wrap_rename(const char* from, const char* to) {
  Effect effect = Hit(Call::Rename);
  if (effect == Effect::Fail) return Failed(EIO);
  int done = __real_rename(from, to);
  return effect == Effect::Lie ? Failed(EIO) : done;
}

int __wrap_link(const char* from, const char* to) {
  if (Hit(Call::Link) == Effect::Fail) return Failed(EPERM);
  return __real_link(from, to);
}

int __wrap_stat(const char* path, struct stat* st) {
  Effect effect = Hit(Call::Stat);
  if (effect == Effect::Fail || effect == Effect::Missing) return Failed(effect == Effect::Missing ? ENOENT : EIO);
  return __real_stat(path, st);
}

int __wrap_lstat(const char* path, struct stat* st) {
  Effect effect = Hit(Call::Stat);
  if (effect == Effect::Fail || effect == Effect::Missing) return Failed(effect == Effect::Missing ? ENOENT : EIO);
  return __real_lstat(path, st);
}
}  // extern "C"

namespace {

// ---- one run of setup -------------------------------------------------------------

using test::RecordBytes;

enum class Outcome : uint8_t { Saved, NotSaved, Kept, SwitchedOff, Quit, Other };

struct RunResult {
  Outcome outcome;
  std::string loaded;  // the record setup started from
  ConfigRecord saved;  // the record it was saving
};

std::vector<uint16_t> keys;
size_t nextKey = 0;
bool sawFirstKey = false;
std::string loadedRecord;

pc::Feed NextKey(uint16_t* word) {
  if (!sawFirstKey) {
    sawFirstKey = true;
    loadedRecord = RecordBytes(configRecord);  // the adapter menu's first key: the settings are in
  }
  if (nextKey >= keys.size()) return pc::Feed::End;
  *word = keys[nextKey++];
  return pc::Feed::Key;
}

// The text screen after setup left: its last message.
std::string TextScreen() {
  std::string text;
  for (uint32_t at = 0xB8000; at < 0xB8000 + 4000; at += 2) text += static_cast<char>(pc::Machine().memory[at]);
  return text;
}

bool Blank(const std::string& screen) { return screen.find_first_not_of(std::string(" \0", 2)) == std::string::npos; }

// VGA, then the modem initialisation typed anew and the file menu's save; or, with
// nothing typed, VGA and Alt-X, leaving without saving.
std::vector<uint16_t> Keys(const std::string& typed) {
  std::string script = typed.empty() ? "Down Enter Alt-X"
                                     : "Down Enter Down Down Down Down Down Down Enter Ctrl-Y \"" + typed +
                                           "\" Enter Right End Up Enter";
  std::string error;
  std::optional<std::vector<pc::KeyScriptStep>> steps = pc::ParseKeyScript(script, &error);
  fuzz::Check(steps.has_value(), "the key script does not parse");
  std::vector<uint16_t> words;
  for (const pc::KeyScriptStep& step : *steps) words.push_back(step.keyWord);
  return words;
}

// What the runs did, for the summary.
struct Tally {
  uint64_t trials = 0, runs = 0, lost = 0, points = 0;
  uint64_t outcomes[6] = {};
  std::map<std::string, uint64_t> pointsOf;  // by call and mode
};
Tally tally;

RunResult RunSetup(const std::string& typed, std::optional<Fault> fault) {
  ++tally.runs;
  fuzz::ParentFonts fonts = fuzz::StartSetupMachine();
  fuzz::WatchBus(false);
  keys = Keys(typed);
  nextKey = 0;
  sawFirstKey = false;
  counts = Counts{};
  armed = fault;
  int status = fuzz::RunSetupInParentMode(fonts, NextKey);
  RunResult result{Outcome::Other, {}, {}};
  std::string screen = TextScreen();
  // Saved is status 0 and no message: a message that goes with 0 is a failure reported
  // as success.
  if (status == 0 && Blank(screen)) result.outcome = Outcome::Saved;
  if (status == 255 && typed.empty() && Blank(screen)) result.outcome = Outcome::Quit;
  if (status == 255 && screen.find("Configuration not saved") != std::string::npos) result.outcome = Outcome::NotSaved;
  if (status == 255 && screen.find("Configuration kept in") != std::string::npos) result.outcome = Outcome::Kept;
  if (PowerWentOff()) result.outcome = Outcome::SwitchedOff;
  armed.reset();
  fuzz::Check(files.empty(), "setup left a file open");
  result.loaded = loadedRecord;
  result.saved = configRecord;
  return result;
}

// ---- the trials ---------------------------------------------------------------------

using test::Files;

// The directory holding `files` and nothing else.
void MakeOnly(const Files& files) {
  for (const fs::directory_entry& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  test::MakeFiles(files);
}

struct Start {
  const char* what;
  Files files;
  std::string settings;  // the record they hold
};

uint32_t typedCount = 0;
std::string trialName;

// What the files hold as the runs so far have reported it: the settings saved last, or
// either of two when the power went off in the middle of a save.
using Expected = std::vector<std::string>;

Expected After(const Expected& before, const RunResult& run) {
  ++tally.outcomes[static_cast<int>(run.outcome)];
  fuzz::Check(run.outcome != Outcome::Other, "a run ended neither saved nor with its message");
  Expected after = before;
  if (run.outcome == Outcome::Saved || run.outcome == Outcome::Kept) after.clear();
  if (run.outcome == Outcome::Saved || run.outcome == Outcome::Kept || run.outcome == Outcome::SwitchedOff)
    after.push_back(RecordBytes(run.saved));
  return after;
}

// A run without a fault starts from the settings the runs before reported.
void CheckStart(const RunResult& run, const Expected& expected) {
  for (const std::string& e : expected)
    if (run.loaded == e) return;
  ++tally.lost;
  std::fprintf(stderr, "save_faults: settings lost after %s\n", trialName.c_str());
}

// The kind of a fault: its call and mode ("power off" alone: it hits every call).
std::string Label(const Fault& fault) {
  if (fault.mode == Mode::PowerOff) return ModeNames[static_cast<int>(fault.mode)];
  return std::string(CallNames[static_cast<int>(fault.call)]) + " " + ModeNames[static_cast<int>(fault.mode)];
}

void Name(const char* start, const std::optional<Fault>& fault) {
  std::string name = "no fault";
  if (fault) name = (fault->mode == Mode::PowerOff ? "call " : "") + Label(*fault) + " at " + std::to_string(fault->at);
  trialName = std::string(start) + ": " + name;
}

// The scratch files of O.CNF that are complete settings files, with their bytes.
Files CompleteScratchFiles() {
  Files all = test::ListFiles(), found;
  for (uint16_t i = 0; i < ScratchNames; ++i) {
    char name[ScratchNameSize];
    ScratchName(ConfigFile, true, i, name);
    if (all.count(name) != 0 && ScratchIsOurs(name)) found[name] = all[name];
  }
  return found;
}

// One trial: the faulty run from `start`, then a clean one that saves, leaving the
// user's files as they were and no scratch file of its own behind. A save never
// removes a scratch file another one left (the power went off before it could), but
// for the recovery files its start read: with no O.CNF, every complete one.
void Trial(const Start& start, const Fault& fault) {
  Name(start.what, fault);
  MakeOnly(start.files);
  Files usersFiles;
  for (const auto& [file, bytes] : start.files)
    if (file != "O.CNF" && !(bytes.size() == ConfigFileSize && ScratchIsOurs(file.c_str()))) usersFiles[file] = bytes;
  ++tally.trials;
  Expected expected = After({start.settings}, RunSetup("FAULT" + std::to_string(typedCount++), fault));
  bool hadConfigFile = fs::exists("O.CNF");
  Files leftBefore = CompleteScratchFiles();
  RunResult clean = RunSetup("CLEAN" + std::to_string(typedCount++), std::nullopt);
  CheckStart(clean, expected);
  fuzz::Check(clean.outcome == Outcome::Saved, "the clean run after a fault could not save");
  Files now = test::ListFiles();
  fuzz::Check(now["O.CNF"] == fuzz::ConfigFileBytes(clean.saved), "the clean run's O.CNF does not hold its record");
  for (const auto& [name, bytes] : usersFiles)
    if (now[name] != bytes) fuzz::Fail("the user's file %s was changed after %s", name.c_str(), trialName.c_str());
  Files left = CompleteScratchFiles();
  if (left != (hadConfigFile ? leftBefore : Files{}))
    fuzz::Fail("the clean run after %s left %zu complete scratch files (%zu before it)", trialName.c_str(), left.size(),
               leftBefore.size());
}

// Every point of failure a clean save from `start` passes through.
std::vector<Fault> FailurePoints(const Start& start, uint32_t every) {
  MakeOnly(start.files);
  RunSetup("COUNT", std::nullopt);
  Counts clean = counts;
  std::vector<Fault> points;
  for (uint32_t b = 0; b < clean.bytes; ++b)
    if (b % every == 0 || b == clean.bytes - 1 || b == ConfigHeaderSize)
      for (Mode m : {Mode::WriteError, Mode::DiskFull, Mode::WriteLost}) points.push_back({Call::Write, m, b});
  for (Call c : {Call::Open, Call::Read, Call::Close, Call::Unlink, Call::Rename, Call::Link, Call::Stat})
    for (uint32_t i = 0, n = clean.calls[static_cast<size_t>(c)]; i < n; ++i) {
      // Most stats are the looks at the hundred scratch names, one like the next.
      if (c == Call::Stat && i % every != 0 && i + 1 != n) continue;
      points.push_back({c, Mode::Fail, i});
      if (c == Call::Unlink || c == Call::Rename) points.push_back({c, Mode::Lie, i});
      if (c == Call::Stat) points.push_back({c, Mode::Missing, i});
    }
  points.push_back({Call::Rename, Mode::FlagRefused, 0});
  for (uint32_t i = 0; i < clean.all; ++i)
    if (i % every == 0 || i + 1 == clean.all) points.push_back({Call::Count, Mode::PowerOff, i});
  return points;
}

std::vector<Start> Starts() {
  ConfigRecord old{};
  auto* bytes = reinterpret_cast<uint8_t*>(&old);
  for (size_t i = 0; i < sizeof old; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + 3);
  old.adapter = 2;  // VGA, as the runs choose
  for (char* text : {old.modemInit, old.hanjaFontName, old.printerInit, old.downloadDir, old.userProtocol,
                     old.sendCommand, old.receiveCommand})
    text[0] = 'x', text[1] = 0;
  old.fileExtension[0] = 0;
  std::string oldRecord = RecordBytes(old), oldFile = fuzz::ConfigFileBytes(old);
  configRecord = ConfigRecord{};
  AssignDefaults();
  std::string defaults = RecordBytes(configRecord);
  return {{"O.CNF", {{"O.CNF", oldFile}}, oldRecord},
          {"O.CNF and the user's O.$$$", {{"O.CNF", oldFile}, {"O.$$$", "the user's own notes"}}, oldRecord},
          {"the settings kept in O.$$$", {{"O.$$$", oldFile}}, oldRecord},
          {"no settings file", {}, defaults}};
}

// Chains of saves with a fault each (or none), drawn at random, each followed by a run
// that leaves without saving and must start from what the saves so far reported.
void Chains(const std::vector<Start>& starts, std::mt19937_64& random, std::chrono::steady_clock::time_point until) {
  std::vector<Fault> points = FailurePoints(starts[0], 1);
  while (std::chrono::steady_clock::now() < until) {
    const Start& start = starts[random() % starts.size()];
    MakeOnly(start.files);
    Expected expected = {start.settings};
    ++tally.trials;
    for (int run = 0; run < 8; ++run) {
      std::optional<Fault> fault;
      if (random() % 4 != 0) fault = points[random() % points.size()];
      Name(start.what, fault);
      trialName = "a chain from " + trialName + ", save " + std::to_string(run + 1);
      expected = After(expected, RunSetup("CHAIN" + std::to_string(typedCount++), fault));
      RunResult look = RunSetup("", std::nullopt);
      CheckStart(look, expected);
      expected = {look.loaded};
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t every = 1;
  uint64_t seconds = 0, seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--every") == 0) every = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  if (every == 0) every = 1;
  // setup's messages go to standard output as well as to the screen, where they are read.
  std::freopen("/dev/null", "w", stdout);
  fuzz::EnterScratchDirectory();
  const std::vector<Start> starts = Starts();
  for (const Start& start : starts) {
    std::vector<Fault> points = FailurePoints(start, every);
    tally.points += points.size();
    for (const Fault& f : points) ++tally.pointsOf[Label(f)];
    for (const Fault& fault : points) Trial(start, fault);
  }
  uint64_t single = tally.trials;
  std::mt19937_64 random(seed);
  Chains(starts, random, std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
  auto n = [](uint64_t v) { return static_cast<unsigned long long>(v); };
  // The breakdown first: make fuzz shows the last line, the summary.
  std::fprintf(stderr, "failure points:");
  for (const auto& [what, count] : tally.pointsOf) std::fprintf(stderr, " %s %llu;", what.c_str(), n(count));
  std::fprintf(stderr, "\n");
  std::fprintf(stderr,
               "save faults: %llu trials (%llu faults at %llu failure points from %zu starts, %llu chains of 8 "
               "saves, seed %llu), %llu runs of setup; the saves: %llu saved, %llu not saved, %llu kept in a "
               "scratch file, %llu switched off; settings lost: %llu\n",
               n(tally.trials), n(single), n(tally.points), starts.size(), n(tally.trials - single), n(seed),
               n(tally.runs), n(tally.outcomes[0]), n(tally.outcomes[1]), n(tally.outcomes[2]),
               n(tally.outcomes[3]), n(tally.lost));
  return tally.lost == 0 ? 0 : 1;
}
