#include "platform/host/host_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/host/dos_arena.h"
#include "platform/host/machine.h"
#include "platform/libc/command_tail.h"
#include "platform/pc.h"

namespace pc {

namespace {

bool IsRunnableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string FindProgram(const std::string& name) {
  if (IsRunnableFile(name)) return name;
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
      std::string candidate = dir + "/" + name;
      if (IsRunnableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

int RunProgram(const std::string& path, const std::string& programName, const std::string& tail) {
  int fd = MachineFd();
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (child == 0) {
    // The machine's descriptor must survive exec; the report pipe must not.
    fcntl(fd, F_SETFD, 0);
    setenv(MachineFdVariable, std::to_string(fd).c_str(), 1);
    setenv(CommandTailVariable, tail.c_str(), 1);
    setenv(ProgramNameVariable, programName.c_str(), 1);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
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
  ArenaFreeOwnedBy(static_cast<uint16_t>(child == 0 ? 1 : child));
  if (got > 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  std::fprintf(stderr, "emulated PC: %s ended by signal %d\n", programName.c_str(),
               WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return 255;
}

}  // namespace pc

int16_t DosExec(const char* program, const char* const* args) {
  std::string path = pc::FindProgram(program);
  if (path.empty()) return -1;
  char tail[CommandTailMax + 1];
  BuildCommandTail(args + 1, tail);
  return static_cast<int16_t>(pc::RunProgram(path, program, tail));
}
