// The PC seam: everything the programs reach of the machine and of DOS.
// One interface, two implementations: platform/dos (real mode, inline asm) and
// platform/host (the emulated PC). Program code includes only this header for
// hardware and OS access.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bios_data.h"

// A real-mode far address, laid out as the CPU stores it: offset word, then segment word.
struct FarPtr {
  uint16_t off;
  uint16_t seg;
};
static_assert(sizeof(FarPtr) == 4);

constexpr FarPtr MakeFar(uint16_t seg, uint16_t off) { return FarPtr{off, seg}; }
constexpr FarPtr FarAdd(FarPtr p, uint16_t delta) {
  return FarPtr{static_cast<uint16_t>(p.off + delta), p.seg};
}
constexpr uint32_t FarLinear(FarPtr p) { return uint32_t(p.seg) * 16u + p.off; }

// ---- BIOS data area ---------------------------------------------------------
// A field of the BIOS data area by its offset, as platform/bios_data.h names them.
constexpr FarPtr BiosDataAt(uint16_t offset) { return MakeFar(bios_data::Segment, offset); }

// ---- Far memory -------------------------------------------------------------
// The byte and word accessors and the port accesses are inline on DOS (one segment
// load and one move each), out of line over the emulated machine.
#if defined(PC_TARGET_DOS)
#include "platform/dos/pc_dos_inline.h"
#else
uint8_t FarPeek8(FarPtr p);
uint16_t FarPeek16(FarPtr p);  // little-endian, as the CPU reads a word
void FarPoke8(FarPtr p, uint8_t value);
void FarPoke16(FarPtr p, uint16_t value);
uint8_t InB(uint16_t port);
void OutB(uint16_t port, uint8_t value);
#endif
// ---- Walks over one segment -----------------------------------------------------
// A walk of many accesses to one segment (a glyph down the screen, a box's shadow, the
// pieces of a syllable) names the segment once with UseSegment and then reaches
// base + offset, where offset is a step of the walk that the DOS build folds into the
// instruction (base + offset stays below 0x10000: nothing wraps). On DOS the segment
// stays in FS, so the walk loads it once rather than at every access; FarPeek* and
// FarPoke* load FS themselves, and the host keeps the segment the same way: a walk
// with one of them between UseSegment and its last access reaches the wrong segment
// on both builds. The far copies and fills leave it alone.
#if !defined(PC_TARGET_DOS)
void UseSegment(uint16_t segment);
uint8_t SegmentPeek8(uint16_t base, uint16_t offset);
uint32_t SegmentPeek32(uint16_t base, uint16_t offset);  // little-endian
void SegmentPoke8(uint16_t base, uint16_t offset, uint8_t value);
void SegmentPoke16(uint16_t base, uint16_t offset, uint16_t value);
// The byte combined with value in place: one read and one write, one instruction on DOS.
void SegmentOr8(uint16_t base, uint16_t offset, uint8_t value);
void SegmentAnd8(uint16_t base, uint16_t offset, uint8_t value);
void SegmentXor8(uint16_t base, uint16_t offset, uint8_t value);
#endif

void FarCopyIn(void* dst, FarPtr src, uint16_t count);         // far -> near
void FarCopyOut(FarPtr dst, const void* src, uint16_t count);  // near -> far
void FarCopy(FarPtr dst, FarPtr src, uint16_t count);          // far -> far, apart
void FarFill(FarPtr dst, uint8_t value, uint16_t count);
// Rectangles: `lines` runs of `width` bytes, each run a stride after the one before
// (a screen's lines, a save buffer's packed runs); the segments are loaded once.
void FarCopyLines(FarPtr dst, uint16_t dstStride, FarPtr src, uint16_t srcStride, uint16_t width, uint16_t lines);
void FarFillLines(FarPtr dst, uint16_t stride, uint8_t value, uint16_t width, uint16_t lines);
bool FarHolds(FarPtr p, uint8_t value, uint16_t count);  // all `count` bytes from p are `value`

// ---- I/O ports and interrupts -----------------------------------------------
// Spin is the one busy-wait primitive: `count` iterations of a loop the compiler
// cannot remove (0 means 65,536). The host turns iterations into virtual time. On DOS
// the three are inline: one instruction, or two for the loop.
#if !defined(PC_TARGET_DOS)
void DisableInterrupts();  // CLI
void EnableInterrupts();   // STI
void Spin(uint16_t count);
#endif

// ---- BIOS video (INT 10h) ---------------------------------------------------
void BiosSetVideoMode(uint8_t mode);                              // AH=00h
uint8_t BiosGetVideoMode();                                       // AH=0Fh, AL
void BiosSetCursorShape(uint8_t startLine, uint8_t endLine);      // AH=01h
void BiosSetCursorPosition(uint8_t page, uint8_t row, uint8_t column);  // AH=02h
// AH=06h: scroll the window up by `lines` (0 clears it), filling with `attribute`.
void BiosScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                  uint8_t bottom, uint8_t right);
void BiosSetPaletteRegister(uint8_t reg, uint8_t colour);  // AX=1000h
void BiosSetBorderColour(uint8_t colour);                  // AX=1001h

// ---- BIOS keyboard (INT 16h) ------------------------------------------------
uint16_t BiosReadKey();                   // AH=00h: scan code << 8 | ASCII; waits
bool BiosKeyAvailable(uint16_t* keyWord);  // AH=01h: the waiting word, left in the buffer

// ---- DOS console (INT 21h) --------------------------------------------------
bool DosKeyWaiting();        // 0Bh: AL = 0xFF when a character waits
uint8_t DosReadKeyNoEcho();  // 07h
void DosFlushKeyboard();     // 0Ch with AL = 00h
// Standard output as text: each "\n" leaves as a DOS line end.
void ConsoleWrite(const char* text);
void ConsoleWriteDollar(const char* text);  // 09h: text up to "$"

// ---- DOS process ------------------------------------------------------------
[[noreturn]] void DosExit(uint8_t status);  // 4Ch
// Runs a program and waits for it (4Bh). The program is looked for as named, then,
// for a bare name, in each directory of PATH. args[0] is the program's name and the
// list ends with a null entry; args[1..] become the command tail, separated by blanks.
// Returns the child's exit status (0..255), or -1 when it could not be started.
int16_t DosExec(const char* program, const char* const* args);

// ---- DOS memory -------------------------------------------------------------
uint16_t DosAllocate(uint16_t paragraphs);  // 48h: the block's segment, or 0 when none
void DosFree(uint16_t segment);             // 49h

// ---- DOS break and critical errors -----------------------------------------
// Handlers for the vectors of INT 1Bh (the BIOS's Ctrl-Break, which tells DOS),
// INT 23h (DOS's Ctrl-C and Ctrl-Break) and INT 24h (a critical error: a
// write-protected or missing disk) that a program stores while it must not be ended or
// written over: the break is ignored, and the DOS call that met the error fails
// instead of DOS asking "Abort, Retry, Fail?".
constexpr uint8_t BiosBreakVector = 0x1B;
constexpr uint8_t BreakVector = 0x23;
constexpr uint8_t CriticalErrorVector = 0x24;
FarPtr BreakIgnoredHandler();
FarPtr CriticalErrorFailsHandler();
// 33h: BREAK=ON has DOS look for a Ctrl-C (and echo "^C") at every call; off, only at
// its console calls.
bool DosBreakIsOn();
void DosSetBreak(bool on);

// ---- DOS files (untranslated bytes) -----------------------------------------
constexpr int16_t NoFile = -1;
constexpr uint8_t ReadOnlyAttribute = 0x01;
constexpr uint8_t HiddenAttribute = 0x02;
constexpr uint8_t SystemAttribute = 0x04;
constexpr uint8_t DirectoryAttribute = 0x10;
constexpr uint8_t ArchiveAttribute = 0x20;  // set by DOS on every file written
// A file of the current directory by its bare name, terminator included: 8.3 on DOS,
// the host file system's longest on the host.
#if defined(PC_TARGET_DOS)
constexpr uint16_t FileNameSize = 13;
#else
constexpr uint16_t FileNameSize = 256;
#endif
// 43h: a file's attributes, the bits above (the host's files have only read-only and
// directory); -1 when there is none.
int16_t DosFileAttributes(const char* name);
inline bool DosFileExists(const char* name) {  // a file, not a directory
  int16_t attributes = DosFileAttributes(name);
  return attributes >= 0 && (attributes & DirectoryAttribute) == 0;
}
int16_t DosOpenRead(const char* name);   // 3Dh, read access; NoFile on failure
int16_t DosOpenWrite(const char* name);  // 3Dh, write access, nothing cut; NoFile on failure
int16_t DosCreate(const char* name);     // 3Ch: create or cut to zero length
// 5Bh: create with `attributes` (the host keeps none); NoFile when the name is taken.
int16_t DosCreateNew(const char* name, uint8_t attributes = 0);
// Read/write up to `count` bytes; false on a DOS error, else *done = bytes moved.
bool DosRead(int16_t handle, void* buffer, uint16_t count, uint16_t* done);
bool DosWrite(int16_t handle, const void* buffer, uint16_t count, uint16_t* done);
// 42h: the file position moved to `offset` bytes from the start (origin 0), the
// current position (1) or the end (2); -1 on failure.
int32_t DosSeek(int16_t handle, int32_t offset, uint8_t origin);
// 57h/00h: an open file's date and time as DOS keeps them (2-second steps), the date
// in the high word, so that a later time is a larger number; 0 when DOS cannot tell.
uint32_t DosFileTime(int16_t handle);
bool DosClose(int16_t handle);
bool DosDelete(const char* name);                       // 41h
// 36h: the bytes free on the current drive (at most 0xFFFFFFFF; that too when DOS
// cannot tell).
uint32_t DosFreeDiskBytes();
bool DosRename(const char* from, const char* to);       // 56h
// 59h: why the DOS call that failed last failed, as DOS's extended error code; on the
// host, the host's error number (errno), for the host tools' messages.
uint16_t DosLastError();

// ---- One writer at a time ---------------------------------------------------
// Programs that save into one directory at once (setup and ocnf on the host, which
// share the save) take turns: LockDirectory takes an advisory lock on the current
// directory, waiting up to LockWaitSeconds while another program holds it, and is
// false when that program holds it still. A program holds one such lock; taking it
// for another directory gives up the first. Where the file system keeps no locks the
// save goes on without. DOS has none: true at once.
constexpr uint16_t LockWaitSeconds = 5;
bool LockDirectory();
void UnlockDirectory();
// The file that `name` in the current directory stands for, made reachable by its
// bare name: on the host a symbolic link is followed to the file it ends at, whose
// directory becomes the current one (the file itself need not exist), and that file's
// own name is given back; null when the link cannot be followed. DOS has no links:
// `name` itself.
const char* EnterFileDirectory(const char* name);

// ---- Program entry ----------------------------------------------------------
// Each program defines this; the platform's start-up calls it with the command line
// split as DOS gives it (argv[0] the program's name; argc 0 and argv null for a DOS
// image built without the split, NO_COMMAND_LINE) and exits with its result.
extern "C" int ProgramMain(int argc, char** argv);
