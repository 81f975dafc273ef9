#include "config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/pc.h"
#include "setup/core/config_record.h"

namespace ocnf {

namespace {

// The file a path names, as setup finds its O.CNF: reached by its bare name in its
// own directory, a symbolic link followed to the file it stands for. Its scratch and
// recovery files lie beside that file.
struct Place {
  std::string name;   // the file's own name, in the current directory
  bool isConfigFile;  // O.CNF, by the path's name or the file's: it has recovery files
};

// Runs `work` in the directory of the file that `path` stands for, then comes back.
// False, with *error set, when that directory cannot be entered or left.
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
  const char* own = nullptr;
  if (here < 0 || (!dir.empty() && chdir(dir.c_str()) != 0) || (own = EnterFileDirectory(name.c_str())) == nullptr) {
    *error = path + ": " + std::strerror(errno);
    if (here >= 0) {
      if (fchdir(here) != 0) *error += "; cannot return to the working directory";
      close(here);
    }
    return false;
  }
  work(Place{own, IsConfigFileName(name.c_str()) || IsConfigFileName(own)});
  int back = fchdir(here);
  close(here);
  if (back != 0) {
    *error = std::string("cannot return to the working directory: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Every writer of the directory takes its turn: the lock is held from the read of the
// file to the end of its save (or of the program).
bool TakeTurn(const std::string& path, std::string* error) {
  if (LockDirectory()) return true;
  *error = path + ": another program is saving settings in its directory; waited " +
           std::to_string(LockWaitSeconds) + " s, nothing changed";
  return false;
}

// The words of why a save failed, as the C library gives them for its errors.
std::string WhyNotSaved() {
  switch (saveFailure) {
    case SaveFailure::ReadOnly: return std::string(std::strerror(EACCES)) + ": the file is read-only";
    case SaveFailure::NotAFile: return std::strerror(EISDIR);
    case SaveFailure::NoScratchName: return std::string(std::strerror(EEXIST)) + ": every scratch name is taken";
    case SaveFailure::DiskFull: return std::strerror(ENOSPC);
    case SaveFailure::ReadBackBad: return std::string(std::strerror(EIO)) + ": the new file did not read back";
    case SaveFailure::NewerScratch:
      return std::string(std::strerror(EBUSY)) + ": another save's file beside it is as new";
    case SaveFailure::CallFailed: return std::strerror(saveError);
    case SaveFailure::None: break;
  }
  return "no reason given";
}

}  // namespace

void ResetSettings() {
  configRecord = ConfigRecord{};
  AssignDefaults();
  ForgetRecoveryFiles();
}

bool LoadSettings(const std::string& path, bool missingIsDefaults, bool* missing, std::string* error) {
  ResetSettings();
  bool loaded = false;
  bool entered = InDirectoryOf(path, error, [&](const Place& file) {
    if (!TakeTurn(path, error)) return;
    struct stat st;
    if (stat(file.name.c_str(), &st) != 0) {
      if (errno != ENOENT || !missingIsDefaults) {
        *error = path + ": " + std::strerror(errno);
        return;
      }
      // Where a save that could not give O.CNF its name left the settings, setup
      // starts from them, and so does ocnf.
      char kept[ScratchNameSize];
      *missing = !(file.isConfigFile && FindRecoveryFile(kept) && ReadConfigFile(kept));
      loaded = true;
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      *error = path + ": not a file";
    } else if (access(file.name.c_str(), R_OK) != 0) {
      *error = path + ": " + std::strerror(errno);
    } else if (!ReadConfigFile(file.name.c_str())) {
      *error = path + ": not a settings file (its first " + std::to_string(ConfigHeaderSize) +
               " bytes are not O.CNF's header)";
    } else {
      *missing = false;
      loaded = true;
    }
  });
  return entered && loaded;
}

bool SaveSettings(const std::string& path, std::string* error) {
  // setup saves by way of scratch files beside the file, so the save runs in the
  // file's directory under the file's own name.
  char keptIn[ScratchNameSize];
  SaveResult result = SaveResult::NotSaved;
  bool refused = false;
  bool entered = InDirectoryOf(path, error, [&](const Place& file) {
    std::string name = std::filesystem::path(path).filename().string();
    if (IsScratchName(name.c_str()) || IsScratchName(file.name.c_str())) {
      *error = path + ": a save's scratch name (a file's name with .$$$ or .$01 to .$99 after it, as O.CNF's "
               "O.$$$); ocnf does not write such a file, and nothing changed";
      refused = true;
    } else if (!file.isConfigFile && (file.name == "O" || file.name == "o")) {
      // Its scratch names would be O.CNF's recovery files.
      *error = path + ": a file of this name would save through O.CNF's scratch files (O.$$$, O.$01 to "
               "O.$99); ocnf does not write it, and nothing changed";
      refused = true;
    } else if (!TakeTurn(path, error)) {
      refused = true;
    } else {
      result = SaveConfigFile(file.name.c_str(), file.isConfigFile, keptIn);
    }
    UnlockDirectory();
  });
  if (refused) return false;
  if (!entered) {
    if (result == SaveResult::Saved) *error = "saved, but " + *error;
    return false;
  }
  switch (result) {
    case SaveResult::Saved: return true;
    case SaveResult::NotSaved:
      *error = path + ": not saved (" + WhyNotSaved() + "); the file is as it was";
      return false;
    case SaveResult::KeptInSaveFile:
      *error = path + ": not saved under its name; the old file is gone and the settings are in " + keptIn +
               " beside it";
      return false;
  }
  return false;
}

}  // namespace ocnf
