# TIMERPAR.COM MODE COUNT PROGRAM ARGS...: a caller that leaves timer counter 0 changed,
# as a terminal program may. Sets counter 0 to MODE (0 to 5) with COUNT (decimal; 0 is
# 65,536), runs PROGRAM by DOS exec with the rest of the line as its tail, then puts the
# timer back as the BIOS leaves it (mode 3, 65,536). With a count below 65,536 it also
# hooks INT 8 for the faster interrupt and passes it on to the BIOS's handler once
# every 65,536 clocks, as terminal programs do, so that the BIOS's clock (INT 1Ch
# included) and the key feeder keep their 18.2 Hz. Writes TIMERPAR.TXT: the child's
# status in decimal and counter 0's read-back status after it, in hex ("0 0034").
# Exit status: the child's, 254 when it could not be started, 2 for a bad command line.
#
# 8086 code throughout, like the other test programs.
    .code16
    .arch i8086,jumps
    .text
    .globl _start
_start:
    jmp Main

    .set Pic, 0x20
    .set EndOfInterrupt, 0x20
    .set PitControl, 0x43
    .set PitCounter0, 0x40
    .set Counter0BothBytes, 0x30    # counter 0, low then high byte, binary
    .set BiosTimer, 0x36            # the same in mode 3
    .set ReadBackStatus0, 0xE2
    .set NameMax, 80

oldInt08:   .long 0
count:      .word 0         # clocks from one interrupt to the next (0: 65,536)
elapsed:    .word 0         # clocks since the BIOS's handler last ran, modulo 65,536
mode:       .byte 0
status:     .byte 0
counter0:   .byte 0         # its read-back status once the child has ended

# Int08: the faster timer interrupt. Passes it on to the BIOS's handler when 65,536
# clocks have gathered since the last time, else ends the interrupt itself.
Int08:
    pushw %ax
    movw %cs:count, %ax
    addw %ax, %cs:elapsed
    popw %ax
    jc 1f
    pushw %ax
    movb $EndOfInterrupt, %al
    outb %al, $Pic
    popw %ax
    iret
1:  ljmp *%cs:oldInt08

    .include "flat8086.inc"

# SetCounter0: counter 0 to the control word AL and the count BX. Clobbers: AL.
SetCounter0:
    cli
    outb %al, $PitControl
    movb %bl, %al
    outb %al, $PitCounter0
    movb %bh, %al
    outb %al, $PitCounter0
    sti
    ret

Main:
    ShrinkToImage
    cld
    movw $0x81, %si
    call ReadDecimal                # MODE
    cmpw $5, %bx
    ja BadLine
    movb %bl, mode
    call ReadDecimal                # COUNT
    movw %bx, count
    call SkipBlanks
    movw $program, %di              # PROGRAM
    movw $NameMax - 1, %cx
    call CopyWord
    jc BadLine
    movw $childTail, %di
    call CopyTail

    cmpw $0, count                  # a faster interrupt: our handler before the BIOS's
    je 3f
    movw $0x3508, %ax
    int $0x21
    movw %bx, oldInt08
    movw %es, oldInt08 + 2
    pushw %ds
    popw %es
    movw $0x2508, %ax
    movw $Int08, %dx
    int $0x21
3:  movb mode, %al
    shlb %al
    orb $Counter0BothBytes, %al
    movw count, %bx
    call SetCounter0

    movw $program, %dx
    movw $execBlock, %bx
    call RunChild
    jnc 4f
    movb $254, %al
4:  movb %al, status
    cli                             # what the child left counter 0 doing
    movb $ReadBackStatus0, %al
    outb %al, $PitControl
    inb $PitCounter0, %al
    sti
    movb %al, counter0

    movb $BiosTimer, %al            # the timer as the BIOS leaves it, then its vector
    xorw %bx, %bx
    call SetCounter0
    cmpw $0, count
    je 5f
    pushw %ds
    movw $0x2508, %ax
    ldsw oldInt08, %dx
    int $0x21
    popw %ds

5:  movw $report, %di               # "STATUS COUNTER0"
    movb status, %al
    call PutDecimalByte
    movb $' ', %al
    stosb
    movb counter0, %al
    xorb %ah, %ah
    call PutHexWord
    movw $0x0A0D, %ax
    stosw
    movw $reportName, %dx
    movw $report, %si
    call WriteReport
    movb status, %al
    jmp Exit
BadLine:
    movb $2, %al
Exit:
    movb $0x4C, %ah
    int $0x21

reportName: .asciz "TIMERPAR.TXT"
execBlock:  .word 0                 # environment: a copy of ours
            .word childTail, 0      # the tail, our FCBs (segments filled in)
            .word 0x5C, 0
            .word 0x6C, 0
program:    .space NameMax
childTail:  .space 130
report:     .space 16
            .space 512
stackTop:
