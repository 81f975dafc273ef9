// ODAMI.FNT and iconpack on any command line: the bytes are a DOS command tail, split
// as the host start-up splits it. A provider either refuses (status 1, no memory
// touched) or copies exactly the sets its arguments ask for into the blocks they name,
// byte for byte in size and place, and reads no far memory.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/libc/command_tail.h"
#include "platform/libc/text.h"
#include "providers/font_layout.h"
#include "providers/font_provider.h"
#include "providers/icon_provider.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int MaxArgs = 64;  // as the host start-up splits

// The tail's words as a plain split would find them.
std::vector<std::string> Words(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  for (char c : tail + ' ') {
    if (c != ' ' && c != '\t') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

bool IsFarAddressText(const std::string& text) {
  size_t colon = text.find(':');
  auto hex = [&](size_t from, size_t to) {
    if (to <= from || to - from > 4) return false;
    for (size_t i = from; i < to; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
  };
  return colon != std::string::npos && hex(0, colon) && hex(colon + 1, text.size());
}

FarPtr Address(const std::string& text) {
  FarPtr p{};
  ScanFarAddress(text.c_str(), &p);
  return p;
}

// Splits the tail into at most maxArgs arguments (the program's name included) and
// checks the split against the words: the first maxArgs - 1 of them, in order.
int Split(const std::string& tail, char (&text)[CommandTailMax + 1], char** argv, int maxArgs) {
  std::memcpy(text, tail.c_str(), tail.size() + 1);
  int argc = SplitCommandTail(text, "PROVIDER", argv, maxArgs);
  std::vector<std::string> words = Words(tail);
  size_t kept = words.size() < maxArgs - 1u ? words.size() : maxArgs - 1u;
  fuzz::Check(argc == static_cast<int>(kept) + 1 && argv[argc] == nullptr, "the tail split into another count of words");
  for (int i = 1; i < argc; ++i) {
    fuzz::Check(argv[i] >= text && argv[i] < text + sizeof text, "an argument points outside the tail");
    fuzz::Check(words[i - 1] == argv[i], "an argument is not the tail's word");
  }
  return argc;
}

// Runs a provider with the bus watched: every write must fall into one of the areas.
int RunWatched(int (*provider)(int, char**), int argc, char** argv, const std::vector<fuzz::Area>& areas) {
  fuzz::FreshMachine();
  for (const fuzz::Area& area : areas) fuzz::Allow(area);
  fuzz::WatchBus(true);
  int status = provider(argc, argv);
  fuzz::WatchBus(false);
  fuzz::Check(fuzz::WatchedReads() == 0, "a provider read far memory");
  return status;
}

void CheckIcons(int argc, char** argv, const std::vector<std::string>& args) {
  bool valid = argc >= 3 && args[2] == "ICON10" && IsFarAddressText(args[1]);
  std::vector<fuzz::Area> areas;
  if (valid) areas.push_back({Address(args[1]), 3040, fuzz::Access::ReadWrite, "the icon block"});
  int status = RunWatched(ProvideIcons, argc, argv, areas);
  fuzz::Check(status == (valid ? 0 : 1), "iconpack's status does not follow its arguments");
  fuzz::Check(fuzz::WatchedWrites() == (valid ? 3040u : 0u), "iconpack wrote another number of bytes than its block");
}

void CheckFonts(int argc, char** argv, const std::vector<std::string>& args) {
  bool valid = argc >= 5 && args[4].size() == 6 && IsFarAddressText(args[1]) && IsFarAddressText(args[2]) &&
               IsFarAddressText(args[3]);
  std::vector<fuzz::Area> areas;
  uint32_t bytes = 0;
  if (valid) {
    const std::string& code = args[4];
    FarPtr hangul = Address(args[1]), latin = Address(args[2]), special = Address(args[3]);
    if (code[0] == 'H') {
      uint32_t set = HangulSets[code[4] == '1' ? 1 : code[4] == '2' ? 2 : 0].size;
      areas.push_back({hangul, set, fuzz::Access::ReadWrite, "the Hangul set's part of block 1"});
      bytes += set;
    }
    if (code[1] == 'S') {
      areas.push_back({latin, SymbolSet.size, fuzz::Access::ReadWrite, "the symbol set's part of block 2"});
      bytes += SymbolSet.size;
    }
    if (code[2] == 'E') {
      areas.push_back({FarAdd(latin, LatinSetInBlock), LatinSets[0].size, fuzz::Access::ReadWrite,
                       "the Latin set's part of block 2"});
      bytes += LatinSets[0].size;
    }
    if (code[3] == 'G') {
      areas.push_back({special, SpecialSet.size, fuzz::Access::ReadWrite, "block 3"});
      bytes += SpecialSet.size;
    }
  }
  int status = RunWatched(ProvideFonts, argc, argv, areas);
  fuzz::Check(status == (valid ? 0 : 1), "ODAMI.FNT's status does not follow its arguments");
  fuzz::Check(fuzz::WatchedWrites() == bytes, "ODAMI.FNT wrote another number of bytes than the sets asked for");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A tail as DOS hands it over: text up to a NUL, at most CommandTailMax characters.
  std::string tail(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  if (tail.size() > CommandTailMax) tail.resize(CommandTailMax);
  char text[CommandTailMax + 1];
  char* argv[MaxArgs + 1];
  // A tail never holds 64 words; a shorter list shows how a full one is cut.
  Split(tail, text, argv, 1 + size % 8);
  int argc = Split(tail, text, argv, MaxArgs);
  std::vector<std::string> args(argv, argv + argc);

  CheckIcons(argc, argv, args);
  CheckFonts(argc, argv, args);
  return 0;
}
