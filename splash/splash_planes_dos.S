# void PaintPlanes(const uint8_t* stream, uint16_t length): the DOS twin of
# splash_planes.cpp, with the same stores and plane selections: selects plane 0, then
# expands the stream into A000, 80 bytes a plane-row, planes 0 to 3 of each scan line
# in turn, selecting each plane when its first byte is due and stopping at the code
# that would write scan line 350. A run goes out as one REP STOSB as far as its
# plane-row reaches, a literal as one STOSB.
# Input: EAX = stream (near), EDX = length, as -mregparm=3 passes them. Output: the
# planes; the Map Mask (Sequencer register 2, its index left in port 0x3C4) on the
# plane of the last byte written. Clobbers: EAX, ECX, EDX.
#
# Registers: DS:SI the stream, BX its end, ES:DI the next byte of A000, BP the bytes
# left in the plane-row, AH the plane's mask, AL the value, CX the run's count.
    .code16

    .set SequencerIndex, 0x3C4
    .set MapMaskRegister, 2
    .set VideoSegment, 0xA000
    .set BytesPerRow, 80
    .set PictureBytes, 350 * BytesPerRow
    .set RunCode, 0xC0

    .section .text.PaintPlanes,"ax"
    .globl _Z11PaintPlanesPKht
_Z11PaintPlanesPKht:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %es
    movw %ax, %si
    movw %ax, %bx
    addw %dx, %bx
    movw $VideoSegment, %ax
    movw %ax, %es
    xorw %di, %di
    xorw %cx, %cx
    movw $BytesPerRow, %bp
    movb $0x01, %ah
    call SelectPlane
.LNext:
    cmpw %bx, %si
    jae .LDone
    lodsb
    cmpb $RunCode, %al
    jae .LRun
    testw %bp, %bp          # a literal
    jnz 1f
    call NextRow
    jc .LDone
1:  stosb
    decw %bp
    jmp .LNext
.LRun:
    cmpw %bx, %si
    jae .LDone                # a run code must bring its value byte
    andb $~RunCode, %al
    movb %al, %cl           # CH is 0: every REP leaves CX at 0
    lodsb
.LFill:
    cmpw %bp, %cx
    ja 1f
    subw %cx, %bp           # the run ends in this plane-row (a count of 0 writes nothing)
    rep stosb
    jmp .LNext
1:  subw %bp, %cx           # the plane-row's rest, then the next plane-row
    xchgw %bp, %cx
    rep stosb
    movw %bp, %cx
    call NextRow
    jnc .LFill
.LDone:
    popw %es
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

# NextRow: the plane-row is full and a further byte is due: moves DI to the next
# plane-row (the same scan line's next plane, or the next scan line's plane 0) and
# selects its plane. Carry set, nothing selected, at scan line 350.
# Input: AH = the full row's plane mask, DI past its end. Output: AH, DI, BP = 80.
# Clobbers: DX, flags.
NextRow:
    shlb %ah
    cmpb $0x10, %ah
    jne 1f
    movb $0x01, %ah
    cmpw $PictureBytes, %di
    jne 2f
    stc
    ret
1:  subw $BytesPerRow, %di
2:  movw $BytesPerRow, %bp
# SelectPlane: the Map Mask to the plane of AH, the index and data writes as a pair.
# Input: AH = the plane's mask. Output: carry clear. Clobbers: DX.
SelectPlane:
    pushw %ax
    movw $SequencerIndex, %dx
    movb $MapMaskRegister, %al
    outb %al, %dx
    incw %dx
    movb %ah, %al
    outb %al, %dx
    popw %ax
    clc
    ret
    .section .note.GNU-stack,"",@progbits
