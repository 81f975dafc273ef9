// Shared test fixtures: a fresh emulated machine for every test, a scratch directory,
// and running the host programs.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/machine.h"
#include "platform/pc.h"

namespace test {

// Each test gets its own machine; nothing carries over between tests.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::CreateMachine(); }
  void TearDown() override { pc::ReleaseMachine(); }
};

// Points interrupt vector `number` at `handler`, as a program that hooks it does.
void SetVector(uint8_t number, FarPtr handler);

// A temporary directory that becomes the current one for the test's lifetime.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  // Copies a host program from the build into the directory under `as`.
  void InstallProgram(const std::string& program, const std::string& as) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

std::filesystem::path HostProgram(const std::string& name);

// Runs a host program in the current machine, as DOS exec would; its exit status.
int RunHost(const std::string& program, const std::vector<std::string>& args);

std::string ReadFile(const std::filesystem::path& p);
// The samples of a WAV file as pcrun writes it (mono, 16-bit, one data chunk), checking
// that layout; its rate in *rateHz.
std::vector<int16_t> ReadWav(const std::filesystem::path& file, uint32_t* rateHz);
// A host program's path in the build, as a string for command lines.
std::string Bin(const std::string& name);

// pcrun as a user runs it: a process of its own in the current directory, its output
// going to pcrun.out and pcrun.err there.
struct PcrunResult {
  int status;
  std::string out;
  std::string err;
};
// `environment` entries NAME=VALUE replace or add a variable, a bare NAME removes it.
pid_t StartPcrun(const std::vector<std::string>& args, const std::vector<std::string>& environment = {});
PcrunResult FinishPcrun(pid_t pid);
PcrunResult Pcrun(const std::vector<std::string>& args);
// A host tool of the build run as a process in the current directory, `input` on its
// standard input; its status and what it wrote (the files it used are removed).
PcrunResult RunTool(const std::string& tool, const std::vector<std::string>& args, const std::string& input = "");

}  // namespace test
