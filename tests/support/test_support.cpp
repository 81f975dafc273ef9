#include "tests/support/test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/host/host_process.h"

namespace test {

void SetVector(uint8_t number, FarPtr handler) {
  FarPoke16(MakeFar(0, number * 4), handler.off);
  FarPoke16(MakeFar(0, number * 4 + 2), handler.seg);
}

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/pc-test-XXXXXX";
  path_ = mkdtemp(pattern);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string ScratchDir::Read(const std::string& name) const { return ReadFile(path_ / name); }

void ScratchDir::InstallProgram(const std::string& program, const std::string& as) const {
  std::filesystem::copy_file(HostProgram(program), path_ / as,
                             std::filesystem::copy_options::overwrite_existing);
}

std::filesystem::path HostProgram(const std::string& name) {
  return std::filesystem::path(PC_HOST_BIN) / name;
}

int RunHost(const std::string& program, const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& a : args) tail += " " + a;
  return pc::RunProgram(HostProgram(program).string(), program, tail);
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Bin(const std::string& name) { return test::HostProgram(name).string(); }

namespace {

// Starts argv[0] with its standard streams on files of the current directory: `in`
// (none: inherited), `out` and `err`.
pid_t Spawn(std::vector<std::string> args, char* const* envp, const char* in, const char* out, const char* err) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (in != nullptr) posix_spawn_file_actions_addopen(&files, 0, in, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp), 0);
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

pid_t StartPcrun(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  std::vector<std::string> all = {Bin("pcrun")};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<std::string> env;
  for (const std::string& e : environment)
    if (e.find('=') != std::string::npos) env.push_back(e);
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry = *e;
    bool replaced = false;
    for (const std::string& e2 : environment)
      replaced = replaced || entry.substr(0, entry.find('=')) == std::string_view(e2).substr(0, e2.find('='));
    if (!replaced) env.emplace_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  return Spawn(all, envp.data(), nullptr, "pcrun.out", "pcrun.err");
}

PcrunResult FinishPcrun(pid_t pid) {
  int status = WaitFor(pid);
  return PcrunResult{status, ReadFile("pcrun.out"), ReadFile("pcrun.err")};
}

PcrunResult Pcrun(const std::vector<std::string>& args) { return FinishPcrun(StartPcrun(args)); }

PcrunResult RunTool(const std::string& tool, const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> all = {Bin(tool)};
  all.insert(all.end(), args.begin(), args.end());
  std::ofstream("tool.in", std::ios::binary) << input;
  int status = WaitFor(Spawn(all, environ, "tool.in", "tool.out", "tool.err"));
  PcrunResult r{status, ReadFile("tool.out"), ReadFile("tool.err")};
  for (const char* file : {"tool.in", "tool.out", "tool.err"}) std::filesystem::remove(file);
  return r;
}

std::vector<int16_t> ReadWav(const std::filesystem::path& file, uint32_t* rateHz) {
  std::string w = ReadFile(file);
  EXPECT_GE(w.size(), 44u);
  if (w.size() < 44) return {};
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(uint8_t(w[at]) | uint8_t(w[at + 1]) << 8 | uint8_t(w[at + 2]) << 16 | uint32_t(uint8_t(w[at + 3])) << 24); };
  EXPECT_EQ(w.substr(0, 4), "RIFF");
  EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(40), w.size() - 44) << "the data size is filled in";
  EXPECT_EQ(uint8_t(w[22]), 1) << "mono";
  EXPECT_EQ(uint8_t(w[34]), 16) << "16-bit";
  *rateHz = u32(24);
  std::vector<int16_t> pcm((w.size() - 44) / 2);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(uint8_t(w[44 + 2 * i]) | uint8_t(w[45 + 2 * i]) << 8);
  return pcm;
}

}  // namespace test
