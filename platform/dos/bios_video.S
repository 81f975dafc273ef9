# BIOS video services whose byte arguments go straight into the registers that INT 10h
# takes: shorter in assembly than the compiler's shifting and merging. Every register
# is saved around the call (BP included), as in pc_dos.cpp's Video().
    .code16

# void BiosSetCursorPosition(uint8_t page, uint8_t row, uint8_t column)
# Input: AL = page, DL = row, CL = column (-mregparm=3). Output: INT 10h AH=02h done.
# Clobbers: nothing.
    .section .text.BiosSetCursorPosition,"ax"
    .globl _Z21BiosSetCursorPositionhhh
_Z21BiosSetCursorPositionhhh:
    pushal
    movb %al, %bh
    movb %dl, %dh
    movb %cl, %dl
    movb $0x02, %ah
    int $0x10
    popal
    retl

# void BiosScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
#                   uint8_t bottom, uint8_t right)
# Input: AL = lines, DL = attribute, CL = top, then left, bottom and right on the
# stack (32-bit slots after the 32-bit return address). Output: INT 10h AH=06h done.
# Clobbers: nothing.
    .section .text.BiosScrollUp,"ax"
    .globl _Z12BiosScrollUphhhhhh
_Z12BiosScrollUphhhhhh:
    pushal
    movb $0x06, %ah
    movb %dl, %bh
    movb %cl, %ch
    movb 36(%esp), %cl          # left, past the 32 bytes of PUSHAL and the return address
    movb 40(%esp), %dh          # bottom
    movb 44(%esp), %dl          # right
    int $0x10
    popal
    retl
    .section .note.GNU-stack,"",@progbits
