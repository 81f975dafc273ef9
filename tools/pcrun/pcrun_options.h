// pcrun's command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pcrun {

// Exit statuses of pcrun's own (the program's own status passes through).
constexpr int StoppedStatus = 124;   // a used-up key script, a timeout, a closed window
constexpr int FailureStatus = 125;   // bad options, an unknown token, no display, a file
constexpr int NotFoundStatus = 127;  // the program cannot be found or started

constexpr uint32_t DefaultTimeoutSeconds = 60;
// The most text --keys and --type-ahead read from a file (@FILE): far more than the
// steps the front panel holds (pc::ScriptStepsMax) can use.
constexpr size_t KeyScriptBytesMax = 1 << 20;

struct Options {
  bool help = false;
  bool version = false;
  bool utf8 = false;                     // console output as UTF-8 even into a pipe
  bool window = false;
  std::optional<std::string> keys;       // the script's text (from @FILE already read)
  std::optional<std::string> typeAhead;
  std::string screenshot;
  std::string videoDump;
  std::string wav;
  std::string keyLog;
  uint32_t cpuSpeed = 0;                 // 0: the machine's default
  uint8_t videoMode = 3;
  bool writeProtect = false;             // the current directory as a write-protected disk
  std::optional<uint32_t> timeoutSeconds;  // none given: 60 headless, none with a window
  std::vector<std::string> program;     // PROGRAM ARGS...
};

// Parses argv[1..]; on failure *error is one line without the "pcrun: " prefix.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string* error);

// The timeout in force: 0 means none.
uint32_t EffectiveTimeout(const Options& options);

const char* HelpText();
// "pcrun 1.0.0" and a newline.
const char* VersionText();

}  // namespace pcrun
