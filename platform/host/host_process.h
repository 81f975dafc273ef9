// How the host runs a program in the emulated PC: a separate process that maps the
// machine (descriptor in PC_MACHINE_FD) and takes its arguments as a DOS command tail.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

constexpr const char* MachineFdVariable = "PC_MACHINE_FD";
constexpr const char* CommandTailVariable = "PC_COMMAND_TAIL";
constexpr const char* ProgramNameVariable = "PC_PROGRAM_NAME";
constexpr const char* ProcessIdVariable = "PC_PROCESS_ID";

// Takes the DOS process id a parent gave this process (from PC_PROCESS_ID): the owner
// of the memory blocks it allocates.
void AdoptProcessId(uint16_t id);

// Finds a program as DOS exec does here: the name as given, then, for a bare name,
// each directory of PATH; names match without regard to case. Empty when not found.
std::string FindProgram(const std::string& name);

enum class ProcessGroup : uint8_t { Inherit, Own };

// Starts the program file at `path` in the current machine with the given command
// tail and waits for it. Returns its exit status 0..255, or -1 when it could not be
// started; a program ended by a signal gives 128 + the signal's number, and the number
// in *endedBySignal. Blocks it allocated are freed when it ends, as DOS frees them.
// The program ends when this process does, however it ends.
// ProcessGroup::Own puts the program and every program it starts in a process group of
// their own, which StopProgramGroup can end from another thread (pcrun's timeout).
int RunProgram(const std::string& path, const std::string& programName, const std::string& tail,
               ProcessGroup group = ProcessGroup::Inherit, int* endedBySignal = nullptr);

// Ends the process group of the program that RunProgram(..., ProcessGroup::Own) is
// running in this process, if any.
void StopProgramGroup();

}  // namespace pc
