// The portable twin of sound_note_dos.S: the same step, tick and note arithmetic. On
// the emulated PC the loop's running time is virtual: each synthesis step takes 57
// iterations (about 35,000 steps a second at the machine's 2,000,000), shared out as
// the DOS loop shares it, voice 3's level lasting longest.
#include "music/tune_player.h"
#include "platform/pc.h"

namespace {

// Spin iterations after each voice's port write (which takes one of its own).
constexpr uint16_t LevelTime[3] = {17, 17, 20};

}  // namespace

void SoundNote(TuneVoices* voices, uint16_t ticks) {
  uint16_t countdown = voices->countdown;
  for (;;) {
    if (--countdown == 0) {
      countdown = voices->tickLength;
      if (--ticks == 0) break;
    }
    for (int v = 0; v < 3; ++v) {
      voices->phase[v] = static_cast<uint16_t>(voices->phase[v] + voices->step[v]);
      OutB(SpeakerPort, voices->phase[v] & 0x8000 ? SpeakerHigh : SpeakerLow);
      Spin(LevelTime[v]);
    }
  }
  voices->countdown = countdown;
}
