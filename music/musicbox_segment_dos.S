# What musicbox keeps in its own segment, for far addresses: the two INT 1Ch
# handlers of the calibration, their hooking and unhooking, and the built-in data
# block. The twin of musicbox_segment_host.cpp. In a .COM image CS = DS, so the
# handlers reach the calibration's shared items (C++ globals) through CS without
# setting anything up.
    .code16

# The first timer tick of the calibration.
# Input: none (interrupt context). Output: the INT 1Ch vector's offset word now
# names SecondTickHandler (its segment is the same), countAtFirstTick = unitCounter,
# clockLimit = clockCounts + tickCounts;
# control goes on to savedTickVector. Clobbers: nothing.
    .section .text.TickHandlers,"ax"
FirstTickHandler:
    pushw %ds
    pushw $0
    popw %ds
    movw $SecondTickHandler, 0x70
    popw %ds
    pushl %eax
    movl %cs:unitCounter, %eax
    movl %eax, %cs:countAtFirstTick
    movl %cs:clockCounts, %eax
    addl %cs:tickCounts, %eax
    movl %eax, %cs:clockLimit
    popl %eax
    ljmp *%cs:savedTickVector

# The tick after it.
# Input: none (interrupt context). Output: calibratedFlag = 0xFF; control goes on to
# savedTickVector. Clobbers: nothing.
SecondTickHandler:
    movb $0xFF, %cs:calibratedFlag
    ljmp *%cs:savedTickVector

# void HookTick()
# Input: none. Output: savedTickVector = the INT 1Ch vector, which now names
# FirstTickHandler (written with interrupts disabled). Clobbers: EAX.
    .section .text.HookTick,"ax"
    .globl _Z8HookTickv
_Z8HookTickv:
    pushw %ds
    xorw %ax, %ax
    movw %ax, %ds
    movl 0x70, %eax
    movl %eax, %cs:savedTickVector
    cli
    movw %cs, 0x72
    movw $FirstTickHandler, 0x70
    sti
    popw %ds
    retl

# void UnhookTick()
# Input: none. Output: the INT 1Ch vector = savedTickVector, its segment word written
# first, with interrupts disabled. Clobbers: EAX, EDX.
    .section .text.UnhookTick,"ax"
    .globl _Z10UnhookTickv
_Z10UnhookTickv:
    pushw %ds
    movl %cs:savedTickVector, %eax
    xorw %dx, %dx
    movw %dx, %ds
    cli
    rorl $16, %eax
    movw %ax, 0x72
    rorl $16, %eax
    movw %ax, 0x70
    sti
    popw %ds
    retl

# void BuiltInBlockAddress(FarPtr* block)
# Input: EAX = block (near). Output: *block = CS:MusicBoxBlock. Clobbers: nothing.
    .section .text.BuiltInBlockAddress,"ax"
    .globl _Z19BuiltInBlockAddressP6FarPtr
_Z19BuiltInBlockAddressP6FarPtr:
    movw $MusicBoxBlock, (%eax)
    movw %cs, 2(%eax)
    retl
    .section .note.GNU-stack,"",@progbits
