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

int main(int, char** argv) {
  std::string tail;
  std::string name = argv[0];
  if (const char* fd = std::getenv(pc::MachineFdVariable)) {
    pc::AttachMachine(std::atoi(fd));
    if (const char* t = std::getenv(pc::CommandTailVariable)) tail = t;
    if (const char* n = std::getenv(pc::ProgramNameVariable)) name = n;
  } else {
    pc::CreateMachine();
    char built[CommandTailMax + 1];
    BuildCommandTail(argv + 1, built);
    tail = built;
  }
  unsetenv(pc::MachineFdVariable);
  unsetenv(pc::CommandTailVariable);
  unsetenv(pc::ProgramNameVariable);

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
