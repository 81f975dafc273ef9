// The BIOS data area, segment 0040h (linear 0x400..0x4FF): the fields that the programs
// and the emulated PC reach, by their offset in the segment. Words and the double word
// are little-endian. platform/pc.h includes this header and gives BiosDataAt, the far
// address of a field.
//   0x1A  word   keyboard buffer head: offset (in this segment) of the next key word
//   0x1C  word   keyboard buffer tail: offset of the slot the next key goes into; the
//                buffer is empty when head == tail, full when the tail is one slot
//                behind the head, so 15 of its 16 words hold keys
//   0x1E  16 words  the buffer where the BIOS sets it up (0x1E..0x3D)
//   0x49  byte   video mode (AH=0Fh reads it)
//   0x4A  word   text columns
//   0x4C  word   bytes of a video page
//   0x4E  word   offset of the page shown
//   0x50  8 words  cursor of each page: column byte, then row byte
//   0x60  byte   cursor end scan line    (AH=01h's CL)
//   0x61  byte   cursor start scan line  (AH=01h's CH; bit 5 hides the cursor)
//   0x62  byte   page shown
//   0x63  word   CRTC index port: 0x3B4 monochrome, 0x3D4 colour
//   0x6C  dword  timer ticks since midnight, about 18.2 a second (INT 08h)
//   0x70  byte   nonzero once the count has passed midnight
//   0x71  byte   bit 7: Ctrl-Break was pressed
//   0x80  word   keyboard buffer start (AT BIOS: a program may move the buffer)
//   0x82  word   keyboard buffer end, one past its last word
//   0x84  byte   text rows on the screen less one (EGA/VGA BIOS: 24, 42 or 49)
//   0x85  word   character height in scan lines
//   0x87  byte   EGA mode options: bit 7 the last mode set kept video memory
#pragma once

#include <cstdint>

namespace bios_data {

constexpr uint16_t Segment = 0x0040;
constexpr uint16_t Size = 0x100;

constexpr uint16_t KeyBufferHead = 0x1A;
constexpr uint16_t KeyBufferTail = 0x1C;
constexpr uint16_t KeyBufferFirst = 0x1E;  // where the BIOS puts the buffer at power-on
constexpr uint16_t KeyBufferLast = 0x3E;   // one past it
constexpr uint16_t VideoMode = 0x49;
constexpr uint16_t TextColumns = 0x4A;
constexpr uint16_t PageBytes = 0x4C;
constexpr uint16_t PageOffset = 0x4E;
constexpr uint16_t CursorPositions = 0x50;
constexpr uint16_t CursorPositionBytes = 16;  // eight pages of column and row
constexpr uint16_t CursorEndLine = 0x60;
constexpr uint16_t CursorStartLine = 0x61;
constexpr uint16_t ActivePage = 0x62;
constexpr uint16_t CrtcPort = 0x63;
constexpr uint16_t TickCount = 0x6C;
constexpr uint16_t MidnightFlag = 0x70;
constexpr uint16_t BreakFlag = 0x71;
constexpr uint16_t KeyBufferStart = 0x80;
constexpr uint16_t KeyBufferEnd = 0x82;
constexpr uint16_t LastTextRow = 0x84;
constexpr uint16_t CharacterHeight = 0x85;
constexpr uint16_t VideoOptions = 0x87;

constexpr uint8_t BreakPressed = 0x80;  // BreakFlag's bit
constexpr uint8_t MemoryKept = 0x80;    // VideoOptions' bit

// The cursor of `page` (0..7): its column byte, the row byte after it.
constexpr uint16_t CursorPosition(uint8_t page) { return static_cast<uint16_t>(CursorPositions + 2 * (page & 7)); }

}  // namespace bios_data
