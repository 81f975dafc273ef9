// The PC seam on real-mode DOS. Far memory is reached through FS (the compiler never
// uses it); ES is changed only inside an asm statement and restored before it ends,
// because compiled code relies on CS = DS = ES = SS in a .COM image.
#include "platform/pc.h"

#include "platform/libc/command_tail.h"
#include "platform/libc/text.h"

extern "C" int DosExecRaw(const char* path, void* parameterBlock);
extern "C" char BreakIgnored[], CriticalErrorFails[];

namespace {

uint16_t Near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

uint16_t ImageSegment() {
  uint16_t seg;
  asm("movw %%cs, %0" : "=r"(seg));
  return seg;
}

// INT 21h with AX, BX, CX, DX in; AX out and the carry flag as the error bit.
bool Dos(uint16_t& ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry), "+b"(bx), "+c"(cx), "+d"(dx) : : "memory");
  return !carry;
}

// INT 10h for the services that return nothing. Every register is saved around the
// call, BP included, since video BIOSes differ in what they change; so the caller
// saves none of its own.
void Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  asm volatile("pushal\n\tint $0x10\n\tpopal" : : "a"(ax), "b"(bx), "c"(cx), "d"(dx) : "memory");
}

// INT 21h for the services that take at most DX and change only AX.
uint16_t DosAx(uint16_t ax, uint16_t dx = 0) {
  asm volatile("int $0x21" : "+a"(ax) : "d"(dx) : "cc", "memory");
  return ax;
}

void WriteStdout(const char* text, uint16_t count) {
  uint16_t ax = 0x4000;
  Dos(ax, 1, count, Near(text));
}

}  // namespace

// Screen and block moves and fills go four bytes at a time, then the one to three left
// over: on a 386 a doubleword string step costs what a byte step does.
#define PC_STRING_BLOCK(op) "movw %%cx, %%dx\n\tshrw $2, %%cx\n\trep " op "l\n\tmovw %%dx, %%cx\n\tandw $3, %%cx\n\trep " op "b"

// Byte by byte: callers copy short texts, headers and glyph rows, and the players, whose
// every byte counts, link it too.
void FarCopyIn(void* dst, FarPtr src, uint16_t count) {
  uint16_t si = src.off, di = Near(dst);
  asm volatile("pushw %%ds\n\tmovw %3, %%ds\n\trep movsb\n\tpopw %%ds"
               : "+S"(si), "+D"(di), "+c"(count)
               : "r"(src.seg)
               : "memory");
}

void FarCopyOut(FarPtr dst, const void* src, uint16_t count) {
  uint16_t si = Near(src), di = dst.off;
  asm volatile("pushw %%es\n\tmovw %3, %%es\n\t" PC_STRING_BLOCK("movs") "\n\tpopw %%es"
               : "+S"(si), "+D"(di), "+c"(count)
               : "r"(dst.seg)
               : "dx", "memory");
}

void FarCopy(FarPtr dst, FarPtr src, uint16_t count) {
  uint16_t si = src.off, di = dst.off;
  asm volatile("pushw %%ds\n\tpushw %%es\n\tmovw %3, %%ds\n\tmovw %4, %%es\n\t" PC_STRING_BLOCK("movs")
               "\n\tpopw %%es\n\tpopw %%ds"
               : "+S"(si), "+D"(di), "+c"(count)
               : "r"(src.seg), "r"(dst.seg)
               : "dx", "memory");
}

void FarFill(FarPtr dst, uint8_t value, uint16_t count) {
  uint16_t di = dst.off;
  asm volatile("pushw %%es\n\tmovw %3, %%es\n\t" PC_STRING_BLOCK("stos") "\n\tpopw %%es"
               : "+D"(di), "+c"(count)
               : "a"(value * 0x01010101u), "r"(dst.seg)
               : "dx", "memory");
}

void BiosSetVideoMode(uint8_t mode) { Video(mode); }

uint8_t BiosGetVideoMode() {
  uint16_t ax = 0x0F00;
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp" : "+a"(ax) : : "ebx", "esi", "edi", "memory");
  return static_cast<uint8_t>(ax);
}

void BiosSetCursorShape(uint8_t startLine, uint8_t endLine) {
  Video(0x0100, 0, static_cast<uint16_t>(startLine << 8 | endLine));
}

// BiosSetCursorPosition and BiosScrollUp: bios_video.S.

void BiosSetPaletteRegister(uint8_t reg, uint8_t colour) {
  Video(0x1000, static_cast<uint16_t>(colour << 8 | reg));
}

void BiosSetBorderColour(uint8_t colour) { Video(0x1001, static_cast<uint16_t>(colour << 8)); }

uint16_t BiosReadKey() {
  uint16_t ax = 0;
  asm volatile("int $0x16" : "+a"(ax) : : "memory");
  return ax;
}

bool BiosKeyAvailable(uint16_t* keyWord) {
  uint16_t ax = 0x0100;
  bool none;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "memory");
  if (!none) *keyWord = ax;
  return !none;
}

bool DosKeyWaiting() { return static_cast<uint8_t>(DosAx(0x0B00)) == 0xFF; }

uint8_t DosReadKeyNoEcho() { return static_cast<uint8_t>(DosAx(0x0700)); }

void DosFlushKeyboard() { DosAx(0x0C00); }

void ConsoleWrite(const char* text) {
  while (*text != 0) {
    uint16_t run = 0;
    while (text[run] != 0 && text[run] != '\n') ++run;
    if (run > 0) WriteStdout(text, run);
    text += run;
    if (*text == '\n') {
      WriteStdout("\r\n", 2);
      ++text;
    }
  }
}

void ConsoleWriteDollar(const char* text) { DosAx(0x0900, Near(text)); }

void DosExit(uint8_t status) {
  uint16_t ax = static_cast<uint16_t>(0x4C00 | status);
  Dos(ax);
  __builtin_unreachable();
}

namespace {

struct ExecParameterBlock {
  uint16_t environment;  // 0: the child gets a copy of ours
  FarPtr commandTail;
  FarPtr fcb1;
  FarPtr fcb2;
};
static_assert(sizeof(ExecParameterBlock) == 14);

constexpr uint16_t PathMax = 80;

// Finds "PATH=" in our environment block and tries each directory in turn.
bool SearchPath(const char* name, char (&found)[PathMax]) {
  uint16_t envSeg = FarPeek16(MakeFar(ImageSegment(), 0x2C));
  if (envSeg == 0) return false;
  uint16_t at = 0;
  while (FarPeek8(MakeFar(envSeg, at)) != 0) {
    static const char key[] = "PATH=";
    uint16_t k = 0;
    while (k < 5 && FarPeek8(MakeFar(envSeg, at + k)) == static_cast<uint8_t>(key[k])) ++k;
    if (k == 5) {
      at += 5;
      for (;;) {
        uint16_t n = 0;
        uint8_t c;
        while ((c = FarPeek8(MakeFar(envSeg, at))) != 0 && c != ';') {
          if (n < PathMax - 1) found[n++] = static_cast<char>(c);
          ++at;
        }
        if (n > 0 && found[n - 1] != '\\' && n < PathMax - 1) found[n++] = '\\';
        for (const char* s = name; *s != 0 && n < PathMax - 1; ++s) found[n++] = *s;
        found[n] = 0;
        if (DosFileExists(found)) return true;
        if (c == 0) return false;
        ++at;
      }
    }
    while (FarPeek8(MakeFar(envSeg, at)) != 0) ++at;
    ++at;
  }
  return false;
}

bool IsBareName(const char* name) {
  for (; *name != 0; ++name)
    if (*name == '\\' || *name == '/' || *name == ':') return false;
  return true;
}

}  // namespace

int16_t DosExec(const char* program, const char* const* args) {
  static char path[PathMax];
  const char* run = program;
  if (!DosFileExists(program)) {
    if (!IsBareName(program) || !SearchPath(program, path)) return -1;
    run = path;
  }
  // The tail as DOS keeps it in the PSP: a count byte, the text, a carriage return.
  static char tail[CommandTailMax + 2];
  uint16_t length = BuildCommandTail(args + 1, tail + 1);
  tail[0] = static_cast<char>(length);
  tail[length + 1] = '\r';
  uint16_t seg = ImageSegment();
  static ExecParameterBlock block;
  block = ExecParameterBlock{0, MakeFar(seg, Near(tail)), MakeFar(seg, 0x5C), MakeFar(seg, 0x6C)};
  return static_cast<int16_t>(DosExecRaw(run, &block));
}

uint16_t DosAllocate(uint16_t paragraphs) {
  uint16_t ax = 0x4800;
  return Dos(ax, paragraphs) ? ax : 0;
}

void DosFree(uint16_t segment) {
  uint16_t ax = 0x4900;
  asm volatile("pushw %%es\n\tmovw %1, %%es\n\tint $0x21\n\tpopw %%es"
               : "+a"(ax)
               : "r"(segment)
               : "cc", "memory");
}

FarPtr BreakIgnoredHandler() { return MakeFar(ImageSegment(), Near(BreakIgnored)); }

FarPtr CriticalErrorFailsHandler() { return MakeFar(ImageSegment(), Near(CriticalErrorFails)); }

bool DosBreakIsOn() {
  uint16_t ax = 0x3300, dx;
  asm volatile("int $0x21" : "+a"(ax), "=d"(dx) : : "memory");
  return static_cast<uint8_t>(dx) != 0;
}

void DosSetBreak(bool on) {
  uint16_t ax = 0x3301;
  asm volatile("int $0x21" : "+a"(ax) : "d"(uint16_t{on}) : "memory");
}

int16_t DosFileAttributes(const char* name) {
  uint16_t ax = 0x4300, cx = 0;
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "+c"(cx), "=@ccc"(carry) : "d"(Near(name)) : "memory");
  return carry ? int16_t{-1} : static_cast<int16_t>(cx & 0xFF);
}

int16_t DosOpenRead(const char* name) {
  uint16_t ax = 0x3D00;
  return Dos(ax, 0, 0, Near(name)) ? static_cast<int16_t>(ax) : NoFile;
}

int16_t DosOpenWrite(const char* name) {
  uint16_t ax = 0x3D01;
  return Dos(ax, 0, 0, Near(name)) ? static_cast<int16_t>(ax) : NoFile;
}

int16_t DosCreate(const char* name) {
  uint16_t ax = 0x3C00;
  return Dos(ax, 0, 0, Near(name)) ? static_cast<int16_t>(ax) : NoFile;
}

int16_t DosCreateNew(const char* name, uint8_t attributes) {
  uint16_t ax = 0x5B00;
  return Dos(ax, 0, attributes, Near(name)) ? static_cast<int16_t>(ax) : NoFile;
}

bool DosRead(int16_t handle, void* buffer, uint16_t count, uint16_t* done) {
  uint16_t ax = 0x3F00;
  if (!Dos(ax, static_cast<uint16_t>(handle), count, Near(buffer))) return false;
  *done = ax;
  return true;
}

bool DosWrite(int16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
  uint16_t ax = 0x4000;
  if (!Dos(ax, static_cast<uint16_t>(handle), count, Near(buffer))) return false;
  *done = ax;
  return true;
}

int32_t DosSeek(int16_t handle, int32_t offset, uint8_t origin) {
  uint16_t ax = static_cast<uint16_t>(0x4200 | origin), dx = static_cast<uint16_t>(offset);
  uint16_t cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "+c"(cx), "+d"(dx), "=@ccc"(carry) : "b"(handle) : "memory");
  return carry ? -1 : static_cast<int32_t>(uint32_t(dx) << 16 | ax);
}

uint32_t DosFileTime(int16_t handle) {
  uint16_t ax = 0x5700, cx, dx;
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx), "=@ccc"(carry) : "b"(handle) : "memory");
  return carry ? 0 : uint32_t(dx) << 16 | cx;
}

bool DosClose(int16_t handle) {
  uint16_t ax = 0x3E00;
  return Dos(ax, static_cast<uint16_t>(handle));
}

uint32_t DosFreeDiskBytes() {
  uint16_t ax = 0x3600, bx, cx, dx = 0;
  asm volatile("int $0x21" : "+a"(ax), "=b"(bx), "=c"(cx), "+d"(dx) : : "memory");
  if (ax == 0xFFFF) return 0xFFFFFFFF;  // no such drive
  return uint32_t(ax) * cx * bx;        // sectors a cluster, bytes a sector, free clusters
}

bool DosDelete(const char* name) {
  uint16_t ax = 0x4100;
  return Dos(ax, 0, 0, Near(name));
}

bool DosRename(const char* from, const char* to) {
  uint16_t ax = 0x5600;
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "d"(Near(from)), "D"(Near(to)) : "memory");
  return !carry;
}

uint16_t DosLastError() {
  // 59h changes every register but the stack's; DS, ES and BP are the compiler's.
  uint16_t ax = 0x5900, bx = 0;
  asm volatile("pushw %%ds\n\tpushw %%es\n\tpushl %%ebp\n\tint $0x21\n\tpopl %%ebp\n\tpopw %%es\n\tpopw %%ds"
               : "+a"(ax), "+b"(bx)
               :
               : "ecx", "edx", "esi", "edi", "cc", "memory");
  return ax;
}

// DOS has neither locks for a program (SHARE's lock a range of an open file) nor links.
bool LockDirectory() { return true; }

void UnlockDirectory() {}

const char* EnterFileDirectory(const char* name) { return name; }
