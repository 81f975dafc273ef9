# .COM start-up. DOS enters at CS:0100 with CS = DS = ES = SS = the PSP's segment.
# Input: none. Output: does not return: calls ProgramMain(argc, argv) with the
# command line split as DOS gives it and exits (INT 21h 4Ch) with its result.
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

    # argv[0]: the program's path, stored after the environment strings (DOS 3+).
    movw $programName, %di
    movw %ds:0x2C, %ax
    testw %ax, %ax
    jz 3f
    pushw %ds
    movw %ax, %ds
    xorw %si, %si
1:  cmpw $0, (%si)          # the double NUL ends the strings
    je 2f
    incw %si
    jmp 1b
2:  addw $4, %si            # skip it and the count word
    movw $ProgramNameMax - 1, %cx
    cld
4:  lodsb
    stosb
    testb %al, %al
    loopnz 4b
    popw %ds
3:
    # argv[1..]: the command tail, split in place in the PSP at blanks and tabs.
    movzbw %ds:0x80, %bx
    cmpw $126, %bx
    jbe 5f
    movw $126, %bx
5:  movb $0, 0x81(%bx)
    movw $argvTable, %di
    movl $programName, %eax
    stosl
    movw $1, %bx            # argc
    movw $0x81, %si
6:  lodsb                   # between arguments
    testb %al, %al
    jz 9f
    cmpb $' ', %al
    je 6b
    cmpb $9, %al
    je 6b
    cmpw $ArgsMax, %bx
    jae 9f
    leaw -1(%si), %ax
    movzwl %ax, %eax
    stosl
    incw %bx
7:  lodsb                   # inside an argument
    testb %al, %al
    jz 9f
    cmpb $' ', %al
    je 8f
    cmpb $9, %al
    jne 7b
8:  movb $0, -1(%si)
    jmp 6b
9:  xorl %eax, %eax
    stosl
    movl $argvTable, %edx   # ProgramMain(argc in EAX, argv in EDX): -mregparm=3
    movzwl %bx, %eax
    calll ProgramMain
    movb $0x4C, %ah
    int $0x21

    .set ProgramNameMax, 80
    .set ArgsMax, 64
    .lcomm programName, ProgramNameMax
    .lcomm argvTable, (ArgsMax + 1) * 4

# int DosExecRaw(const char* path, void* parameterBlock)
# Input: EAX = path (ASCIIZ, near), EDX = the 4Bh parameter block (near), as -mregparm=3
# passes them. Output: EAX = the child's
# exit status 0..255, or -1 when DOS could not start it. Clobbers: EAX, ECX, EDX.
# Not every DOS preserves SS:SP and the segment registers across 4Bh: they are saved
# in the code segment and restored from there.
    .text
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
