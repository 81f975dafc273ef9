// BIOS key words (scan code << 8 | ASCII) by the names key scripts use, and for
// typed text on the US keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// Enter Esc Space Tab Backspace Del Ins Home End PgUp PgDn Up Down Left Right,
// F1..F10, Alt-A..Alt-Z, Ctrl-A..Ctrl-Z, Ctrl-Break (case-sensitive).
std::optional<uint16_t> KeyWordByName(std::string_view name);
// The key word of a printable ASCII character typed on the US keyboard.
std::optional<uint16_t> TypedKeyWord(char c);

}  // namespace pc
