// Saving O.CNF, the one way out of setup that keeps the changes. The new file is
// written beside the old one and replaces it only when it is complete, so a full disk
// or a write-protected directory never costs the settings the user had.
#include "platform/pc.h"
#include "setup/core/config_record.h"
#include "setup/core/setup_main.h"

namespace {

constexpr char SaveFile[] = "O.$$$";
constexpr uint8_t EndOfText = 0x1A;

bool WriteAll(int16_t file, const void* bytes, uint16_t count) {
  uint16_t done = 0;
  return DosWrite(file, bytes, count, &done) && done == count;
}

// Writes header, marker and record to the save file; false on any DOS error.
bool WriteSaveFile() {
  int16_t file = DosCreate(SaveFile);
  if (file == NoFile) return false;
  bool ok = WriteAll(file, ConfigHeader, ConfigHeaderSize) && WriteAll(file, &EndOfText, 1) &&
            WriteAll(file, &configRecord, sizeof configRecord);
  return DosClose(file) && ok;
}

}  // namespace

SaveResult SaveConfigFile(const char* name) {
  bool complete = WriteSaveFile();
  // DOS renames never replace a file, so the old one goes first.
  bool hadOld = DosFileExists(name);
  bool oldGone = complete && (!hadOld || DosDelete(name));
  if (oldGone && DosRename(SaveFile, name)) return SaveResult::Saved;
  // The old file is gone and the rename failed: the settings live only in O.$$$.
  if (oldGone && hadOld) return SaveResult::KeptInSaveFile;
  DosDelete(SaveFile);
  return SaveResult::NotSaved;
}

void SaveAndExit() {
  switch (SaveConfigFile(ConfigFile)) {
    case SaveResult::Saved: LeaveSetup(nullptr, 0);
    case SaveResult::KeptInSaveFile:
      LeaveSetup("\a\n\tError H1736 : <O  DA  MI> Configuration kept in O.$$$, not in O.CNF..!\n", 255);
    case SaveResult::NotSaved: break;
  }
  LeaveSetup("\a\n\tError H1735 : <O  DA  MI> Configuration not saved, O.CNF unchanged..!\n", 255);
}
