// key_echo [flush|poll]: writes each key word it reads as "key XXXX" until Esc, then
// exits 0. flush: flushes type-ahead (DOS 0Ch) before every read; poll: waits by
// testing (INT 16h 01h) before reading.
#include "platform/libc/text.h"
#include "platform/pc.h"

int ProgramMain(int argc, char** argv) {
  bool flush = argc > 1 && TextEqual(argv[1], "flush");
  bool poll = argc > 1 && TextEqual(argv[1], "poll");
  for (;;) {
    if (flush) DosFlushKeyboard();
    if (poll) {
      uint16_t waiting;
      while (!BiosKeyAvailable(&waiting)) {
      }
    }
    uint16_t word = BiosReadKey();
    char line[16];
    FormatText(line, sizeof line, "key %04X\n", word);
    ConsoleWrite(line);
    if (word == 0x011B) return 0;
  }
}
