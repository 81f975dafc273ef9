// A WAV file written as the samples come: 16-bit mono PCM, the sizes filled in at Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pcrun {

class WavFile {
 public:
  WavFile() = default;
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;
  ~WavFile();

  bool Open(const std::string& path, uint32_t sampleRateHz, std::string* error);
  bool IsOpen() const { return file_ != nullptr; }
  void Append(const int16_t* samples, uint32_t count);
  // Writes the sizes into the header; false when anything could not be written, and
  // then the incomplete file is removed.
  bool Close(std::string* error);

 private:
  FILE* file_ = nullptr;
  std::string path_;
  uint32_t sampleRateHz_ = 0;
  uint32_t samples_ = 0;
  int failure_ = 0;  // the errno of the first write that failed
};

}  // namespace pcrun
