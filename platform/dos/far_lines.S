# Rectangles of far bytes: `lines` runs of `width` bytes, each run a stride after the one
# before (a screen's lines 80 bytes apart, a save buffer's packed), in one loop: the
# segments are loaded once, and each run goes four bytes at a time, then the one to
# three left over. And a look whether a run of far bytes holds only one value.
#
# void FarCopyLines(FarPtr dst, uint16_t dstStride, FarPtr src, uint16_t srcStride,
#                   uint16_t width, uint16_t lines)
# void FarFillLines(FarPtr dst, uint16_t stride, uint8_t value, uint16_t width,
#                   uint16_t lines)
# Input: EAX = dst (offset, segment in the high word), EDX = the destination's stride,
# ECX = src or the fill byte, the rest on the stack after the return address, as
# -mregparm=3 passes them. Output: the rectangle written. Clobbers: EAX, ECX, EDX.
    .code16

# BX = the lines, BP = the width, from the stack at those offsets; to `empty` when either
# is 0. Then ES:DI = the destination (EAX: offset, segment in the high word).
.macro RectangleStart lines, width, empty
    movw \lines(%esp), %bx
    testw %bx, %bx
    jz \empty
    movw \width(%esp), %bp
    testw %bp, %bp
    jz \empty
    movw %ax, %di
    shrl $16, %eax
    movw %ax, %es
.endm

# The per-run counts: DX = the run's doublewords, the high word of EDX its bytes left.
.macro RunCounts width
    movw \width, %dx
    andw $3, %dx
    roll $16, %edx
    movw \width, %dx
    shrw $2, %dx
.endm

# One run of `op` (movs or stos) from DX's counts, leaving EDX as it found it.
.macro Run op
    movw %dx, %cx
    rep \op\()l
    roll $16, %edx
    movw %dx, %cx
    rep \op\()b
    roll $16, %edx
.endm

    .section .text.FarCopyLines,"ax"
    .globl _Z12FarCopyLines6FarPtrtS_ttt
_Z12FarCopyLines6FarPtrtS_ttt:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    RectangleStart 32, 28, 2f   # past 20 bytes pushed and the return address
    movw %dx, %ax           # the destination's stride, less the run: its step past a run
    subw %bp, %ax
    movw %cx, %si
    shrl $16, %ecx
    movw %cx, %ds
    movw 24(%esp), %cx      # the source's stride, less the run: its step past a run
    subw %bp, %cx
    RunCounts %bp
    movw %cx, %bp
1:  Run movs
    addw %bp, %si
    addw %ax, %di
    decw %bx
    jnz 1b
2:  popw %es
    popw %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

    .section .text.FarFillLines,"ax"
    .globl _Z12FarFillLines6FarPtrthtt
_Z12FarFillLines6FarPtrthtt:
    pushl %ebp
    pushl %ebx
    pushl %edi
    pushw %es
    RectangleStart 22, 18, 2f   # past 14 bytes pushed and the return address
    cmpw %dx, %bp           # runs that touch each other (the width is the stride) are
    jne 1f                  # filled as one, when it fits in the segment
    movw %bp, %ax
    mulw %bx
    movw %bp, %dx
    jc 1f
    movw %ax, %bp
    movw $1, %bx
1:  subw %bp, %dx           # the step past a run
    pushw %dx
    RunCounts %bp
    popw %bp
    movb %cl, %al           # the fill byte in all four bytes of EAX
    movb %al, %ah
    movw %ax, %cx
    shll $16, %eax
    movw %cx, %ax
3:  Run stos
    addw %bp, %di
    decw %bx
    jnz 3b
2:  popw %es
    popl %edi
    popl %ebx
    popl %ebp
    retl

# bool FarHolds(FarPtr p, uint8_t value, uint16_t count): whether the `count` bytes from
# p all hold `value`, four at a time, then the one to three left over.
# Input: EAX = p, EDX = value, ECX = count. Output: AL. Clobbers: EAX, ECX, EDX.
    .section .text.FarHolds,"ax"
    .globl _Z8FarHolds6FarPtrht
_Z8FarHolds6FarPtrht:
    pushl %edi
    pushw %es
    movw %ax, %di
    shrl $16, %eax
    movw %ax, %es
    movb %dl, %al           # the value in all four bytes of EAX
    movb %al, %ah
    movw %ax, %dx
    shll $16, %eax
    movw %dx, %ax
    movw %cx, %dx
    shrw $2, %cx
    repe scasl
    jne 1f
    movw %dx, %cx
    andw $3, %cx
    repe scasb
    jne 1f
    movb $1, %al
    jmp 2f
1:  xorb %al, %al
2:  popw %es
    popl %edi
    retl
    .section .note.GNU-stack,"",@progbits
