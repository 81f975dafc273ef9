# STEP.COM N [/R] PROGRAM ARGS...: one step of a test batch. Runs PROGRAM (a path, as
# named) with the rest of the command line as its tail, by DOS exec, and writes what
# became of it to STEP<N>.TXT: "ran S" with the child's exit status, or "not started".
# A batch cannot tell a program's status from a shell that refused the command ("Bad
# command or file name") and left the last ERRORLEVEL standing; a missing file then
# means the step itself never ran. Exec also runs files the shell will not start by
# name, such as ODAMI.FNT. Exit status: the child's, 254 when it could not be started,
# 2 for a bad command line, 3 when the report cannot be written.
#
# 8086 code throughout, so that the runs can report on every processor an emulator has.
    .code16
    .arch i8086             # an assembly error for anything an 8086 lacks
    .text
    .globl _start
_start:
    jmp Main

    .set TailCount, 0x80
    .set TailText, 0x81
    .set NameMax, 80
    .set NotStarted, 254

stepName:   .ascii "STEP"
stepNumber: .fill 10, 1, 0      # N (up to four digits) and ".TXT", NUL-terminated
program:    .fill NameMax, 1, 0 # PROGRAM, NUL-terminated
childTail:  .fill 128, 1, 0     # count byte, text, CR
execBlock:  .word 0             # the environment: ours
            .word childTail, 0  # the tail (segment filled in)
            .word 0x5C, 0       # the two FCBs: ours (segments filled in)
            .word 0x6C, 0
ranText:    .ascii "ran "
ranDigits:  .fill 5, 1, 0      # up to three digits and CR LF
notText:    .ascii "not started\r\n"
resident:   .byte 0             # 1 with /R
    .set NotLength, 13

    .include "flat8086.inc"

# Digit: the digit of AL (0 to 255) worth CL (100, 10 or 1) at ES:DI unless it would
# be a leading zero (BH counts the digits stored so far); AL keeps the rest.
# Clobbers: AH, DI.
Digit:
    xorb %ah, %ah
    divb %cl
    orb %al, %bh
    jz 1f
    addb $'0', %al
    stosb
    movb $1, %bh
1:  movb %ah, %al
    ret

Main:
    ShrinkToImage
    cld
    movw $TailText, %si
    call SkipBlanks
    movw $stepNumber, %di
    movw $4, %cx
    call CopyWord
    jc BadLine
    decw %di                # ".TXT" in place of the NUL
    movw $'.' | 'T' << 8, %ax
    stosw
    movw $'X' | 'T' << 8, %ax
    stosw
    movb $0, %al
    stosb
    call SkipBlanks
    cmpw $'/' | 'R' << 8, (%si)     # /R: a program that stays resident
    jne 1f
    incb resident
    incw %si
    incw %si
    call SkipBlanks
1:  movw $program, %di
    movw $NameMax - 1, %cx
    call CopyWord
    jc BadLine

    # The child's tail: the rest of the line from the blank after PROGRAM, as a shell
    # passes it.
    movw $childTail, %di
    call CopyTail

    # While the child runs, every program's exit first closes its standard output
    # itself (ExitClosesOutput). Not for a program that stays resident: its own hooks
    # would chain to ours after we are gone.
    cmpb $0, resident
    jne 3f
    movw $0x3521, %ax
    int $0x21
    movw %bx, oldInt21
    movw %es, oldInt21 + 2
    pushw %ds
    popw %es
    movw $0x2521, %ax
    movw $ExitClosesOutput, %dx
    int $0x21
3:  movw $program, %dx
    movw $execBlock, %bx
    call RunChild
    pushf
    cmpb $0, resident
    jne 3f
    pushw %ax
    pushw %ds
    movw $0x2521, %ax
    ldsw oldInt21, %dx
    int $0x21
    popw %ds
    popw %ax
3:  popf
    jc 4f
    movb %al, %bl           # the child's exit status, kept for the exit
    movw $ranDigits, %di    # the status in decimal, without leading zeros
    xorb %bh, %bh
    movb $100, %cl
    call Digit
    movb $10, %cl
    call Digit
    movb $1, %cl
    incb %bh                # the last digit even when it is 0
    call Digit
    movw $0x0A0D, %ax
    stosw
    movw %di, %cx
    subw $ranText, %cx
    movw $ranText, %dx
    jmp 5f
4:  movb $NotStarted, %bl
    movw $notText, %dx
    movw $NotLength, %cx
5:  pushw %bx
    pushw %dx
    pushw %cx
    movb $0x3C, %ah         # create STEP<N>.TXT
    xorw %cx, %cx
    movw $stepName, %dx
    int $0x21
    popw %cx
    popw %dx
    jc 6f
    movw %ax, %bx
    movb $0x40, %ah
    int $0x21
    jc 6f
    cmpw %cx, %ax
    jne 6f
    movb $0x3E, %ah
    int $0x21
    popw %bx
    movb %bl, %al
    movb $0x4C, %ah
    int $0x21
6:  movw $0x4C03, %ax
    int $0x21

BadLine:
    movw $0x4C02, %ax
    int $0x21

# INT 21h while the child runs. DOSBox-X (the npm build) now and then traps ("null
# function or function signature mismatch") when DOS's end of a program closes a file
# the shell redirected the program's output to; a close asked for through INT 21h
# never does. So on function 4Ch the program's standard output is closed first, as
# the program could have done itself, and DOS ends it with nothing of ours left open.
ExitClosesOutput:
    cmpb $0x4C, %ah
    jne 1f
    pushw %ax
    pushw %bx
    movb $0x3E, %ah
    movw $1, %bx
    pushf
    lcall *%cs:oldInt21
    popw %bx
    popw %ax
1:  ljmp *%cs:oldInt21
oldInt21: .word 0, 0

    .balign 2
stack:
    .fill 512, 1, 0
stackTop:
    .section .note.GNU-stack,"",@progbits
