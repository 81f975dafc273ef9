#include "wav_file.h"

#include <cerrno>
#include <cstring>

#include "platform/host/snapshots.h"

namespace pcrun {

namespace {

constexpr uint32_t HeaderSize = 44;

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// RIFF/WAVE with one "fmt " chunk (PCM, mono, 16 bits) and one "data" chunk.
void Header(uint8_t (&h)[HeaderSize], uint32_t sampleRateHz, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, HeaderSize - 8 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, 1);  // channels
  Put32(h + 24, sampleRateHz);
  Put32(h + 28, sampleRateHz * 2);
  Put16(h + 32, 2);   // bytes a frame
  Put16(h + 34, 16);  // bits a sample
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

}  // namespace

WavFile::~WavFile() {
  std::string ignored;
  Close(&ignored);
}

bool WavFile::Open(const std::string& path, uint32_t sampleRateHz, std::string* error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  sampleRateHz_ = sampleRateHz;
  samples_ = 0;
  uint8_t h[HeaderSize];
  Header(h, sampleRateHz, 0);
  failure_ = std::fwrite(h, 1, HeaderSize, file_) != HeaderSize ? errno : 0;
  return true;
}

void WavFile::Append(const int16_t* samples, uint32_t count) {
  if (file_ == nullptr || count == 0) return;
  uint8_t bytes[4096];
  while (count > 0) {
    uint32_t n = count < sizeof bytes / 2 ? count : sizeof bytes / 2;
    for (uint32_t i = 0; i < n; ++i) Put16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
    if (std::fwrite(bytes, 2, n, file_) != n && failure_ == 0) failure_ = errno;
    samples += n;
    count -= n;
    samples_ += n;
  }
}

bool WavFile::Close(std::string* error) {
  if (file_ == nullptr) return true;
  uint8_t h[HeaderSize];
  Header(h, sampleRateHz_, samples_ * 2);
  if (failure_ == 0 && (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, HeaderSize, file_) != HeaderSize))
    failure_ = errno;
  if (std::fclose(file_) != 0 && failure_ == 0) failure_ = errno;
  file_ = nullptr;
  if (failure_ == 0) return true;
  *error = "cannot write " + path_ + ": " + std::strerror(failure_);
  pc::RemoveUnfinishedFile(path_, error);
  return false;
}

}  // namespace pcrun
