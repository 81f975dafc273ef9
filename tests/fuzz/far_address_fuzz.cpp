// The two scans every program's command line goes through, on any text: the far
// address ("%x:%x" as the programs pass it: one to four hex digits, a colon, one to four
// hex digits, nothing else) and the 16-bit decimal conversion. Each is held to a plain
// reference written another way, and neither may read past the terminator.
#include <cstring>
#include <memory>
#include <regex>
#include <string>

#include "platform/libc/text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool ReferenceFarAddress(const std::string& text, FarPtr* out) {
  static const std::regex form("([0-9A-Fa-f]{1,4}):([0-9A-Fa-f]{1,4})");
  std::smatch parts;
  if (!std::regex_match(text, parts, form)) return false;
  *out = MakeFar(static_cast<uint16_t>(std::stoul(parts[1], nullptr, 16)),
                 static_cast<uint16_t>(std::stoul(parts[2], nullptr, 16)));
  return true;
}

int16_t ReferenceDecimal(const std::string& text) {
  static const std::regex form("[ \t\n\v\f\r]*([+-]?)([0-9]*)");
  std::smatch parts;
  std::regex_search(text, parts, form, std::regex_constants::match_continuous);
  uint32_t value = 0;
  for (char digit : parts[2].str()) value = (value * 10 + static_cast<uint32_t>(digit - '0')) % 65536;
  if (parts[1] == "-") value = (65536 - value) % 65536;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text as a program sees an argument: up to its first NUL, in a buffer that ends
  // with the terminator, so a read past it is a heap overflow.
  size_t length = strnlen(reinterpret_cast<const char*>(data), size);
  std::string text(reinterpret_cast<const char*>(data), length);
  std::unique_ptr<char[]> argument(new char[length + 1]);
  std::memcpy(argument.get(), text.c_str(), length + 1);

  constexpr FarPtr Untouched = MakeFar(0xDEAD, 0xBEEF);
  FarPtr scanned = Untouched, expected = Untouched;
  bool accepted = ScanFarAddress(argument.get(), &scanned);
  fuzz::Check(accepted == ReferenceFarAddress(text, &expected), "ScanFarAddress accepts what the form does not, or the reverse");
  fuzz::Check(scanned.seg == expected.seg && scanned.off == expected.off,
              accepted ? "ScanFarAddress reads another address" : "a rejected text changed the address");
  if (accepted) {
    // What the programs write ("%p") must read back as the same address.
    char written[FarAddressTextSize];
    FormatFarAddress(written, scanned);
    FarPtr again{};
    fuzz::Check(ScanFarAddress(written, &again) && again.seg == scanned.seg && again.off == scanned.off,
                "a formatted address does not scan back");
  }

  fuzz::Check(ScanDecimal16(argument.get()) == ReferenceDecimal(text), "ScanDecimal16 differs from 16-bit atoi");
  return 0;
}
