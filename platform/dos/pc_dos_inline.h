// Included by platform/pc.h in the DOS build: far bytes and words through FS (which
// the compiler never uses), the walks over one segment, port accesses, CLI, STI and
// the counted spin, each a few instructions. A port below 256 is written into the instruction ("N"), which saves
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

// A walk's access as the near byte at base + offset, so that the compiler folds the
// walk's steps into the instruction's displacement; the FS prefix makes it far.
template <typename T>
inline T& SegmentCell(uint16_t base, uint16_t offset) {
  return *reinterpret_cast<T*>(static_cast<uintptr_t>(base) + offset);
}

inline void UseSegment(uint16_t segment) { asm volatile("movw %0, %%fs" : : "rm"(segment) : "memory"); }

inline uint8_t SegmentPeek8(uint16_t base, uint16_t offset) {
  uint8_t v;
  asm volatile("movb %%fs:%1, %0" : "=q"(v) : "m"(SegmentCell<uint8_t>(base, offset)) : "memory");
  return v;
}

inline uint32_t SegmentPeek32(uint16_t base, uint16_t offset) {
  uint32_t v;
  asm volatile("movl %%fs:%1, %0" : "=r"(v) : "m"(SegmentCell<uint32_t>(base, offset)) : "memory");
  return v;
}

inline void SegmentPoke8(uint16_t base, uint16_t offset, uint8_t value) {
  asm volatile("movb %1, %%fs:%0" : "+m"(SegmentCell<uint8_t>(base, offset)) : "qi"(value) : "memory");
}

inline void SegmentPoke16(uint16_t base, uint16_t offset, uint16_t value) {
  asm volatile("movw %1, %%fs:%0" : "+m"(SegmentCell<uint16_t>(base, offset)) : "ri"(value) : "memory");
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
