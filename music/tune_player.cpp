#include "music/tune_player.h"

#include "music/tune_score.h"
#include "platform/libc/text.h"
#include "platform/pc.h"

namespace {

// A word's kind is its top three bits; 0xC000-0xFFFF are both voice 1's.
enum WordKind : uint8_t {
  End, Play, Tempo, Ignored, StepVoice3, StepVoice2, StepVoice1, StepVoice1High
};
constexpr uint16_t ValueMask = 0x1FFF;

}  // namespace

uint16_t PlayScore(const uint16_t* score, uint16_t firstWord) {
  TuneVoices voices = {};
  voices.tickLength = voices.countdown = StartTickLength;
  const uint16_t* next = score + 1;
  for (uint16_t word = firstWord;; word = *next++) {
    uint16_t key;
    if (BiosKeyAvailable(&key)) return 1;
    uint16_t value = word & ValueMask;
    uint8_t kind = static_cast<uint8_t>(word >> 13);
    // Tests rather than a switch: a jump table costs the DOS image more than they do.
    if (kind >= StepVoice3) {
      voices.step[kind >= StepVoice1 ? 0 : StepVoice1 - kind] = value;
    } else if (kind == Tempo) {
      voices.tickLength = voices.countdown = value;
    } else if (kind == Play) {
      DisableInterrupts();
      SoundNote(&voices, value);
      EnableInterrupts();
    } else if (kind == End) {
      return static_cast<uint16_t>(word << 3);
    }
  }
}

int RunTune3(int argc, char** argv) { return RunTune3Score(argc, argv, TuneScore); }

int RunTune3Score(int argc, char** argv, const uint16_t* score) {
  if (argc < 2) return 0;
  uint16_t n = static_cast<uint16_t>(ScanDecimal16(argv[1]));
  return PlayScore(score, static_cast<uint16_t>(n * 10u + 17300u)) & 0xFF;
}
