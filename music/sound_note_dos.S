# void SoundNote(TuneVoices* voices, uint16_t ticks): the DOS synthesis loop. The twin of
# sound_note.cpp, with the same step, tick and note arithmetic, and paced to the same
# rate: one synthesis step every 34 clocks of the timer's 1,193,182 Hz (35,094 steps a
# second, the emulated PC's 2,000,000 / 57 within 0.02%), whatever the processor's speed.
# Input: EAX = voices (near), DX = ticks (0 means 65,536), as -mregparm=3 passes them;
# interrupts disabled by the caller. Output: voices' phases and countdown updated;
# port 0x61 holds voice 3's last level. Clobbers: EAX, ECX, EDX.
#
# The time base is timer counter 0, read and never programmed: the BIOS leaves it in
# mode 3 with a count of 65,536, where it counts down by 2 at every clock, so a step is
# 68 counts and the low byte of the count alone tells the time within a step. Each
# voice's level is held for its share of the step (11, 11 and 12 clocks, the emulated
# PC's 18 : 18 : 21) by waiting for the count to pass a deadline; the deadlines advance
# by the step from the first one, so waiting late for one count does not delay the
# next. A machine too slow for the rate starts the schedule afresh from the present
# whenever it falls more than a step behind, and so plays as fast as it can.
#
# Registers for the whole note: the phases in the high words of EBX, ECX and EDX, the
# steps in the high words of ESI, EDI and EBP (their low words 0), so a 32-bit add
# moves only the phase and its sign flag is the voice's level. BX counts down the
# tick, DX the ticks left (both 0 for 65,536), the high word of EAX holds the tick
# length, CL the next deadline (kept odd, so that the even counts of mode 3 never
# equal it), AL and AH are scratch.
    .code16

    .set SpeakerPort, 0x61
    .set TimerControlPort, 0x43
    .set Timer0Port, 0x40
    .set LatchCounter0, 0x00
    .set LevelBase, 0x48            # bits 6 and 3 set, the timer 2 gate (bit 0) off
    .set Voice1Counts, 22           # shares of a step in counts of 2 a clock
    .set Voice2Counts, 22
    .set Voice3Counts, 24
    .set StepCounts, Voice1Counts + Voice2Counts + Voice3Counts

# AL = the sign flag (the level just added) as the speaker byte: bit 1 the data.
.macro WriteLevel
    sets %al
    addb %al, %al
    orb $LevelBase, %al
    outb %al, $SpeakerPort
.endm

# Waits until counter 0 has passed the deadline in CL. Leaves AH = count - deadline
# of the read that passed (negative) when `keep` is given. The high byte is read only
# to complete the latch; IN leaves the flags alone.
.macro AwaitDeadline keep=0
.Lawait\@:
    movb $LatchCounter0, %al
    outb %al, $TimerControlPort
    inb $Timer0Port, %al
    subb %cl, %al
    .if \keep
    movb %al, %ah
    .endif
    inb $Timer0Port, %al
    jns .Lawait\@
.endm

    .section .text.SoundNote,"ax"
    .globl _Z9SoundNoteP10TuneVoicest
_Z9SoundNoteP10TuneVoicest:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %eax
    movw %dx, %si
    movw 4(%eax), %dx           # phase 3 : ticks left
    shll $16, %edx
    movw %si, %dx
    movw (%eax), %bx            # phase 1 : countdown
    shll $16, %ebx
    movw 14(%eax), %bx
    movw 2(%eax), %cx           # phase 2
    shll $16, %ecx
    movw 6(%eax), %si           # steps 1, 2, 3
    shll $16, %esi
    movw 8(%eax), %di
    shll $16, %edi
    movw 10(%eax), %bp
    shll $16, %ebp
    movw 12(%eax), %ax          # tick length
    shll $16, %eax
    jmp 3f                      # the first step is due now

1:  addl %esi, %ebx             # voice 1
    WriteLevel
    subb $Voice1Counts, %cl
    AwaitDeadline
    addl %edi, %ecx             # voice 2
    WriteLevel
    subb $Voice2Counts, %cl
    AwaitDeadline
    addl %ebp, %edx             # voice 3
    WriteLevel
    subb $Voice3Counts, %cl
    AwaitDeadline keep=1
    cmpb $-StepCounts, %ah
    jge 2f
3:  movb $LatchCounter0, %al    # behind by more than a step, or starting: from now on
    outb %al, $TimerControlPort
    inb $Timer0Port, %al
    movb %al, %cl
    inb $Timer0Port, %al
    orb $1, %cl
2:  decw %bx                    # the countdown, then the ticks
    jnz 1b
    rorl $16, %eax
    movw %ax, %bx
    rorl $16, %eax
    decw %dx
    jnz 1b

    popl %eax
    movw %bx, 14(%eax)
    shrl $16, %ebx
    movw %bx, (%eax)
    shrl $16, %ecx
    movw %cx, 2(%eax)
    shrl $16, %edx
    movw %dx, 4(%eax)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
    .section .note.GNU-stack,"",@progbits
