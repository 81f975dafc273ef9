// DOS console output: every byte goes to the host's standard output as it is (or as
// UTF-8 when pcrun asks, see ConsoleUtf8Bit) and, as DOS writes it through the BIOS
// teletype (INT 10h 0Eh), onto the text screen at the cursor of page 0: carriage return, line feed, backspace and bell act, a tab advances
// to the next multiple of eight columns, other bytes are drawn keeping the cell's
// attribute; the cursor wraps at column 80 and the screen scrolls up at the bottom,
// the new line taking the attribute of the cell at the cursor. In graphics modes only
// the host's standard output gets the text.
#include <unistd.h>

#include <cstring>

#include "platform/host/display_modes.h"
#include "platform/host/front_panel.h"
#include "platform/host/host_bios.h"
#include "platform/host/machine.h"
#include "platform/host/ports.h"
#include "platform/host/video_render.h"
#include "platform/host/virtual_time.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr uint8_t Columns = 80;
constexpr uint16_t BeepDivisor = 1331;  // 896 Hz, the BIOS's beep
constexpr uint32_t BeepMs = 250;

void WriteHost(int fd, const char* text, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

// Code page 437 bytes as UTF-8, in pieces of a bounded buffer.
void WriteHostUtf8(int fd, const char* text, size_t n) {
  char out[768];
  size_t used = 0;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    uint16_t u = (c == '\a' || c == '\b' || c == '\t' || c == '\n' || c == '\r') ? c : TextCharacter(c);
    if (u < 0x80) {
      out[used++] = static_cast<char>(u);
    } else if (u < 0x800) {
      out[used++] = static_cast<char>(0xC0 | u >> 6);
      out[used++] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out[used++] = static_cast<char>(0xE0 | u >> 12);
      out[used++] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
      out[used++] = static_cast<char>(0x80 | (u & 0x3F));
    }
    if (used > sizeof out - 3) {
      WriteHost(fd, out, used);
      used = 0;
    }
  }
  WriteHost(fd, out, used);
}

void Beep() {
  constexpr uint16_t Counter2Port = PitCounterPort0 + 2;
  constexpr uint8_t Counter2SquareWave = 0xB6;  // counter 2, low then high byte, mode 3
  constexpr uint8_t SpeakerOn = static_cast<uint8_t>(SpeakerBits::TimerGate) | static_cast<uint8_t>(SpeakerBits::Data);
  uint8_t before = PortRead(SpeakerPort);
  PortWrite(PitControlPort, Counter2SquareWave);
  PortWrite(Counter2Port, static_cast<uint8_t>(BeepDivisor));
  PortWrite(Counter2Port, static_cast<uint8_t>(BeepDivisor >> 8));
  PortWrite(SpeakerPort, before | SpeakerOn);
  for (uint32_t ms = 0; ms < BeepMs; ++ms) AdvanceTime(static_cast<uint32_t>(CyclesForNs(1'000'000)));
  PortWrite(SpeakerPort, before & ~SpeakerOn);
}

class Teletype {
 public:
  explicit Teletype(MachineState& m) : m_(m), display_(CurrentDisplay(m)) {}

  bool OnScreen() const { return display_.layout == DisplayLayout::Text; }

  void Put(uint8_t c) {
    uint8_t& column = BiosByte(m_, bios_data::CursorPosition(0));
    uint8_t& row = BiosByte(m_, bios_data::CursorPosition(0) + 1);
    switch (c) {
      case '\a': Beep(); return;
      case '\b':
        if (column > 0) --column;
        return;
      case '\n': ++row; break;
      case '\r': column = 0; return;
      case '\t':
        do Put(' ');
        while (column % 8 != 0);
        return;
      default:
        Cell(row, column)[0] = c;
        if (++column >= Columns) {
          column = 0;
          ++row;
        }
        break;
    }
    uint8_t rows = static_cast<uint8_t>(BiosByte(m_, bios_data::LastTextRow) + 1);
    if (row >= rows) {
      row = static_cast<uint8_t>(rows - 1);
      uint8_t attribute = Cell(row, column)[1];
      BiosScrollUp(1, attribute, 0, 0, static_cast<uint8_t>(rows - 1), Columns - 1);
    }
  }

 private:
  uint8_t* Cell(uint8_t row, uint8_t column) {
    return &m_.memory[display_.base + (row * Columns + column) * 2u];
  }

  MachineState& m_;
  Display display_;
};

}  // namespace

void ConsoleOutput(const char* text, int length, ConsoleStream stream, LineEnds lineEnds) {
  size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  int fd = stream == ConsoleStream::Error ? 2 : 1;
  if ((Panel().consoleUtf8 & ConsoleUtf8Bit(stream)) != 0)
    WriteHostUtf8(fd, text, n);
  else
    WriteHost(fd, text, n);
  Teletype screen(Machine());
  if (!screen.OnScreen()) return;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == '\n' && lineEnds == LineEnds::Dos) screen.Put('\r');
    screen.Put(static_cast<uint8_t>(text[i]));
  }
}

}  // namespace pc
