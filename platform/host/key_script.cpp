#include "platform/host/key_script.h"

#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/host/host_bios.h"
#include "platform/host/key_names.h"

namespace pc {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

// A quoted text at text[at] (the opening quote): its characters as key steps.
bool ParseQuoted(std::string_view text, size_t& at, std::vector<KeyScriptStep>& steps, std::string* error) {
  size_t start = at++;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      ++at;
      if (at < text.size() && !IsBlank(text[at])) {
        *error = "text in a key script must be followed by a blank: " + std::string(text.substr(start, at - start + 1));
        return false;
      }
      return true;
    }
    if (c == '\\') {
      if (at + 1 >= text.size() || (text[at + 1] != '"' && text[at + 1] != '\\')) {
        *error = "unknown escape in key script text (only \\\" and \\\\): " + std::string(text.substr(start));
        return false;
      }
      c = text[++at];
    }
    std::optional<uint16_t> word = TypedKeyWord(c);
    if (!word) {
      *error = "no US keyboard key types the character " + std::to_string(static_cast<unsigned char>(c)) +
               " in key script text " + std::string(text.substr(start));
      return false;
    }
    steps.push_back({ScriptStepKind::Key, *word, {}});
  }
  *error = "key script text has no closing quote: " + std::string(text.substr(start));
  return false;
}

bool ParseWord(std::string_view token, std::vector<KeyScriptStep>& steps, std::string* error) {
  for (auto [prefix, kind] : {std::pair{std::string_view("shot:"), ScriptStepKind::Screenshot},
                              std::pair{std::string_view("dump:"), ScriptStepKind::VideoDump}}) {
    if (token.substr(0, prefix.size()) != prefix) continue;
    if (token.size() == prefix.size()) {
      *error = "key script token " + std::string(token) + " needs a file name";
      return false;
    }
    steps.push_back({kind, 0, std::string(token.substr(prefix.size()))});
    return true;
  }
  std::optional<uint16_t> word = KeyWordByName(token);
  if (!word) {
    *error = "unknown key script token: " + std::string(token);
    return false;
  }
  steps.push_back({ScriptStepKind::Key, *word, {}});
  return true;
}

}  // namespace

std::optional<std::vector<KeyScriptStep>> ParseKeyScript(std::string_view text, std::string* error) {
  std::vector<KeyScriptStep> steps;
  size_t at = 0;
  while (at < text.size()) {
    if (IsBlank(text[at])) {
      ++at;
      continue;
    }
    if (text[at] == '"') {
      if (!ParseQuoted(text, at, steps, error)) return std::nullopt;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    if (!ParseWord(text.substr(at, end - at), steps, error)) return std::nullopt;
    at = end;
  }
  return steps;
}

bool QueueScript(const std::vector<KeyScriptStep>& steps, std::string* error) {
  FrontPanel& p = Panel();
  if (steps.size() > ScriptStepsMax) {
    *error = "the key script has " + std::to_string(steps.size()) + " steps; at most " +
             std::to_string(ScriptStepsMax) + " fit";
    return false;
  }
  uint32_t pathsUsed = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    ScriptStep& s = p.script[i];
    s = ScriptStep{steps[i].keyWord, steps[i].kind, 0, 0};
    if (steps[i].kind == ScriptStepKind::Key) continue;
    std::string path = Absolute(steps[i].path);
    if (pathsUsed + path.size() + 1 > ScriptPathsSize) {
      *error = "the key script's file names are too long to fit";
      return false;
    }
    s.pathAt = static_cast<uint16_t>(pathsUsed);
    std::memcpy(&p.scriptPaths[pathsUsed], path.c_str(), path.size() + 1);
    pathsUsed += static_cast<uint32_t>(path.size() + 1);
  }
  p.scriptLength = static_cast<uint16_t>(steps.size());
  p.scriptNext = 0;
  p.scriptPathsUsed = static_cast<uint16_t>(pathsUsed);
  p.keySource = static_cast<uint8_t>(KeySource::Script);
  return true;
}

void QueueKeys(const uint16_t* keyWords, uint16_t count) {
  std::vector<KeyScriptStep> steps;
  for (uint16_t i = 0; i < count && i < ScriptStepsMax; ++i) steps.push_back({ScriptStepKind::Key, keyWords[i], {}});
  std::string ignored;
  QueueScript(steps, &ignored);
}

}  // namespace pc
