#include "platform/host/host_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/host/dos_arena.h"
#include "platform/host/dos_files.h"
#include "platform/host/front_panel.h"
#include "platform/host/host_bios.h"
#include "platform/host/machine.h"
#include "platform/libc/command_tail.h"
#include "platform/pc.h"

namespace pc {

namespace {

// The process group started by RunProgram(..., ProcessGroup::Own), for StopProgramGroup;
// negative once stopped.
std::atomic<pid_t> ownGroup{0};

// This process's DOS process id in the machine it runs in: 1 in a machine it powered
// on, or the id its parent gave it.
struct ProcessIdentity {
  uint64_t powerOnId;
  uint16_t id;
};
ProcessIdentity identity{0, 0};

// The next free id: a program's blocks are freed when it ends, so an id is free again
// once no block carries it.
uint16_t NewProcessId(MachineState& m) {
  for (;;) {
    m.lastProcessId = static_cast<uint16_t>(m.lastProcessId == 0xFFFF ? 2 : m.lastProcessId + 1);
    if (!ArenaOwnerHoldsBlocks(m.lastProcessId)) return m.lastProcessId;
  }
}

// In a child before exec: every signal the parent catches takes its default action
// again, as exec would give it (an ignored one stays ignored, as across exec).
void DropSignalHandlers() {
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction action;
    if (sigaction(s, nullptr, &action) != 0) continue;
    bool caught = (action.sa_flags & SA_SIGINFO) != 0 || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
    if (caught) signal(s, SIG_DFL);
  }
}

bool IsRunnableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string FindProgram(const std::string& name) {
  if (std::string file = HostName(name.c_str()); IsRunnableFile(file)) return file;
  if (name.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = HostName((dir + "/" + name).c_str());
      if (IsRunnableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

uint16_t CurrentOwner() {
  MachineState& m = Machine();
  if (identity.powerOnId != m.powerOnId) identity = {m.powerOnId, 1};
  return identity.id;
}

void AdoptProcessId(uint16_t id) { identity = {Machine().powerOnId, id}; }

void StopProgramGroup() {
  pid_t group = ownGroup.load();
  // Marked as stopped (negative) first, so that RunProgram does not report the signal.
  if (group > 0 && ownGroup.compare_exchange_strong(group, -group)) kill(-group, SIGKILL);
}

int RunProgram(const std::string& path, const std::string& programName, const std::string& tail,
               ProcessGroup group, int* endedBySignal) {
  int fd = MachineFd();
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  // Everything the child needs is made before fork: between fork and exec it may only
  // make async-signal-safe calls, as other threads (pcrun's window) may hold locks.
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry = *e;
    bool ours = false;
    for (const char* name : {MachineFdVariable, CommandTailVariable, ProgramNameVariable, ProcessIdVariable})
      ours = ours || (entry.substr(0, std::strlen(name)) == name && entry.size() > std::strlen(name) &&
                      entry[std::strlen(name)] == '=');
    if (!ours) environment.emplace_back(entry);
  }
  environment.push_back(std::string(MachineFdVariable) + "=" + std::to_string(fd));
  environment.push_back(std::string(CommandTailVariable) + "=" + tail);
  environment.push_back(std::string(ProgramNameVariable) + "=" + programName);
  uint16_t id = NewProcessId(Machine());
  environment.push_back(std::string(ProcessIdVariable) + "=" + std::to_string(id));
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  std::fflush(nullptr);
  pid_t parent = getpid();
  // Signals wait over the fork: one sent to the child before it has dropped the
  // parent's handlers (pcrun's pass a signal on to the program) would reach such a
  // handler there and be lost, and the program would run on as if never signalled.
  sigset_t every, held;
  sigfillset(&every);
  pthread_sigmask(SIG_SETMASK, &every, &held);
  pid_t child = fork();
  if (child < 0) {
    pthread_sigmask(SIG_SETMASK, &held, nullptr);
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (child == 0) {
    DropSignalHandlers();
    pthread_sigmask(SIG_SETMASK, &held, nullptr);
    // The program ends with its parent, however the parent ends (SIGKILL included).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (group == ProcessGroup::Own) setpgid(0, 0);
    // The machine's descriptor must survive exec; the report pipe must not.
    fcntl(fd, F_SETFD, 0);
    execve(path.c_str(), argv, envp.data());
    int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  pthread_sigmask(SIG_SETMASK, &held, nullptr);
  if (group == ProcessGroup::Own) {
    setpgid(child, child);  // as the child does, so that a stop cannot come too early
    ownGroup.store(child);
  }
  close(report[1]);
  int error = 0;
  ssize_t got;
  do got = read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool stopped = false;
  if (group == ProcessGroup::Own) stopped = ownGroup.exchange(0) < 0;
  ArenaFreeOwnedBy(id);
  if (got > 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (stopped) return 255;
  int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (endedBySignal != nullptr) *endedBySignal = signal;
  return (128 + signal) & 0xFF;
}

}  // namespace pc

int16_t DosExec(const char* program, const char* const* args) {
  std::string path = pc::FindProgram(program);
  if (path.empty()) return -1;
  char tail[CommandTailMax + 1];
  BuildCommandTail(args + 1, tail);
  int signal = 0;
  int status = pc::RunProgram(path, program, tail, pc::ProcessGroup::Inherit, &signal);
  if (signal != 0) std::fprintf(stderr, "emulated PC: %s ended by signal %d\n", program, signal);
  // The machine ended the run inside the child (a used-up key script): the parent
  // stops too, before it does anything more.
  if (pc::Panel().runEnd != static_cast<uint8_t>(pc::RunEnd::Running)) throw pc::ProgramExit{124};
  return static_cast<int16_t>(status);
}
