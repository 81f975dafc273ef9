#include "platform/host/speaker.h"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "platform/host/machine.h"

namespace pc {

namespace {

// One-pole DC blocker, y[n] = x[n] - x[n-1] + R y[n-1]: a corner near 7 Hz at 44.1 kHz.
constexpr double DcBlockerPole = 0.999;

bool Has(uint8_t port61, SpeakerBits bit) { return (port61 & static_cast<uint8_t>(bit)) != 0; }

uint64_t Load(const uint64_t& v) { return __atomic_load_n(&v, __ATOMIC_ACQUIRE); }
void Store(uint64_t& v, uint64_t value) { __atomic_store_n(&v, value, __ATOMIC_RELEASE); }

bool PlaysSquareWave(const MachineState& m) {
  const PitCounter& c = m.pit.counters[2];
  return Has(m.speaker.port61, SpeakerBits::TimerGate) && c.counting && c.mode == PitMode::SquareWave;
}

// Clocks for which a mode 3 output is high in its first x clocks: ceil(N/2) of each N.
double HighClocks(double x, uint32_t period) {
  double high = (period + 1) / 2;
  double full = std::floor(x / period);
  return full * high + std::min(x - full * period, high);
}

// The cone's level summed over iterations a..b with the state in force.
double LevelIntegral(const MachineState& m, double a, double b) {
  if (!Has(m.speaker.port61, SpeakerBits::Data)) return 0;
  if (!PlaysSquareWave(m)) return b - a;  // counter 2's output rests high
  const PitCounter& c = m.pit.counters[2];
  double clocksPerCycle = static_cast<double>(PitClockHz) / m.clock.cpuSpeed;
  double start = static_cast<double>(c.startCycle);
  uint32_t period = PitPeriodClocks(c);
  double x0 = std::max(0.0, a - start) * clocksPerCycle;
  double x1 = std::max(0.0, b - start) * clocksPerCycle;
  return (HighClocks(x1, period) - HighClocks(x0, period)) / clocksPerCycle;
}

void WaitForReader(SpeakerState& s) {
  while (__atomic_load_n(&s.readerAttached, __ATOMIC_ACQUIRE) &&
         s.samplesWritten - Load(s.samplesRead) >= SpeakerRingSize) {
    timespec ts{0, 1'000'000};
    nanosleep(&ts, nullptr);
  }
}

void Emit(SpeakerState& s, double level) {
  double y = level - s.filterInput + DcBlockerPole * s.filterOutput;
  s.filterInput = level;
  s.filterOutput = y;
  double v = std::clamp(y * 2 * SpeakerAmplitude, -32767.0, 32767.0);
  WaitForReader(s);
  s.ring[s.samplesWritten % SpeakerRingSize] = static_cast<int16_t>(std::lround(v));
  Store(s.samplesWritten, s.samplesWritten + 1);
}

}  // namespace

void InitSpeaker(MachineState& m) {
  SpeakerState& s = m.speaker;
  s.port61 = 0x30;
  s.readerAttached = 0;
  s.integratedToCycle = static_cast<double>(m.virtualCycles);
  s.sampleEndCycle = s.integratedToCycle + static_cast<double>(m.clock.cpuSpeed) / SpeakerSampleRateHz;
  s.partialSum = s.filterInput = s.filterOutput = 0;
  s.samplesWritten = s.samplesRead = 0;
}

uint8_t SpeakerRead(MachineState& m, uint16_t) { return m.speaker.port61; }

void SpeakerWrite(MachineState& m, uint16_t, uint8_t value) {
  if (value == m.speaker.port61) return;
  SpeakerCatchUp(m);
  bool gateRises = !Has(m.speaker.port61, SpeakerBits::TimerGate) && Has(value, SpeakerBits::TimerGate);
  if (gateRises) m.pit.counters[2].startCycle = m.virtualCycles;  // the gate restarts the count
  m.speaker.port61 = value;
}

void SpeakerCatchUp(MachineState& m) {
  SpeakerState& s = m.speaker;
  double now = static_cast<double>(m.virtualCycles);
  // Most calls stay within the sample in progress.
  while (now >= s.sampleEndCycle) {
    s.partialSum += LevelIntegral(m, s.integratedToCycle, s.sampleEndCycle);
    double samplePeriod = static_cast<double>(m.clock.cpuSpeed) / SpeakerSampleRateHz;
    Emit(s, s.partialSum / samplePeriod);
    s.partialSum = 0;
    s.integratedToCycle = s.sampleEndCycle;
    s.sampleEndCycle += samplePeriod;
  }
  s.partialSum += LevelIntegral(m, s.integratedToCycle, now);
  s.integratedToCycle = now;
}

int SpeakerLevel(const MachineState& m) {
  if (!Has(m.speaker.port61, SpeakerBits::Data)) return 0;
  if (!PlaysSquareWave(m)) return 1;
  double now = static_cast<double>(m.virtualCycles);
  return LevelIntegral(m, now, now + 0.5) > 0 ? 1 : 0;
}

std::vector<int16_t> SpeakerPcm() {
  MachineState& m = Machine();
  SpeakerCatchUp(m);
  const SpeakerState& s = m.speaker;
  uint64_t count = std::min<uint64_t>(s.samplesWritten, SpeakerRingSize);
  std::vector<int16_t> pcm(count);
  for (uint64_t i = 0; i < count; ++i) pcm[i] = s.ring[(s.samplesWritten - count + i) % SpeakerRingSize];
  return pcm;
}

void AttachSpeakerReader() {
  SpeakerState& s = Machine().speaker;
  Store(s.samplesRead, Load(s.samplesWritten));
  __atomic_store_n(&s.readerAttached, 1, __ATOMIC_RELEASE);
}

void DetachSpeakerReader() { __atomic_store_n(&Machine().speaker.readerAttached, 0, __ATOMIC_RELEASE); }

uint32_t ReadSpeakerSamples(int16_t* out, uint32_t max) {
  SpeakerState& s = Machine().speaker;
  uint64_t read = Load(s.samplesRead);
  uint64_t count = std::min<uint64_t>(Load(s.samplesWritten) - read, max);
  for (uint64_t i = 0; i < count; ++i) out[i] = s.ring[(read + i) % SpeakerRingSize];
  Store(s.samplesRead, read + count);
  return static_cast<uint32_t>(count);
}

}  // namespace pc
