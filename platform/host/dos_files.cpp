// DOS's file services over the current directory, as DOS does them: names matched
// without regard to case, read-only files that cannot be replaced or deleted, renames
// that never replace a file, untranslated bytes, and the critical error of a
// write-protected disk. A call that fails leaves its reason in errno, which
// DosLastError gives. Beyond DOS: the lock that lets programs take turns in saving,
// and symbolic links followed to the file they stand for.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/dos_files.h"
#include "platform/host/front_panel.h"
#include "platform/host/host_bios.h"
#include "platform/host/host_interrupts.h"
#include "platform/host/machine.h"
#include "platform/pc.h"

namespace pc {

std::string HostName(const char* name) {
  struct stat st;
  if (lstat(name, &st) == 0) return name;
  std::string path = name;
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = opendir(directory.c_str());
  if (d == nullptr) return path;
  std::string found = path;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, base.c_str()) == 0) {
      found = slash == std::string::npos ? e->d_name : directory + e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

namespace {

bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

int16_t Handle(int fd) {
  if (fd < 0) return NoFile;
  if (fd > 0x7FFF) {
    close(fd);
    errno = EMFILE;
    return NoFile;
  }
  return static_cast<int16_t>(fd);
}

// A refusal of DOS's own (a read-only file, a name taken), with its reason in errno.
template <typename Result>
Result Refused(int error, Result result) {
  errno = error;
  return result;
}
bool Refused(int error) { return Refused(error, false); }

// What DOS's own handler does: asks on the console and reads the answer.
CriticalAnswer AskAbortRetryFail() {
  ConsoleOutput("\r\nWrite protect error writing drive C\r\nAbort, Retry, Fail?", -1);
  for (;;) {
    char c = static_cast<char>(BiosReadKey() | 0x20);
    CriticalAnswer answer = c == 'a' ? CriticalAnswer::Abort : c == 'r' ? CriticalAnswer::Retry
                            : c == 'f' ? CriticalAnswer::Fail : CriticalAnswer::Ignore;
    if (answer == CriticalAnswer::Ignore) continue;
    char echo[] = {c, '\r', '\n'};
    ConsoleOutput(echo, 3);
    return answer;
  }
}

// A call that writes to the disk: on a write-protected disk (the machine's switch, or
// a read-only host file system) it raises the critical error until the answer is
// Fail, and is then refused.
template <typename Operation>
bool Writing(Operation operation) {
  for (;;) {
    if (Panel().writeProtected == 0) {
      errno = 0;
      if (operation()) return true;
      if (errno != EROFS) return false;
    }
    if (RaiseWriteProtectError() == CriticalAnswer::Fail) return Refused(EROFS);
  }
}

// rename without replacing, as DOS renames: the host's flag where the file system takes
// it, a new link where it takes those, else a rename after looking.
bool RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from, to) == 0) {
    if (unlink(from) == 0) return true;
    unlink(to);  // the file keeps its one name
    return false;
  }
  if (errno == EEXIST) return false;
  struct stat st;
  if (lstat(to, &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from, to) == 0;
}

}  // namespace

CriticalAnswer RaiseWriteProtectError() {
  MachineState& m = Machine();
  m.criticalAnswer = static_cast<uint8_t>(CriticalAnswer::Fail);
  CriticalAnswer answer = RunProgramsHandler(CriticalErrorVector, DosDefaultCriticalHandler)
                              ? static_cast<CriticalAnswer>(m.criticalAnswer & 3)
                              : AskAbortRetryFail();
  if (answer == CriticalAnswer::Abort) throw ProgramExit{0};
  return answer == CriticalAnswer::Retry ? CriticalAnswer::Retry : CriticalAnswer::Fail;
}

}  // namespace pc

int16_t DosFileAttributes(const char* name) {
  pc::DosBreakCheck();
  struct stat st;
  if (stat(pc::HostName(name).c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return DirectoryAttribute;
  if (!S_ISREG(st.st_mode)) return pc::Refused<int16_t>(ENOENT, -1);
  return pc::IsReadOnly(st) ? ReadOnlyAttribute : 0;
}

int16_t DosOpenRead(const char* name) {
  int16_t attributes = DosFileAttributes(name);
  if (attributes < 0) return NoFile;
  if (attributes & DirectoryAttribute) return pc::Refused(EISDIR, NoFile);
  return pc::Handle(open(pc::HostName(name).c_str(), O_RDONLY | O_CLOEXEC));
}

int16_t DosOpenWrite(const char* name) {
  int16_t attributes = DosFileAttributes(name);
  if (attributes < 0) return NoFile;
  if (attributes != 0) return pc::Refused(attributes & DirectoryAttribute ? EISDIR : EACCES, NoFile);
  std::string file = pc::HostName(name);
  int fd = -1;
  pc::Writing([&] { return (fd = open(file.c_str(), O_WRONLY | O_CLOEXEC)) >= 0; });
  return pc::Handle(fd);
}

int16_t DosCreate(const char* name) {
  pc::DosBreakCheck();
  std::string file = pc::HostName(name);
  int fd = -1;
  pc::Writing([&] { return (fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) >= 0; });
  // DOS cuts an existing file only when it may be written; the open file says what it is.
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || pc::IsReadOnly(st) || ftruncate(fd, 0) != 0)) {
    close(fd);
    return pc::Refused(EACCES, NoFile);
  }
  return pc::Handle(fd);
}

int16_t DosCreateNew(const char* name, uint8_t) {  // the host's files have no DOS attributes
  pc::DosBreakCheck();
  std::string file = pc::HostName(name);
  int fd = -1;
  pc::Writing([&] { return (fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) >= 0 || errno == EEXIST; });
  return pc::Handle(fd);
}

bool DosRead(int16_t handle, void* buffer, uint16_t count, uint16_t* done) {
  pc::DosBreakCheck();
  ssize_t n = read(handle, buffer, count);
  if (n < 0) return false;
  *done = static_cast<uint16_t>(n);
  return true;
}

bool DosWrite(int16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
  pc::DosBreakCheck();
  // Handles 1 and 2 are DOS's console: the text screen as well as the host's stream.
  if (handle == 1 || handle == 2) {
    pc::ConsoleOutput(static_cast<const char*>(buffer), count,
                      handle == 2 ? pc::ConsoleStream::Error : pc::ConsoleStream::Output);
    *done = count;
    return true;
  }
  // A disk that loses what it is given keeps zeros of the same length.
  std::vector<uint8_t> zeros(pc::Panel().writesLost != 0 ? count : 0);
  const auto* bytes = zeros.empty() ? static_cast<const uint8_t*>(buffer) : zeros.data();
  // A full disk is no error to DOS: the count tells how much went.
  uint16_t written = 0;
  bool ok = pc::Writing([&] {
    while (written < count) {
      ssize_t n = write(handle, bytes + written, count - written);
      if (n < 0) return errno == ENOSPC;
      if (n == 0) break;
      written = static_cast<uint16_t>(written + n);
    }
    return true;
  });
  *done = written;
  return ok;
}

int32_t DosSeek(int16_t handle, int32_t offset, uint8_t origin) {
  pc::DosBreakCheck();
  static constexpr int Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin > 2) return pc::Refused<int32_t>(EINVAL, -1);
  off_t at = lseek(handle, offset, Whence[origin]);
  if (at > INT32_MAX) return pc::Refused<int32_t>(EOVERFLOW, -1);
  return at < 0 ? -1 : static_cast<int32_t>(at);
}

uint32_t DosFileTime(int16_t handle) {
  pc::DosBreakCheck();
  // As DOS stamps a file: local time in 2-second steps, years from 1980.
  struct stat st;
  std::tm t{};
  if (fstat(handle, &st) != 0 || localtime_r(&st.st_mtime, &t) == nullptr || t.tm_year < 80) return 0;
  uint32_t date = uint32_t(t.tm_year - 80) << 9 | uint32_t(t.tm_mon + 1) << 5 | uint32_t(t.tm_mday);
  uint32_t time = uint32_t(t.tm_hour) << 11 | uint32_t(t.tm_min) << 5 | uint32_t(t.tm_sec / 2);
  return date << 16 | time;
}

bool DosClose(int16_t handle) {
  pc::DosBreakCheck();
  return close(handle) == 0;
}

uint32_t DosFreeDiskBytes() {
  pc::DosBreakCheck();
  struct statvfs disk;
  if (statvfs(".", &disk) != 0) return 0xFFFFFFFF;
  uint64_t bytes = uint64_t(disk.f_bavail) * disk.f_frsize;
  return bytes > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(bytes);
}

bool DosDelete(const char* name) {
  // Only a file that may be written: not a directory, not a read-only file.
  int16_t attributes = DosFileAttributes(name);
  if (attributes != 0) return pc::Refused(attributes < 0 ? errno : attributes & DirectoryAttribute ? EISDIR : EACCES);
  std::string file = pc::HostName(name);
  return pc::Writing([&] { return unlink(file.c_str()) == 0; });
}

bool DosRename(const char* from, const char* to) {
  if (!DosFileExists(from)) return pc::Refused(ENOENT);
  if (DosFileAttributes(to) >= 0) return pc::Refused(EEXIST);
  std::string source = pc::HostName(from);
  return pc::Writing([&] { return pc::RenameNoReplace(source.c_str(), to); });
}

uint16_t DosLastError() { return static_cast<uint16_t>(errno); }

namespace {

int lockFd = -1;  // the directory this program holds the lock of, or -1

bool SameFile(int fd, int other) {
  struct stat a, b;
  return fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool LockDirectory() {
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0 && lockFd >= 0 && SameFile(dir, lockFd)) {
    close(dir);
    return true;
  }
  UnlockDirectory();
  if (dir < 0) return true;  // a directory that cannot be opened cannot be locked either
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(LockWaitSeconds);
  while (flock(dir, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      close(dir);  // no locks on this file system
      return true;
    }
    if (std::chrono::steady_clock::now() >= until) {
      close(dir);
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  lockFd = dir;
  return true;
}

void UnlockDirectory() {
  if (lockFd < 0) return;
  int error = errno;
  close(lockFd);  // the lock goes with the descriptor
  lockFd = -1;
  errno = error;
}

const char* EnterFileDirectory(const char* name) {
  // As the kernel follows links: at most 40, each read from the link's own directory.
  static std::string file;
  file = pc::HostName(name);
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (hops == 40) return pc::Refused<const char*>(ELOOP, nullptr);
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = readlink(file.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return nullptr;
    std::string to(target.data(), static_cast<size_t>(n));
    size_t slash = file.rfind('/');
    file = to[0] == '/' || slash == std::string::npos ? to : file.substr(0, slash + 1) + to;
  }
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return file.c_str();
  if (slash + 1 == file.size()) return pc::Refused<const char*>(EISDIR, nullptr);
  std::string dir = slash == 0 ? "/" : file.substr(0, slash);
  if (chdir(dir.c_str()) != 0) return nullptr;
  file = pc::HostName(file.substr(slash + 1).c_str());
  return file.c_str();
}
