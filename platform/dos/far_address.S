# bool ScanFarAddress(const char* text, FarPtr* out): the DOS twin of
# platform/libc/far_address.cpp, in 16-bit code because the providers' whole program
# must stay within a few hundred bytes.
# Input: EAX = text, EDX = out (-mregparm=3). Output: AL = 1 and *out set when the text
# is 1-4 hex digits, a colon, 1-4 hex digits and nothing else; AL = 0 otherwise.
# Clobbers: EAX, ECX, EDX.
    .code16
    .section .text.ScanFarAddress,"ax"
    .globl _Z14ScanFarAddressPKcP6FarPtr
_Z14ScanFarAddressPKcP6FarPtr:
    pushl %esi
    pushl %edi
    pushl %ebx
    movw %ax, %si
    movw %dx, %di
    movb $':', %bl
    call scanWord
    jc 2f
    pushw %dx
    movb $0, %bl
    call scanWord
    popw %ax
    jc 2f
    movw %dx, (%di)         # offset, then segment: a FarPtr's layout
    movw %ax, 2(%di)
    movb $1, %al
    jmp 3f
2:  xorb %al, %al
3:  popl %ebx
    popl %edi
    popl %esi
    retl

# One to four hex digits at DS:SI ended by the byte in BL. Output: DX = the value, SI
# past the end byte, CF set when the text has another form.
scanWord:
    xorw %dx, %dx
    xorw %cx, %cx
1:  lodsb
    movb %al, %ah
    subb $'0', %al
    cmpb $9, %al
    jbe 2f
    movb %ah, %al
    orb $0x20, %al
    subb $'a', %al
    cmpb $5, %al
    ja 3f
    addb $10, %al
2:  incw %cx
    cmpw $4, %cx
    ja 4f
    shlw $4, %dx
    orb %al, %dl
    jmp 1b
3:  cmpb %bl, %ah
    jne 4f
    jcxz 4f
    clc
    ret
4:  stc
    ret

    .section .note.GNU-stack,"",@progbits
