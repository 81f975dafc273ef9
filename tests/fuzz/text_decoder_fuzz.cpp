// The text renderer on any bytes. The first five bytes choose the screen layout and
// polarity and the cell position; the rest, up to a NUL, is the text, held in a buffer
// that ends at its terminator. DrawText may read nothing past the terminator, glyphs only
// from the font blocks, and may change only the 16 lines of its cells from its first
// column on. Each two-byte code is then drawn alone with the two smaller layouts too: no
// piece may come from beyond the bytes that layout's set fills.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/host/machine.h"
#include "setup/raster/hangul_text.h"
#include "setup/raster/raster.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/setup_harness.h"

namespace {

// Which screen byte a linear address is, on the surface in use; false off the screen.
bool ScreenPosition(uint32_t linear, int* column, int* line) {
  bool planar = activeSurface.segment == 0xA000;
  if (planar) {
    if (linear < 0xA0000 || linear >= 0xA0000 + 32000) return false;
    *line = static_cast<int>((linear - 0xA0000) / 80);
    *column = static_cast<int>((linear - 0xA0000) % 80);
    return true;
  }
  if (linear < 0xB8000 || linear >= 0xC0000) return false;
  uint32_t bank = (linear - 0xB8000) & ~0x1FFFu, inBank = (linear - 0xB8000) & 0x1FFFu;
  if (inBank >= 8000) return false;
  int phase = 0;
  while (activeSurface.phaseBase[phase] != bank) ++phase;
  *line = static_cast<int>(inBank / 80 * 4) + phase;
  *column = static_cast<int>(inBank % 80);
  return true;
}

// Glyphs from the font blocks (block 1 as far as the layout's set fills it) and the
// screen of the surface in use; nothing else.
void AllowFonts(const fuzz::ParentFonts& fonts, uint32_t hangulBytes) {
  fuzz::Allow({fonts.blocks.hangul, hangulBytes, fuzz::Access::Read, "the layout's part of font block 1"});
  fuzz::Allow({fonts.blocks.latin, LatinBlockSize, fuzz::Access::Read, "font block 2"});
  fuzz::Allow({fonts.blocks.special, SpecialBlockSize, fuzz::Access::Read, "font block 3"});
  if (activeSurface.segment == 0xA000)
    fuzz::Allow({MakeFar(0xA000, 0), 32000, fuzz::Access::ReadWrite, "the planar screen"});
  else
    for (uint16_t bank = 0; bank < 4; ++bank)
      fuzz::Allow({MakeFar(0xB800, static_cast<uint16_t>(bank * 0x2000)), 8000, fuzz::Access::ReadWrite, "a bank"});
}

// The video window A0000..BFFFF as the CPU would read it, plane 0 for the planar part.
std::vector<uint8_t> VideoWindow() {
  const pc::MachineState& m = pc::Machine();
  std::vector<uint8_t> bytes(m.planes[0], m.planes[0] + pc::PlaneSize);
  bytes.insert(bytes.end(), &m.memory[0xB0000], &m.memory[0xC0000]);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  fuzz::ParentFonts fonts = fuzz::StartSetupMachine();
  fuzz::UseParentFonts(fonts);
  fuzz::WatchBus(false);

  uint8_t mode = data[0];
  SelectSurface((mode & 1) != 0, (mode & 2) != 0);
  InverseVideo = mode & 4 ? 0xFF : 0x00;
  auto x = static_cast<int16_t>((data[1] | data[2] << 8) % 640);
  auto y = static_cast<int16_t>((data[3] | data[4] << 8) % (400 - 15));
  size_t length = strnlen(reinterpret_cast<const char*>(data + 5), size - 5);
  std::unique_ptr<char[]> text(new char[length + 1]);
  std::memcpy(text.get(), data + 5, length);
  text[length] = 0;

  std::vector<uint8_t> before = VideoWindow();
  fuzz::FreshWatch();
  AllowFonts(fonts, HangulBlockSize);
  fuzz::WatchBus(true);
  DrawText(x, y, text.get());
  fuzz::WatchBus(false);

  // Only the cells' lines, from the first cell's column on, may have changed.
  std::vector<uint8_t> after = VideoWindow();
  for (auto at = std::mismatch(after.begin(), after.end(), before.begin()); at.first != after.end();
       at = std::mismatch(at.first + 1, after.end(), at.second + 1)) {
    int column, line;
    if (ScreenPosition(pc::PlanarWindow + static_cast<uint32_t>(at.first - after.begin()), &column, &line) &&
        (line < y || line >= y + 16 || column < x >> 3))
      fuzz::Fail("DrawText at (%d, %d) changed column %d of line %d", x, y, column, line);
  }

  for (int16_t layout = 1; layout < HangulLayoutCount; ++layout) {
    fuzz::FreshWatch();
    AllowFonts(fonts, HangulSets[layout].size);
    fuzz::WatchBus(true);
    for (size_t i = 0; i + 1 < length; ++i)
      if (static_cast<uint8_t>(text[i]) & 0x80) {
        DrawHangul(0, y, static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i + 1]), layout, 2);
        ++i;
      }
    fuzz::WatchBus(false);
  }
  return 0;
}
