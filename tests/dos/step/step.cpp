// STEP N PROGRAM ARGS...: one step of a test batch. Runs PROGRAM with ARGS as a child
// and writes what became of it to STEP<N>.TXT: "ran S" with the child's exit status,
// or "not started". A batch cannot tell a program's status from a shell that refused
// the command ("Bad command or file name") and left the last ERRORLEVEL standing; a
// missing file then means the step itself never ran. Going through DOS exec also runs
// files the shell will not start by name, such as ODAMI.FNT.
#include "platform/libc/text.h"
#include "platform/pc.h"

int ProgramMain(int argc, char** argv) {
  if (argc < 3) return 2;
  int16_t status = DosExec(argv[2], const_cast<const char* const*>(argv + 2));
  char name[16], report[16];
  FormatText(name, sizeof name, "STEP%s.TXT", argv[1]);
  int length = status < 0 ? FormatText(report, sizeof report, "not started\r\n")
                          : FormatText(report, sizeof report, "ran %d\r\n", status);
  int16_t file = DosCreate(name);
  if (file == NoFile) return 3;
  uint16_t done;
  bool written = DosWrite(file, report, static_cast<uint16_t>(length), &done) && done == length;
  DosClose(file);
  if (!written) return 3;
  return status < 0 ? 254 : status;
}
