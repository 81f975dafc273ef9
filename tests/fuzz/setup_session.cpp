#include "tests/fuzz/setup_session.h"

#include <cstdio>
#include <filesystem>

#include "platform/host/front_panel.h"
#include "platform/host/host_bios.h"
#include "platform/host/key_names.h"
#include "platform/host/machine.h"
#include "setup/core/config_record.h"
#include "setup/ui/widgets.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/setup_harness.h"

namespace fuzz {

namespace {

// setup's deepest nesting: the title bar's save, the help line, a pull-down and the
// spinner's two boxes.
constexpr int MostBlocks = 5;

// What the screen was at the last key setup waited for with this many blocks.
struct Level {
  int blocks;
  std::string screen;
};

struct Session {
  KeySource source;
  const RecordCheck* record;
  std::vector<Level> levels;
  int deepest;
  std::string screen;  // the screen now
  uint64_t asked;      // times setup found no key waiting
};
Session* session = nullptr;

void CheckScreen() {
  int blocks = SetupBlocks();
  Check(blocks <= MostBlocks, "setup holds more blocks than its deepest pop-up needs");
  if (blocks > session->deepest) session->deepest = blocks;
  bool closed = false;
  std::vector<Level>& levels = session->levels;
  while (!levels.empty() && levels.back().blocks > blocks) {
    levels.pop_back();
    closed = true;
  }
  std::string& screen = session->screen;
  ReadVideoMemory(screen);
  if (!levels.empty() && levels.back().blocks == blocks) {
    Check(!closed || screen == levels.back().screen, "a closed pop-up did not give the screen back");
    levels.back().screen.swap(screen);
  } else {
    levels.push_back({blocks, screen});
  }
}

pc::Feed AtKey(uint16_t* word) {
  ++session->asked;
  pc::Feed feed = session->source(word);
  if (feed == pc::Feed::Key) {
    session->record->Check(configRecord);
    CheckScreen();
  }
  return feed;
}

bool Exists(const char* name) { return std::filesystem::exists(name); }

// The BIOS's break vector, DOS's break and critical-error vectors and DOS's BREAK.
std::string BreakState() {
  const uint8_t* memory = pc::Machine().memory;
  return std::string(reinterpret_cast<const char*>(&memory[BiosBreakVector * 4]), 4) +
         std::string(reinterpret_cast<const char*>(&memory[BreakVector * 4]), 8) + (DosBreakIsOn() ? "on" : "off");
}

std::vector<NamedKey> Keys(std::initializer_list<const char*> names) {
  std::vector<NamedKey> keys;
  for (const char* name : names) keys.push_back({name, pc::KeyWordByName(name).value()});
  return keys;
}

}  // namespace

SessionResult RunSetupSession(KeySource source, SessionStart start) {
  ParentFonts fonts = StartSetupMachine();
  if (start.freeParagraphs >= 0) LeaveFreeParagraphs(static_cast<uint16_t>(start.freeParagraphs));
  pc::Panel().writeProtected = start.saveBlocked ? 1 : 0;
  // What the file gives: the record the checks allow to keep its odd fields.
  WatchBus(false);
  LoadDefaults();
  const RecordCheck record(configRecord);
  configRecord = ConfigRecord{};
  bool hadFile = Exists(ConfigFile);
  std::string fileBefore = ReadWholeFile(ConfigFile);
  uint8_t textMode = BiosGetVideoMode();
  std::string breakState = BreakState();

  Session run{source, &record, {}, 0, {}, 0};
  session = &run;
  WatchBus(true);
  int status = RunSetupInParentMode(fonts, AtKey);
  WatchBus(false);
  session = nullptr;
  // The adapter menu waits for a key before anything else can end the run.
  Check(run.asked > 0, "setup never asked the keyboard for a key");

  if (status != 124) {
    Check(status == 0 || status == 255, "setup ended other than by saving or quitting");
    Check(statusBox.seg == 0, "setup ended with the help line open");
    Check(BiosGetVideoMode() == textMode, "setup ended without giving text mode back");
    Check(BreakState() == breakState, "setup ended holding a break or critical-error vector, or BREAK off");
    Check(!Exists("O.$$$"), "setup ended leaving its save file");
  }
  if (start.saveBlocked) Check(status != 0, "setup reported a save it could not make");
  if (status == 0)
    Check(Exists(ConfigFile) && ReadWholeFile(ConfigFile) == ConfigFileBytes(configRecord),
          "O.CNF does not hold the record that was saved");
  if (status == 255)
    Check(Exists(ConfigFile) == hadFile && ReadWholeFile(ConfigFile) == fileBefore, "quitting changed O.CNF");
  return {status, run.deepest > 0 ? configRecord.adapter : int16_t{0}, run.deepest};
}

const std::vector<NamedKey>& KnownKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> k = Keys({"Enter", "Esc", "Space", "Backspace", "Del", "Home", "End", "PgUp", "PgDn", "Up",
                                    "Down", "Left", "Right", "Ctrl-Y", "Alt-X"});
    static char typed[95][2];
    for (char c = ' '; c <= '~'; ++c) {
      char* name = typed[c - ' '];
      name[0] = c;
      k.push_back({name, pc::TypedKeyWord(c).value()});
    }
    return k;
  }();
  return keys;
}

const std::vector<NamedKey>& UnknownKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> k = Keys({"Tab", "Ins", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"});
    static char names[2][26][7];
    for (char c = 'A'; c <= 'Z'; ++c) {
      std::snprintf(names[0][c - 'A'], 7, "Alt-%c", c);
      std::snprintf(names[1][c - 'A'], 7, "Ctrl-%c", c);
      if (c != 'X') k.push_back({names[0][c - 'A'], pc::KeyWordByName(names[0][c - 'A']).value()});
      if (c != 'Y') k.push_back({names[1][c - 'A'], pc::KeyWordByName(names[1][c - 'A']).value()});
    }
    return k;
  }();
  return keys;
}

std::string KeyName(uint16_t word) {
  for (const auto* table : {&KnownKeys(), &UnknownKeys()})
    for (const NamedKey& key : *table)
      if (key.word == word) return key.name;
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", word);
  return text;
}

}  // namespace fuzz
