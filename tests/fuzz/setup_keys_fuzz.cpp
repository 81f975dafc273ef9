// setup driven by keys that the fuzzer chooses, one run from start to exit with the key
// storm's checks at every key. A byte below 0xF0 picks a key the programs know or one
// they do not; 0xF0..0xF7 is a pause of 500 to 4,000 keyboard polls without a key; a
// byte of 0xF8 or above takes the next two bytes as a raw key word.
#include <cstdio>
#include <vector>

#include "setup/core/config_record.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/setup_session.h"

namespace {

const uint8_t* keys;
size_t keysLeft;
uint32_t quietPolls;  // polls still to answer without a key

pc::Feed FuzzedKey(uint16_t* word) {
  static const std::vector<fuzz::NamedKey> table = [] {
    std::vector<fuzz::NamedKey> all = fuzz::KnownKeys();
    all.insert(all.end(), fuzz::UnknownKeys().begin(), fuzz::UnknownKeys().end());
    return all;
  }();
  if (quietPolls > 0) {
    --quietPolls;
    return pc::Feed::NotYet;
  }
  if (keysLeft == 0) return pc::Feed::End;
  uint8_t pick = *keys++;
  --keysLeft;
  if (pick < 0xF0) {
    *word = table[pick % table.size()].word;
    return pc::Feed::Key;
  }
  if (pick < 0xF8) {
    quietPolls = (pick - 0xEFu) * 500;
    return pc::Feed::NotYet;
  }
  if (keysLeft < 2) return pc::Feed::End;
  *word = static_cast<uint16_t>(keys[0] | keys[1] << 8);
  keys += 2;
  keysLeft -= 2;
  return pc::Feed::Key;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::remove(ConfigFile);  // every run starts from the defaults
  keys = data;
  keysLeft = size;
  quietPolls = 0;
  fuzz::RunSetupSession(FuzzedKey);
  return 0;
}
