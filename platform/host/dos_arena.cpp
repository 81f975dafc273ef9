#include "platform/host/dos_arena.h"

namespace pc {

namespace {

struct Block {
  uint16_t mcb;  // segment of the control block; the block itself starts one paragraph on
  uint8_t& Kind() { return Machine().memory[uint32_t(mcb) * 16]; }
  uint16_t Get(int at) {
    uint8_t* p = &Machine().memory[uint32_t(mcb) * 16 + at];
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  }
  void Set(int at, uint16_t v) {
    uint8_t* p = &Machine().memory[uint32_t(mcb) * 16 + at];
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
  uint16_t Owner() { return Get(1); }
  uint16_t Size() { return Get(3); }
  bool Last() { return Kind() == 'Z'; }
  Block Next() { return Block{static_cast<uint16_t>(mcb + 1 + Size())}; }
};

void Write(Block b, uint8_t kind, uint16_t owner, uint16_t size) {
  b.Kind() = kind;
  b.Set(1, owner);
  b.Set(3, size);
}

// Joins every run of free blocks into one.
void Coalesce() {
  for (Block b{ArenaFirstSegment};;) {
    if (b.Last()) return;
    Block n = b.Next();
    if (b.Owner() == 0 && n.Owner() == 0) {
      Write(b, n.Kind(), 0, static_cast<uint16_t>(b.Size() + 1 + n.Size()));
      continue;
    }
    b = n;
  }
}

}  // namespace

void InitArena(MachineState& m) {
  uint32_t at = uint32_t(ArenaFirstSegment) * 16;
  uint16_t size = ArenaEndSegment - ArenaFirstSegment - 1;
  m.memory[at] = 'Z';
  m.memory[at + 1] = m.memory[at + 2] = 0;
  m.memory[at + 3] = static_cast<uint8_t>(size);
  m.memory[at + 4] = static_cast<uint8_t>(size >> 8);
}

uint16_t ArenaAllocate(uint16_t paragraphs, uint16_t owner) {
  for (Block b{ArenaFirstSegment};; b = b.Next()) {
    if (b.Owner() == 0 && b.Size() >= paragraphs) {
      uint16_t rest = b.Size() - paragraphs;
      if (rest > 0) {
        Block tail{static_cast<uint16_t>(b.mcb + 1 + paragraphs)};
        Write(tail, b.Kind(), 0, static_cast<uint16_t>(rest - 1));
        Write(b, 'M', owner, paragraphs);
      } else {
        Write(b, b.Kind(), owner, paragraphs);
      }
      return static_cast<uint16_t>(b.mcb + 1);
    }
    if (b.Last()) return 0;
  }
}

bool ArenaFree(uint16_t segment) {
  for (Block b{ArenaFirstSegment};; b = b.Next()) {
    if (b.mcb + 1 == segment && b.Owner() != 0) {
      Write(b, b.Kind(), 0, b.Size());
      Coalesce();
      return true;
    }
    if (b.Last()) return false;
  }
}

void ArenaFreeOwnedBy(uint16_t owner) {
  for (Block b{ArenaFirstSegment};; b = b.Next()) {
    if (b.Owner() == owner) Write(b, b.Kind(), 0, b.Size());
    if (b.Last()) break;
  }
  Coalesce();
}

bool ArenaOwnerHoldsBlocks(uint16_t owner) {
  for (Block b{ArenaFirstSegment};; b = b.Next()) {
    if (b.Owner() == owner) return true;
    if (b.Last()) return false;
  }
}

uint32_t ArenaParagraphsInUse() {
  uint32_t used = 0;
  for (Block b{ArenaFirstSegment};; b = b.Next()) {
    if (b.Owner() != 0) used += b.Size();
    if (b.Last()) return used;
  }
}

}  // namespace pc
