# int DosExecRaw(const char* path, void* parameterBlock)
# Input: EAX = path (ASCIIZ, near), EDX = the 4Bh parameter block (near), as -mregparm=3
# passes them. Output: EAX = the child's
# exit status 0..255, or -1 when DOS could not start it. Clobbers: EAX, ECX, EDX.
# Not every DOS preserves SS:SP and the segment registers across 4Bh: they are saved
# in the code segment and restored from there.
    .code16
    .section .text.DosExecRaw,"ax"
    .globl DosExecRaw
DosExecRaw:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    movw %dx, %bx
    movw %ax, %dx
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
