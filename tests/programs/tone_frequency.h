// The pitch of a recorded tone, for the tests: rising zero crossings located between
// samples by linear interpolation, over all but the first `settleSamples` samples.
// 0 when fewer than two crossings are found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline double ToneFrequencyHz(const std::vector<int16_t>& pcm, double sampleRateHz, size_t settleSamples = 441) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = settleSamples + 1; i < pcm.size(); ++i) {
    if (pcm[i - 1] < 0 && pcm[i] >= 0) {
      double at = static_cast<double>(i - 1) + static_cast<double>(-pcm[i - 1]) / (pcm[i] - pcm[i - 1]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * sampleRateHz / (last - first);
}
