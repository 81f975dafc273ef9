// The speaker behind port 0x61 and timer channel 2, rendered to PCM over virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/host/machine.h"
#include "platform/host/speaker.h"
#include "platform/pc.h"
#include "tests/programs/tone_frequency.h"
#include "tests/support/test_support.h"

namespace {

using SpeakerTest = test::MachineTest;

constexpr double PitHz = 1'193'182.0;

void SpinCycles(uint64_t cycles) {
  for (; cycles > 65535; cycles -= 65535) Spin(65535);
  if (cycles > 0) Spin(static_cast<uint16_t>(cycles));
}

void SpinSeconds(double seconds) { SpinCycles(static_cast<uint64_t>(seconds * pc::Machine().clock.cpuSpeed)); }

void SetDivisor(uint16_t divisor) {
  OutB(0x43, 0xB6);
  OutB(0x42, static_cast<uint8_t>(divisor));
  OutB(0x42, static_cast<uint8_t>(divisor >> 8));
}

int PeakAmplitude(const std::vector<int16_t>& pcm) {
  int peak = 0;
  for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST_F(SpeakerTest, TheSquareWaveOfChannelTwoHasThePitchOfItsDivisor) {
  for (uint16_t divisor : {570, 1140, 1331, 2280, 4561}) {
    pc::CreateMachine();
    SetDivisor(divisor);
    OutB(0x61, InB(0x61) | 0x03);
    SpinSeconds(0.5);
    double expected = PitHz / divisor;
    double measured = ToneFrequencyHz(pc::SpeakerPcm(), pc::SpeakerSampleRateHz);
    EXPECT_NEAR(measured, expected, expected * 0.002) << "divisor " << divisor;
  }
}

TEST_F(SpeakerTest, WithTheGateOffTheDataBitAloneMovesTheCone) {
  // 0x48/0x4A as a synthesis loop writes them: a level change every 1,000 iterations.
  constexpr uint16_t HalfPeriod = 1000;
  for (int i = 0; i < 1000; ++i) {
    OutB(0x61, i % 2 ? 0x4A : 0x48);
    Spin(HalfPeriod);
  }
  double expected = pc::Machine().clock.cpuSpeed / (2.0 * (HalfPeriod + 1));  // a port access costs one
  EXPECT_NEAR(ToneFrequencyHz(pc::SpeakerPcm(), pc::SpeakerSampleRateHz), expected, expected * 0.002);
}

TEST_F(SpeakerTest, TheConeIsSilentWithoutTheDataBitOrAtRest) {
  SetDivisor(1140);
  OutB(0x61, 0x01);  // gate on, data off: the counter runs but the cone does not move
  SpinSeconds(0.2);
  EXPECT_EQ(PeakAmplitude(pc::SpeakerPcm()), 0);
  OutB(0x61, 0x02);  // data on, gate off: the cone rests high; the coupling lets no sound through
  SpinSeconds(0.5);
  std::vector<int16_t> pcm = pc::SpeakerPcm();
  EXPECT_GT(PeakAmplitude(pcm), 1000) << "the step itself is heard";
  EXPECT_LT(std::abs(pcm.back()), 20) << "then silence";
}

TEST_F(SpeakerTest, PortSixtyOneReadsBackWhatWasWritten) {
  OutB(0x61, 0x4A);
  EXPECT_EQ(InB(0x61), 0x4A);
  EXPECT_EQ(pc::SpeakerLevel(pc::Machine()), 1);
  OutB(0x61, 0x48);
  EXPECT_EQ(pc::SpeakerLevel(pc::Machine()), 0);
}

}  // namespace
