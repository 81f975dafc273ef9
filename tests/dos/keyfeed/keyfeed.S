# KEYFEED.COM SCRIPT: a resident key feeder for the emulator runs, whose batch files
# cannot type (8086 code throughout, for every processor an emulator has). Loaded
# before the program under test, it stays resident and hands that program the keys of
# SCRIPT one at a time, as pcrun's --keys does: a key enters the BIOS
# buffer only when the buffer is empty and the program reads or tests the keyboard
# (INT 16h 00h/01h/10h/11h, DOS 01h/06h/07h/08h/0Bh), and not before a number of timer
# ticks after the previous key, so that dialogs which flush type-ahead still get them.
# When the script is used up, the next key read or test ends the program with 124 and
# the feeder passes everything through from then on.
#
# With bit 15 of the script's first word set, it also times every key: from the moment
# the key enters the buffer for the program to the program's next key read or test
# with the buffer empty, on the tick count and PIT channel 0 (set to mode 2 so that its
# count falls evenly through each tick). Whenever a program ends it writes KEYTIME.BIN:
# per key two stamps (tick low word, channel 0 count), four words; a key after which
# the program that read it ended has the first only (a child's end in between does
# not end the key's time).
#
# With bit 14 as well it profiles the program instead: PIT channel 0 interrupts 256
# times a tick (the BIOS still gets every 256th), and while a key is being answered
# each interrupt that lands in the code segment that read the key counts its IP in
# one of 8,192 buckets of 8 bytes. KEYPROF.BIN (the buckets, 16-bit counts) is
# written beside KEYTIME.BIN, whose times are then not kept.
#
# SCRIPT (made by tests/dos/keyfeed.py): a word, the ticks between keys (bit 15 to time
# them, bit 14 to profile), then records:
#   a non-zero word       a BIOS key word (scan code << 8 | ASCII)
#   0x0000, NAME, 0x00    write A000:0000-BFFF:FFFF (128 KB, as the CPU reads it) to NAME
# A dump is taken at the first key read or test after the keys before it were taken.
    .code16
    .arch i8086             # an assembly error for anything an 8086 lacks
    .text
    .globl _start
_start:
    jmp Install

    .set Bios, 0x40
    .set BufferHead, 0x1A
    .set BufferTail, 0x1C
    .set TickCount, 0x6C
    .set BufferStart, 0x80
    .set BufferEnd, 0x82
    .set UsedUpStatus, 124
    .set ScriptMax, 8192
    .set TimeKeys, 0x8000
    .set ProfileKeys, 0x4000
    .set ProfileDivisor, 256    # channel 0 interrupts a tick while profiling
    .set ProfileBuckets, 8192   # of 8 bytes of IP each
    .set Pic, 0x20
    .set EndOfInterrupt, 0x20
    .set TimedMax, 512          # keys timed at most; 8 bytes each
    .set PitCommand, 0x43
    .set PitChannel0, 0x40
    .set StandardHandles, 5     # 0 to 4: input, output, error, AUX and PRN

oldInt16:   .long 0
oldInt21:   .long 0
pace:       .word 0         # ticks from one key to the next
lastTick:   .word 0         # low word of the tick count when the last key went in
cursor:     .word 0         # the next record
scriptEnd:  .word 0
passThrough: .byte 0        # 1 once the script is used up and its end was acted on
inDos:      .byte 0         # 1 while DOS flushes the buffer (0Ch) or ends a program (4Ch)
timing:     .byte 0         # 1 when the keys are timed
awaiting:   .byte 0         # 1 while the last key's wait stamp is due
timeNext:   .word timeTable # where the next key's stamps go
profiling:  .byte 0         # 1 when the keys are profiled
subTicks:   .byte 0         # profiling interrupts until the BIOS's next tick (of 256)
keyCaller:  .word 0         # the code segment of the last keyboard call
sampled:    .word 0         # the code segment that read the key being answered
oldInt08:   .long 0

# Int16: the keyboard services. Reads wait here until the script has put a key into
# the buffer, so that the BIOS read they chain to finds it.
Int16:
    cmpb $0, %cs:passThrough
    jne 3f
    cmpb $0, %cs:inDos
    jne 3f
    call NoteCaller
    cmpb $0x00, %ah
    je 1f
    cmpb $0x10, %ah
    je 1f
    cmpb $0x01, %ah
    je 2f
    cmpb $0x11, %ah
    jne 3f
2:  call FeedStep
3:  ljmp *%cs:oldInt16
1:  call WaitForKey
    jmp 3b

# Int21: the DOS console input services, which look at the BIOS buffer themselves.
# DOS itself may test the keyboard through INT 16h while it flushes the buffer or ends
# a program (DOSBox-X does, as a real DOS's console driver does); those tests are not
# the program's, so no key goes in and nothing is timed meanwhile. The next DOS call,
# the parent's, ends that state.
Int21:
    movb $0, %cs:inDos
    cmpb $0x4C, %ah
    jne 1f
    cmpb $0, %cs:timing     # a program ends: its last key has no next wait
    je 2f
    pushw %ax
    pushw %bx
    pushw %cx
    pushw %dx
    pushw %ds
    pushw %cs
    popw %ds
    call WriteTimes
    popw %ds
    popw %dx
    popw %cx
    popw %bx
    popw %ax
2:  movb $1, %cs:inDos
    pushw %bp               # the program that read the key being answered ends: the
    movw %sp, %bp           # key has no next wait (a child of that program may end
    pushw %ax               # meanwhile: the key's time goes on)
    movw 4(%bp), %ax        # BP, then the caller's IP and CS
    cmpw %cs:sampled, %ax
    popw %ax
    popw %bp
    jne 3f
    movb $0, %cs:awaiting   # nothing more to time or sample for that key
    jmp 3f
1:  cmpb $0, %cs:passThrough
    jne 3f
    call NoteCaller
    cmpb $0x0C, %ah
    je Flush
    cmpb $0x0B, %ah
    je 2f
    cmpb $0x06, %ah
    jne 4f
    cmpb $0xFF, %dl         # 06h reads only with DL = FFh, and then does not wait
    je 2f
    jmp 3f
4:  cmpb $0x01, %ah
    je 1f
    cmpb $0x07, %ah
    je 1f
    cmpb $0x08, %ah
    jne 3f
1:  call WaitForKey
    jmp 3f
2:  call FeedStep
3:  ljmp *%cs:oldInt21

# Flush: 21h 0Ch, with inDos set while DOS empties the buffer (a key put in now would
# be thrown away, a dump taken now would come before the program's next wait). An
# input function asked for in AL runs afterwards as if called.
Flush:
    movb $1, %cs:inDos
    pushw %ax
    movw $0x0C00, %ax
    pushf
    lcall *%cs:oldInt21
    popw %ax
    movb $0, %cs:inDos
    movb %al, %ah
    cmpb $0x01, %al
    je Int21
    cmpb $0x06, %al
    je Int21
    cmpb $0x07, %al
    je Int21
    cmpb $0x08, %al
    je Int21
    cmpb $0x0A, %al
    je Int21
    movb $0x0C, %ah
    iret

# WaitForKey: runs the script until a key waits in the BIOS buffer (or the program
# was ended). Input: none. Output: none. Clobbers: nothing (flags aside).
WaitForKey:
    pushw %ax
    pushw %es
    movw $Bios, %ax
    movw %ax, %es
1:  call FeedStep
    movw %es:BufferHead, %ax
    cmpw %es:BufferTail, %ax
    jne 2f
    sti                     # the pace needs the timer tick
    hlt
    jmp 1b
2:  popw %es
    popw %ax
    ret

# FeedStep: one step of the script at a key read or test: with the BIOS buffer empty,
# takes the dumps that are due and puts in the next key once its time has come.
# Input: none. Output: none; ends the program under test when the script is used up.
# Clobbers: nothing (flags aside).
FeedStep:
    pushw %ax
    pushw %bx
    pushw %cx
    pushw %dx
    pushw %si
    pushw %ds
    pushw %es
    pushw %cs
    popw %ds
    movw $Bios, %ax
    movw %ax, %es
    movw %es:BufferHead, %ax
    cmpw %es:BufferTail, %ax
    jne 9f                  # the last key has not been taken yet
    cmpb $0, awaiting
    je 1f
    movb $0, awaiting       # the program is back for a key: the last one is answered
    call Stamp
1:  movw cursor, %si
    cmpw scriptEnd, %si
    jae 5f
    lodsw
    testw %ax, %ax
    jz 4f
    movw %es:TickCount, %bx
    subw lastTick, %bx
    cmpw pace, %bx
    jb 9f                   # not yet: a human would still be thinking
    movw %si, cursor
    addw %bx, lastTick
    cli
    movw %es:BufferTail, %bx
    movw %ax, %es:(%bx)
    addw $2, %bx
    cmpw %es:BufferEnd, %bx
    jb 2f
    movw %es:BufferStart, %bx
2:  movw %bx, %es:BufferTail
    sti
    cmpb $0, timing
    je 9f
    cmpw $timeTable + TimedMax * 8, timeNext
    jae 9f
    movw keyCaller, %ax
    movw %ax, sampled
    movb $1, awaiting
    call Stamp
    jmp 9f
4:  movw %si, %dx           # a dump: the name follows
3:  lodsb
    testb %al, %al
    jnz 3b
    movw %si, cursor
    call Dump
    jmp 1b
5:  movb $1, passThrough
    movw $0x4C00 + UsedUpStatus, %ax
    int $0x21
9:  popw %es
    popw %ds
    popw %si
    popw %dx
    popw %cx
    popw %bx
    popw %ax
    ret

# NoteCaller: keeps the code segment of the keyboard call in progress, from the
# interrupt frame below this call's return address. Called first thing in Int16 and
# Int21. Clobbers: nothing (flags aside).
NoteCaller:
    pushw %bp
    movw %sp, %bp
    pushw %ax
    movw 6(%bp), %ax        # BP, the return address, then the caller's IP and CS
    movw %ax, %cs:keyCaller
    popw %ax
    popw %bp
    ret

# Int08: the timer while profiling. Counts the interrupted IP while a key is being
# answered in the code segment that read it, and passes every 256th interrupt on to
# the BIOS's tick.
Int08:
    pushw %bp
    movw %sp, %bp
    pushw %ax
    pushw %bx
    cmpb $0, %cs:awaiting
    je 1f
    movw 4(%bp), %ax        # BP, then the interrupted IP and CS
    cmpw %cs:sampled, %ax
    jne 1f
    movw 2(%bp), %bx        # the bucket's word: IP / 8 * 2 (shifts by one, as an 8086 has)
    shrw %bx
    shrw %bx
    andw $0xFFFE, %bx
    incw %cs:profileTable(%bx)
    jnz 1f
    decw %cs:profileTable(%bx)  # a full bucket stays full
1:  decb %cs:subTicks
    popw %bx
    popw %ax
    popw %bp
    jnz 2f
    ljmp *%cs:oldInt08
2:  pushw %ax
    movb $EndOfInterrupt, %al
    outb %al, $Pic
    popw %ax
    iret

# Stamp: stores the time now at timeNext and moves it on: the tick count's low word,
# then PIT channel 0's count, read again until the tick did not change meanwhile
# (interrupts are on, so that a tick due is counted). Input: DS = CS, ES = BIOS data.
# Output: none. Clobbers: AX, BX, SI.
Stamp:
    sti
1:  movw %es:TickCount, %bx
    movb $0x00, %al         # latch channel 0
    outb %al, $PitCommand
    inb $PitChannel0, %al
    movb %al, %ah
    inb $PitChannel0, %al
    xchgb %al, %ah
    cmpw %es:TickCount, %bx
    jne 1b
    movw timeNext, %si
    movw %bx, (%si)
    movw %ax, 2(%si)
    addw $4, timeNext
    ret

# WriteTimes: writes the stamps taken so far to KEYTIME.BIN, and the profile to
# KEYPROF.BIN when profiling; a file that cannot be made is left out. Input: DS = CS.
# Output: none. Clobbers: AX, BX, CX, DX.
WriteTimes:
    pushw %si
    movw $timeFile, %dx
    movw $timeTable, %si
    movw timeNext, %cx
    subw %si, %cx
    call WriteFile
    cmpb $0, profiling
    je 1f
    movw $profileFile, %dx
    movw $profileTable, %si
    movw $ProfileBuckets * 2, %cx
    call WriteFile
1:  popw %si
    ret

# WriteFile: makes the file named at DS:DX and writes the CX bytes at DS:SI into it,
# through a handle above the standard ones: at a program's end its standard output
# may be closed already (STEP.COM closes it), and DOSBox-X's console shows whatever
# goes through handle 1, whatever that handle names then. The standard handles the
# file was given meanwhile are closed again. Input: DS = CS. Output: none.
# Clobbers: AX, BX, CX, DX.
WriteFile:
    pushw %cx
    movb $0x3C, %ah
    xorw %cx, %cx
    int $0x21
    popw %cx
    jc 4f
    xorw %dx, %dx           # the standard handles held, on the stack
1:  cmpw $StandardHandles, %ax
    jae 2f
    pushw %ax
    incw %dx
    movw %ax, %bx
    movb $0x45, %ah         # another handle of the file: the lowest one free
    int $0x21
    jnc 1b
    jmp 3f                  # none: the file stays empty
2:  movw %ax, %bx
    pushw %dx
    movw %si, %dx
    movb $0x40, %ah
    int $0x21
    movb $0x3E, %ah
    int $0x21
    popw %dx
3:  testw %dx, %dx
    jz 4f
    popw %bx
    movb $0x3E, %ah
    int $0x21
    decw %dx
    jmp 3b
4:  ret

timeFile:   .asciz "KEYTIME.BIN"
profileFile: .asciz "KEYPROF.BIN"

# Dump: writes the 128 KB from A000:0000 to BFFF:FFFF into a new file.
# Input: DS:DX = the file's name (ASCIIZ). Output: none; a file that cannot be made
# is left out. Clobbers: AX, BX, CX, DX.
Dump:
    pushw %ds
    movb $0x3C, %ah
    xorw %cx, %cx
    int $0x21
    jc 2f
    movw %ax, %bx
    movw $0xA000, %dx
1:  pushw %dx
    movw %dx, %ds
    xorw %dx, %dx
    movw $0x8000, %cx
    movb $0x40, %ah
    int $0x21
    popw %dx
    addw $0x800, %dx
    cmpw $0xC000, %dx
    jb 1b
    movb $0x3E, %ah
    int $0x21
2:  popw %ds
    ret

# Install: reads the script named on the command line, hooks INT 16h and INT 21h and
# stays resident with the code above and the script; exits with 1 when the script
# cannot be read. Input: DOS's .COM entry. Output: does not return.
Install:
    movw $0x81, %si
1:  lodsb                   # skip the blanks before the name
    cmpb $' ', %al
    je 1b
    cmpb $9, %al
    je 1b
    leaw -1(%si), %dx
2:  cmpb $' ', %al          # the name ends at a blank or the CR
    jbe 3f
    lodsb
    jmp 2b
3:  movb $0, -1(%si)
    movw $0x3D00, %ax
    int $0x21
    jc 8f
    movw %ax, %bx
    movb $0x3F, %ah
    movw $ScriptMax, %cx
    movw $script, %dx
    int $0x21
    jc 8f
    cmpw $2, %ax
    jb 8f
    addw $script, %ax
    movw %ax, scriptEnd
    movb $0x3E, %ah
    int $0x21
    movw script, %ax
    testw $TimeKeys, %ax
    jz 4f
    movb $1, timing
    movw $timeTable + TimedMax * 8, %dx
    xorw %cx, %cx           # channel 0's divisor: 65,536, the BIOS's own rate
    testw $ProfileKeys, %ax
    jz 6f
    movb $1, profiling
    movw $profileTable + ProfileBuckets * 2, %dx
    movw $ProfileDivisor, %cx
6:  andw $~(TimeKeys | ProfileKeys), %ax
    pushw %ax
    movb $0x34, %al         # channel 0, both bytes, mode 2: an even count through each tick
    outb %al, $PitCommand
    movb %cl, %al
    outb %al, $PitChannel0
    movb %ch, %al
    outb %al, $PitChannel0
    popw %ax
    jmp 5f
4:  movw scriptEnd, %dx     # keep the PSP, the code and the script
5:  movw %ax, pace
    movw %dx, residentEnd
    movw $script + 2, cursor
    pushw %es
    movw $Bios, %ax
    movw %ax, %es
    movw %es:TickCount, %ax
    movw %ax, lastTick
    movw $0x3516, %ax
    int $0x21
    movw %bx, oldInt16
    movw %es, oldInt16 + 2
    movw $0x3521, %ax
    int $0x21
    movw %bx, oldInt21
    movw %es, oldInt21 + 2
    popw %es
    movw $0x2516, %ax
    movw $Int16, %dx
    int $0x21
    movw $0x2521, %ax
    movw $Int21, %dx
    int $0x21
    cmpb $0, profiling
    je 7f
    pushw %es
    movw $0x3508, %ax
    int $0x21
    movw %bx, oldInt08
    movw %es, oldInt08 + 2
    popw %es
    movw $0x2508, %ax
    movw $Int08, %dx
    int $0x21
7:
    pushw %es               # the environment is not needed
    movw 0x2C, %es
    movb $0x49, %ah
    int $0x21
    popw %es
    movw residentEnd, %dx   # keep the PSP, the code, the script (and the stamps)
    addw $15, %dx
    movb $4, %cl
    shrw %cl, %dx
    movw $0x3100, %ax
    int $0x21
8:  movw $0x4C01, %ax
    int $0x21

residentEnd: .word 0

# The script is read here, past the end of the image, and the stamps go after it.
script:
    .set timeTable, script + ScriptMax
    .set profileTable, timeTable + TimedMax * 8
    .section .note.GNU-stack,"",@progbits
