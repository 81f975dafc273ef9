// The I/O bus: each port that a device decodes goes to that device; the others keep the
// last byte written and read it back (what a program finds on a port it probed).
//   0x40-0x43  PIT (pit.h)                  0x3B4 0x3B5 0x3B8 0x3BA 0x3BF  Hercules (hercules.h)
//   0x60 0x64  keyboard controller          0x3C0 0x3C1 0x3C4 0x3C5 0x3CE 0x3CF 0x3DA  EGA/VGA (ega.h)
//   0x61       speaker (speaker.h)          0x3DF  the 640 x 400 adapters' switch (adapter_switch.h)
// Every access costs PortAccessCost of virtual time.
#pragma once

#include <cstdint>

namespace pc {

struct MachineState;

// Port accesses of the BIOS and the devices (the seam's InB/OutB count them too).
uint8_t PortRead(uint16_t port);
void PortWrite(uint16_t port, uint8_t value);

// Power-on: every device to its reset state, in the order of the table (after the clock,
// which the speaker starts from).
void InitPortDevices(MachineState& m);

}  // namespace pc
