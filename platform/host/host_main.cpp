// The host programs' entry: join the machine the parent passed on (or make a private
// one), take the arguments as DOS would give them, and run the program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host_process.h"
#include "platform/host/machine.h"
#include "platform/libc/command_tail.h"
#include "platform/pc.h"

// In a sanitized build a fault the sanitizers find ends the program by SIGABRT, as a
// crash does, so that its caller never takes it for an exit status of the program's.
extern "C" const char* __asan_default_options() { return "abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }

int main(int, char** argv) {
  std::string tail;
  std::string name = argv[0];
  if (const char* fd = std::getenv(pc::MachineFdVariable)) {
    pc::AttachMachine(std::atoi(fd));
    if (const char* t = std::getenv(pc::CommandTailVariable)) tail = t;
    if (const char* n = std::getenv(pc::ProgramNameVariable)) name = n;
    if (const char* id = std::getenv(pc::ProcessIdVariable)) pc::AdoptProcessId(static_cast<uint16_t>(std::atoi(id)));
  } else {
    pc::CreateMachine();
    char built[CommandTailMax + 1];
    BuildCommandTail(argv + 1, built);
    tail = built;
  }
  unsetenv(pc::MachineFdVariable);
  unsetenv(pc::CommandTailVariable);
  unsetenv(pc::ProgramNameVariable);
  unsetenv(pc::ProcessIdVariable);

  constexpr int MaxArgs = 64;
  char text[CommandTailMax + 1];
  tail.resize(std::min<size_t>(tail.size(), CommandTailMax));
  tail.copy(text, tail.size());
  text[tail.size()] = 0;
  char* args[MaxArgs + 1];
  int count = SplitCommandTail(text, name.c_str(), args, MaxArgs);
  int status;
  try {
    status = ProgramMain(count, args);
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  }
  std::fflush(nullptr);
  return status & 0xFF;
}
