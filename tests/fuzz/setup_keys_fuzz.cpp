// setup driven by keys that the fuzzer chooses, one run from start to exit with the key
// storm's checks at every key. Each byte picks a key the programs know or one they do
// not; a byte of 0xF8 or above takes the next two bytes as a raw key word.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "setup/core/config_record.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/setup_session.h"

namespace {

const uint8_t* keys;
size_t keysLeft;

bool FuzzedKey(uint16_t* word) {
  static const std::vector<fuzz::NamedKey> table = [] {
    std::vector<fuzz::NamedKey> all = fuzz::KnownKeys();
    all.insert(all.end(), fuzz::UnknownKeys().begin(), fuzz::UnknownKeys().end());
    return all;
  }();
  if (keysLeft == 0) return false;
  uint8_t pick = *keys++;
  --keysLeft;
  if (pick < 0xF8) {
    *word = table[pick % table.size()].word;
    return true;
  }
  if (keysLeft < 2) return false;
  *word = static_cast<uint16_t>(keys[0] | keys[1] << 8);
  keys += 2;
  keysLeft -= 2;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/pc-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) fuzz::Fail("no scratch directory");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::remove(ConfigFile);  // every run starts from the defaults
  keys = data;
  keysLeft = size;
  fuzz::RunSetupSession(FuzzedKey);
  return 0;
}
