// Interrupt handlers on the host. A DOS program hooks an interrupt by storing the far
// address of its handler in the vector table and chains to the address it found there;
// on the host a handler is a host function, registered to get a far address of its own
// so that the same stores, comparisons and restores work on the vector table.
//
// Each process that registers handlers gets a code segment of its own within the
// machine (0xE000 upwards, one 256-byte paragraph group each), so addresses never
// repeat between a parent and its children. Only the registering process can run its
// handlers: the interrupts that call them (the timer tick) come from that process's own
// virtual time.
#pragma once

#include "platform/pc.h"

namespace pc {

using HostHandler = void (*)();

// The BIOS's default handler of every vector after power-on: an IRET at F000:FF53.
constexpr FarPtr BiosDefaultHandler = MakeFar(0xF000, 0xFF53);
constexpr uint16_t TimerTickVector = 0x1C;  // at 0000:0070

// DOS's own handlers of the break and critical-error vectors (pc.h), in place at
// power-on: the BIOS's Ctrl-Break is noted for DOS's next check; the break ends the
// program; a critical error asks the user "Abort, Retry, Fail?". Below the DOS arena,
// where DOS keeps its own code.
constexpr FarPtr DosDefaultBreakHandler = MakeFar(0x0070, 0x0000);
constexpr FarPtr DosDefaultCriticalHandler = MakeFar(0x0070, 0x0004);
constexpr FarPtr DosDefaultBiosBreakHandler = MakeFar(0x0070, 0x0008);

// Gives a host function a far address in a code segment of its own, so a program can
// store it in the vector table and compare it. The same function gets the same address.
FarPtr RegisterHandler(HostHandler fn);

// Runs what an interrupt through the vector at `address` would run: a registered host
// handler is called; the BIOS's own default (an IRET) returns at once, and so does any
// address that is no handler of this process.
void CallHandler(FarPtr address);

// The far address stored in vector `number` of the vector table.
FarPtr InterruptVector(uint8_t number);

// Runs a program's handler of vector `number`; false, running nothing, while DOS's
// own handler `dosOwn` is still in place there (the caller does what DOS's does).
bool RunProgramsHandler(uint8_t number, FarPtr dosOwn);

}  // namespace pc
