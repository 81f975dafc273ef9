// settings_file_js: writes web/settings-file.js, what the browser edition's Load O.CNF
// takes as a settings file, from setup's own record: the header setup checks and the
// size it writes.
#include <cstdio>

#include "setup/core/config_record.h"

int main() {
  std::printf(
      "// What setup reads as a settings file: written by tools/web/settings_file_js from\n"
      "// setup's own record (make settings-doc); a test fails when it is stale.\n"
      "const SettingsFile = {\n"
      "  name: '%s',\n"
      "  // setup reads a file only when it begins with these bytes.\n"
      "  header: [",
      ConfigFile);
  for (uint16_t i = 0; i < ConfigHeaderSize; ++i)
    std::printf("%s%u", i == 0 ? "" : ", ", static_cast<unsigned>(static_cast<uint8_t>(ConfigHeader[i])));
  std::printf(
      "],\n"
      "  // What setup writes; a shorter file leaves the rest of the settings at their\n"
      "  // defaults, and setup does not read past this.\n"
      "  size: %u,\n"
      "};\n",
      static_cast<unsigned>(ConfigFileSize));
  return 0;
}
