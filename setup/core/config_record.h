// The settings record, held once in memory and stored in O.CNF after a 42-byte header
// and the byte 0x1A. The main terminal program reads the same bytes: every field sits
// at a fixed offset, 16-bit fields little-endian, no gaps.
#pragma once

#include <cstddef>
#include <cstdint>

struct ConfigRecord {
  int16_t adapter;            // AdapterId 1..12, set by the adapter menu at every start
  int16_t port;               // PortNames index
  int16_t speed;              // SpeedNames index
  int16_t parity;             // ParityNames index
  int16_t dialType;           // DialTypeNames index
  int16_t dataBits;           // DataBitsNames index
  int16_t stopBits;           // StopBitsNames index
  int16_t remoteCode;         // RemoteCodeNames index
  int16_t keyboardLayout;     // KeyboardNames index
  int16_t hangulFont;         // HangulFontNames index
  int16_t latinFont;          // LatinFontNames index
  int16_t dialWait;           // seconds
  char modemInit[78];
  int16_t terminal;           // TerminalNames index
  int16_t cursorShape;        // CursorNames index
  int16_t mouse;              // MouseNames index
  int16_t mouseCr;            // MouseCrNames index
  int16_t reserved;           // carried from file to file
  int16_t startMode;          // StartModeNames index
  int16_t crMode;             // CrModeNames index
  int16_t windowCursorShape;  // CursorNames index
  int16_t hangupWait;
  int16_t breakHold;
  int16_t redialInterval;
  int16_t hanjaConvert;       // HanjaConvertNames index
  char hanjaFontName[58];
  char printerInit[22];
  char downloadDir[58];
  char fileExtension[4];
  int16_t keyDelay;
  int16_t backup;             // BackupNames index
  char userProtocol[80];
  char sendCommand[80];
  char receiveCommand[80];
  uint8_t colours[10];        // ColourNames indexes
  uint8_t sendDelay;
  uint8_t typematic;          // repeat delay in bits 5-6, rate in bits 0-4
};

static_assert(sizeof(ConfigRecord) == 524);
static_assert(offsetof(ConfigRecord, port) == 2);
static_assert(offsetof(ConfigRecord, dialWait) == 22);
static_assert(offsetof(ConfigRecord, modemInit) == 24);
static_assert(offsetof(ConfigRecord, terminal) == 102);
static_assert(offsetof(ConfigRecord, reserved) == 110);
static_assert(offsetof(ConfigRecord, hangupWait) == 118);
static_assert(offsetof(ConfigRecord, hanjaConvert) == 124);
static_assert(offsetof(ConfigRecord, hanjaFontName) == 126);
static_assert(offsetof(ConfigRecord, printerInit) == 184);
static_assert(offsetof(ConfigRecord, downloadDir) == 206);
static_assert(offsetof(ConfigRecord, fileExtension) == 264);
static_assert(offsetof(ConfigRecord, keyDelay) == 268);
static_assert(offsetof(ConfigRecord, backup) == 270);
static_assert(offsetof(ConfigRecord, userProtocol) == 272);
static_assert(offsetof(ConfigRecord, sendCommand) == 352);
static_assert(offsetof(ConfigRecord, receiveCommand) == 432);
static_assert(offsetof(ConfigRecord, colours) == 512);
static_assert(offsetof(ConfigRecord, sendDelay) == 522);
static_assert(offsetof(ConfigRecord, typematic) == 523);

// The record setup edits; zero at process start.
extern ConfigRecord configRecord;

constexpr uint16_t ConfigHeaderSize = 42;
constexpr uint8_t EndOfText = 0x1A;  // after the header
constexpr uint16_t ConfigFileSize = ConfigHeaderSize + 1 + sizeof(ConfigRecord);  // 567
extern const char ConfigHeader[ConfigHeaderSize + 1];
constexpr char ConfigFile[] = "O.CNF";

// A save is written to a scratch file first: O.$$$, or the first free of O.$01 to
// O.$99 when a file of the user's holds that name. A scratch file is setup's own only
// when it is exactly a settings file as setup writes it (ScratchIsOurs); no other file
// is ever written over or removed.
constexpr uint16_t ScratchNames = 100;
constexpr uint16_t ScratchNameSize = 6;  // "O.$$$", "O.$01": five characters and NUL
void ScratchName(uint16_t index, char (&name)[ScratchNameSize]);
// The first ConfigFileSize + 1 bytes of a file (0 when it cannot be read): one more
// than a settings file holds, so that a longer file shows.
uint16_t ReadSettingsImage(const char* name, uint8_t (&bytes)[ConfigFileSize + 1]);
bool ScratchIsOurs(const char* name);
// Where the settings live when O.CNF is missing: the first scratch file that is ours,
// looked for up to the first free name (none: false). A save whose rename failed
// leaves them there.
bool FindRecoveryFile(char (&name)[ScratchNameSize]);
// O.CNF, by any case of its name: the file whose settings the recovery file holds.
bool IsConfigFileName(const char* name);

// Every default; adapter and typematic keep what the record holds (zero at start).
void AssignDefaults();
// The defaults, then O.CNF when it exists, else the recovery file when there is one.
void LoadDefaults();
// Replaces the record with the named file's when its header matches: true then.
bool ReadConfigFile(const char* name = ConfigFile);

enum class SaveResult : uint8_t {
  Saved,
  NotSaved,        // every file that held settings is as it was
  KeptInSaveFile,  // the old file is gone and the record is in the scratch file
                   // named in keptIn, which the next start reads
};
// Writes the record to the named file in the current directory without ever losing
// the settings saved last: the new file is written under a scratch name and read
// back before the named file is touched, and a read-only file is left alone.
SaveResult SaveConfigFile(const char* name, char (&keptIn)[ScratchNameSize]);
// Saves to O.CNF and leaves setup: status 0, or 255 with a message when not saved.
[[noreturn]] void SaveAndExit();

// Fields as read from a file may be out of range or unterminated. These give the
// safe views that panels, choosers and editors use.
// The length of a text field, never past its width when it holds no terminator.
template <size_t Width>
uint16_t FieldLength(const char (&field)[Width]) {
  uint16_t n = 0;
  while (n < Width && field[n] != 0) ++n;
  return n;
}
// A list field's index when it lies inside a list of `count` entries, else -1.
constexpr int16_t ListIndexOrNone(int16_t value, int16_t count) {
  return value >= 0 && value < count ? value : -1;
}
