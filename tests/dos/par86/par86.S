# PAR86.COM PARAGRAPHS PROGRAM ARGS...: a test parent that runs on any PC, for the
# runs on processors older than the 386 (the programs' own parents need a 386).
# Allocates one block of PARAGRAPHS (decimal, 1 to 4095), fills it with 0xA5, runs
# PROGRAM (by DOS exec, so ODAMI.FNT too) with ARGS in which each "@" stands for the
# block's far address "SSSS:0000", then writes PAR86.TXT: the child's exit status in
# decimal, then "untouched" or "changed" for the block, and exits with that status
# (254 when the child could not be started, 253 when there is no memory, 2 for a bad
# command line). 8086 instructions only (.arch i8086).
    .code16
    .arch i8086,jumps
    .text
    .globl _start
_start:
    movw $stackTop, %sp
    movw $ImageParagraphs, %bx      # give back all but the image and its stack
    movb $0x4A, %ah
    int $0x21

    movw $0x81, %si                 # the command tail
    call ReadDecimal                # PARAGRAPHS
    testw %bx, %bx
    jz badLine
    cmpw $4096, %bx
    jae badLine
    movw %bx, paragraphs
    movb $0x48, %ah
    int $0x21
    jc noMemory
    movw %ax, block
    movb $4, %cl                    # fill it: PARAGRAPHS * 16 bytes of 0xA5
    shlw %cl, %bx
    movw %bx, %cx
    pushw %es
    movw %ax, %es
    xorw %di, %di
    movb $0xA5, %al
    cld
    rep stosb
    popw %es

    call SkipBlanks                 # PROGRAM: copied as the name to run
    movw $programName, %di
3:  lodsb
    cmpb $' ', %al
    jbe 4f
    stosb
    jmp 3b
4:  movb $0, (%di)
    decw %si
    movw $childTail + 1, %di        # ARGS, each "@" as the block's address
5:  lodsb
    cmpb $0x0D, %al
    je 7f
    cmpb $'@', %al
    jne 6f
    movw block, %ax
    call PutHexWord
    movb $':', %al
    stosb
    movw $0x3030, %ax
    stosw
    stosw
    jmp 5b
6:  stosb
    jmp 5b
7:  movb $0x0D, (%di)
    movw %di, %ax
    subw $childTail + 1, %ax
    movb %al, childTail

    movw $programName, %dx          # exec: environment copied, our tail, our FCBs
    movw $execBlock, %bx
    call RunChild
    jnc 8f
    movb $254, %al
8:  movb %al, status

    movw $report, %di               # the report: status, then what became of the block
    movb status, %al
    call PutDecimalByte
    movb $' ', %al
    stosb
    movw paragraphs, %cx
    movb $4, %bl
9:  shlw $1, %cx                    # PARAGRAPHS * 16, one shift at a time (8086)
    decb %bl
    jnz 9b
    pushw %es
    pushw %di
    movw block, %es
    xorw %di, %di
    movb $0xA5, %al
    repe scasb
    popw %di
    popw %es
    movw $untouched, %si
    je 10f
    movw $changed, %si
10: lodsb
    stosb
    testb %al, %al
    jnz 10b
    decw %di
    movw $0x0A0D, %ax
    stosw
    movw $reportName, %dx           # PAR86.TXT
    movw $report, %si
    call WriteReport
    movb status, %al
    jmp exit

badLine:
    movb $2, %al
    jmp exit
noMemory:
    movb $253, %al
exit:
    movb $0x4C, %ah
    int $0x21

    .include "flat8086.inc"

reportName: .asciz "PAR86.TXT"
untouched:  .asciz "untouched"
changed:    .asciz "changed"

execBlock:  .word 0                 # environment: a copy of ours
            .word childTail, 0      # the tail, our FCBs (segments filled in)
            .word 0x5C, 0
            .word 0x6C, 0

paragraphs: .word 0
block:      .word 0
status:     .byte 0
programName: .space 80
childTail:  .space 130
report:     .space 32
            .space 512
stackTop:
    .set ImageParagraphs, (stackTop - _start + 0x100 + 15) / 16
