// How the host runs a program in the emulated PC: a separate process that maps the
// machine (descriptor in PC_MACHINE_FD) and takes its arguments as a DOS command tail.
#pragma once

#include <string>

namespace pc {

constexpr const char* MachineFdVariable = "PC_MACHINE_FD";
constexpr const char* CommandTailVariable = "PC_COMMAND_TAIL";
constexpr const char* ProgramNameVariable = "PC_PROGRAM_NAME";

// Finds a program as DOS exec does here: the name as given, then, for a bare name,
// each directory of PATH. Empty when not found.
std::string FindProgram(const std::string& name);

// Starts the program file at `path` in the current machine with the given command
// tail and waits for it. Returns its exit status 0..255, or -1 when it could not be
// started. Blocks it allocated are freed when it ends, as DOS frees them.
int RunProgram(const std::string& path, const std::string& programName, const std::string& tail);

}  // namespace pc
