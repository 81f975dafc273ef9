// Included by platform/pc.h in the DOS build: far bytes and words through FS (which
// the compiler never uses), the walks over one segment, port accesses, CLI, STI and
// the counted spin, each a few instructions. A port below 256 is written into the
// instruction ("N"), which saves loading DX.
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

// A walk's access is FS:[BX + offset] in 16-bit addressing: an offset that the compiler
// knows (every step of an unrolled walk) becomes the instruction's displacement, any
// other is added into BX. Within the segment, as the walks keep to it.
#define PC_WALK_DISPLACEMENT(offset) (__builtin_constant_p(offset) ? (offset) : 0)
#define PC_WALK_BASE(base, offset) "b"(static_cast<uint16_t>((base) + (offset) - PC_WALK_DISPLACEMENT(offset)))
#define PC_WALK_OFFSET(offset) "i"(PC_WALK_DISPLACEMENT(offset))

inline void UseSegment(uint16_t segment) { asm volatile("movw %0, %%fs" : : "rm"(segment) : "memory"); }

inline uint8_t SegmentPeek8(uint16_t base, uint16_t offset) {
  uint8_t v;
  asm volatile("movb %%fs:%c2(%w1), %0" : "=q"(v) : PC_WALK_BASE(base, offset), PC_WALK_OFFSET(offset) : "memory");
  return v;
}

inline uint32_t SegmentPeek32(uint16_t base, uint16_t offset) {
  uint32_t v;
  asm volatile("movl %%fs:%c2(%w1), %0" : "=r"(v) : PC_WALK_BASE(base, offset), PC_WALK_OFFSET(offset) : "memory");
  return v;
}

inline void SegmentPoke8(uint16_t base, uint16_t offset, uint8_t value) {
  asm volatile("movb %2, %%fs:%c1(%w0)" : : PC_WALK_BASE(base, offset), PC_WALK_OFFSET(offset), "qi"(value) : "memory");
}

inline void SegmentPoke16(uint16_t base, uint16_t offset, uint16_t value) {
  asm volatile("movw %2, %%fs:%c1(%w0)" : : PC_WALK_BASE(base, offset), PC_WALK_OFFSET(offset), "ri"(value) : "memory");
}

inline void SegmentOr8(uint16_t base, uint16_t offset, uint8_t value) {
  asm volatile("orb %2, %%fs:%c1(%w0)" : : PC_WALK_BASE(base, offset), PC_WALK_OFFSET(offset), "qi"(value) : "memory");
}

inline void SegmentAnd8(uint16_t base, uint16_t offset, uint8_t value) {
  asm volatile("andb %2, %%fs:%c1(%w0)" : : PC_WALK_BASE(base, offset), PC_WALK_OFFSET(offset), "qi"(value) : "memory");
}

inline void SegmentXor8(uint16_t base, uint16_t offset, uint8_t value) {
  asm volatile("xorb %2, %%fs:%c1(%w0)" : : PC_WALK_BASE(base, offset), PC_WALK_OFFSET(offset), "qi"(value) : "memory");
}

#undef PC_WALK_OFFSET
#undef PC_WALK_BASE
#undef PC_WALK_DISPLACEMENT

inline uint8_t InB(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
  return v;
}

inline void OutB(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }

inline void DisableInterrupts() { asm volatile("cli" ::: "memory"); }
inline void EnableInterrupts() { asm volatile("sti" ::: "memory"); }

inline void Spin(uint16_t count) { asm volatile("1: loop 1b" : "+c"(count)); }
