// O.CNF's bytes as setup writes them, and a directory of settings files as names and
// bytes. Header-only and without gtest, so that the fuzz targets and save_faults use it
// as the unit tests do.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#include "setup/core/config_record.h"

namespace test {

// The record as it lies in memory and in the file.
inline std::string RecordBytes(const ConfigRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// O.CNF as setup writes it for `record`: the header, EndOfText, the record.
inline std::string SettingsFileBytes(const ConfigRecord& record) {
  return std::string(ConfigHeader, ConfigHeaderSize) + static_cast<char>(EndOfText) + RecordBytes(record);
}

// A directory as names and what they hold: file bytes, or one of the marks below.
using Files = std::map<std::string, std::string>;
constexpr char DirectoryMark[] = "<dir>";
constexpr char ReadOnlyMark[] = "<ro>";  // ends a file's content: the file is read-only

// Creates `files` in the current directory, beside what is there.
inline void MakeFiles(const Files& files) {
  namespace fs = std::filesystem;
  for (const auto& [name, content] : files) {
    if (content == DirectoryMark) {
      fs::create_directory(name);
      continue;
    }
    bool readOnly = content.ends_with(ReadOnlyMark);
    std::ofstream(name, std::ios::binary) << (readOnly ? content.substr(0, content.size() - (sizeof ReadOnlyMark - 1))
                                                       : content);
    std::error_code ignored;
    if (readOnly) fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, ignored);
  }
}

// The current directory, marked as MakeFiles takes it. The mode comes through the
// library, not stat(): save_faults wraps stat and counts every call.
inline Files ListFiles() {
  namespace fs = std::filesystem;
  Files files;
  for (const fs::directory_entry& e : fs::directory_iterator(".")) {
    std::string name = e.path().filename().string();
    if (e.is_directory()) {
      files[name] = DirectoryMark;
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[name] = bytes.str();
    std::error_code error;
    fs::perms mode = fs::status(e.path(), error).permissions();
    if (!error && (mode & fs::perms::owner_write) == fs::perms::none) files[name] += ReadOnlyMark;
  }
  return files;
}

}  // namespace test
