// Key scripts: what pcrun's --keys and --type-ahead take.
//   Enter Esc Space Tab Backspace Del Ins Home End PgUp PgDn Up Down Left Right
//   F1..F10  Alt-A..Alt-Z  Ctrl-A..Ctrl-Z     a key
//   Ctrl-Break                               the BIOS's break: the flag and an empty key
//   "text"                                   typed one character at a time on the US
//                                            keyboard (\" and \\ stand for " and \)
//   shot:FILE.png                            a screenshot at that point
//   dump:FILE                                a video dump at that point
// Tokens are separated by white space and are case-sensitive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/front_panel.h"

namespace pc {

struct KeyScriptStep {
  ScriptStepKind kind;
  uint16_t keyWord;  // Key
  std::string path;  // Screenshot, VideoDump
};

// The steps of a script, or nothing with *error set to one line that names the token.
std::optional<std::vector<KeyScriptStep>> ParseKeyScript(std::string_view text, std::string* error);

// Makes the script the machine's keyboard (see QueueKeys). A shot or dump is taken when
// the program reads or tests the keyboard after the keys before it have been taken;
// relative file names are taken from the current directory now. False, with *error set,
// when the script does not fit the machine.
bool QueueScript(const std::vector<KeyScriptStep>& steps, std::string* error);

}  // namespace pc
