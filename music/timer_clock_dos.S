# LearnTimerClock and TimerClockCounts on DOS: the twin of timer_clock.cpp (see
# timer_clock.h), hand-written to be small and quick: TimerClockCounts is what tune3's
# loop reads between its voices.
    .code16

    .set TimerControlPort, 0x43
    .set Timer0Port, 0x40
    .set LatchCounter0, 0x00
    .set ReadBackCounter0Status, 0xE2   # read-back, status only, counter 0
    # The status: bit 7 output, 6 null count, 5-4 access, 3-1 mode, 0 BCD.
    .set StatusChecked, 0x71            # null count, access, BCD
    .set AccessLowThenHigh, 0x30
    .set ModeLowBits, 0x06              # 0b01 waits for a gate (modes 1, 5), 0b11 is mode 3
    .set GatedModes, 0x02
    .set SquareWave, 0x06
    .set Period, timerClock
    .set Last, timerClock + 2
    .set UnitShift, timerClock + 4

# AX = counter 0's count, latched: the caller holds interrupts, so that no handler's
# own reading falls between the latch and its two bytes.
.macro ReadCount
    movb $LatchCounter0, %al
    outb %al, $TimerControlPort
    inb $Timer0Port, %al
    movb %al, %ah
    inb $Timer0Port, %al
    xchgb %al, %ah
.endm

# ReadCounter0
# Input: none. Output: AX = counter 0's count, read with interrupts held and the flag
# left as it was. Clobbers: nothing else.
    .section .text.ReadCounter0,"ax"
ReadCounter0:
    pushfw
    cli
    ReadCount
    popfw
    retw

# bool LearnTimerClock()
# Input: none. Output: AL = 1 when counter 0 serves as a clock, with timerClock set:
# the largest count seen over at least 65,536 counts that did not wrap (so over a wrap
# at least), the last reading and the mode's shift. Clobbers: EAX, ECX, EDX.
    .section .text.LearnTimerClock,"ax"
    .globl _Z15LearnTimerClockv
_Z15LearnTimerClockv:
    pushfw
    cli
    movb $ReadBackCounter0Status, %al
    outb %al, $TimerControlPort
    inb $Timer0Port, %al
    popfw
    movb %al, %ah
    andb $ModeLowBits, %al
    cmpb $GatedModes, %al
    je 4f
    cmpb $SquareWave, %al
    sete UnitShift
    andb $StatusChecked, %ah
    cmpb $AccessLowThenHigh, %ah
    jne 4f
    pushw %bx
    call ReadCounter0
    movw %ax, %bx               # BX the last reading, DX the largest, CX the counts
    movw %ax, %dx
    xorw %cx, %cx
1:  call ReadCounter0
    cmpw %dx, %ax
    jbe 2f
    movw %ax, %dx
2:  xchgw %ax, %bx
    subw %bx, %ax               # the fall since the last reading; a carry where it wrapped
    jc 1b
    addw %ax, %cx               # a carry once 65,536 have fallen
    jnc 1b
    movw %dx, Period
    movw %bx, Last
    popw %bx
    movb UnitShift, %cl         # a wrap of 256 clocks at least: the clocks' high byte
    shrw %cl, %dx
    testb %dh, %dh
    setnz %al
    retl
4:  movb $0, %al                # counter 0 cannot serve
    retl

# uint16_t TimerClockCounts()
# Input: none; interrupts disabled. Output: AX = counts since the last reading;
# timerClock's last reading updated. Clobbers: nothing else.
    .section .text.TimerClockCounts,"ax"
    .globl _Z16TimerClockCountsv
_Z16TimerClockCountsv:
    ReadCount
    xchgw %ax, Last
    subw Last, %ax
    jnc 1f
    addw Period, %ax            # it wrapped
1:  retl

    .section .bss.timerClock,"aw",@nobits
    .globl timerClock
timerClock:
    .space 6
    .section .note.GNU-stack,"",@progbits
