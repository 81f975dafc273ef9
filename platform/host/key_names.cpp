#include "platform/host/key_names.h"
#include "platform/host/host_bios.h"

namespace pc {

namespace {

// US keyboard scan codes of the letter keys, 'a' to 'z'.
constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct Named {
  std::string_view name;
  uint16_t word;
};

constexpr Named NamedKeys[] = {
    {"Enter", 0x1C0D}, {"Esc", 0x011B},  {"Space", 0x3920}, {"Tab", 0x0F09},
    {"Backspace", 0x0E08}, {"Del", 0x5300}, {"Ins", 0x5200},  {"Home", 0x4700},
    {"End", 0x4F00},   {"PgUp", 0x4900}, {"PgDn", 0x5100},  {"Up", 0x4800},
    {"Down", 0x5000},  {"Left", 0x4B00}, {"Right", 0x4D00},
    {"Ctrl-Break", CtrlBreakWord},  // it also raises the break flag and runs INT 1Bh
};

// Printable ASCII 0x20..0x7E: scan code, unshifted or shifted on the US layout.
constexpr uint8_t PunctuationScan(char c) {
  switch (c) {
    case ' ': return 0x39;
    case '1': case '!': return 0x02;
    case '2': case '@': return 0x03;
    case '3': case '#': return 0x04;
    case '4': case '$': return 0x05;
    case '5': case '%': return 0x06;
    case '6': case '^': return 0x07;
    case '7': case '&': return 0x08;
    case '8': case '*': return 0x09;
    case '9': case '(': return 0x0A;
    case '0': case ')': return 0x0B;
    case '-': case '_': return 0x0C;
    case '=': case '+': return 0x0D;
    case '[': case '{': return 0x1A;
    case ']': case '}': return 0x1B;
    case ';': case ':': return 0x27;
    case '\'': case '"': return 0x28;
    case '`': case '~': return 0x29;
    case '\\': case '|': return 0x2B;
    case ',': case '<': return 0x33;
    case '.': case '>': return 0x34;
    case '/': case '?': return 0x35;
    default: return 0;
  }
}

}  // namespace

std::optional<uint16_t> KeyWordByName(std::string_view name) {
  for (const Named& k : NamedKeys)
    if (k.name == name) return k.word;
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10) return static_cast<uint16_t>((0x3A + n) << 8);
    return std::nullopt;
  }
  if (name.size() == 5 && name.substr(0, 4) == "Alt-" && name[4] >= 'A' && name[4] <= 'Z')
    return static_cast<uint16_t>(LetterScan[name[4] - 'A'] << 8);
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' && name[5] <= 'Z') {
    uint8_t scan = LetterScan[name[5] - 'A'];
    return static_cast<uint16_t>(scan << 8 | (name[5] - 'A' + 1));
  }
  return std::nullopt;
}

std::optional<uint16_t> TypedKeyWord(char c) {
  uint8_t ascii = static_cast<uint8_t>(c);
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(LetterScan[c - 'a'] << 8 | ascii);
  if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(LetterScan[c - 'A'] << 8 | ascii);
  if (uint8_t scan = PunctuationScan(c)) return static_cast<uint16_t>(scan << 8 | ascii);
  return std::nullopt;
}

}  // namespace pc
