#include "config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "setup/core/config_record.h"

namespace ocnf {

namespace {

// Runs `work` in the directory of `path` with the file's own name, as setup runs in
// the directory of its O.CNF: its scratch files lie beside the file. False, with
// *error set, when the directory cannot be entered or left.
template <typename Work>
bool InDirectoryOf(const std::string& path, std::string* error, Work work) {
  std::filesystem::path file(path);
  std::string name = file.filename().string();
  std::filesystem::path dir = file.parent_path();
  if (name.empty() || name == "." || name == "..") {
    *error = path + ": not a file name";
    return false;
  }
  int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0 || (!dir.empty() && chdir(dir.c_str()) != 0)) {
    *error = path + ": " + std::strerror(errno);
    if (here >= 0) close(here);
    return false;
  }
  work(name.c_str());
  int back = fchdir(here);
  close(here);
  if (back != 0) {
    *error = std::string("cannot return to the working directory: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

void ResetSettings() {
  configRecord = ConfigRecord{};
  AssignDefaults();
}

bool LoadSettings(const std::string& path, bool missingIsDefaults, bool* missing, std::string* error) {
  ResetSettings();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT && missingIsDefaults) {
      // Where a save that could not give O.CNF its name left the settings, setup
      // starts from them, and so does ocnf.
      *missing = true;
      return InDirectoryOf(path, error, [&](const char* name) {
        char kept[ScratchNameSize];
        if (IsConfigFileName(name) && FindRecoveryFile(kept)) *missing = !ReadConfigFile(kept);
      });
    }
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + ": not a file";
    return false;
  }
  if (access(path.c_str(), R_OK) != 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!ReadConfigFile(path.c_str())) {
    *error = path + ": not a settings file (its first " + std::to_string(ConfigHeaderSize) +
             " bytes are not O.CNF's header)";
    return false;
  }
  *missing = false;
  return true;
}

bool SaveSettings(const std::string& path, std::string* error) {
  // setup saves by way of scratch files beside the file, so the save runs in the
  // file's directory under the file's own name.
  char keptIn[ScratchNameSize];
  SaveResult result = SaveResult::NotSaved;
  if (!InDirectoryOf(path, error, [&](const char* name) { result = SaveConfigFile(name, keptIn); })) {
    if (result == SaveResult::Saved) *error = "saved, but " + *error;
    return false;
  }
  switch (result) {
    case SaveResult::Saved: return true;
    case SaveResult::NotSaved: *error = path + ": not saved; the file is as it was"; return false;
    case SaveResult::KeptInSaveFile:
      *error = path + ": not saved under its name; the old file is gone and the settings are in " + keptIn +
               " beside it";
      return false;
  }
  return false;
}

}  // namespace ocnf
