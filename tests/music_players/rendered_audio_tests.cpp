// What the players sound like on the emulated PC's speaker: the PCM of a run, and the
// renders in docs/audio (music/render_audio.sh: pcrun --wav, the first 20 seconds).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "music/music_box.h"
#include "platform/host/host_bios.h"
#include "platform/host/speaker.h"
#include "tests/support/test_support.h"

namespace {

constexpr double SampleHz = pc::SpeakerSampleRateHz;
constexpr double FirstNoteHz = 1193182.0 / 2280;  // musicbox's first record: 523.3 Hz

// Rising zero crossings, interpolated, over samples [from, to) of a steady tone.
double MeasuredHz(const std::vector<int16_t>& pcm, size_t from, size_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = from + 1; i < to && i < pcm.size(); ++i)
    if (pcm[i - 1] < 0 && pcm[i] >= 0) {
      double t = static_cast<double>(i - 1) + static_cast<double>(-pcm[i - 1]) / (pcm[i] - pcm[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  return crossings < 2 ? 0 : (crossings - 1) / (last - first) * SampleHz;
}

// Strength of one frequency over samples [from, to) (Goertzel).
double Strength(const std::vector<int16_t>& pcm, size_t from, size_t to, double hz) {
  double k = 2 * std::cos(2 * M_PI * hz / SampleHz), s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    double s0 = pcm[i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2);
}

// A tone is there when it is stronger than the semitones on either side of it.
bool Sounds(const std::vector<int16_t>& pcm, size_t from, size_t to, double hz) {
  double semitone = std::pow(2.0, 1.0 / 12);
  double s = Strength(pcm, from, to, hz);
  return s > 2 * Strength(pcm, from, to, hz / semitone) &&
         s > 2 * Strength(pcm, from, to, hz * semitone);
}

// The samples of a 44.1 kHz 16-bit mono WAV file in docs/audio.
std::vector<int16_t> ReadWav(const std::string& name) {
  uint32_t rateHz = 0;
  std::vector<int16_t> pcm = test::ReadWav(std::filesystem::path(PC_SOURCE_DIR) / "docs" / "audio" / name, &rateHz);
  EXPECT_EQ(rateHz, pc::SpeakerSampleRateHz) << name;
  return pcm;
}

// tune3's loop makes 2,000,000 / 57 synthesis steps a second on the emulated PC; a step
// of s is a tone of s / 65,536 of that.
double StepHz(uint16_t step) { return step * (2'000'000.0 / 57) / 65536; }

class RenderedAudioTest : public test::MachineTest {};

// The first note sounds through the calibration (one to two ticks) and its 180 units.
TEST_F(RenderedAudioTest, MusicboxsFirstNoteMeasures523Hz) {
  calibratedFlag = 0;
  ASSERT_TRUE(pc::PushKey(0x1C0D));
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunMusicBox(), 13);
  testing::internal::GetCapturedStdout();
  std::vector<int16_t> pcm = pc::SpeakerPcm();
  ASSERT_GT(pcm.size(), 0.25 * SampleHz);
  EXPECT_NEAR(MeasuredHz(pcm, 1000, 10000), FirstNoteHz, FirstNoteHz * 0.005);
}

TEST(RenderedAudio, TheDocsRenderOfMusicboxOpensAt523Hz) {
  std::vector<int16_t> pcm = ReadWav("musicbox.wav");
  ASSERT_EQ(pcm.size(), 20 * pc::SpeakerSampleRateHz);
  EXPECT_NEAR(MeasuredHz(pcm, 1000, 10000), FirstNoteHz, FirstNoteHz * 0.005);
}

// "tune3 30": ticks of 1,216 iterations, so a 4-tick note is 0.139 s (6,128 samples).
// The first holds voices 3 and 2 (steps 724 and 1149), the second adds voice 1 (1448).
TEST(RenderedAudio, TheDocsRenderOfTune3OpensWithItsFirstChords) {
  std::vector<int16_t> pcm = ReadWav("tune3.wav");
  ASSERT_EQ(pcm.size(), 20 * pc::SpeakerSampleRateHz);
  EXPECT_TRUE(Sounds(pcm, 200, 5900, StepHz(724)));
  EXPECT_TRUE(Sounds(pcm, 200, 5900, StepHz(1149)));
  EXPECT_FALSE(Sounds(pcm, 200, 5900, StepHz(1448)));
  EXPECT_TRUE(Sounds(pcm, 6400, 12000, StepHz(1448)));
}

}  // namespace
