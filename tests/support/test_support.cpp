#include "tests/support/test_support.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/host/host_process.h"

namespace test {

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

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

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

}  // namespace test
