// The key storm: setup driven by long random key sequences, run after run, each run
// starting from the O.CNF the previous one left (now and then a damaged one instead,
// little memory, or a save that cannot be made), with RunSetupSession's checks at
// every key. Seeded and reproducible: the same seed
// gives the same keys, so a failure at key N replays with --seed S --keys N.
//   key_storm [--seed S] [--keys N] [--seconds T]
// Stops after N keys (default 20,000) or, with --seconds, after T seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "platform/host/key_names.h"
#include "setup/core/config_record.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/setup_harness.h"
#include "tests/fuzz/setup_session.h"

namespace {

std::mt19937_64 generator;
uint64_t keysDriven = 0, keysWanted = 20000, seed = 1;
uint64_t sessionKeys = 0;
uint32_t quietPolls = 0;  // polls still to answer without a key
std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
constexpr int RecentKeys = 48;
uint16_t recent[RecentKeys];

uint64_t Below(uint64_t n) { return generator() % n; }
unsigned long long Count(uint64_t n) { return n; }  // for printf's %llu

// Per 10,000 keys: moves, Enter, Esc, typed characters, the line editor's keys, keys
// without a meaning, words no keyboard makes, and Alt-X (which ends a run at once).
uint16_t NextWord() {
  auto named = [](const char* name) { return pc::KeyWordByName(name).value(); };
  auto typed = [](char c) { return pc::TypedKeyWord(c).value(); };
  static const char* const Moves[] = {"Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Space"};
  static const char* const Editing[] = {"Backspace", "Del", "Ctrl-Y"};
  static const char Digits[] = "0123456789+-";
  uint64_t pick = Below(10000);
  if (pick < 4500) return named(Moves[Below(9)]);
  if (pick < 5900) return named("Enter");
  if (pick < 6700) return named("Esc");
  if (pick < 7500) return typed(Digits[Below(12)]);
  if (pick < 8500) return typed(static_cast<char>(' ' + Below(95)));
  if (pick < 9100) return named(Editing[Below(3)]);
  if (pick < 9700) return fuzz::UnknownKeys()[Below(fuzz::UnknownKeys().size())].word;
  if (pick < 9995) return static_cast<uint16_t>(generator());
  return named("Alt-X");
}

// Before one key in 16 the user pauses: up to 5,000 keyboard polls without a key, a few
// timer ticks, long enough for a text cursor to blink.
pc::Feed StormKey(uint16_t* word) {
  if (quietPolls > 0) {
    --quietPolls;
    return pc::Feed::NotYet;
  }
  if (keysDriven >= keysWanted || std::chrono::steady_clock::now() >= deadline) return pc::Feed::End;
  if (Below(16) == 0) quietPolls = static_cast<uint32_t>(Below(5000));
  *word = NextWord();
  recent[keysDriven % RecentKeys] = *word;
  ++keysDriven;
  ++sessionKeys;
  return pc::Feed::Key;
}

void NoteOnFailure() {
  std::fprintf(stderr, "key storm: seed %llu, failed at key %llu (key %llu of its run); the last keys:\n ",
               Count(seed), Count(keysDriven), Count(sessionKeys));
  uint64_t first = keysDriven > RecentKeys ? keysDriven - RecentKeys : 0;
  for (uint64_t k = first; k < keysDriven; ++k) std::fprintf(stderr, " %s", fuzz::KeyName(recent[k % RecentKeys]).c_str());
  std::fprintf(stderr, "\nreplay with: key_storm --seed %llu --keys %llu\n", Count(seed), Count(keysDriven));
}

// A damaged O.CNF: the right header over a record with random fields (lists out of
// range, texts without a terminator), now and then cut short or with a wrong header.
void WriteDamagedFile() {
  ConfigRecord record{};
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  bool anyBytes = Below(2) == 0;  // else small values: lists just past their ends
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<uint8_t>(anyBytes ? generator() : Below(3));
  std::string file = fuzz::ConfigFileBytes(record);
  if (Below(4) == 0) file.resize(Below(file.size()));
  if (Below(8) == 0 && !file.empty()) file[Below(file.size())] ^= 0x20;
  std::ofstream(ConfigFile, std::ios::binary | std::ios::trunc) << file;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    uint64_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--seed") == 0) seed = value;
    else if (std::strcmp(argv[i], "--keys") == 0) keysWanted = value;
    else if (std::strcmp(argv[i], "--seconds") == 0) {
      keysWanted = UINT64_MAX;
      deadline = std::chrono::steady_clock::now() + std::chrono::seconds(value);
    } else {
      std::fprintf(stderr, "usage: key_storm [--seed S] [--keys N] [--seconds T]\n");
      return 2;
    }
  }
  generator.seed(seed);
  fuzz::EnterScratchDirectory();
  fuzz::OnFailure(NoteOnFailure);

  uint64_t runs = 0, saved = 0, quit = 0, deepest = 0, lowMemory = 0, blocked = 0;
  bool adapters[13] = {};
  while (keysDriven < keysWanted && std::chrono::steady_clock::now() < deadline) {
    if (runs == 0 ? Below(2) == 0 : Below(8) == 0) WriteDamagedFile();
    sessionKeys = 0;
    // Now and then the parent leaves room for only a few pop-ups (the pull-downs and
    // the text dialog need about 220 and 350 paragraphs), or the save cannot be made.
    fuzz::SessionStart start;
    if (Below(8) == 0) start.freeParagraphs = static_cast<int32_t>(Below(1300));
    start.saveBlocked = Below(16) == 0;
    fuzz::SessionResult run = fuzz::RunSetupSession(StormKey, start);
    ++runs;
    lowMemory += start.freeParagraphs >= 0;
    blocked += start.saveBlocked;
    saved += run.status == 0;
    quit += run.status == 255;
    if (run.adapter >= 1 && run.adapter <= 12) adapters[run.adapter] = true;
    if (static_cast<uint64_t>(run.deepest) > deepest) deepest = run.deepest;
  }
  int adaptersSeen = 0;
  for (bool seen : adapters) adaptersSeen += seen;
  std::printf("key storm: seed %llu, %llu keys driven in %llu runs (%llu saved, %llu quit; %llu with little memory, "
              "%llu unable to save), %d of 12 adapters, up to %llu blocks held\n",
              Count(seed), Count(keysDriven), Count(runs), Count(saved), Count(quit), Count(lowMemory), Count(blocked),
              adaptersSeen, Count(deepest));
  return 0;
}
