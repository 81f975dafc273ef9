# .COM start-up. DOS enters at CS:0100 with CS = DS = ES = SS = the PSP's segment.
# Input: none. Output: does not return: calls ProgramMain(argc, argv) with the
# command line split as DOS gives it and exits (INT 21h 4Ch) with its result.
#
# Before anything is touched the program refuses to run, with the exit status
# __refusal_status (from the program's link), on a CPU older than the 386 and when
# DOS gave it a block too small for image, .bss and stack: DOS loads a .COM as soon
# as the file fits. Built with PC_STARTUP_MESSAGES, the start-up first says why in
# one line. Up to the refusal only 8086 instructions run.
#
# Built with PC_NO_COMMAND_LINE for a program that reads no command line: argc is 0,
# argv null, and the splitting code and its tables are left out.
    .code16
    .section .text.start,"ax"
    .globl _start
_start:
    # FLAGS bits 12-15 read back as set on an 8086/8088 and as clear on a 286 in real
    # mode, whatever was written; a 386 keeps bits 12-14 (IOPL, NT) as written.
    pushf
    movw $0x7000, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    popf
#ifdef PC_STARTUP_MESSAGES
    movw $cpuMessage, %dx
#endif
    cmpb $0x70, %ah
    jne 1f
    # PSP:[2] is the first segment beyond the block DOS gave us.
#ifdef PC_STARTUP_MESSAGES
    movw $memoryMessage, %dx
#endif
    movw %ds, %ax
    addw $__memory_paragraphs, %ax
    cmpw %ds:2, %ax
    jbe 2f
1:
#ifdef PC_STARTUP_MESSAGES
    movb $0x09, %ah
    int $0x21
#endif
    movw $(0x4C00 + __refusal_status), %ax
    int $0x21

2:  cld
    # DOS does not zero memory: clear .bss before any C++ code runs. Unused entries of
    # argvTable stay zero, which ends the list.
    movw $__bss_start, %di
    movw $__bss_size, %cx
    xorb %al, %al
    rep stosb
    # The stack moves into the image (its top below __memory_paragraphs), with the
    # high half of ESP zero because the compiler addresses locals through ESP.
    movl $__stack_top, %esp
    # Give back all memory above the image so DOS can allocate blocks and load a child.
    movw $__memory_paragraphs, %bx
    movb $0x4A, %ah
    int $0x21

#ifndef PC_NO_COMMAND_LINE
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
4:  lodsb
    stosb
    testb %al, %al
    loopnz 4b
    popw %ds
3:
    # argv[1..]: the command tail, split in place in the PSP at blanks and tabs. DOS
    # gives at most 126 bytes; a parent's larger count is cut to 127, whose end mark
    # falls on offset 0x100, the start-up's own first byte, already run. 127 bytes hold
    # at most 64 arguments: with argv[0] and the closing null they fit the table.
    movb %ds:0x80, %bl
    andw $0x7F, %bx
    movb $0, 0x81(%bx)
    movw $argvTable, %di
    movw $programName, %ax
    stosw                   # near pointers are 32 bits: the high word stays zero
    scasw
    movw $1, %bx            # argc
    movw $0x81, %si
6:  lodsb                   # between arguments
    testb %al, %al
    jz 9f
    cmpb $' ', %al
    je 6b
    cmpb $9, %al
    je 6b
    leaw -1(%si), %ax
    stosw
    scasw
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
9:  movl $argvTable, %edx   # ProgramMain(argc in EAX, argv in EDX): -mregparm=3
    movzwl %bx, %eax
#else
    xorl %eax, %eax
    xorl %edx, %edx
#endif
    calll ProgramMain
    movb $0x4C, %ah
    int $0x21

#ifdef PC_STARTUP_MESSAGES
cpuMessage:    .ascii "This program needs an 80386 or later.\r\n$"
memoryMessage: .ascii "Not enough memory\r\n$"
#endif

#ifndef PC_NO_COMMAND_LINE
    .set ProgramNameMax, 80
    .set ArgsMax, 65
    .lcomm programName, ProgramNameMax
    .lcomm argvTable, (ArgsMax + 1) * 4
#endif
    .section .note.GNU-stack,"",@progbits
