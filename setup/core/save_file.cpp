// Saving the record to a settings file, O.CNF or another (ocnf's). The new file is
// written under a scratch name and read back before O.CNF is touched, so that no
// failure, in any order and over any number of runs, costs the settings saved last:
// at every moment O.CNF, or when it is missing the recovery file a start reads, holds
// them. Another program may save into the directory at the same moment (ocnf, or
// setup on another PC of a network): a save makes its scratch file new and leaves
// every file it did not make alone.
#include "platform/pc.h"
#include "setup/core/config_record.h"

SaveFailure saveFailure;
uint16_t saveError;

namespace {

using Image = uint8_t[ConfigFileSize];

// Header, marker and record, as the file holds them.
void BuildImage(Image& image) {
  for (uint16_t i = 0; i < ConfigHeaderSize; ++i) image[i] = static_cast<uint8_t>(ConfigHeader[i]);
  image[ConfigHeaderSize] = EndOfText;
  const auto* record = reinterpret_cast<const uint8_t*>(&configRecord);
  for (uint16_t i = 0; i < sizeof configRecord; ++i) image[ConfigHeaderSize + 1 + i] = record[i];
}

// Notes why the save fails, DOS's reason right after the call that failed; false.
bool Fail(SaveFailure why) {
  saveFailure = why;
  saveError = why == SaveFailure::CallFailed ? DosLastError() : 0;
  return false;
}

SaveResult NotSaved(SaveFailure why) {
  Fail(why);
  return SaveResult::NotSaved;
}

// The image written to the open `file` named `name` and read back whole; false on any
// failure.
bool WriteChecked(int16_t file, const char* name, const Image& image) {
  uint16_t done = 0;
  bool ok = DosWrite(file, image, ConfigFileSize, &done) || Fail(SaveFailure::CallFailed);
  ok = ok && (done == ConfigFileSize || Fail(SaveFailure::DiskFull));  // DOS's word for a full disk
  if (!DosClose(file)) ok = ok && Fail(SaveFailure::CallFailed);
  if (!ok) return false;
  // A write error the disk gives only later (at close, or never) shows here.
  uint8_t back[ConfigFileSize + 1];
  if (ReadSettingsImage(name, back) != ConfigFileSize) return Fail(SaveFailure::ReadBackBad);
  for (uint16_t i = 0; i < ConfigFileSize; ++i)
    if (back[i] != image[i]) return Fail(SaveFailure::ReadBackBad);
  return true;
}

// The scratch file, made new with `attributes` under the first of the file's scratch
// names that no file holds (*index its number). NoFile when every name is held or the
// file cannot be made.
int16_t CreateScratch(const char* name, bool isConfigFile, uint8_t attributes, char (&scratch)[ScratchNameSize],
                      uint16_t* index) {
  // A new file needs room: on a full disk image DOSBox takes the write, reads it back
  // and leaves a settings file that cannot be read.
  if (DosFreeDiskBytes() < ConfigFileSize) {
    Fail(SaveFailure::DiskFull);
    return NoFile;
  }
  for (*index = 0; *index < ScratchNames; ++*index) {
    ScratchName(name, isConfigFile, *index, scratch);
    int16_t file = DosCreateNew(scratch, attributes);
    if (file != NoFile) return file;
    Fail(SaveFailure::CallFailed);
    // A name held (by another save's file, or one of the user's) is passed; any other
    // failure to create is the save's.
    if (DosFileAttributes(scratch) < 0) return NoFile;
  }
  Fail(SaveFailure::NoScratchName);
  return NoFile;
}

// A delete or rename that reports a failure may still have been done (a network
// disk that lost the reply): what the files show decides.
bool Deleted(const char* name) {
  if (DosDelete(name)) return true;
  Fail(SaveFailure::CallFailed);
  return DosFileAttributes(name) < 0;
}

bool Renamed(const char* from, const char* to) {
  if (DosRename(from, to)) return true;
  Fail(SaveFailure::CallFailed);
  return DosFileAttributes(from) < 0 && DosFileExists(to);
}

}  // namespace

SaveResult SaveConfigFile(const char* name, bool isConfigFile, char (&keptIn)[ScratchNameSize]) {
  saveFailure = SaveFailure::None;
  int16_t old = DosFileAttributes(name);
  bool hadOld = old >= 0;
  // A read-only file, something that is not a file, or a file DOS will not let this
  // program write (a read-only share, another user's file) is the user's to keep.
  if (hadOld && (old & DirectoryAttribute) != 0) return NotSaved(SaveFailure::NotAFile);
  if (hadOld && (old & ReadOnlyAttribute) != 0) return NotSaved(SaveFailure::ReadOnly);
  if (hadOld) {
    int16_t file = DosOpenWrite(name);
    if (file == NoFile) return NotSaved(SaveFailure::CallFailed);
    DosClose(file);
  }

  // The new file takes the old one's hidden and system bits, and the archive bit of a
  // file written, from the start: not every DOS lets a program change them later
  // (DOSBox 0.74 does not), and a rename keeps them.
  auto attributes = static_cast<uint8_t>((hadOld ? old & (HiddenAttribute | SystemAttribute) : 0) | ArchiveAttribute);
  char scratch[ScratchNameSize];
  uint16_t index;
  int16_t file = CreateScratch(name, isConfigFile, attributes, scratch, &index);
  if (file == NoFile) return SaveResult::NotSaved;
  // From here the scratch file is ours to remove. O.CNF goes only once the next start,
  // finding none, would read the new file.
  Image image;
  BuildImage(image);
  bool ready = WriteChecked(file, scratch, image) &&
               (!isConfigFile || LatestRecoveryFile() == static_cast<int16_t>(index) ||
                Fail(SaveFailure::NewerScratch));
  if (!ready || (hadOld && !Deleted(name))) {
    DosDelete(scratch);
    return SaveResult::NotSaved;
  }
  if (Renamed(scratch, name)) {
    // The settings that lived in recovery files are in O.CNF now.
    if (isConfigFile) RemoveRecoveryFilesRead();
    saveFailure = SaveFailure::None;
    return SaveResult::Saved;
  }
  // No file of that name now: the record stays in the scratch file, which is O.CNF's
  // latest recovery file, or the only copy left of another file's settings. Not when
  // nothing was lost, or the named file is there after all (a look that failed said
  // it was not).
  if (!(isConfigFile || hadOld) || DosFileAttributes(name) >= 0) {
    DosDelete(scratch);
    return SaveResult::NotSaved;
  }
  for (uint16_t i = 0; i < ScratchNameSize; ++i) keptIn[i] = scratch[i];
  return SaveResult::KeptInSaveFile;
}
