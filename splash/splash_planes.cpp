// The portable twin of splash_planes_dos.S, which the DOS build paints with: the same
// stores and plane selections, one byte at a time.
// The picture is a run-length stream (a byte of 0xC0 or above repeats the next byte
// its low six bits times) of scan lines from the top, each 80 bytes of plane 0, then
// planes 1, 2 and 3. Only the Sequencer's Map Mask is programmed; every byte is a
// plain store into A000, so the Graphics Controller stays as the BIOS left it.
#include "platform/pc.h"
#include "splash/splash_painter.h"

namespace {

constexpr uint16_t SequencerIndex = 0x3C4, SequencerData = 0x3C5, MapMaskRegister = 2;
constexpr uint16_t VideoSegment = 0xA000, BytesPerRow = 80, Lines = 350;

// The index and data writes go as a pair at every plane change.
// mask: the one plane's bit (0x01, 0x02, 0x04 or 0x08).
void SelectPlane(uint8_t mask) {
  OutB(SequencerIndex, MapMaskRegister);
  OutB(SequencerData, mask);
}

}  // namespace

void PaintPlanes(const uint8_t* stream, uint16_t length) {
  uint8_t plane = 0x01;
  SelectPlane(plane);
  const uint8_t* end = stream + length;
  uint16_t rowLeft = BytesPerRow, offset = 0;
  while (stream != end) {
    uint8_t value = *stream++;
    uint16_t count = 1;
    if (value >= 0xC0) {
      if (stream == end) return;  // a run code must bring its value byte
      count = value & 0x3F;
      value = *stream++;
    }
    for (; count != 0; --count) {
      // Moving on to the next plane-row happens only when a further byte is due.
      if (rowLeft == 0) {
        rowLeft = BytesPerRow;
        offset = static_cast<uint16_t>(offset - BytesPerRow);
        plane = static_cast<uint8_t>(plane << 1);
        if (plane == 0x10) {
          plane = 0x01;
          offset = static_cast<uint16_t>(offset + BytesPerRow);
          if (offset == Lines * BytesPerRow) return;  // the rest is never read
        }
        SelectPlane(plane);
      }
      FarPoke8(MakeFar(VideoSegment, offset++), value);
      --rowLeft;
    }
  }
}
