#include "commands.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "config_file.h"
#include "reference.h"
#include "settings.h"
#include "setup/core/config_record.h"
#include "setup/ui/text_entry.h"
#include "setup/ui/video_modes.h"

namespace ocnf {

namespace {

using Json = nlohmann::ordered_json;

constexpr int Done = 0, Differ = 1, Refused = 2;

// The help text; its ranges and the header's size are setup's.
void WriteUsage(std::ostream& out) {
  out << R"(usage: ocnf COMMAND ...
Reads and changes O.CNF, the settings file that setup writes, without setup's screens.

  ocnf show [FILE]             every setting: menu, key, English name and value, with the
                               Hangul label and an English gloss of list values (FILE is
                               O.CNF when not given; a missing file shows the defaults)
  ocnf get FILE NAME...        the values, one a line
  ocnf set FILE NAME=VALUE...  stores the values as setup's editors store them; a missing
                               FILE is made with the defaults
  ocnf export FILE             every setting as JSON on standard output
  ocnf import FILE [JSON]      merges the JSON object in the file JSON (else standard
                               input) into FILE; what it leaves out stays as it was
  ocnf diff A B                the settings that differ between two files
  ocnf reference               the reference of every setting and of O.CNF, in Markdown
  ocnf --help | --version

Values: a list takes its English key, its index from 0 or its label; a number goes
through its item's rule (a line on standard error says when that changes it); a text
takes printable ASCII, as many characters as its editor; repeatDelay takes 0 to )"
      << DelayTop << R"( and
repeatRate 0 to )" << RateTop << R"(, the spinners' values; adapter 1 to )" << AdapterCount
      << R"(. `ocnf reference` lists all.
export writes list values as their keys (one outside its list as its number), numbers
as numbers and texts as strings; import leaves a value equal to the file's untouched.
get, export and diff refuse a missing file. A file whose first )"
      << ConfigHeaderSize << R"( bytes are not O.CNF's
header is refused by every command and never overwritten.

Exit status: 0 done; 1 diff found settings that differ; 2 refused (bad input, not a
settings file, a save that failed): no file is changed then.
)";
}

int Fail(const std::string& message) {
  std::cerr << "ocnf: " << message << "\n";
  return Refused;
}

int UsageError(const std::string& message) { return Fail(message + " (ocnf --help)"); }

const Setting* Named(std::string_view key, std::string* error) {
  const Setting* s = FindSetting(key);
  if (s == nullptr) *error = "unknown setting '" + std::string(key) + "' (ocnf show lists them)";
  return s;
}

std::string MenuOf(const Setting& s) { return s.menu < 0 ? "start" : MenuNames[s.menu]; }

int Show(const std::vector<std::string>& args) {
  if (args.size() > 1) return UsageError("show takes at most one file");
  std::string path = args.empty() ? ConfigFile : args[0];
  std::string error;
  bool missing = false;
  if (!LoadSettings(path, true, &missing, &error)) return Fail(error);
  if (missing) std::cout << path << " does not exist: these are the defaults.\n";
  for (const Setting& s : AllSettings()) {
    char line[160];
    std::snprintf(line, sizeof line, "%-8s %-19s %-22s ", MenuOf(s).c_str(), s.words->key, s.words->name);
    std::string gloss = Gloss(s);
    std::cout << line << ShownText(s, ValueOf(s)) << (gloss.empty() ? "" : "  (" + gloss + ")") << "\n";
  }
  return Done;
}

int Get(const std::vector<std::string>& args) {
  if (args.size() < 2) return UsageError("get takes a file and one or more names");
  std::string error;
  std::vector<const Setting*> wanted;
  for (size_t i = 1; i < args.size(); ++i) {
    wanted.push_back(Named(args[i], &error));
    if (wanted.back() == nullptr) return Fail(error);
  }
  bool missing;
  if (!LoadSettings(args[0], false, &missing, &error)) return Fail(error);
  for (const Setting* s : wanted) std::cout << PlainText(ValueOf(*s)) << "\n";
  return Done;
}

// Stores every change or none: the file is written only when all were taken, and
// the notes are shown only then.
int StoreAll(const std::string& path, const std::vector<std::pair<const Setting*, std::string>>& changes,
             const std::vector<Value>* unchangedWhen) {
  std::vector<std::string> notes;
  for (size_t i = 0; i < changes.size(); ++i) {
    const Setting& s = *changes[i].first;
    if (unchangedWhen != nullptr && (*unchangedWhen)[i] == ValueOf(s)) continue;
    std::string note, error;
    if (!StoreTyped(s, changes[i].second, &note, &error)) return Fail(std::string(s.words->key) + ": " + error);
    if (!note.empty()) notes.push_back(std::string(s.words->key) + ": " + note);
  }
  std::string error;
  if (!SaveSettings(path, &error)) return Fail(error);
  for (const std::string& note : notes) std::cerr << "ocnf: " << note << "\n";
  return Done;
}

int Set(const std::vector<std::string>& args) {
  if (args.size() < 2) return UsageError("set takes a file and one or more NAME=VALUE");
  std::string error;
  std::vector<std::pair<const Setting*, std::string>> changes;
  for (size_t i = 1; i < args.size(); ++i) {
    size_t eq = args[i].find('=');
    if (eq == std::string::npos) return UsageError("'" + args[i] + "' is not NAME=VALUE");
    const Setting* s = Named(std::string_view(args[i]).substr(0, eq), &error);
    if (s == nullptr) return Fail(error);
    changes.emplace_back(s, args[i].substr(eq + 1));
  }
  bool missing;
  if (!LoadSettings(args[0], true, &missing, &error)) return Fail(error);
  return StoreAll(args[0], changes, nullptr);
}

int Export(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("export takes one file");
  std::string error;
  bool missing;
  if (!LoadSettings(args[0], false, &missing, &error)) return Fail(error);
  std::string out = "{\n";
  const std::vector<Setting>& all = AllSettings();
  for (size_t i = 0; i < all.size(); ++i)
    out += "  " + JsonString(all[i].words->key) + ": " + JsonValue(ValueOf(all[i])) +
           (i + 1 < all.size() ? ",\n" : "\n");
  std::cout << out << "}\n";
  return Done;
}

// A JSON string's code points as bytes: a text holds bytes, which export writes as
// U+0000..U+00FF.
bool AsBytes(const std::string& utf8, std::string* bytes) {
  bytes->clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      *bytes += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      *bytes += static_cast<char>((c & 0x03) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      return false;
    }
  }
  return true;
}

// What the JSON value says for the setting, both as typed text and as the value export
// would have written; false with *error when it is of the wrong kind.
bool FromJson(const Setting& s, const Json& json, std::string* typed, Value* value, std::string* error) {
  bool isText = s.kind == Kind::Text;
  if (json.is_string()) {
    if (s.kind != Kind::Text && s.kind != Kind::List) {
      *error = "takes a number, not a string";
      return false;
    }
    *typed = json.get<std::string>();
    if (isText && !AsBytes(json.get<std::string>(), typed)) {
      *error = "a text holds bytes: characters beyond U+00FF cannot be stored";
      return false;
    }
    value->isText = true;
    value->text = *typed;
    return true;
  }
  if (json.is_number_integer() && !isText) {
    *typed = json.dump();
    value->isText = false;
    value->number = json.is_number_unsigned() && json.get<uint64_t>() > INT64_MAX ? INT64_MAX : json.get<long>();
    return true;
  }
  *error = isText ? "takes a string" : s.kind == Kind::List ? "takes a key, a label or an index" : "takes a whole number";
  return false;
}

bool ReadAll(std::istream& in, std::string* text) {
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return !in.bad();
}

int Import(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return UsageError("import takes a file and at most one JSON file");
  std::string source = args.size() == 2 ? args[1] : "standard input";
  std::string text;
  if (args.size() == 2) {
    std::ifstream in(args[1], std::ios::binary);
    if (!in || !ReadAll(in, &text)) return Fail(args[1] + ": " + std::strerror(errno));
  } else if (!ReadAll(std::cin, &text)) {
    return Fail("cannot read standard input");
  }
  std::string duplicate;
  std::set<std::string> keys;
  Json json;
  try {
    json = Json::parse(text, [&](int depth, Json::parse_event_t event, Json& parsed) {
      if (event == Json::parse_event_t::key && depth == 1 && !keys.insert(parsed.get<std::string>()).second &&
          duplicate.empty())
        duplicate = parsed.get<std::string>();
      return true;
    });
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    return Fail(source + ": not JSON: " + what.substr(what.find(' ') + 1));
  }
  if (!json.is_object()) return Fail(source + ": not a JSON object");
  if (!duplicate.empty()) return Fail(source + ": '" + duplicate + "' is there twice");

  std::string error;
  std::vector<std::pair<const Setting*, std::string>> changes;
  std::vector<Value> values;
  for (const auto& [key, item] : json.items()) {
    const Setting* s = Named(key, &error);
    if (s == nullptr) return Fail(source + ": " + error);
    std::string typed;
    Value value;
    if (!FromJson(*s, item, &typed, &value, &error)) return Fail(key + ": " + error);
    changes.emplace_back(s, typed);
    values.push_back(value);
  }
  bool missing;
  if (!LoadSettings(args[0], true, &missing, &error)) return Fail(error);
  // A value equal to the file's is left alone, so that export and import give the file
  // back byte for byte, even with values setup's editors would have changed.
  return StoreAll(args[0], changes, &values);
}

int Diff(const std::vector<std::string>& args) {
  if (args.size() != 2) return UsageError("diff takes two files");
  std::string error;
  bool missing;
  std::vector<Value> a, b;
  ConfigRecord recordA, recordB;
  for (int side = 0; side < 2; ++side) {
    if (!LoadSettings(args[side], false, &missing, &error)) return Fail(error);
    std::vector<Value>& values = side == 0 ? a : b;
    for (const Setting& s : AllSettings()) values.push_back(ValueOf(s));
    (side == 0 ? recordA : recordB) = configRecord;
  }
  bool inSetting[sizeof(ConfigRecord)] = {};
  const std::vector<Setting>& all = AllSettings();
  int status = Done;
  for (size_t i = 0; i < all.size(); ++i) {
    if (a[i] == b[i]) continue;
    std::cout << all[i].words->key << ": " << ShownText(all[i], a[i]) << " -> " << ShownText(all[i], b[i]) << "\n";
    const RecordSpan& span = all[i].words->span;
    for (uint16_t at = span.offset; at < span.offset + span.width; ++at) inSetting[at] = true;
    status = Differ;
  }
  const auto* bytesA = reinterpret_cast<const uint8_t*>(&recordA);
  const auto* bytesB = reinterpret_cast<const uint8_t*>(&recordB);
  int others = 0;
  for (size_t at = 0; at < sizeof(ConfigRecord); ++at) others += !inSetting[at] && bytesA[at] != bytesB[at];
  if (others != 0)
    std::cout << "(" << others << (others == 1 ? " other byte differs" : " other bytes differ")
              << ": reserved, bytes behind text terminators or the repeat byte's top bit)\n";
  return status;
}

int Help(const std::vector<std::string>&) {
  WriteUsage(std::cout);
  return Done;
}

int Version(const std::vector<std::string>&) {
  std::cout << "ocnf " << PC_VERSION << "\n";
  return Done;
}

int WriteReference(const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("reference takes no arguments");
  std::cout << Reference();
  return Done;
}

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
};

constexpr Command Commands[] = {
    {"--help", Help}, {"-h", Help},     {"--version", Version}, {"show", Show},       {"get", Get},
    {"set", Set},     {"export", Export}, {"import", Import},   {"diff", Diff},       {"reference", WriteReference},
};

}  // namespace

int Main(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("no command");
  for (const Command& command : Commands) {
    if (args[0] != command.name) continue;
    int status = command.run(std::vector<std::string>(args.begin() + 1, args.end()));
    std::cout.flush();
    return std::cout ? status : Fail("cannot write standard output");
  }
  return UsageError("unknown command '" + args[0] + "'");
}

}  // namespace ocnf
