// The tests' keyboard: a key script as pcrun takes it (key names, "typed text",
// shot:FILE.png; see platform/host/key_script.h) becomes the machine's keys. When they
// run out, the next read or test of the keyboard ends the program with status 124.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/key_script.h"

namespace test {

inline void QueueKeys(std::string_view script) {
  std::string error;
  auto steps = pc::ParseKeyScript(script, &error);
  if (!steps || !pc::QueueScript(*steps, &error)) ADD_FAILURE() << error;
}

// Keys by name ("Enter", "Ctrl-Y") or, for one character, as typed: a table's notation.
using KeyNames = std::vector<std::string_view>;

// The script that types `keys`.
inline std::string KeyScript(const KeyNames& keys) {
  std::string script;
  for (std::string_view k : keys) {
    if (k.size() == 1)
      script += k == "\"" ? "\"\\\"\"" : k == "\\" ? "\"\\\\\"" : "\"" + std::string(k) + "\"";
    else
      script += k;
    script += ' ';
  }
  return script;
}

}  // namespace test
