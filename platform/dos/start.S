# .COM start-up. DOS enters at CS:0100 with CS = DS = ES = SS = the PSP's segment.
# Input: none. Output: does not return (DosStart exits through INT 21h 4Ch).
    .code16
    .section .text.start,"ax"
    .globl _start
_start:
    cld
    # DOS does not zero memory: clear .bss before any C++ code runs.
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    # The stack moves into the image (its top below __memory_paragraphs), with the
    # high half of ESP zero because the compiler addresses locals through ESP.
    movl $__stack_top, %esp
    # Give back all memory above the image so DOS can allocate blocks and load a child.
    movw $__memory_paragraphs, %bx
    movb $0x4A, %ah
    int $0x21
    calll DosStart
    movw $0x4CFF, %ax
    int $0x21

# int DosExecRaw(const char* path, void* parameterBlock)
# Input: path (ASCIIZ, near), the 4Bh parameter block (near). Output: EAX = the child's
# exit status 0..255, or -1 when DOS could not start it. Clobbers: EAX, ECX, EDX.
# Not every DOS preserves SS:SP and the segment registers across 4Bh: they are saved
# in the code segment and restored from there.
    .text
    .globl DosExecRaw
DosExecRaw:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    movw 8(%bp), %dx
    movw 12(%bp), %bx
    movw %ss, %cs:execSavedSs
    movl %esp, %cs:execSavedEsp
    movw $0x4B00, %ax
    int $0x21
    cli
    movw %cs:execSavedSs, %ss
    movl %cs:execSavedEsp, %esp
    sti
    popw %es
    popw %ds
    jc 1f
    movb $0x4D, %ah
    int $0x21
    movzbl %al, %eax
    jmp 2f
1:  movl $-1, %eax
2:  popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

execSavedEsp: .long 0
execSavedSs:  .word 0
    .section .note.GNU-stack,"",@progbits
