# void SoundNote(TuneVoices* voices, uint16_t ticks): the DOS synthesis loop. The twin of
# sound_note.cpp, with the same step, tick and note arithmetic, and paced to the same
# rate: one synthesis step every 34 clocks of the timer's 1,193,182 Hz (35,094 steps a
# second, the emulated PC's 2,000,000 / 57 within 0.02%), whatever the processor's speed
# and whatever the caller left the timer doing.
# Input: EAX = voices (near), DX = ticks (0 means 65,536), as -mregparm=3 passes them;
# interrupts disabled by the caller. Output: voices' phases and countdown updated;
# port 0x61 holds voice 3's last level. Clobbers: EAX, ECX, EDX.
#
# The time base is timer counter 0, read and never programmed, whatever the caller left
# it doing: the first note learns its mode and count (LearnTimerClock, timer_clock.h)
# and the loop then counts its fall (TimerClockCounts), by two a clock in mode 3, so a
# step is 34 clocks of counts. Each voice's level is held for its share of the step (11,
# 11 and 12 clocks, the emulated PC's 18 : 18 : 21) by waiting until the counts read
# have used up its share: CX holds the counts still due, and what a wait overruns is
# taken from the next, so waiting late once does not delay the steps after. A voice
# well behind does not read the timer at all; the last reads it always, so a
# machine too slow for the rate catches up with a few cheap steps, and one more than
# four steps behind starts the schedule afresh from the present, so plays as fast as
# it can.
#
# Where counter 0 cannot serve (a period too short to sample, a mode that does not
# count), the time base is the refresh bit of port 0x61 instead, which timer counter 1
# toggles every 18 clocks on every AT-class PC: steady, if coarser than a share, and
# missed on a machine that reads it less often than that.
#
# Registers for the whole note: the phases in the high words of EBX, ECX and EDX, the
# steps in the high words of ESI, EDI and EBP (their low words 0), so a 32-bit add
# moves only the phase and its sign flag is the voice's level. BX counts down the
# tick, DX the ticks left (both 0 for 65,536), CX the counts due (signed), AX is
# scratch: the clock's counts and the speaker byte.
    .code16

    .set SpeakerPort, 0x61
    .set LevelBase, 0x48            # bits 6 and 3 set, the timer 2 gate (bit 0) off
    .set RefreshBit, 0x10           # port 0x61: counter 1's refresh toggle
    .set RefreshClocks, 18
    .set HalfStep, -17              # counts late: half a step of clocks, a quarter in mode 3

# AL = the sign flag (the level just added) as the speaker byte: bit 1 the data.
.macro WriteLevel
    sets %al
    addb %al, %al
    orb $LevelBase, %al
    outb %al, $SpeakerPort
.endm

# Adds a voice's share (words of shares, by offset) to the counts due in CX and
# reads the clock until they are used up. A voice already 17 counts late (half a step,
# a quarter in mode 3) does not read it (`always` reads it once at least): so a loop
# a little slower than the rate keeps its voices' shares in most steps and catches up
# in a few.
.macro AwaitShare share, always=0
    addw shares + \share, %cx
    .if !\always
    cmpw $HalfStep, %cx
    jle .Ldone\@
    .endif
.Lawait\@:
    calll *clock
    subw %ax, %cx
    jg .Lawait\@
.Ldone\@:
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
    cmpw $0, clock
    jne 1f
    calll _Z15LearnTimerClockv  # the first note: what is counter 0 doing?
    movw $RefreshCounts, clock
    testb %al, %al
    jz 5f
    movw $_Z16TimerClockCountsv, clock
    movb timerClock + 4, %cl    # its counts a clock, as a shift
    movw $shares, %bx
4:  shlw %cl, (%bx)
    incw %bx
    incw %bx
    cmpw $shares + 8, %bx
    jne 4b
5:  movl (%esp), %eax
1:  movw 4(%eax), %dx           # phase 3 : ticks left
    shll $16, %edx
    movw %si, %dx
    movw (%eax), %bx            # phase 1 : countdown
    shll $16, %ebx
    movw 14(%eax), %bx
    movw 2(%eax), %cx           # phase 2 : nothing due yet
    shll $16, %ecx
    movw 6(%eax), %si           # steps 1, 2, 3
    shll $16, %esi
    movw 8(%eax), %di
    shll $16, %edi
    movw 10(%eax), %bp
    shll $16, %ebp
    calll *clock                # the first step is due now
    jmp 3f

1:  addl %esi, %ebx             # voice 1
    WriteLevel
    AwaitShare 0
    addl %edi, %ecx             # voice 2
    WriteLevel
    AwaitShare 2
    addl %ebp, %edx             # voice 3
    WriteLevel
    AwaitShare 4, always=1
    cmpw shares + 6, %cx
    jge 3f
    xorw %cx, %cx               # more than four steps behind: from now on
3:  decw %bx                    # the countdown, then the ticks
    jnz 1b
    movl (%esp), %eax           # the tick length
    movw 12(%eax), %bx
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

# RefreshCounts: the clock where counter 0 cannot serve.
# Input: none. Output: AX = 18 (clocks) when the refresh bit has changed since the last
# reading, else 0. Clobbers: nothing else.
RefreshCounts:
    inb $SpeakerPort, %al
    andw $RefreshBit, %ax
    xchgw %ax, timerClock + 2   # the last reading's bit
    xorw timerClock + 2, %ax
    jz 1f
    movw $RefreshClocks, %ax
1:  retl

    .section .data.SoundNote,"aw"
clock:  .long 0                 # the clock read between voices; 0 until the first note
# Each voice's share of a step and, negated, four steps (the most the loop catches
# up), in clocks; in counter 0's counts from the first note on.
shares: .word 11, 11, 12, -136
    .section .note.GNU-stack,"",@progbits
