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

void LoadDefaults() {
  AssignDefaults();
  char recovery[ScratchNameSize];
  if (DosFileExists(ConfigFile))
    ReadConfigFile();
  else if (FindRecoveryFile(recovery))
    ReadConfigFile(recovery);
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

uint16_t ReadSettingsImage(const char* name, uint8_t (&bytes)[ConfigFileSize + 1]) {
  int16_t file = DosOpenRead(name);
  if (file == NoFile) return 0;
  uint16_t got = 0;
  if (!DosRead(file, bytes, sizeof bytes, &got)) got = 0;
  DosClose(file);
  return got;
}

void ScratchName(uint16_t index, char (&name)[ScratchNameSize]) {
  FormatText(name, sizeof name, index == 0 ? "O.$$$" : "O.$%02u", index);
}

bool ScratchIsOurs(const char* name) {
  uint8_t bytes[ConfigFileSize + 1];
  return ReadSettingsImage(name, bytes) == ConfigFileSize && HeaderMatches(bytes, ConfigFileSize) &&
         bytes[ConfigHeaderSize] == EndOfText;
}

bool IsConfigFileName(const char* name) {
  for (uint16_t i = 0; i < sizeof ConfigFile; ++i) {
    char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    if (c != ConfigFile[i]) return false;
  }
  return true;
}

bool FindRecoveryFile(char (&name)[ScratchNameSize]) {
  for (uint16_t i = 0; i < ScratchNames; ++i) {
    ScratchName(i, name);
    int16_t attributes = DosFileAttributes(name);
    if (attributes < 0) return false;
    if ((attributes & DirectoryAttribute) == 0 && ScratchIsOurs(name)) return true;
  }
  return false;
}
