// mem_run FILE KEYS PROGRAM ARGS...: runs PROGRAM and looks at DOS's memory before and
// after, for the runs that leave a program little memory. KEYS: BIOS key words in
// decimal, separated by commas ("-" for none), put into the keyboard buffer first, so
// that a program that waits for keys ends by itself; the buffer is emptied afterwards.
// FILE gets one line: "ran S" with the child's status or "not started", then "before"
// and "after" with the sizes in paragraphs of DOS's free blocks, largest first.
#include "platform/libc/text.h"
#include "platform/pc.h"
#include "tests/seam/bios_keys.h"

namespace {

constexpr int MaxBlocks = 16;

// The largest block DOS would give now, in paragraphs (0: none).
uint16_t LargestFree() {
  uint16_t low = 0, high = 0xFFFF;
  while (low < high) {
    uint16_t asked = static_cast<uint16_t>(low + (high - low + 1) / 2);
    uint16_t segment = DosAllocate(asked);
    if (segment != 0) {
      DosFree(segment);
      low = asked;
    } else {
      high = static_cast<uint16_t>(asked - 1);
    }
  }
  return low;
}

// Appends the free blocks' sizes to the text: each is taken once found, so the next
// search finds the next, and all are given back at the end.
int DescribeFree(char* text, int at, uint16_t size) {
  uint16_t taken[MaxBlocks];
  int count = 0;
  for (uint16_t largest; count < MaxBlocks && (largest = LargestFree()) != 0; ++count) {
    taken[count] = DosAllocate(largest);
    at += FormatText(text + at, static_cast<uint16_t>(size - at), " %u", largest);
  }
  while (count > 0) DosFree(taken[--count]);
  return at;
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  if (argc < 4) return 2;
  static char report[256];
  int at = FormatText(report, sizeof report, "before");
  at = DescribeFree(report, at, sizeof report);
  for (const char* key = argv[2]; *key >= '0' && *key <= '9';) {
    bios_keys::PushKey(static_cast<uint16_t>(ScanDecimal16(key)));
    while (*key >= '0' && *key <= '9') ++key;
    if (*key == ',') ++key;
  }
  int16_t status = DosExec(argv[3], argv + 3);
  DosFlushKeyboard();
  at += FormatText(report + at, static_cast<uint16_t>(sizeof report - at), " after");
  at = DescribeFree(report, at, sizeof report);
  static char line[300];
  int length = status < 0 ? FormatText(line, sizeof line, "not started %s\r\n", report)
                          : FormatText(line, sizeof line, "ran %d %s\r\n", status, report);
  int16_t file = DosCreate(argv[1]);
  if (file == NoFile) return 3;
  uint16_t done;
  bool written = DosWrite(file, line, static_cast<uint16_t>(length), &done) && done == length;
  DosClose(file);
  return written ? 0 : 3;
}
