# What musicbox keeps in its own segment, for far addresses: the two INT 1Ch
# handlers of the calibration and the built-in data block. The twin of
# musicbox_segment_host.cpp. In a .COM image CS = DS, so the handlers reach the
# calibration's shared items (C++ globals) through CS without setting anything up.
    .code16

# The first timer tick of the calibration.
# Input: none (interrupt context). Output: the INT 1Ch vector's offset word now
# names SecondTickHandler (its segment is the same), unitCounter = 0; control goes
# on to savedTickVector. Clobbers: nothing.
    .section .text.TickHandlers,"ax"
FirstTickHandler:
    pushw %ds
    pushw $0
    popw %ds
    movw $SecondTickHandler, 0x70
    popw %ds
    movw $0, %cs:unitCounter
    ljmp *%cs:savedTickVector

# The tick after it.
# Input: none (interrupt context). Output: calibratedFlag = 0xFF; control goes on to
# savedTickVector. Clobbers: nothing.
SecondTickHandler:
    movb $0xFF, %cs:calibratedFlag
    ljmp *%cs:savedTickVector

# void TickHandlerAddresses(FarPtr* first, FarPtr* second)
# Input: EAX = first, EDX = second (near). Output: both set to CS:handler.
# Clobbers: nothing.
    .globl _Z20TickHandlerAddressesP6FarPtrS0_
_Z20TickHandlerAddressesP6FarPtrS0_:
    movw $FirstTickHandler, (%eax)
    movw %cs, 2(%eax)
    movw $SecondTickHandler, (%edx)
    movw %cs, 2(%edx)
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
