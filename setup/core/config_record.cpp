// The settings record, its defaults and the settings file O.CNF.
#include "setup/core/config_record.h"

#include "platform/libc/text.h"
#include "platform/pc.h"

ConfigRecord configRecord;

const char ConfigHeader[ConfigHeaderSize + 1] = " <O  DA  MI> Configuration File.  Ver 4,3 ";
static_assert(sizeof ConfigHeader == ConfigHeaderSize + 1);

namespace {

bool HeaderMatches(const void* bytes, uint16_t count) {
  const char* text = static_cast<const char*>(bytes);
  if (count < ConfigHeaderSize) return false;
  for (uint16_t i = 0; i < ConfigHeaderSize; ++i)
    if (text[i] != ConfigHeader[i]) return false;
  return true;
}

template <size_t N>
void SetText(char (&field)[N], const char* text) {
  size_t i = 0;
  for (; text[i] != 0 && i + 1 < N; ++i) field[i] = text[i];
  field[i] = 0;
}

}  // namespace

void AssignDefaults() {
  ConfigRecord& r = configRecord;
  r.port = 0;
  r.speed = 0;
  r.parity = 2;
  r.dialType = 1;
  r.dataBits = 1;
  r.stopBits = 0;
  r.remoteCode = 6;
  r.keyboardLayout = 1;
  r.hangulFont = 0;
  r.latinFont = 0;
  r.dialWait = 30;
  SetText(r.modemInit, "AT &C1 B0 &T0");
  r.terminal = 1;
  r.cursorShape = 1;
  r.mouse = 1;
  r.mouseCr = 1;
  r.reserved = 0;
  r.startMode = 0;
  r.crMode = 0;
  r.windowCursorShape = 1;
  r.hangupWait = 1000;
  r.breakHold = 1000;
  r.redialInterval = 2000;
  r.hanjaConvert = 0;
  SetText(r.hanjaFontName, "OHANJA.FNT");
  SetText(r.printerInit, "$eh$eW");
  SetText(r.downloadDir, "C:\\O\\DOWN");
  SetText(r.fileExtension, "CAP");
  r.keyDelay = 150;
  r.backup = 0;
  SetText(r.userProtocol, "@DSZ.EXE");
  SetText(r.sendCommand, "%P d sz -m %F");
  SetText(r.receiveCommand, "%P d rz -m");
  static constexpr uint8_t DefaultColours[10] = {15, 1, 0, 7, 8, 7, 0, 3, 10, 9};
  for (int i = 0; i < 10; ++i) r.colours[i] = DefaultColours[i];
  r.sendDelay = 0;
}

const char* settingsFile = ConfigFile;

void LoadDefaults() {
  AssignDefaults();
  settingsFile = EnterFileDirectory(ConfigFile);
  const char* file = settingsFile != nullptr ? settingsFile : ConfigFile;
  // Another program's save is waited for, so that the file is read whole; after the
  // wait it is read as it is.
  LockDirectory();
  char recovery[ScratchNameSize];
  if (DosFileExists(file))
    ReadConfigFile(file);
  else if (FindRecoveryFile(recovery))
    ReadConfigFile(recovery);
  UnlockDirectory();
}

bool ReadConfigFile(const char* name) {
  int16_t file = DosOpenRead(name);
  if (file == NoFile) return false;
  // The byte after the header is read but not examined.
  char header[ConfigHeaderSize + 1];
  uint16_t got = 0;
  bool match = DosRead(file, header, sizeof header, &got) && HeaderMatches(header, got);
  // A short file after a correct header replaces only the front of the record.
  if (match) DosRead(file, &configRecord, sizeof configRecord, &got);
  DosClose(file);
  return match;
}

uint16_t ReadSettingsImage(const char* name, uint8_t (&bytes)[ConfigFileSize + 1], uint32_t* time) {
  int16_t file = DosOpenRead(name);
  if (file == NoFile) return 0;
  uint16_t got = 0;
  if (!DosRead(file, bytes, sizeof bytes, &got)) got = 0;
  if (time != nullptr) *time = DosFileTime(file);
  DosClose(file);
  return got;
}

namespace {

constexpr char ConfigScratchBase[] = "O";  // O.CNF's scratch names: O.$$$, O.$01, ...

// Whether `name` is a complete settings file; its file time in *time (when not null).
bool HoldsCompleteImage(const char* name, uint32_t* time) {
  uint8_t bytes[ConfigFileSize + 1];
  uint16_t got = ReadSettingsImage(name, bytes, time);
  return got == ConfigFileSize && HeaderMatches(bytes, ConfigFileSize) && bytes[ConfigHeaderSize] == EndOfText;
}

// The complete recovery files that the start read, and the latest time among them.
struct RecoveryFilesRead {
  uint8_t read[(ScratchNames + 7) / 8];
  uint32_t latest;
};
RecoveryFilesRead recoveryRead;

bool WasRead(uint16_t index) { return (recoveryRead.read[index / 8] >> (index % 8) & 1) != 0; }

}  // namespace

void ScratchName(const char* name, bool isConfigFile, uint16_t index, char (&scratch)[ScratchNameSize]) {
  FormatText(scratch, sizeof scratch, index == 0 ? "%s.$$$" : "%s.$%02u", isConfigFile ? ConfigScratchBase : name,
             index);
}

bool IsScratchName(const char* name) {
  uint16_t n = TextLength(name);
  if (n < 5 || name[n - 4] != '.' || name[n - 3] != '$') return false;
  const char* tail = name + n - 2;
  if (tail[0] == '$' && tail[1] == '$') return true;
  bool digits = tail[0] >= '0' && tail[0] <= '9' && tail[1] >= '0' && tail[1] <= '9';
  return digits && (tail[0] != '0' || tail[1] != '0');
}

bool ScratchIsOurs(const char* name) { return HoldsCompleteImage(name, nullptr); }

bool IsConfigFileName(const char* name) {
  for (uint16_t i = 0; i < sizeof ConfigFile; ++i) {
    char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    if (c != ConfigFile[i]) return false;
  }
  return true;
}

namespace {

// Every recovery file looked at; `note`: the complete ones noted as read.
int16_t ScanRecoveryFiles(bool note) {
  int16_t latest = -1;
  uint32_t latestTime = 0;
  for (uint16_t i = 0; i < ScratchNames; ++i) {
    char name[ScratchNameSize];
    ScratchName(ConfigFile, true, i, name);
    uint32_t time = 0;
    if (!HoldsCompleteImage(name, &time)) continue;
    if (note) recoveryRead.read[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
    // In increasing order, so that a tie goes to the higher number.
    if (latest < 0 || time >= latestTime) latest = static_cast<int16_t>(i), latestTime = time;
  }
  if (note) recoveryRead.latest = latestTime;
  return latest;
}

}  // namespace

int16_t LatestRecoveryFile() { return ScanRecoveryFiles(false); }

void ForgetRecoveryFiles() { recoveryRead = RecoveryFilesRead{}; }

bool FindRecoveryFile(char (&name)[ScratchNameSize]) {
  ForgetRecoveryFiles();
  int16_t latest = ScanRecoveryFiles(true);
  if (latest >= 0) ScratchName(ConfigFile, true, static_cast<uint16_t>(latest), name);
  return latest >= 0;
}

void RemoveRecoveryFilesRead() {
  // Only a file that is still one the start read: complete, and no later than the
  // latest of them (a scratch file another save has made since is newer).
  for (uint16_t i = 0; i < ScratchNames; ++i) {
    if (!WasRead(i)) continue;
    char name[ScratchNameSize];
    ScratchName(ConfigFile, true, i, name);
    uint32_t time = 0;
    if (HoldsCompleteImage(name, &time) && time <= recoveryRead.latest) DosDelete(name);
  }
  ForgetRecoveryFiles();
}
