// splash on any stream: the first byte is the first character of its argument, the rest
// the run-length stream. It may write only the picture's 350 lines of the EGA window,
// read nothing back, read nothing past the stream, and must paint exactly what a plain
// expansion of the stream says.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/host/machine.h"
#include "splash/splash_painter.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint32_t RowBytes = 80, PlaneRows = 4, Lines = 350;
constexpr uint32_t PictureBytes = Lines * RowBytes;
constexpr uint8_t Untouched = 0x5A;

// The stream expanded to byte k of the painting order (scan line k / 320, plane
// k / 80 % 4, column k % 80), each placed in its plane; returns the bytes placed.
uint32_t ExpandInto(const uint8_t* stream, size_t length, uint8_t (&planes)[4][pc::PlaneSize]) {
  uint32_t k = 0;
  for (size_t i = 0; i < length; ++i) {
    uint32_t count = 1;
    uint8_t value = stream[i];
    if (value >= 0xC0) {
      if (i + 1 == length) break;
      count = value & 0x3Fu;
      value = stream[++i];
    }
    for (; count > 0; --count, ++k) {
      if (k == PictureBytes * PlaneRows) return k;
      uint32_t line = k / (RowBytes * PlaneRows), plane = k / RowBytes % PlaneRows;
      planes[plane][line * RowBytes + k % RowBytes] = value;
    }
  }
  return k;
}

uint8_t expected[4][pc::PlaneSize];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshMachine(0x10);
  pc::MachineState& m = pc::Machine();
  std::memset(m.planes, Untouched, sizeof m.planes);
  std::memset(expected, Untouched, sizeof expected);

  char argument[2] = {size > 0 ? static_cast<char>(data[0]) : '\0', 0};
  char* argv[] = {const_cast<char*>("SPLASH"), argument, nullptr};
  int argc = size > 0 ? 2 : 1;
  size_t length = size > 0 ? size - 1 : 0;
  if (length > 0xFFFF) length = 0xFFFF;
  // Exactly the stream's bytes, so a read past its end is a heap overflow.
  std::unique_ptr<uint8_t[]> stream(new uint8_t[length]);
  if (length > 0) std::memcpy(stream.get(), data + 1, length);

  fuzz::Allow({MakeFar(0xA000, 0), PictureBytes, fuzz::Access::ReadWrite, "the picture's lines"});
  fuzz::WatchBus(true);
  int status = PaintSplashStream(argc, argv, stream.get(), static_cast<uint16_t>(length));
  fuzz::WatchBus(false);

  fuzz::Check(fuzz::WatchedReads() == 0, "splash read video memory back");
  bool asked = argc == 2 && argument[0] == '$';
  if (!asked) {
    fuzz::Check(status == 255, "a first argument without $ painted or failed otherwise");
    fuzz::Check(fuzz::WatchedWrites() == 0 && m.counters.portWrites[0x3C4] == 0 && m.counters.portWrites[0x3C5] == 0,
                "a refused argument touched the screen or the ports");
    return 0;
  }
  fuzz::Check(status == 0, "painting ended with a status other than 0");
  uint32_t placed = ExpandInto(stream.get(), length, expected);
  fuzz::Check(fuzz::WatchedWrites() == placed, "the number of bytes written is not the stream's expansion");
  fuzz::Check(std::memcmp(m.planes, expected, sizeof expected) == 0, "the planes differ from the stream's expansion");
  // One plane selection, index and data as a pair, at the start and at each plane-row
  // that receives a byte.
  uint32_t selections = placed == 0 ? 1 : 1 + (placed - 1) / RowBytes;
  fuzz::Check(m.counters.portWrites[0x3C4] == selections && m.counters.portWrites[0x3C5] == selections,
              "plane selections do not follow the plane-rows written");
  uint32_t lastRow = placed == 0 ? 0 : (placed - 1) / RowBytes % PlaneRows;
  fuzz::Check(m.ega.mapMask == 1u << lastRow, "the Map Mask is not the plane of the last byte");
  for (uint16_t port = 0; port < pc::PortCount; ++port)
    if (port != 0x3C4 && port != 0x3C5 && m.counters.portWrites[port] != 0) fuzz::Fail("a write to port %03X", port);
  return 0;
}
