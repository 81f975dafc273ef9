// BIOS and DOS console services of the emulated PC.
#include "platform/host/host_bios.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/host/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

uint8_t& Bda(uint16_t offset) { return Machine().memory[BiosData(offset)]; }

uint16_t BdaWord(uint16_t offset) { return static_cast<uint16_t>(Bda(offset) | Bda(offset + 1) << 8); }

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

uint32_t TextBase(uint8_t mode) { return mode == 7 ? 0xB0000 : 0xB8000; }

// Takes the next key word from the ring buffer at 0040:001E..003D, if any.
bool PeekKey(uint16_t* word) {
  uint8_t head = Bda(0x1A);
  if (head == Bda(0x1C)) return false;
  *word = BdaWord(head);
  return true;
}

void DropKey() {
  uint8_t head = static_cast<uint8_t>(Bda(0x1A) + 2);
  if (head >= Bda(0x82)) head = Bda(0x80);
  Bda(0x1A) = head;
}

// Called when a program reads or tests the keyboard with the buffer empty: the key
// source may deliver its next key now. Without a key source, a key read cannot finish.
bool WaitingForKey(bool reading) {
  uint16_t word;
  if (PeekKey(&word)) return true;
  MachineState& m = Machine();
  if (m.keySource == static_cast<uint8_t>(KeySource::Script)) {
    if (m.keyQueueNext >= m.keyQueueLength) throw ProgramExit{124};
    PushKey(m.keyQueue[m.keyQueueNext++]);
    return true;
  }
  if (m.keySource == static_cast<uint8_t>(KeySource::None)) {
    if (reading) {
      std::fprintf(stderr, "no keyboard: run this program under pcrun to give it keys\n");
      throw ProgramExit{124};
    }
    AdvanceTime(64);
    return false;
  }
  return PeekKey(&word);
}

}  // namespace

uint8_t PortRead(uint16_t port) {
  MachineState& m = Machine();
  AdvanceTime(1);
  return port < PortCount ? m.portLatch[port] : 0xFF;
}

void PortWrite(uint16_t port, uint8_t value) {
  MachineState& m = Machine();
  AdvanceTime(1);
  if (port >= PortCount) return;
  m.portLatch[port] = value;
  switch (port) {
    case 0x3C4: m.sequencerIndex = value; break;
    case 0x3C5: if (m.sequencerIndex == 2) m.mapMask = value & 0x0F; break;
    case 0x3CE: m.graphicsIndex = value; break;
    case 0x3CF: if (m.graphicsIndex == 4) m.readMap = value & 3; break;
    default: break;
  }
}

void AdvanceTime(uint32_t iterations) { Machine().virtualCycles += iterations; }

void ConsoleOutput(const char* text, int length) {
  size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  while (n > 0) {
    ssize_t w = write(1, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

uint16_t CurrentOwner() {
  uint16_t id = static_cast<uint16_t>(getpid());
  return id == 0 ? 1 : id;
}

bool PushKey(uint16_t keyWord) {
  uint8_t tail = Bda(0x1C);
  uint8_t next = static_cast<uint8_t>(tail + 2);
  if (next >= Bda(0x82)) next = Bda(0x80);
  if (next == Bda(0x1A)) return false;
  Bda(tail) = static_cast<uint8_t>(keyWord);
  Bda(tail + 1) = static_cast<uint8_t>(keyWord >> 8);
  Bda(0x1C) = next;
  return true;
}

void QueueKeys(const uint16_t* keyWords, uint16_t count) {
  MachineState& m = Machine();
  if (count > sizeof m.keyQueue / sizeof m.keyQueue[0]) count = sizeof m.keyQueue / sizeof m.keyQueue[0];
  std::memcpy(m.keyQueue, keyWords, count * sizeof *keyWords);
  m.keyQueueLength = count;
  m.keyQueueNext = 0;
  m.keySource = static_cast<uint8_t>(KeySource::Script);
}

}  // namespace pc

using pc::Machine;

void BiosSetVideoMode(uint8_t mode) {
  pc::MachineState& m = Machine();
  mode &= 0x7F;
  m.memory[pc::BiosData(0x49)] = mode;
  m.memory[pc::BiosData(0x50)] = m.memory[pc::BiosData(0x51)] = 0;
  m.mapMask = 0x0F;
  m.readMap = 0;
  // Like a real BIOS: graphics memory cleared to zero, a text screen to blanks.
  std::memset(m.planes, 0, sizeof m.planes);
  std::memset(&m.memory[0xB0000], 0, 0x10000);
  if (pc::IsTextMode(mode)) {
    uint32_t base = pc::TextBase(mode);
    for (uint32_t i = 0; i < 80 * 25; ++i) {
      m.memory[base + 2 * i] = ' ';
      m.memory[base + 2 * i + 1] = 0x07;
    }
  }
}

uint8_t BiosGetVideoMode() { return Machine().memory[pc::BiosData(0x49)]; }

void BiosSetCursorShape(uint8_t startLine, uint8_t endLine) {
  Machine().memory[pc::BiosData(0x60)] = endLine;
  Machine().memory[pc::BiosData(0x61)] = startLine;
}

void BiosSetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  uint32_t at = pc::BiosData(static_cast<uint16_t>(0x50 + 2 * (page & 7)));
  Machine().memory[at] = column;
  Machine().memory[at + 1] = row;
}

void BiosScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right) {
  pc::MachineState& m = Machine();
  uint8_t mode = m.memory[pc::BiosData(0x49)];
  if (!pc::IsTextMode(mode) || right > 79 || bottom > 24 || left > right || top > bottom) return;
  uint32_t base = pc::TextBase(mode);
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  for (int row = top; row <= bottom; ++row) {
    int from = row + lines;
    for (int col = left; col <= right; ++col) {
      uint32_t to = base + static_cast<uint32_t>(row * 160 + col * 2);
      if (from <= bottom) {
        uint32_t src = base + static_cast<uint32_t>(from * 160 + col * 2);
        m.memory[to] = m.memory[src];
        m.memory[to + 1] = m.memory[src + 1];
      } else {
        m.memory[to] = ' ';
        m.memory[to + 1] = attribute;
      }
    }
  }
}

void BiosSetPaletteRegister(uint8_t reg, uint8_t colour) { Machine().palette[reg & 15] = colour & 0x3F; }

void BiosSetBorderColour(uint8_t colour) { Machine().border = colour; }

uint16_t BiosReadKey() {
  uint16_t word = 0;
  while (!pc::WaitingForKey(true)) {
  }
  pc::PeekKey(&word);
  pc::DropKey();
  return word;
}

bool BiosKeyAvailable(uint16_t* keyWord) {
  if (!pc::WaitingForKey(false)) return false;
  return pc::PeekKey(keyWord);
}

bool DosKeyWaiting() {
  uint16_t word;
  return BiosKeyAvailable(&word);
}

uint8_t DosReadKeyNoEcho() { return static_cast<uint8_t>(BiosReadKey()); }

void DosFlushKeyboard() {
  pc::Machine().memory[pc::BiosData(0x1A)] = pc::Machine().memory[pc::BiosData(0x1C)];
}
