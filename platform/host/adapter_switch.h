// The mode switch of the 640 x 400 colour adapters, port 0x3DF (a vendor register
// beside the CGA's ports). AlternateBanksSwitch there turns the CGA's mode 6 into a
// 640 x 400 screen whose banks come in the alternate order (display_modes.h); any other
// byte leaves mode 6 as it is. A read gives the last byte back; a BIOS mode set clears it.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint16_t AdapterSwitchPort = 0x3DF;
constexpr uint16_t AdapterSwitchPorts[] = {AdapterSwitchPort};
constexpr uint8_t AlternateBanksSwitch = 0xBE;

struct MachineState;

uint8_t AdapterSwitchRead(MachineState& m, uint16_t port);
void AdapterSwitchWrite(MachineState& m, uint16_t port, uint8_t value);
// Power-on and every BIOS mode set: 0, mode 6 as the CGA has it.
void ClearAdapterSwitch(MachineState& m);

}  // namespace pc
