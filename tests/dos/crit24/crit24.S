# CRIT24.COM: setup's critical-error handler (platform/dos/dos_handlers.S, the source
# SETUP.COM links) answering a critical error as DOS raises one, which no emulator does
# by itself. Installs the handler in the INT 24h vector (DOS 25h), raises INT 24h with
# the registers DOS gives a handler for a write-protected disk (AH 39h: a write, with
# fail, retry and ignore allowed; AL the drive; DI the error code, 0; BP:SI a device
# header), puts DOS's vector back, and writes CRIT24.TXT: "answer N NAME" (0 ignore,
# 1 retry, 2 abort, 3 fail), then ", registers kept" or ", registers changed" (a handler
# must give back every register but AL). Exit status: the answer. 8086 code, as the
# other test programs (.arch i8086).
    .code16
    .arch i8086,jumps
    .text
    .globl _start
_start:
    movw $stackTop, %sp
    movw $0x3524, %ax               # the vector DOS holds now, in ES:BX
    int $0x21
    movw %bx, oldOffset
    movw %es, oldSegment
    pushw %cs
    popw %es
    movw $0x2524, %ax               # setup's handler in its place
    movw $CriticalErrorFails, %dx
    int $0x21

    movw %sp, stackBefore           # as DOS calls the handler
    movw $0x3900, %ax
    movw $0x1111, %bx
    movw $0x2222, %cx
    movw $0x3333, %dx
    movw $0x4444, %si
    xorw %di, %di
    movw %cs, %bp
    int $0x24
    movb %al, answer
    movb $0, changed
    cmpw $0x1111, %bx
    jne 1f
    cmpw $0x2222, %cx
    jne 1f
    cmpw $0x3333, %dx
    jne 1f
    cmpw $0x4444, %si
    jne 1f
    testw %di, %di
    jne 1f
    movw %cs, %ax
    cmpw %ax, %bp
    jne 1f
    movw %ds, %bx
    cmpw %ax, %bx
    jne 1f
    movw %es, %bx
    cmpw %ax, %bx
    jne 1f
    cmpw stackBefore, %sp
    je 2f
1:  movb $1, changed

2:  pushw %ds                       # DOS's vector back
    movw oldOffset, %dx
    movw oldSegment, %ds
    movw $0x2524, %ax
    int $0x21
    popw %ds

    movw $report, %di               # "answer N NAME, registers kept"
    movw $answerText, %si
    call Append
    movb answer, %al
    cmpb $9, %al
    jbe 3f
    movb $9, %al                    # (one digit: any answer above 3 is no answer)
3:  addb $'0', %al
    stosb
    movb $' ', %al
    stosb
    movb answer, %bl
    cmpb $3, %bl
    jbe 4f
    movb $4, %bl
4:  xorb %bh, %bh
    shlw $1, %bx
    movw answerNames(%bx), %si
    call Append
    movw $keptText, %si
    cmpb $0, changed
    je 5f
    movw $changedText, %si
5:  call Append
    movw $reportName, %dx
    movw %di, %cx
    subw $report, %cx
    movw $report, %si
    call WriteFile
    movb answer, %al
    movb $0x4C, %ah
    int $0x21

    .include "flat8086.inc"

# Append: the text at DS:SI, up to its NUL, at ES:DI. Clobbers: AL, SI.
Append:
    lodsb
    testb %al, %al
    jz 1f
    stosb
    jmp Append
1:  ret

reportName:  .asciz "CRIT24.TXT"
answerText:  .asciz "answer "
keptText:    .asciz ", registers kept\r\n"
changedText: .asciz ", registers changed\r\n"
ignoreName:  .asciz "ignore"
retryName:   .asciz "retry"
abortName:   .asciz "abort"
failName:    .asciz "fail"
otherName:   .asciz "(none of the four)"
answerNames: .word ignoreName, retryName, abortName, failName, otherName
oldOffset:   .word 0
oldSegment:  .word 0
stackBefore: .word 0
answer:      .byte 0
changed:     .byte 0
report:      .space 64
             .space 256
stackTop:

# setup's own handler, after everything above (its section follows .text).
    .include "platform/dos/dos_handlers.S"
