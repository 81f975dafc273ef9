// Included by platform/pc.h in the DOS build: far bytes and words through FS (which
// the compiler never uses), port accesses, CLI, STI and the counted spin, each a few
// instructions. A port below 256 is written into the instruction ("N"), which saves
// loading DX.
#pragma once

inline uint8_t FarPeek8(FarPtr p) {
  uint8_t v;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(p.seg), "b"(p.off) : "memory");
  return v;
}

inline uint16_t FarPeek16(FarPtr p) {
  uint16_t v;
  asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(p.seg), "b"(p.off) : "memory");
  return v;
}

inline void FarPoke8(FarPtr p, uint8_t value) {
  asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(p.seg), "b"(p.off), "q"(value) : "memory");
}

inline void FarPoke16(FarPtr p, uint16_t value) {
  asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)" : : "r"(p.seg), "b"(p.off), "r"(value) : "memory");
}

inline uint8_t InB(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
  return v;
}

inline void OutB(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }

inline void DisableInterrupts() { asm volatile("cli" ::: "memory"); }
inline void EnableInterrupts() { asm volatile("sti" ::: "memory"); }

inline void Spin(uint16_t count) { asm volatile("1: loop 1b" : "+c"(count)); }
