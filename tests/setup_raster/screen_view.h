// The screen as the tests see it: video memory of the emulated PC read and written
// through the layouts' own address formulas, independently of the raster code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/machine.h"
#include "setup/raster/raster.h"

namespace test {

constexpr int ScreenColumns = 80;
constexpr int ScreenLines = 400;

struct Surface {
  const char* name;
  bool planar;
  bool alternate;  // bank order of AdapterId 9
};
inline constexpr Surface Surfaces[] = {
    {"Planar", true, false}, {"BankedNormal", false, false}, {"BankedAlternate", false, true}};
inline std::string SurfaceName(const Surface& s) { return s.name; }
inline void PrintTo(const Surface& s, std::ostream* os) { *os << s.name; }

// The bank (0..3, 8 KB apart) that holds lines of phase y & 3.
inline int BankOfPhase(const Surface& s, int phase) {
  static constexpr int Alternate[4] = {0, 2, 1, 3};
  return s.alternate ? Alternate[phase] : phase;
}

// Linear address of byte column `column` of scan line y.
inline uint32_t ByteAddress(const Surface& s, int column, int y) {
  if (s.planar) return 0xA0000u + uint32_t(y) * 80 + column;
  return 0xB8000u + uint32_t(BankOfPhase(s, y & 3)) * 0x2000 + uint32_t(y >> 2) * 80 + column;
}

inline pc::Region VideoRegion(const Surface& s) { return s.planar ? pc::Region::Planar : pc::Region::Colour; }

// Selects the surface for the raster operations, as InitGraphics does.
inline void UseSurface(const Surface& s, uint8_t inverse) {
  SelectSurface(s.planar, s.alternate);
  InverseVideo = inverse;
}

// One byte a screen column, 80 a line, 400 lines.
class Screen {
 public:
  explicit Screen(const Surface& s) : surface_(s), bytes_(ScreenColumns * ScreenLines) {}

  uint8_t& At(int column, int y) { return bytes_[y * ScreenColumns + column]; }
  uint8_t At(int column, int y) const { return bytes_[y * ScreenColumns + column]; }
  bool Pixel(int x, int y) const { return At(x >> 3, y) & (0x80 >> (x & 7)); }
  void Fill(uint8_t value) { bytes_.assign(bytes_.size(), value); }
  // A pattern in which every byte differs from its neighbours across and down.
  void FillDistinct() {
    for (int y = 0; y < ScreenLines; ++y)
      for (int c = 0; c < ScreenColumns; ++c) At(c, y) = uint8_t(c * 7 + y * 13 + (y >> 2) + 0x5A);
  }

  // Reads video memory; on PlanarSurface every plane must hold the same bits.
  void Load() {
    auto& m = pc::Machine();
    for (int y = 0; y < ScreenLines; ++y)
      for (int c = 0; c < ScreenColumns; ++c) {
        uint32_t a = ByteAddress(surface_, c, y);
        if (!surface_.planar) {
          At(c, y) = m.memory[a];
          continue;
        }
        uint32_t o = a - pc::PlanarWindow;
        At(c, y) = m.planes[0][o];
        for (int p = 1; p < 4; ++p)
          if (m.planes[p][o] != m.planes[0][o]) ADD_FAILURE() << "planes differ at column " << c << " line " << y;
      }
  }

  void Store() const {
    auto& m = pc::Machine();
    for (int y = 0; y < ScreenLines; ++y)
      for (int c = 0; c < ScreenColumns; ++c) {
        uint32_t a = ByteAddress(surface_, c, y);
        if (surface_.planar)
          for (auto& plane : m.planes) plane[a - pc::PlanarWindow] = At(c, y);
        else
          m.memory[a] = At(c, y);
      }
  }

  bool operator==(const Screen& other) const { return bytes_ == other.bytes_; }

  // The bytes that differ from `other`, for failure messages.
  std::string Differences(const Screen& other) const {
    std::string out;
    int shown = 0;
    for (int y = 0; y < ScreenLines; ++y)
      for (int c = 0; c < ScreenColumns; ++c)
        if (At(c, y) != other.At(c, y) && shown++ < 12)
          out += "\n  column " + std::to_string(c) + " line " + std::to_string(y) + ": " +
                 std::to_string(At(c, y)) + " vs " + std::to_string(other.At(c, y));
    return out;
  }

 private:
  Surface surface_;
  std::vector<uint8_t> bytes_;
};

inline void ExpectScreen(const Screen& actual, const Screen& expected) {
  EXPECT_TRUE(actual == expected) << "actual vs expected:" << actual.Differences(expected);
}

// Bus traffic of one piece of work.
struct BusDelta {
  explicit BusDelta() : before_(pc::Machine().counters) {}
  uint64_t Reads(pc::Region r) const { return Now().reads[int(r)] - before_.reads[int(r)]; }
  uint64_t Writes(pc::Region r) const { return Now().writes[int(r)] - before_.writes[int(r)]; }

 private:
  static const pc::BusCounters& Now() { return pc::Machine().counters; }
  pc::BusCounters before_;
};

}  // namespace test
