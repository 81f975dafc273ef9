#include "commands.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "config_file.h"
#include "reference.h"
#include "settings.h"
#include "setup/core/config_record.h"
#include "setup/ui/text_entry.h"
#include "setup/ui/video_modes.h"

namespace ocnf {

namespace {

using Json = nlohmann::json;

constexpr int Done = 0, Differ = 1, Refused = 2;
// An export is about 2 KB; more than this is not one, and is refused unread.
constexpr size_t MostJsonBytes = size_t{1} << 20;

struct Command;

// A command line after the command's name: options anywhere, until "--".
struct Arguments {
  const Command* command = nullptr;
  bool help = false;
  bool create = false;
  std::vector<std::string> operands;
};

struct Command {
  const char* name;
  const char* synopsis;  // after "ocnf "
  const char* summary;   // the lines under it in the help
  bool takesCreate;
  int (*run)(const Arguments& args);
};

extern const Command Commands[];
extern const size_t CommandCount;

// ---- help and messages ------------------------------------------------------------

void WriteNotes(std::ostream& out) {
  out << R"(
  --create   set and import: make FILE from the defaults when it does not exist
             (without it a missing FILE is refused)
  --help     this text, after any command too: ocnf set --help
  --         what follows is files and values, never options

Values: a list takes its English key, its label or its index as #N (speed=9600 or
speed=#3); a number goes through its item's rule (a line on standard error says when
that changes it); a text takes printable ASCII, as many characters as its editor;
repeatDelay takes 0 to )"
      << DelayTop << " and repeatRate 0 to " << RateTop << ", the spinners' values; adapter 1 to " << AdapterCount
      << R"(.
`ocnf reference` lists all. show, get and diff print a text as it is, any byte outside
printable ASCII as \xHH.
export writes list values as their keys (one outside its list as #N), numbers as
numbers and texts as strings. import stores each value as it is when its field holds
it, with a line on standard error for one that setup's editor would not have stored,
so that export then import gives back any file that setup reads.
A missing O.CNF whose settings a failed save kept beside it is read from there, as
setup does. A file whose first )"
      << ConfigHeaderSize << R"( bytes are not O.CNF's header is refused by every
command and never overwritten. Notes (a missing, short or long file) go to standard
error.

Exit status: 0 done; 1 diff found settings that differ; 2 refused (bad input, not a
settings file, a save that failed): no file is changed then.
)";
}

// The help's columns: commands, then what they do, in lines of at most HelpWidth.
constexpr size_t HelpWidth = 88, SummaryColumn = 38;

// `text` in words after `column` blanks, the first line after `first` characters already written.
void WriteWrapped(std::ostream& out, const std::string& text, size_t first, size_t column) {
  size_t at = first;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    size_t length = end - start;
    if (at > column && at + 1 + length > HelpWidth) {
      out << "\n" << std::string(column, ' ');
      at = column;
    } else if (at > column) {
      out << ' ';
      ++at;
    } else {
      out << std::string(column - at, ' ');
      at = column;
    }
    out << text.substr(start, length);
    at += length;
    start = end + 1;
  }
  out << "\n";
}

void WriteSynopsis(std::ostream& out, const Command& command) {
  std::string line = std::string("  ocnf ") + command.synopsis;
  out << line;
  if (line.size() >= SummaryColumn) {
    out << "\n";
    line.clear();
  }
  WriteWrapped(out, command.summary, line.size(), SummaryColumn);
}

void WriteUsage(std::ostream& out, const Command* command) {
  if (command != nullptr) {
    out << "usage: ocnf " << command->synopsis << "\n";
    WriteWrapped(out, std::string(1, static_cast<char>(std::toupper(command->summary[0]))) + (command->summary + 1) + ".", 0, 0);
  } else {
    out << "usage: ocnf COMMAND [--help] ...\n"
           "Reads and changes O.CNF, the settings file that setup writes, without setup's screens.\n\n";
    for (size_t i = 0; i < CommandCount; ++i) WriteSynopsis(out, Commands[i]);
    out << "  ocnf --help | --version\n";
  }
  WriteNotes(out);
}

int Fail(const std::string& message) {
  std::cerr << "ocnf: " << message << "\n";
  return Refused;
}

int UsageError(const std::string& message) { return Fail(message + " (ocnf --help)"); }

void Note(const std::string& message) { std::cerr << "ocnf: " << message << "\n"; }

// A word as a shell takes it back.
std::string ShellWord(const std::string& word) {
  bool plain = !word.empty();
  for (unsigned char c : word)
    plain = plain && (std::isalnum(c) || std::strchr("_-=./#+,:@%", c) != nullptr);
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

const Setting* Named(std::string_view key, std::string* error) {
  const Setting* s = FindSetting(key);
  if (s == nullptr) *error = "unknown setting '" + std::string(key) + "' (ocnf show lists them)";
  return s;
}

// ---- the command line ---------------------------------------------------------------

bool IsAssignment(const std::string& arg) {
  return arg.find('=') != std::string::npos && arg.find('/') == std::string::npos;
}

bool IsMissing(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// The operand where a settings file goes: refused, with the command the user likely
// meant, when it is a NAME=VALUE, '-', or no file but a setting's name.
bool CheckFileOperand(const Arguments& args, const std::string& file, std::string* error) {
  bool assignment = IsAssignment(file);
  bool settingName = !assignment && FindSetting(file) != nullptr && IsMissing(file);
  if (file == "-") {
    *error = "'-' stands where a settings file goes, and standard input is not one (./- names a file '-')";
    return false;
  }
  if (!assignment && !settingName) return true;
  // What the user most likely meant: the same words after O.CNF.
  bool anyAssignment = false;
  std::string words;
  for (const std::string& operand : args.operands)
    if (IsAssignment(operand) || FindSetting(operand) != nullptr) {
      anyAssignment = anyAssignment || IsAssignment(operand);
      words += " " + ShellWord(operand);
    }
  std::string meant = anyAssignment ? std::string("set") + (args.create ? " --create" : "") : "get";
  *error = "'" + file + "' is " + (assignment ? "a NAME=VALUE" : "a setting's name") +
           " where the file goes; for O.CNF: ocnf " + meant + " O.CNF" + words + " (a file of that name: ./" +
           file + ")";
  return false;
}

bool CheckFileOperands(const Arguments& args, size_t count, std::string* error) {
  for (size_t i = 0; i < count && i < args.operands.size(); ++i)
    if (!CheckFileOperand(args, args.operands[i], error)) return false;
  return true;
}

bool ParseArguments(const Command& command, const std::vector<std::string>& words, Arguments* args,
                    std::string* error) {
  args->command = &command;
  bool options = true;
  for (const std::string& word : words) {
    if (options && word == "--") {
      options = false;
    } else if (options && word.size() > 1 && word[0] == '-') {
      if (word == "--help" || word == "-h") {
        args->help = true;
      } else if (word == "--create" && command.takesCreate) {
        args->create = true;
      } else {
        *error = std::string(command.name) + ": unknown option '" + word + "'";
        return false;
      }
    } else {
      args->operands.push_back(word);
    }
  }
  return true;
}

// ---- reading and writing settings files -------------------------------------------------

// What reading a file found, for the notes on standard error.
struct Loaded {
  std::string path;
  bool defaults = false;   // no file, and no settings kept by a failed save
  bool recovered = false;  // no file, but the settings a failed save kept beside it
  long size = ConfigFileSize;
};

// Reads the file into configRecord as setup would; a missing file (with no settings a
// failed save kept) gives the defaults when `missingIsDefaults`, else it is refused.
bool Load(const Arguments& args, const std::string& path, bool missingIsDefaults, Loaded* loaded,
          std::string* error) {
  *loaded = Loaded{path};
  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  bool missing = false;
  if (!LoadSettings(path, true, &missing, error)) return false;
  if (missing && !missingIsDefaults) {
    *error = path + ": " + std::strerror(ENOENT);
    if (args.command->takesCreate)
      *error += " (ocnf " + std::string(args.command->name) + " --create " + ShellWord(path) +
                " ... makes it from the defaults)";
    return false;
  }
  loaded->defaults = missing;
  loaded->recovered = !exists && !missing;
  if (exists && S_ISREG(st.st_mode)) loaded->size = static_cast<long>(st.st_size);
  return true;
}

// The notes on what was read, and, after a save, on what was written.
void WriteReadNotes(const Loaded& loaded, bool saved) {
  const std::string& path = loaded.path;
  std::string setupWrites = " than the " + std::to_string(ConfigFileSize) + " bytes setup writes";
  std::string savedWhole = saved ? "; it is saved whole" : "";
  if (loaded.defaults)
    Note(path + (saved ? " did not exist: it was made from the defaults" : " does not exist: these are the defaults"));
  else if (loaded.recovered)
    Note(path + (saved ? " did not exist: the save started from" : " does not exist: these are") +
         " the settings a failed save kept beside it");
  else if (loaded.size < ConfigFileSize)
    Note(path + " is " + std::to_string(loaded.size) + " bytes, shorter" + setupWrites +
         ": the settings past its end are the defaults" + savedWhole);
  else if (loaded.size > ConfigFileSize)
    Note(path + " is " + std::to_string(loaded.size) + " bytes, longer" + setupWrites + ": the " +
         std::to_string(loaded.size - ConfigFileSize) + " bytes after them are not read" + savedWhole);
}

// A change for StoreAll: a typed value (set), or a value in export's form (import).
struct Change {
  const Setting* setting;
  std::string typed;
  std::optional<Value> exported;
};

// Stores every change or none: the file is written only when all were taken, and the
// notes are shown only then.
int StoreAll(const Arguments& args, const std::vector<Change>& changes) {
  const std::string& path = args.operands[0];
  std::string error;
  Loaded loaded;
  if (!Load(args, path, args.create, &loaded, &error)) return Fail(error);
  std::vector<std::string> notes;
  for (const Change& change : changes) {
    const Setting& s = *change.setting;
    std::string note;
    bool stored = true;
    if (!change.exported)
      stored = StoreTyped(s, change.typed, &note, &error);
    else if (*change.exported != ValueOf(s))  // an equal value keeps every bit as it was
      stored = StoreExported(s, *change.exported, &note, &error);
    if (!stored) return Fail(std::string(s.words->key) + ": " + error);
    if (!note.empty()) notes.push_back(std::string(s.words->key) + ": " + note);
  }
  if (!SaveSettings(path, &error)) return Fail(error);
  WriteReadNotes(loaded, true);
  for (const std::string& note : notes) Note(note);
  return Done;
}

// ---- the commands ---------------------------------------------------------------------

std::string MenuOf(const Setting& s) { return s.menu < 0 ? "start" : MenuNames[s.menu]; }

int Show(const Arguments& args) {
  std::string error;
  if (!CheckFileOperands(args, 1, &error)) return Fail(error);
  if (args.operands.size() > 1) return UsageError("show takes at most one file");
  Loaded loaded;
  if (!Load(args, args.operands.empty() ? ConfigFile : args.operands[0], true, &loaded, &error)) return Fail(error);
  WriteReadNotes(loaded, false);
  for (const Setting& s : AllSettings()) {
    char line[160];
    std::snprintf(line, sizeof line, "%-8s %-19s %-22s ", MenuOf(s).c_str(), s.words->key, s.words->name);
    std::string gloss = Gloss(s);
    std::cout << line << PrintedText(ValueOf(s)) << (gloss.empty() ? "" : "  (" + gloss + ")") << "\n";
  }
  return Done;
}

int Get(const Arguments& args) {
  std::string error;
  if (!CheckFileOperands(args, 1, &error)) return Fail(error);
  if (args.operands.size() < 2) return UsageError("get takes a file and one or more names");
  std::vector<const Setting*> wanted;
  for (size_t i = 1; i < args.operands.size(); ++i) {
    wanted.push_back(Named(args.operands[i], &error));
    if (wanted.back() == nullptr) return Fail(error);
  }
  Loaded loaded;
  if (!Load(args, args.operands[0], false, &loaded, &error)) return Fail(error);
  WriteReadNotes(loaded, false);
  for (const Setting* s : wanted) std::cout << PrintedText(ValueOf(*s)) << "\n";
  return Done;
}

int Set(const Arguments& args) {
  std::string error;
  if (!CheckFileOperands(args, 1, &error)) return Fail(error);
  if (args.operands.size() < 2) return UsageError("set takes a file and one or more NAME=VALUE");
  std::vector<Change> changes;
  for (size_t i = 1; i < args.operands.size(); ++i) {
    const std::string& arg = args.operands[i];
    size_t eq = arg.find('=');
    if (eq == std::string::npos) return UsageError("'" + arg + "' is not NAME=VALUE");
    const Setting* s = Named(std::string_view(arg).substr(0, eq), &error);
    if (s == nullptr) return Fail(error);
    changes.push_back({s, arg.substr(eq + 1), std::nullopt});
  }
  return StoreAll(args, changes);
}

int Export(const Arguments& args) {
  std::string error;
  if (!CheckFileOperands(args, 1, &error)) return Fail(error);
  if (args.operands.size() != 1) return UsageError("export takes one file");
  Loaded loaded;
  if (!Load(args, args.operands[0], false, &loaded, &error)) return Fail(error);
  WriteReadNotes(loaded, false);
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

// Reads import's JSON as the parser goes: the object's keys must be settings, each
// once, and its values scalars of the setting's kind; the first that is not stops it.
class ImportReader final : public nlohmann::json_sax<Json> {
 public:
  explicit ImportReader(std::string source) : source_(std::move(source)) {}

  std::vector<Change> changes;
  std::string error;

  bool null() override { return Wrong(); }
  bool boolean(bool) override { return Wrong(); }
  bool binary(binary_t&) override { return Wrong(); }
  bool start_array(size_t) override { return Wrong(); }
  bool end_array() override { return true; }
  bool start_object(size_t) override { return depth_++ == 0 ? true : Wrong(); }
  bool end_object() override {
    --depth_;
    return true;
  }

  bool key(string_t& key) override {
    setting_ = Named(key, &error);
    if (setting_ == nullptr) return Stop(source_ + ": " + error);
    for (const Change& change : changes)
      if (change.setting == setting_) return Stop(source_ + ": '" + key + "' is there twice");
    return true;
  }

  bool string(string_t& text) override {
    if (depth_ != 1) return Wrong();
    Value v{true, 0, text};
    if (setting_->kind == Kind::Text && !AsBytes(text, &v.text))
      return Stop(KeyIs("a text holds bytes: characters beyond U+00FF cannot be stored"));
    if (setting_->kind != Kind::Text && setting_->kind != Kind::List)
      return Stop(KeyIs("takes a number, not a string"));
    return Take(v);
  }

  bool number_integer(number_integer_t n) override { return Whole(n, std::to_string(n)); }
  bool number_unsigned(number_unsigned_t n) override {
    return n > LONG_MAX ? OutOfRange(std::to_string(n)) : Whole(static_cast<long>(n), std::to_string(n));
  }
  bool number_float(number_float_t x, const string_t& token) override {
    if (depth_ != 1 || setting_->kind == Kind::Text || setting_->kind == Kind::List) return Whole(0, token);
    if (std::trunc(x) != x) return Stop(KeyIs("takes a whole number, not " + token));
    return std::fabs(x) < 1e15 ? Whole(static_cast<long>(x), token) : OutOfRange(token);
  }

  bool parse_error(size_t, const std::string& token, const nlohmann::detail::exception& e) override {
    constexpr int NumberOverflow = 406;  // a number beyond a double
    // Always false: the parser cannot go on from here.
    if (e.id == NumberOverflow && depth_ == 1) {
      Kind kind = setting_->kind;
      return kind == Kind::Text || kind == Kind::List ? Wrong() : OutOfRange(token);
    }
    std::string what = e.what();
    return Stop(source_ + ": not JSON: " + what.substr(what.find(' ') + 1));
  }

 private:
  bool Stop(const std::string& message) {
    error = message;
    return false;
  }
  std::string KeyIs(const std::string& what) const { return std::string(setting_->words->key) + ": " + what; }

  // A value of the wrong kind for its setting, or a top level that is no object.
  bool Wrong() {
    if (depth_ == 0) return Stop(source_ + ": not a JSON object");
    Kind kind = setting_->kind;
    return Stop(KeyIs(kind == Kind::Text   ? "takes a string"
                      : kind == Kind::List ? "takes a key, a label or an index #N"
                                           : "takes a whole number"));
  }

  bool OutOfRange(const std::string& token) {
    if (depth_ != 1) return Wrong();
    if (setting_->kind == Kind::Text || setting_->kind == Kind::List) return Whole(0, token);
    return Stop(KeyIs(token + " is out of range (" + NumberRange(*setting_) + ")"));
  }

  // A number: a list takes it as text (its keys are numbers, as "9600"), a text not.
  bool Whole(long n, const std::string& token) {
    if (depth_ != 1 || setting_->kind == Kind::Text) return Wrong();
    return Take(setting_->kind == Kind::List ? Value{true, 0, token} : Value{false, n, ""});
  }

  bool Take(const Value& v) {
    changes.push_back({setting_, "", v});
    return true;
  }

  std::string source_;
  int depth_ = 0;
  const Setting* setting_ = nullptr;
};

// At most `most` bytes; false when there are more or the read failed.
bool ReadAtMost(std::istream& in, size_t most, std::string* text, bool* tooLong) {
  text->resize(most + 1);
  in.read(text->data(), static_cast<std::streamsize>(most + 1));
  text->resize(static_cast<size_t>(in.gcount()));
  *tooLong = text->size() > most;
  return !in.bad() && !*tooLong;
}

int Import(const Arguments& args) {
  std::string error;
  if (!CheckFileOperands(args, 1, &error)) return Fail(error);
  if (args.operands.empty() || args.operands.size() > 2)
    return UsageError("import takes a file and at most one JSON file");
  bool fromStdin = args.operands.size() == 1 || args.operands[1] == "-";
  std::string source = fromStdin ? "standard input" : args.operands[1];
  std::string text;
  bool tooLong = false;
  std::ifstream file;
  if (!fromStdin) {
    file.open(args.operands[1], std::ios::binary);
    if (!file) return Fail(source + ": " + std::strerror(errno));
  }
  if (!ReadAtMost(fromStdin ? std::cin : file, MostJsonBytes, &text, &tooLong))
    return Fail(source + (tooLong ? ": more than " + std::to_string(MostJsonBytes) + " bytes, which no export is"
                                  : ": " + std::string(std::strerror(errno))));

  ImportReader reader(source);
  if (!Json::sax_parse(text, &reader)) return Fail(reader.error);
  return StoreAll(args, reader.changes);
}

int Diff(const Arguments& args) {
  std::string error;
  if (!CheckFileOperands(args, 2, &error)) return Fail(error);
  if (args.operands.size() != 2) return UsageError("diff takes two files");
  std::vector<Value> a, b;
  ConfigRecord recordA, recordB;
  for (int side = 0; side < 2; ++side) {
    Loaded loaded;
    if (!Load(args, args.operands[side], false, &loaded, &error)) return Fail(error);
    WriteReadNotes(loaded, false);
    std::vector<Value>& values = side == 0 ? a : b;
    for (const Setting& s : AllSettings()) values.push_back(ValueOf(s));
    (side == 0 ? recordA : recordB) = configRecord;
  }
  bool inSetting[sizeof(ConfigRecord)] = {};
  const std::vector<Setting>& all = AllSettings();
  int status = Done;
  for (size_t i = 0; i < all.size(); ++i) {
    if (a[i] == b[i]) continue;
    std::cout << all[i].words->key << ": " << PrintedText(a[i]) << " -> " << PrintedText(b[i]) << "\n";
    const RecordField& span = *all[i].span;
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

int WriteReference(const Arguments& args) {
  if (!args.operands.empty()) return UsageError("reference takes no arguments");
  std::cout << Reference();
  return Done;
}

const Command Commands[] = {
    {"show", "show [FILE]",
     "every setting: menu, key, English name and value, with the Hangul label and an English gloss "
     "(FILE is O.CNF when not given; a missing file shows the defaults)",
     false, Show},
    {"get", "get FILE NAME...", "the values, one a line", false, Get},
    {"set", "set [--create] FILE NAME=VALUE...", "stores the values as setup's editors store them", true, Set},
    {"export", "export FILE", "every setting as JSON on standard output", false, Export},
    {"import", "import [--create] FILE [JSON]",
     "stores the values of the JSON object in the file JSON (- or none: standard input) as they are; "
     "what it leaves out stays as it was",
     true, Import},
    {"diff", "diff A B", "the settings that differ between two files", false, Diff},
    {"reference", "reference", "the reference of every setting and of O.CNF, in Markdown", false, WriteReference},
};
const size_t CommandCount = sizeof Commands / sizeof Commands[0];

const Command* FindCommand(const std::string& name) {
  for (const Command& command : Commands)
    if (name == command.name) return &command;
  return nullptr;
}

int Run(const std::vector<std::string>& words) {
  if (words.empty()) return UsageError("no command");
  if (words[0] == "--help" || words[0] == "-h") {
    WriteUsage(std::cout, nullptr);
    return Done;
  }
  if (words[0] == "--version") {
    std::cout << "ocnf " << PC_VERSION << "\n";
    return Done;
  }
  const Command* command = FindCommand(words[0]);
  if (command == nullptr) return UsageError("unknown command '" + words[0] + "'");
  Arguments args;
  std::string error;
  if (!ParseArguments(*command, std::vector<std::string>(words.begin() + 1, words.end()), &args, &error))
    return UsageError(error);
  if (args.help) {
    WriteUsage(std::cout, command);
    return Done;
  }
  return command->run(args);
}

}  // namespace

int Main(const std::vector<std::string>& args) {
  int status = Run(args);
  std::cout.flush();
  return std::cout ? status : Fail("cannot write standard output");
}

}  // namespace ocnf
