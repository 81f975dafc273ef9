# The handlers that BreakIgnoredHandler and CriticalErrorFailsHandler name (pc_dos.cpp).
# INT 24h: AL = 3 tells DOS to fail the call that met the critical error (DOS 3.1+).
# INT 23h: an IRET tells DOS to go on as if no break had come.
    .code16
    .section .text.CriticalErrorFails,"ax"
    .globl CriticalErrorFails, BreakIgnored
CriticalErrorFails:
    movb $3, %al
BreakIgnored:
    iret
    .section .note.GNU-stack,"",@progbits
