#include "pcrun_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>

#include "platform/host/display_modes.h"

namespace pcrun {

namespace {

bool ReadScript(const std::string& value, std::string* script, std::string* error) {
  if (value.empty() || value[0] != '@') {
    *script = value;
    return true;
  }
  std::string name = value.substr(1);
  std::FILE* in = std::fopen(name.c_str(), "rb");
  if (in == nullptr) {
    *error = "cannot read the key script " + name + ": " + std::strerror(errno);
    return false;
  }
  // Read in pieces and stopped at the limit, so that no file (a device that never ends)
  // is taken whole into memory.
  char piece[4096];
  size_t got = 0;
  script->clear();
  while ((got = std::fread(piece, 1, sizeof piece, in)) > 0 && script->size() <= KeyScriptBytesMax)
    script->append(piece, got);
  bool failed = std::ferror(in) != 0;
  int readError = errno;
  std::fclose(in);
  if (failed) {
    *error = "cannot read the key script " + name + ": " + std::strerror(readError);
    return false;
  }
  if (script->size() > KeyScriptBytesMax) {
    *error = "the key script " + name + " is larger than " + std::to_string(KeyScriptBytesMax) + " bytes";
    return false;
  }
  return true;
}

// A whole number in decimal or, with 0x, hexadecimal, within [low, high].
bool ParseNumber(const std::string& text, uint64_t low, uint64_t high, uint64_t* out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || *end != 0 || v < low || v > high) return false;
  *out = v;
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string* error) {
  Options o;
  int i = 1;
  auto value = [&](const std::string& option, std::string* out) {
    if (i + 1 >= argc) {
      *error = option + " needs a value";
      return false;
    }
    *out = argv[++i];
    return true;
  };
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.empty() || arg[0] != '-') break;  // the program's name
    std::string inlineValue;
    size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    auto take = [&](std::string* out) {
      if (eq != std::string::npos) {
        *out = inlineValue;
        return true;
      }
      return value(arg, out);
    };
    std::string v;
    uint64_t n = 0;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return o;
    } else if (arg == "--version") {
      o.version = true;
      return o;
    } else if (arg == "--utf8") {
      o.utf8 = true;
    } else if (arg == "--window") {
      o.window = true;
    } else if (arg == "--write-protect") {
      o.writeProtect = true;
    } else if (arg == "--keys" || arg == "--type-ahead") {
      std::string script;
      if (!take(&v) || !ReadScript(v, &script, error)) return std::nullopt;
      (arg == "--keys" ? o.keys : o.typeAhead) = script;
    } else if (arg == "--screenshot") {
      if (!take(&o.screenshot)) return std::nullopt;
    } else if (arg == "--dump-video") {
      if (!take(&o.videoDump)) return std::nullopt;
    } else if (arg == "--wav") {
      if (!take(&o.wav)) return std::nullopt;
    } else if (arg == "--key-log") {
      if (!take(&o.keyLog)) return std::nullopt;
    } else if (arg == "--cpu-speed") {
      if (!take(&v)) return std::nullopt;
      if (!ParseNumber(v, 1000, 4'000'000'000u, &n)) {
        *error = "--cpu-speed takes loop iterations a second, 1000 to 4000000000: " + v;
        return std::nullopt;
      }
      o.cpuSpeed = static_cast<uint32_t>(n);
    } else if (arg == "--mode") {
      if (!take(&v)) return std::nullopt;
      if (!ParseNumber(v, 0, 0xFF, &n) || pc::FindDisplayMode(static_cast<uint8_t>(n)) == nullptr) {
        *error = "--mode takes a BIOS video mode the machine knows (3, 7, 0x12, ...): " + v;
        return std::nullopt;
      }
      o.videoMode = static_cast<uint8_t>(n);
    } else if (arg == "--timeout") {
      if (!take(&v)) return std::nullopt;
      if (!ParseNumber(v, 0, 1'000'000, &n)) {
        *error = "--timeout takes whole seconds (0 for none): " + v;
        return std::nullopt;
      }
      o.timeoutSeconds = static_cast<uint32_t>(n);
    } else {
      *error = "unknown option " + arg + " (see pcrun --help)";
      return std::nullopt;
    }
  }
  for (; i < argc; ++i) o.program.emplace_back(argv[i]);
  if (o.program.empty()) {
    *error = "no program given: pcrun [options] -- PROGRAM [ARGS...]";
    return std::nullopt;
  }
  return o;
}

uint32_t EffectiveTimeout(const Options& options) {
  if (options.timeoutSeconds) return *options.timeoutSeconds;
  return options.window ? 0 : DefaultTimeoutSeconds;
}

const char* HelpText() {
  return R"(usage: pcrun [options] -- PROGRAM [ARGS...]

Runs a host program of the emulated PC in the current directory, in a window or
headless, and exits with the program's exit status.

options:
  --window               show the screen in a window (scaled, with sound); the keyboard
                         types into the program
  --keys SCRIPT          keys for the program, one at a time (--keys @FILE reads the
                         script from FILE); when the script is used up, the program's
                         next key read or key test ends the run (status 124)
  --type-ahead SCRIPT    keys already waiting in the keyboard buffer at the start
  --screenshot FILE.png  a picture of the screen at the end of the run
  --dump-video FILE      the 128 KB at A000:0000 to BFFF:FFFF at the end of the run
  --wav FILE.wav         the speaker over the whole run (44.1 kHz, 16-bit, mono)
  --key-log FILE         per script key, the bus accesses and virtual time from its
                         entry into the buffer to the program's next key read or test
  --cpu-speed N          virtual CPU speed in loop iterations a second (default 2000000)
  --mode M               the BIOS video mode the machine starts in (default 3; 7 for a
                         monochrome text screen)
  --timeout SECONDS      stop the run after this much wall-clock time (default 60
                         headless, none with a window; 0 for none)
  --utf8                 DOS console output turned from code page 437 into UTF-8 even
                         when standard output is not a terminal (on a terminal it
                         always is; into a pipe or a file the bytes stay as they are)
  --write-protect        the current directory acts as a write-protected disk: a DOS
                         call that would write raises DOS's critical error (INT 24h)
  --help                 this text
  --version              pcrun's version

key scripts: tokens separated by blanks, case-sensitive
  Enter Esc Space Tab Backspace Del Ins Home End PgUp PgDn Up Down Left Right
  F1 .. F10   Alt-A .. Alt-Z   Ctrl-A .. Ctrl-Z   Ctrl-Break
  "text"          typed character by character on the US keyboard (\" and \\ escape)
  shot:FILE.png   a screenshot at that point
  dump:FILE       a video dump at that point
A key enters the keyboard buffer when the buffer is empty and the program reads the
keyboard or tests it for a key; a flush never takes one.

exit status: the program's own; 124 when a used-up script, the timeout or a closed
window ended the run; 125 for pcrun's own failures (bad options, an unknown token,
no display for --window, a picture that cannot be written); 127 when the program
cannot be found or started; 128 + N when signal N ended pcrun or the program.
)";
}

const char* VersionText() { return "pcrun " PC_VERSION "\n"; }

}  // namespace pcrun
