// What the players sound like on the emulated PC's speaker: the PCM of a run, tune3
// rendered now against its score, and the renders in docs/audio (music/render_audio.sh:
// pcrun --wav, the first 20 seconds).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "music/music_box.h"
#include "music/tune_player.h"
#include "music/tune_score.h"
#include "platform/host/host_bios.h"
#include "platform/host/host_interrupts.h"
#include "platform/host/speaker.h"
#include "platform/host/virtual_time.h"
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

// The levels' span: the first to the last sample that moves.
std::pair<size_t, size_t> Activity(const std::vector<int16_t>& pcm) {
  size_t first = 0, last = 0;
  for (size_t i = 1; i < pcm.size(); ++i)
    if (std::abs(pcm[i] - pcm[i - 1]) > 100) {
      if (first == 0) first = i;
      last = i;
    }
  return {first, last};
}

// A stretch of tune3 n's score in which no step changes, in synthesis steps from the
// first note: a note of v ticks at tick length T is v x T - 1 steps, and each word read
// costs the host's key test (64 iterations; 57 make a step).
struct Chord {
  double start, length;
  uint16_t steps[3];
};

std::vector<Chord> HeldChords(int n) {
  std::vector<Chord> chords;
  uint16_t steps[3] = {0, 0, 0};
  double at = 0, tickLength = 916 + 10 * n;
  for (uint16_t i = 1; i < TuneScoreLength; ++i) {
    uint16_t w = TuneScore[i], v = w & 0x1FFF;
    switch (w >> 13) {
      case 0: return chords;
      case 1: {
        double length = (v == 0 ? 65536 : v) * tickLength - 1;
        bool same = !chords.empty() && std::equal(steps, steps + 3, chords.back().steps);
        if (same) chords.back().length = at + length - chords.back().start;
        else chords.push_back({at, length, {steps[0], steps[1], steps[2]}});
        at += length;
        break;
      }
      case 2: tickLength = v == 0 ? 65536 : v; break;
      case 4: steps[2] = v; break;
      case 5: steps[1] = v; break;
      case 6: case 7: steps[0] = v; break;
      default: break;
    }
    at += 64.0 / 57;
  }
  return chords;
}

// The frequency of the tone near `hz` in samples [from, to) under a Hann window: the
// peak of three Goertzel bins, placed by a parabola through their logarithms; 0 when
// no peak stands out there (twice the strength a semitone away).
double TonePitch(const std::vector<int16_t>& pcm, size_t from, size_t to, double hz) {
  std::vector<double> w(to - from);
  for (size_t i = 0; i < w.size(); ++i) w[i] = pcm[from + i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (w.size() - 1)));
  auto strength = [&](double f) {
    double k = 2 * std::cos(2 * M_PI * f / SampleHz), s1 = 0, s2 = 0;
    for (double x : w) {
      double s0 = x + k * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    return std::sqrt(std::max(s1 * s1 + s2 * s2 - k * s1 * s2, 1e-30));
  };
  double bin = SampleHz / w.size(), apart = std::max(hz * (std::pow(2.0, 1.0 / 12) - 1), 2.5 * bin);
  double low = strength(hz - bin), mid = strength(hz), high = strength(hz + bin);
  if (mid < 2 * strength(hz - apart) || mid < 2 * strength(hz + apart)) return 0;
  double a = std::log(low), b = std::log(mid), c = std::log(high), curve = a - 2 * b + c;
  double offset = curve < 0 ? 0.5 * (a - c) / curve : 2;
  return std::abs(offset) <= 1 ? hz + offset * bin : 0;
}

// "tune3 -91" rendered now: the whole tune, as long as its score's notes and words add
// up to (the steps of 57 iterations, the key test of 64 at each word).
TEST_F(RenderedAudioTest, Tune3RenderedNowLastsWhatItsScoreAddsUpTo) {
  char* argv[] = {const_cast<char*>("TUNE3"), const_cast<char*>("-91"), nullptr};
  ASSERT_EQ(RunTune3(2, argv), 0);
  std::vector<Chord> chords = HeldChords(-91);
  double seconds = (chords.back().start + chords.back().length) * 57 / pc::DefaultCpuSpeed;
  auto [first, last] = Activity(pc::SpeakerPcm());
  EXPECT_NEAR((last - first) / SampleHz, seconds, seconds * 0.002) << "the score: " << seconds << " s";
}

// "tune3 0" rendered now, its first 5 seconds: every voice of every chord held for 3,000
// steps or more sounds at its step's pitch, 2,000,000 / 57 x step / 65,536 Hz.
namespace ending {
bool pushed;
void KeyAfterFiveSeconds() {  // at the first tick after them: one comes as a note ends
  if (!pushed && pc::VirtualNs() > 5'000'000'000) pushed = pc::PushKey(0x2D78);
}
}  // namespace ending

TEST_F(RenderedAudioTest, Tune3RenderedNowHoldsItsScoresPitches) {
  ending::pushed = false;
  test::SetVector(pc::TimerTickVector, pc::RegisterHandler(ending::KeyAfterFiveSeconds));
  char* argv[] = {const_cast<char*>("TUNE3"), const_cast<char*>("0"), nullptr};
  ASSERT_EQ(RunTune3(2, argv), 1);
  std::vector<int16_t> pcm = pc::SpeakerPcm();
  size_t first = Activity(pcm).first;
  double stepsHz = pc::DefaultCpuSpeed / 57.0, seconds = 5;
  ASSERT_GT(pcm.size() - first, seconds * SampleHz) << "the key came too soon";
  int voices = 0, heard = 0;
  for (const Chord& c : HeldChords(0)) {
    if (c.length < 3000 || (c.start + c.length) / stepsHz > seconds) continue;
    size_t from = first + static_cast<size_t>((c.start + 0.15 * c.length) / stepsHz * SampleHz);
    size_t to = first + static_cast<size_t>((c.start + 0.85 * c.length) / stepsHz * SampleHz);
    for (uint16_t step : c.steps) {
      if (step == 0) continue;
      double nominal = StepHz(step), measured = TonePitch(pcm, from, to, nominal);
      ++voices;
      if (measured == 0) continue;
      ++heard;
      EXPECT_NEAR(measured, nominal, nominal * 0.01) << "the chord at step " << c.start;
    }
  }
  EXPECT_GT(voices, 100);
  EXPECT_GE(heard, voices * 9 / 10) << "voices that stand out";
}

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
