// run_child PROGRAM ARGS...: runs PROGRAM as a child (DOS exec) and ends with its exit
// status, or 254 when it could not be started; "after" is printed once the child is done.
#include "platform/pc.h"

int ProgramMain(int argc, char** argv) {
  if (argc < 2) return 2;
  int16_t status = DosExec(argv[1], const_cast<const char* const*>(argv + 1));
  ConsoleWrite("after\n");
  return status < 0 ? 254 : status;
}
