// O.CNF files for ocnf: read as setup reads them, written by setup's own save.
#pragma once

#include <string>

namespace ocnf {

// configRecord as setup has it before it reads a file: zero, as at process start, then
// the defaults.
void ResetSettings();

// Fills configRecord as setup does at start: zero, the defaults, then the file. A file
// whose header is not O.CNF's is refused. A missing file leaves the defaults when
// `missingIsDefaults` (and sets *missing), else it is refused too; a missing O.CNF
// gives the settings a failed save kept beside it, when there are any, as setup's
// start does.
bool LoadSettings(const std::string& path, bool missingIsDefaults, bool* missing, std::string* error);

// Writes configRecord to the file through setup's save, in the file's directory.
bool SaveSettings(const std::string& path, std::string* error);

}  // namespace ocnf
