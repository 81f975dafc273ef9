// The settings record, held once in memory and stored in O.CNF after a 42-byte header
// and the byte 0x1A. The main terminal program reads the same bytes: every field sits
// at a fixed offset, 16-bit fields little-endian, no gaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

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

// A save writes the new file under a scratch name first. O.CNF's scratch names, O.$$$
// and O.$01 to O.$99, are also its recovery files: a start that finds no O.CNF reads
// the settings that a failed save left in one of them. Every other settings file (ocnf
// saves any) has scratch names of its own, its name with .$$$ or .$01 to .$99 after
// it, which no start reads. A save makes its scratch file new, under the first name no
// file holds, and never writes over, renames or removes a file it did not make, but for
// the recovery files that the start read, which a save to O.CNF supersedes. A scratch
// file is a complete settings file (ScratchIsOurs) only once its save has written it.
constexpr uint16_t ScratchNames = 100;
constexpr uint16_t ScratchNameSize = FileNameSize + 4;  // the longest name and ".$99"
// Scratch name `index` (0 for .$$$) of the settings file `name`; `isConfigFile`: it is
// O.CNF, whatever `name` its file has (a link may stand for it on the host).
void ScratchName(const char* name, bool isConfigFile, uint16_t index, char (&scratch)[ScratchNameSize]);
// Some settings file's scratch name, O.CNF's included: NAME.$$$ or NAME.$01 to NAME.$99.
bool IsScratchName(const char* name);
// The first ConfigFileSize + 1 bytes of a file (0 when it cannot be read): one more
// than a settings file holds, so that a longer file shows; and, when asked, its file
// time (DosFileTime).
uint16_t ReadSettingsImage(const char* name, uint8_t (&bytes)[ConfigFileSize + 1], uint32_t* time = nullptr);
bool ScratchIsOurs(const char* name);
// Where O.CNF's settings live when it is missing: of all its recovery files, the
// complete settings file with the latest file time, ties going to the higher number
// (false: none is). Every complete one it reads is noted: those are the recovery files
// that the next save to O.CNF removes.
bool FindRecoveryFile(char (&name)[ScratchNameSize]);
// Notes none: the start that follows reads O.CNF itself, or another file.
void ForgetRecoveryFiles();
// Of O.CNF's recovery files, the number of the one a start would read now (-1: none).
int16_t LatestRecoveryFile();
// Removes the recovery files FindRecoveryFile noted, each only while it is still the
// file the start read; a save to O.CNF has taken their place.
void RemoveRecoveryFilesRead();
// O.CNF, by any case of its name: the file whose settings the recovery files hold.
bool IsConfigFileName(const char* name);

// Every default; adapter and typematic keep what the record holds (zero at start).
void AssignDefaults();
// The defaults, then O.CNF when it exists, else the recovery file when there is one.
// On the host O.CNF may be a link: its directory becomes the current one, and the file
// and its recovery files are read there (settingsFile names it).
void LoadDefaults();
extern const char* settingsFile;  // O.CNF's own file, where LoadDefaults found it
// Replaces the record with the named file's when its header matches: true then.
bool ReadConfigFile(const char* name = ConfigFile);

enum class SaveResult : uint8_t {
  Saved,
  NotSaved,        // every file that held settings is as it was
  KeptInSaveFile,  // the old file is gone and the record is in the scratch file
                   // named in keptIn (for O.CNF, the one the next start reads)
};
// Why the last save said NotSaved, for a program that reports it (ocnf).
enum class SaveFailure : uint8_t {
  None,
  ReadOnly,       // the file is read-only
  NotAFile,       // a directory holds the name
  NoScratchName,  // every scratch name is held by another file
  DiskFull,       // no room for the new file
  ReadBackBad,    // the new file did not read back as written
  NewerScratch,   // another save's file would be read at the next start instead
  CallFailed,     // a DOS call failed, for the reason in saveError (DosLastError)
};
extern SaveFailure saveFailure;
extern uint16_t saveError;
// Writes the record to the named file in the current directory without ever losing
// the settings saved last: the new file is written under a new scratch name and read
// back before the named file is touched, and a file that may not be written is left
// alone. `isConfigFile`: the file is O.CNF, with its recovery files. The file keeps
// its hidden and system attributes, and has the archive bit of a file written.
SaveResult SaveConfigFile(const char* name, bool isConfigFile, char (&keptIn)[ScratchNameSize]);

// Fields as read from a file may be out of range or unterminated. These give the
// safe views that panels, choosers and editors use.
// The length of a text field `width` bytes wide, never past its width when it holds no
// terminator.
constexpr uint16_t FieldLength(const char* field, uint16_t width) {
  uint16_t n = 0;
  while (n < width && field[n] != 0) ++n;
  return n;
}
// A list field's index when it lies inside a list of `count` entries, else -1.
constexpr int16_t ListIndexOrNone(int16_t value, int16_t count) {
  return value >= 0 && value < count ? value : -1;
}
