# void SoundNote(TuneVoices* voices, uint16_t ticks): the DOS synthesis loop, whose
# running time is tune3's clock. The twin of sound_note.cpp, with the same step,
# tick and note arithmetic.
# Input: EAX = voices (near), DX = ticks (0 means 65,536), as -mregparm=3 passes them;
# interrupts disabled by the caller. Output: voices' phases and countdown updated;
# port 0x61 holds voice 3's last level. Clobbers: EAX, ECX, EDX.
#
# Everything stays in registers for the whole note: phases in BX, CX, DX, steps in
# SI, DI, BP, and in the high halves countdown - 1 (EAX), tick length - 1 (ESI) and
# ticks left - 1 (EDI). Kept one less, each count ends when its subtraction borrows,
# which also gives 0 its meaning of 65,536. AL carries the level byte: bit 15 of a
# phase rotated into bit 1, then 0x48 added in (bits 6 and 3, gate bit 0 off).
# One nop after voice 1's and voice 2's writes; voice 3's level also covers the
# countdown work, so it lasts longest.
    .code16
    .section .text.SoundNote,"ax"
    .globl _Z9SoundNoteP10TuneVoicest
_Z9SoundNoteP10TuneVoicest:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movw %dx, %di
    decw %di
    shll $16, %edi
    movw 8(%eax), %di           # step of voice 2
    movw 12(%eax), %si          # tick length
    decw %si
    shll $16, %esi
    movw 6(%eax), %si           # step of voice 1
    movw 10(%eax), %bp          # step of voice 3
    movw (%eax), %bx
    movw 2(%eax), %cx
    movw 4(%eax), %dx
    pushl %eax
    movw 14(%eax), %ax          # countdown
    decw %ax
    shll $16, %eax
    jmp 2f

1:  addw %si, %bx               # voice 1
    movb %bh, %al
    rolb $2, %al
    andb $2, %al
    orb $0x48, %al
    outb %al, $0x61
    nop
    addw %di, %cx               # voice 2
    movb %ch, %al
    rolb $2, %al
    andb $2, %al
    orb $0x48, %al
    outb %al, $0x61
    nop
    addw %bp, %dx               # voice 3
    movb %dh, %al
    rolb $2, %al
    andb $2, %al
    orb $0x48, %al
    outb %al, $0x61
2:  subl $0x10000, %eax         # one iteration; a borrow ends the tick
    jnc 1b
    movl %esi, %eax             # countdown = tick length (AX is free)
    subl $0x10000, %edi         # one tick; a borrow ends the note
    jnc 1b

    popl %esi
    movw %bx, (%esi)
    movw %cx, 2(%esi)
    movw %dx, 4(%esi)
    shrl $16, %eax
    incw %ax
    movw %ax, 14(%esi)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
    .section .note.GNU-stack,"",@progbits
