// Included by platform/pc.h in the DOS build: far bytes and words through FS (which
// the compiler never uses) and port accesses, each a few instructions.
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
  asm volatile("inb %1, %0" : "=a"(v) : "d"(port));
  return v;
}

inline void OutB(uint16_t port, uint8_t value) { asm volatile("outb %0, %1" : : "a"(value), "d"(port)); }
