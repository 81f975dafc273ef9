// Saving O.CNF, the one way out of setup that keeps the changes. The new file is
// written under a scratch name and read back before O.CNF is touched, so that no
// failure, in any order and over any number of runs, costs the settings saved last:
// at every moment O.CNF, or when it is missing the recovery file, holds them.
#include "platform/libc/text.h"
#include "platform/pc.h"
#include "setup/core/config_record.h"
#include "setup/core/setup_main.h"

namespace {

using Image = uint8_t[ConfigFileSize];

// Header, marker and record, as the file holds them.
void BuildImage(Image& image) {
  for (uint16_t i = 0; i < ConfigHeaderSize; ++i) image[i] = static_cast<uint8_t>(ConfigHeader[i]);
  image[ConfigHeaderSize] = EndOfText;
  const auto* record = reinterpret_cast<const uint8_t*>(&configRecord);
  for (uint16_t i = 0; i < sizeof configRecord; ++i) image[ConfigHeaderSize + 1 + i] = record[i];
}

// The image written to the open `file` named `name` and read back whole; false on any
// failure.
bool WriteChecked(int16_t file, const char* name, const Image& image) {
  uint16_t done = 0;
  bool written = DosWrite(file, image, ConfigFileSize, &done) && done == ConfigFileSize;
  if (!DosClose(file) || !written) return false;
  // A write error the disk gives only later (at close, or never) shows here.
  uint8_t back[ConfigFileSize + 1];
  if (ReadSettingsImage(name, back) != ConfigFileSize) return false;
  for (uint16_t i = 0; i < ConfigFileSize; ++i)
    if (back[i] != image[i]) return false;
  return true;
}

// The scratch file to write, created: the first name that is free (made only if no
// file holds it, whatever the look before said), or that is ours and holds no
// settings still needed (`live`). NoFile when every name is the user's or the file
// cannot be made.
int16_t CreateScratch(const char* live, char (&name)[ScratchNameSize]) {
  for (uint16_t i = 0; i < ScratchNames; ++i) {
    ScratchName(i, name);
    int16_t attributes = DosFileAttributes(name);
    // A new file needs room: on a full disk image DOSBox takes the write, reads it back
    // and leaves a settings file that cannot be read.
    if (attributes < 0) return DosFreeDiskBytes() >= ConfigFileSize ? DosCreateNew(name) : NoFile;
    if (attributes == 0 && !TextEqual(name, live) && ScratchIsOurs(name)) return DosCreate(name);
  }
  return NoFile;
}

// A delete or rename that reports a failure may still have been done (a network
// disk that lost the reply): what the files show decides.
bool Deleted(const char* name) { return DosDelete(name) || DosFileAttributes(name) < 0; }

bool Renamed(const char* from, const char* to) {
  return DosRename(from, to) || (DosFileAttributes(from) < 0 && DosFileExists(to));
}

}  // namespace

SaveResult SaveConfigFile(const char* name, char (&keptIn)[ScratchNameSize]) {
  int16_t old = DosFileAttributes(name);
  // A read-only file, or something that is not a file, is the user's to keep.
  if (old > 0) return SaveResult::NotSaved;
  bool hadOld = old == 0;
  // The scratch file that holds the settings saved last, when O.CNF is missing.
  char live[ScratchNameSize] = "";
  if (hadOld || !IsConfigFileName(name) || !FindRecoveryFile(live)) live[0] = 0;

  char scratch[ScratchNameSize];
  int16_t file = CreateScratch(live, scratch);
  if (file == NoFile) return SaveResult::NotSaved;
  // From here the scratch file is ours to remove.
  Image image;
  BuildImage(image);
  if (!WriteChecked(file, scratch, image) || (hadOld && !Deleted(name))) {
    DosDelete(scratch);
    return SaveResult::NotSaved;
  }
  if (Renamed(scratch, name)) {
    // The settings that lived in a scratch file are in the named file now.
    if (live[0] != 0) DosDelete(live);
    return SaveResult::Saved;
  }
  // No file of that name now: the record stays in the scratch file, which the next
  // start reads, unless an older scratch file holds the settings that start reads, or
  // the named file is there after all (a look that failed said it was not).
  if (live[0] != 0 || DosFileAttributes(name) >= 0) {
    DosDelete(scratch);
    return SaveResult::NotSaved;
  }
  for (uint16_t i = 0; i < ScratchNameSize; ++i) keptIn[i] = scratch[i];
  return SaveResult::KeptInSaveFile;
}

void SaveAndExit() {
  char keptIn[ScratchNameSize];
  switch (SaveConfigFile(ConfigFile, keptIn)) {
    case SaveResult::Saved: LeaveSetup(nullptr, 0);
    case SaveResult::KeptInSaveFile: {
      char message[80];
      FormatText(message, sizeof message,
                 "\a\n\tError H1736 : <O  DA  MI> Configuration kept in %s, not in O.CNF..!\n", keptIn);
      LeaveSetup(message, 255);
    }
    case SaveResult::NotSaved: break;
  }
  LeaveSetup("\a\n\tError H1735 : <O  DA  MI> Configuration not saved, O.CNF unchanged..!\n", 255);
}
